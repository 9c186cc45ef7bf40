// LP preprocessing around the presolve: the option mask and bound-check
// mode, the integer flags, the outcomes, the scratch files record by record
// and their failures, the matrix moved back with the drop tolerance, the
// statistics page with its log summary and the progress record, the cycle
// with every real pass and the optimum kept on random LPs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/placeholder.h"
#include "engine/core/progress.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/presolve/lpprep.h"
#include "engine/simplex/lpsetup.h"
#include "engine/simplex/lpstate.h"
#include "engine/solve/lpopt.h"
#include "engine/solve/readback.h"
#include "platform/runtime/units.h"
#include "platform/zendra/host.h"
#include "tests/engine/presolve/kaldr/kaldr_kit.h"
#include "tests/engine/presolve/lpprep_kit.h"
#include "tests/engine/presolve/scale_kit.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using lpkit::kInf;

class LpPrep : public ::testing::Test {
 protected:
  void SetUp() override { lpkit::start(); }
  void TearDown() override { lpkit::start(); }
};

// min x1 + x2 + x3 + x4 with three rows that keep something to reduce for
// every pass of the cycle (the presolve kit's cycle LP grown by a dependent
// equality and a row that holds another's pattern).
lpkit::DenseLp cycle_lp() {
  lpkit::DenseLp lp(5, 4);
  lp.c = {0, 1, 2, -1, 1};
  lp.row(1, 3, 3, {1, 1, 2, 0});
  lp.row(2, 6, 6, {2, 2, 4, 0});
  lp.row(3, -kInf, 9, {1, 1, 2, 1});
  lp.row(4, 1, kInf, {0, 1, 0, 1});
  lp.row(5, -kInf, 5, {1, 0, 0, -1});
  lp.lb = {0, 0, 0, 0, -kInf};
  lp.ub = {0, 4, kInf, 6, 8};
  return lp;
}

// Column 3 is twice column 2 (cost too), inside three rows that keep both
// active: the presolve merges column 3 into column 2 when ROWDUP/COLDBL run.
lpkit::DenseLp duplicate_columns_lp() {
  lpkit::DenseLp lp(3, 4);
  lp.c = {0, 2, 1, 2, -1};
  lp.row(1, 2, kInf, {1, 1, 2, 1});
  lp.row(2, -kInf, 10, {1, 2, 4, 3});
  lp.row(3, 1, 12, {3, 1, 2, -1});
  lp.lb = {0, 0, 0, 0, 0};
  lp.ub = {0, 5, 3, 2, 4};
  return lp;
}

// The variables' bounds as they stand (1..xn + xm).
std::vector<double> bounds(const double* b) { return std::vector<double>(b + 1, b + 1 + xn + xm); }

TEST_F(LpPrep, MaskAndModeFollowTheModelUnlessTheMaskIsGiven) {
  const struct Case {
    const char* name;
    int preme, lpmip, mxj, lptyp;
    int mask, mode;
  } cases[] = {
      {"LP, dual", 0, 0, 0, 2, 1983, 1},
      {"LP, primal", 0, 0, 0, 1, 1983, 2},
      {"LP, interior point", 0, 0, 0, 3, 1983, 0},
      {"integer columns not read as such", 0, 0, 2, 4, 1983, 0},
      {"some integer columns", 0, 1, 2, 4, 3583, 1},
      {"every column integer", 0, 1, 4, 3, 3903, 1},
      {"integer, primal", 0, 1, 4, 0, 3903, 2},
      {"given mask", 383, 1, 2, 2, 383, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    xpreme = c.preme;
    xlpmip = c.lpmip;
    xmxj = c.mxj;
    xn = 4;
    xlptyp = c.lptyp;
    std::int32_t mask = -1, mode = -1;
    xprmsk(mask, mode);
    EXPECT_EQ(mask, c.mask);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(xpreme, c.mask);  // the default is kept for the page
  }
}

TEST_F(LpPrep, IntegerKindsAreFlaggedOnlyInAModelWithIntegerStructure) {
  lpkit::DenseLp lp = duplicate_columns_lp();
  lp.type[1] = 1;
  for (bool integer : {true, false}) {
    SCOPED_TRACE(integer ? "integer structure" : "LP");
    ASSERT_EQ(prepkit::ready(lp, integer), 0);
    xkey[2] |= kKeySemiCont;
    xkey[3] |= kKeySos;
    xkey[4] |= kKeySemiInt;
    xpreme = 4096;  // a presolve step without passes: the flags stay as sent
    xprepr();
    ASSERT_EQ(xrtcod, 0);
    // The integer column is integral (2); the others, whose values need not
    // be integral, are special (1).
    for (int j = 1; j <= xn; ++j) EXPECT_EQ(xmdact[j], !integer ? 0 : j == 1 ? 2 : 1) << "column " << j;
    for (int i = 1; i <= xm; ++i) EXPECT_EQ(xmdact[xn + i], 0) << "row " << i;
  }
}

TEST_F(LpPrep, FixedSemicontinuousColumnsAtAPositiveBoundAddTheirValue) {
  // Columns 2 and 3 are fixed at the entry; 2 at 2 and 3 at 0. The model
  // input's type codes (3 semicontinuous, 4 semi-integer) and values are set
  // by hand: only a fixed column of type 3 or 4 at a lower bound of at
  // least xtolin adds its value, and only with integer structure.
  lpkit::DenseLp lp = duplicate_columns_lp();
  lp.lb = {0, 0, 2, 0, 0};
  lp.ub = {0, 5, 2, 0, 4};
  lp.type[1] = 1;
  const struct Case {
    bool integer;
    double type2, type3;
    double added;
  } cases[] = {{true, 3.0, 4.0, 7.0}, {true, 4.0, 3.0, 7.0}, {true, 1.0, 3.0, 0.0}, {false, 3.0, 3.0, 0.0}};
  for (const Case& c : cases) {
    ASSERT_EQ(prepkit::ready(lp, c.integer), 0);
    xlpdj[2] = c.type2;
    xlpdj[3] = c.type3;
    xcospi[2] = 7.0;
    xcospi[3] = 11.0;
    xpreme = 4096;
    xprepr();
    ASSERT_EQ(xrtcod, 0);
    ASSERT_EQ(xstat[2], -3);
    ASSERT_EQ(xstat[3], -3);
    // The entry fixing's own share: cost 1 times 2.
    EXPECT_DOUBLE_EQ(xobjcn, 2.0 + c.added);
  }
}

TEST_F(LpPrep, AnLpRemovedEntirelyIsSolvedWithItsConstantInTheUsersSense) {
  // max 3 x1 - x2 with x1 + x2 <= 4, x1 <= 1, x2 >= 2 on [0, 10]: both
  // singleton rows become bounds, the columns are fixed by their costs.
  lpkit::DenseLp lp(3, 2);
  lp.maximise = true;
  lp.c = {0, 3, -1};
  lp.row(1, -kInf, 4, {1, 1});
  lp.row(2, -kInf, 1, {1, 0});
  lp.row(3, 2, kInf, {0, 1});
  lp.ub = {0, 10, 10};
  ASSERT_EQ(prepkit::ready(lp), 0);
  xoutlv = 1;
  xprepr();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(lpsta, 0);
  EXPECT_DOUBLE_EQ(xobjcn, -1.0);  // internal minimisation of -3 x1 + x2
  EXPECT_DOUBLE_EQ(xlpobj, -1.0);
  EXPECT_DOUBLE_EQ(xlpfun, 1.0);
  for (int k = 1; k <= xn + xm; ++k) EXPECT_LE(xstat[k], -2) << k;
  EXPECT_EQ(xopsta, 1);  // the page is written
  // The LP driver goes on with an LP of no rows; the postsolve rebuilds the
  // point x = (1, 2), the row activities (3, 1, 2) and the duals of the
  // singleton rows (3 and -1 in the user's sense) from the history.
  lpkit::start();
  xlppre = 0;
  ASSERT_EQ(lpkit::load(lp), 0);
  int direction = -1, status = -1, phase = -1;
  double objective = 0.0;
  xsolmp(direction, status, phase, objective);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(objective, 1.0);
  EXPECT_EQ(xm, 0);
  std::vector<double> x(6), d(6);
  std::vector<int> code(6);
  int lp_status = -1;
  double fval = 0.0;
  xgetlp(lp_status, fval, x.data(), d.data(), code.data());
  EXPECT_EQ(lp_status, 0);
  // Statuses: the columns strictly inside their bounds basic (xlpmip 1),
  // row 1 basic, row 2 at its upper limit, row 3 at its lower one.
  const double want_x[] = {1, 2, 3, 1, 2}, want_d[] = {0, 0, 0, 3, -1};
  const int want_code[] = {1, 1, 1, 3, 2};
  for (int v = 1; v <= 5; ++v) {
    EXPECT_NEAR(x[v], want_x[v - 1], 1e-12) << v;
    EXPECT_NEAR(d[v], want_d[v - 1], 1e-12) << v;
    EXPECT_EQ(code[v], want_code[v - 1]) << v;
  }
}

// The presolve's proof of dual infeasibility knows no feasible point: the
// LP is reported infeasible or unbounded (lpsta 2 with xpsdif), not unbounded.
TEST_F(LpPrep, ProvenInfeasibleOrUnboundedEndsWithoutPageOrEvent) {
  lpkit::DenseLp infeasible(2, 2);
  infeasible.c = {0, 1, 1};
  infeasible.row(1, 5, kInf, {1, 1});
  infeasible.row(2, -kInf, 1, {1, 1});
  infeasible.ub = {0, 1, 1};
  lpkit::DenseLp unbounded(1, 2);
  unbounded.c = {0, -1, 1};
  unbounded.row(1, -kInf, 4, {-1, 1});
  const struct Case {
    const char* name;
    lpkit::DenseLp lp;
    int lpsta;
    const char* line;
  } cases[] = {{"primal infeasible", infeasible, 1, "- problem is infeasible"},
               {"dual infeasible", unbounded, 2, "- problem is infeasible or unbounded"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(prepkit::ready(c.lp), 0);
    xoutlv = 1;
    xdispl = 3;
    xevnew(xprgev);
    zendra::take_console();
    xprepr();
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(lpsta, c.lpsta);
    EXPECT_EQ(xpsdif, c.lpsta == 2 ? 1 : 0);
    EXPECT_EQ(xopsta, 0);  // no page
    EXPECT_EQ(zendra::take_console(), "");
    xevfre(xprgev);
    // The LP driver reports the verdict and runs no simplex.
    ASSERT_EQ(prepkit::ready(c.lp), 0);
    int direction = 1, status = -1, phase = -1;
    double objective = 0.0;
    xsolmp(direction, status, phase, objective);
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(status, c.lpsta);
    EXPECT_EQ(xiter, 0);
    EXPECT_EQ(xline1, std::string(c.line));
  }
}

// The message line of an unbounded relaxation: the simplex proves an LP
// unbounded, the presolve's dual infeasibility only infeasible or
// unbounded; of a model with integer structure only the LP relaxation is
// known unbounded. min -x1 + x2 with -x1 + x2 <= 4 (x1 integer in the
// models with integer structure) is unbounded.
TEST_F(LpPrep, TheLineOfAnUnboundedRelaxationSaysWhatIsProved) {
  lpkit::DenseLp lp(1, 2);
  lp.c = {0, -1, 1};
  lp.row(1, -kInf, 4, {-1, 1});
  lp.type[1] = 1;
  const struct Case {
    bool integer, preprocessing;
    const char* line;
  } cases[] = {{false, false, "- problem is unbounded"},
               {false, true, "- problem is infeasible or unbounded"},
               {true, false, "- LP relaxation is unbounded"},
               {true, true, "- LP relaxation is infeasible or unbounded"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(prepkit::ready(lp, c.integer, [&] { xlppre = c.preprocessing ? 0 : -1; }), 0);
    int direction = 1, status = -1, phase = -1;
    double objective = 0.0;
    xsolmp(direction, status, phase, objective);
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(phase, 0);
    EXPECT_EQ(xpsdif, c.preprocessing ? 1 : 0);
    EXPECT_EQ(xline1, std::string(c.line));
  }
}

TEST_F(LpPrep, ABlockTooSmallForTheRowFileLeavesTheModelAsItWas) {
  ASSERT_EQ(prepkit::ready(cycle_lp()), 0);
  const std::vector<double> lb = bounds(xlb), ub = bounds(xub);
  xfresp = 3 * xm + 12 * (xn + xm);  // E below the entry count
  xprepr();
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 21);
  EXPECT_EQ(bounds(xlb), lb);
  EXPECT_EQ(bounds(xub), ub);
}

// Reads the next record of `unit` whole.
std::vector<unsigned char> next_record(int unit) {
  std::vector<unsigned char> r;
  EXPECT_EQ(rt::read_record(unit, r), rt::kOk);
  return r;
}
template <class T>
std::vector<unsigned char> bytes_of(const T* first, std::size_t count) {
  const auto* p = reinterpret_cast<const unsigned char*>(first);
  return std::vector<unsigned char>(p, p + count * sizeof(T));
}

TEST_F(LpPrep, TheScratchFilesHoldTheModelBeforeAndTheMergedColumnsAfter) {
  const struct Case {
    const char* name;
    int preme;
    int merges;
  } cases[] = {{"duplicate columns merged", 383, 1}, {"no merge", 1983, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(prepkit::ready(duplicate_columns_lp()), 0);
    xpreme = c.preme;
    xscale = 1;  // the bounds of the merged column are saved unscaled
    const std::vector<double> ub = bounds(xub), lb = bounds(xlb), cost(xcost + 1, xcost + 1 + xn);
    xprepr();
    ASSERT_EQ(xrtcod, 0);
    EXPECT_EQ(xscflg, 2);
    EXPECT_EQ(xlppf2, 1);
    EXPECT_EQ(xlppfl, 1);
    // The bounds and costs as they were before the presolve.
    ASSERT_EQ(rt::rewind(xtmpun), rt::kOk);
    EXPECT_EQ(next_record(xtmpun), bytes_of(ub.data(), ub.size()));
    EXPECT_EQ(next_record(xtmpun), bytes_of(lb.data(), lb.size()));
    EXPECT_EQ(next_record(xtmpun), bytes_of(cost.data(), cost.size()));
    std::vector<unsigned char> more;
    EXPECT_EQ(rt::read_record(xtmpun, more), rt::kEof);
    // The type codes, then two one-real records per merged column.
    ASSERT_EQ(rt::rewind(xbndun), rt::kOk);
    EXPECT_EQ(next_record(xbndun), bytes_of(pretyp + 1, static_cast<std::size_t>(xn)));
    int merged = 0;
    for (int j = 1; j <= xn; ++j) {
      if (xstat[j] > -20) continue;
      ++merged;
      const int k = -19 - xstat[j];
      const double upper = xub[k] / xdscal[k], lower = xlb[k] / xdscal[k];
      EXPECT_EQ(next_record(xbndun), bytes_of(&upper, 1)) << "column " << j;
      EXPECT_EQ(next_record(xbndun), bytes_of(&lower, 1)) << "column " << j;
    }
    EXPECT_EQ(merged, c.merges);
    // The side records' count, then (the bound check keeps a bound here)
    // their integers and their reals.
    const std::int32_t count = xnside;
    EXPECT_GT(xnside, 0);
    EXPECT_EQ(next_record(xbndun), bytes_of(&count, 1));
    EXPECT_EQ(next_record(xbndun).size(), 4 * sizeof(std::int32_t) * static_cast<std::size_t>(count));
    EXPECT_EQ(next_record(xbndun).size(), 3 * sizeof(double) * static_cast<std::size_t>(count));
    EXPECT_EQ(rt::read_record(xbndun, more), rt::kEof);
  }
}

TEST_F(LpPrep, NamedScratchFilesAreOpenedUnderTheirNames) {
  ASSERT_EQ(prepkit::ready(duplicate_columns_lp()), 0);
  xfntmp = "bounds.tmp";
  xfnbnd = "info.tmp";
  { std::ofstream("bounds.tmp") << "an earlier file of that name"; }
  xprepr();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(std::filesystem::path(rt::connected_name(xtmpun)).filename(), "bounds.tmp");
  EXPECT_EQ(std::filesystem::path(rt::connected_name(xbndun)).filename(), "info.tmp");
  ASSERT_EQ(rt::rewind(xtmpun), rt::kOk);
  EXPECT_EQ(next_record(xtmpun).size(), static_cast<std::size_t>(xn + xm) * sizeof(double));
}

TEST_F(LpPrep, ScratchFileFailuresNameTheFileThatFailed) {
  ASSERT_EQ(::mkfifo("pipe.tmp", 0600), 0);  // a file that cannot be rewound
  const struct Case {
    const char* name;
    int unit;          // the file that fails
    const char* file;  // its name ("" scratch)
    bool hook;         // the runtime's failure hook on the open
    int message;
  } cases[] = {
      {"open, bounds and costs", 56, "", true, 30},  {"open, bound information", 57, "", true, 30},
      {"rewind, bounds and costs", 56, "pipe.tmp", false, 33},
      {"rewind, bound information", 57, "pipe.tmp", false, 33},
      {"write, bounds and costs", 56, "/dev/full", false, 32},
      {"write, bound information", 57, "/dev/full", false, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(prepkit::ready(duplicate_columns_lp()), 0);
    (c.unit == 56 ? xfntmp : xfnbnd) = c.file;
    if (c.hook) rt::fail_next_operation(c.unit);
    xprepr();
    EXPECT_EQ(xrtcod, 3);
    EXPECT_EQ(xertyp, c.message);
    EXPECT_EQ(xerunt, c.unit);
    EXPECT_EQ(xerfil, std::string(c.file));
  }
}

TEST_F(LpPrep, EntriesAtTheDropToleranceLeaveTheMatrixAndTheActiveCounts) {
  // Column 1 holds 1e-8 and -1e-7 in the kept rows 1 and 2 and in the free
  // rows 3 and 4, which the presolve removes at its entry.
  lpkit::DenseLp lp(5, 2);
  lp.c = {0, 1, 1};
  lp.row(1, 1, kInf, {1e-8, 1});
  lp.row(2, -kInf, 8, {-1e-7, 1});
  lp.row(3, -kInf, kInf, {1e-8, 2});
  lp.row(4, -kInf, kInf, {-1e-7, 3});
  lp.row(5, -kInf, 9, {1, 1});
  lp.ub = {0, 5, 5};
  ASSERT_EQ(prepkit::ready(lp, false, [] { xdropm = 1e-9; }), 0);  // the model input keeps them
  ASSERT_EQ(xnzero, 10);
  xdropm = 1e-7;
  xpreme = 4096;  // the entry checks alone
  xscale = 0;
  xprepr();
  ASSERT_EQ(xrtcod, 0);
  xsetpt(xmbase);
  EXPECT_EQ(xnzero, 6);
  EXPECT_EQ(xjcp[1], 1);
  EXPECT_EQ(xjcp[2], 2);
  EXPECT_EQ(xjcp[3], 7);
  EXPECT_EQ(xnenta[1], 1);  // row 5 alone
  EXPECT_EQ(xnenta[2], 3);  // rows 1, 2 and 5 before the free rows' entries
  EXPECT_EQ(xia[1], 5);
  EXPECT_DOUBLE_EQ(xa[1], 1.0);
  EXPECT_EQ(xblktb[48].len, xnzero + xadnon);
  EXPECT_EQ(xblktb[49].start, xblktb[48].start + xadnon + 10);
  EXPECT_EQ(xbsize, xblktb[49].start + (xnzero + xadnon) / 2 + 1);
  EXPECT_EQ(xfresp, xmelem - xbsize);
  EXPECT_EQ(xnzmax, xadnon + xnzero);
  EXPECT_TRUE(prepkit::keeps_optimum(lp));
}

TEST_F(LpPrep, ASparserCombinationNeverLeavesAnEntryTheMatrixWouldDrop) {
  // Row 2 minus row 1 cancels x2 and leaves x3 with -4e-8, at most xdropm:
  // dropping it would move row 2 by 4e-3 at x3 = 1e5. The preprocessed
  // solve must end at the optimum of the model as given, with row 2 kept.
  lpkit::DenseLp lp(2, 4);
  lp.c = {0, 0, -1e-3, -1e-3, -1};
  lp.row(1, 1e5, 1e5, {1, 1, 1, 0});
  lp.row(2, -kInf, 1e5 + 10, {2, 1 + 4e-8, 1, 1});
  lp.ub = {0, 1e5, 1e5, 1e5, 1e5};
  const prepkit::Solve plain = prepkit::solve(lp, -1);
  const prepkit::Solve pre = prepkit::solve(lp, 0);
  ASSERT_EQ(plain.rc, 0);
  ASSERT_EQ(pre.rc, 0);
  ASSERT_EQ(pre.status, 0);
  EXPECT_NEAR(pre.objective, plain.objective, 1e-9 * std::fabs(plain.objective));
  const std::vector<double>& x = pre.answer.x;
  EXPECT_LE(2 * x[1] + (1 + 4e-8) * x[2] + x[3] + x[4], 1e5 + 10 + 1e-9);
  EXPECT_NEAR(x[1] + x[2] + x[3], 1e5, 1e-9);
}

// A line with each text starting in its (1-based) column.
std::string at_columns(const std::vector<std::pair<int, std::string>>& parts) {
  std::string s;
  for (const auto& [col, text] : parts) {
    if (s.size() < static_cast<std::size_t>(col - 1)) s.resize(col - 1, ' ');
    s.replace(col - 1, text.size(), text);
  }
  return s;
}
// A pair line of the page: label from column 2, integer ending in column
// 33, label from column 42, integer ending in column 74.
std::string page_pair(const std::string& l1, long v1, const std::string& l2, long v2) {
  const std::string a = std::to_string(v1), b = std::to_string(v2);
  return at_columns({{2, l1}, {34 - static_cast<int>(a.size()), a}, {42, l2}, {75 - static_cast<int>(b.size()), b}});
}
std::string fixed(const char* format, double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

std::vector<std::string> file_lines(const std::string& name) {
  std::ifstream in(name);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The page of the reduced model in hand, line by line.
std::vector<std::string> expected_page() {
  int rows = 0;
  long active = 0;
  for (int i = 1; i <= xm; ++i) rows += xstat[xn + i] < -1;
  for (int j = 1; j <= xn; ++j)
    if (xstat[j] > -2) active += xnenta[j];
  const long gone = xnzstg - active;
  const std::string integers = std::to_string(xmxjac);
  return {"",
          at_columns({{28, "LP - preprocessing"}}),
          "",
          page_pair("presolve level", xlppre, "presolve type", xpreme),
          page_pair("rows removed", rows, "active rows", xm - rows),
          page_pair("variables removed", xbinar, "active variables", xn - xbinar),
          gone < 0 ? page_pair("nonzeros added", -gone, "active nonzeros", active)
                   : page_pair("nonzeros inactivated", gone, "active nonzeros", active),
          at_columns({{2, "active integer vars."},
                      {34 - static_cast<int>(integers.size()), integers},
                      {42, "cp-time (secs)"},
                      {67, fixed("%8.2f", xpivot)}})};
}

// The cycle LP preprocessed at output level `level`, its page on "prep.sta".
void preprocess_with_page(int level) {
  ASSERT_EQ(prepkit::ready(cycle_lp()), 0);
  xoutlv = level;
  xfnsta = "prep.sta";
  xprepr();
  ASSERT_EQ(xrtcod, 0);
}

TEST_F(LpPrep, ThePageAndTheSummaryShowTheReducedModel) {
  preprocess_with_page(2);
  int removed_columns = 0;
  for (int j = 1; j <= xn; ++j) removed_columns += xstat[j] <= -2;
  EXPECT_EQ(xbinar, removed_columns);
  EXPECT_EQ(xpreme, 1983);
  ASSERT_EQ(rt::flush(xstaun), rt::kOk);
  const std::vector<std::string> page = expected_page();
  EXPECT_EQ(file_lines("prep.sta"), page);
  // The summary on the log: the counts of the page's second column.
  auto count = [](const std::string& label, const std::string& line) {
    const std::string v = line.substr(line.find_last_of(' ') + 1);
    return "   " + label + std::string(10 - v.size(), ' ') + v;
  };
  const std::vector<std::string> summary = {count("active rows          ", page[4]),
                                            count("active variables     ", page[5]),
                                            count("active nonzeros      ", page[6]),
                                            count("integer variables    ", page[7].substr(0, 33)),
                                            "   cp-time (sec)        " + fixed("%10.2f", xpivot)};
  EXPECT_TRUE(kaldrkit::contains_run(orbe_test::captured(), summary));
}

TEST_F(LpPrep, OutputLevelOneWritesThePageButNoSummary) {
  preprocess_with_page(1);
  ASSERT_EQ(rt::flush(xstaun), rt::kOk);
  EXPECT_EQ(file_lines("prep.sta"), expected_page());
  for (const std::string& line : orbe_test::captured()) EXPECT_EQ(line.find("active rows"), std::string::npos) << line;
}

TEST_F(LpPrep, TwoSolvesInOneRunWriteThePageTwiceOnOneOpen) {
  preprocess_with_page(1);
  const std::vector<std::string> first = expected_page();
  // The same run loads and preprocesses again: the file stays open.
  ASSERT_EQ(lpkit::load(duplicate_columns_lp()), 0);
  xsetpt(xmbase);
  xmorig = xm;
  xrstlp();
  xchklp();
  xpreme = 383;
  xprepr();
  ASSERT_EQ(xrtcod, 0);
  const std::vector<std::string> second = expected_page();
  ASSERT_EQ(rt::flush(xstaun), rt::kOk);
  // The first page stays in front (the load's memory page may follow it).
  const std::vector<std::string> lines = file_lines("prep.sta");
  ASSERT_GE(lines.size(), first.size() + second.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + first.size()), first);
  EXPECT_EQ(std::vector<std::string>(lines.end() - second.size(), lines.end()), second);
}

TEST_F(LpPrep, AStatisticsFileThatDoesNotOpenEndsThePageSilently) {
  ASSERT_EQ(prepkit::ready(cycle_lp()), 0);
  xoutlv = 1;
  xfnsta = ".";  // a directory
  xprepr();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xertyp, 0);
  EXPECT_EQ(xopsta, 0);
}

TEST_F(LpPrep, TheProgressRecordCountsWhatWasRemoved) {
  ASSERT_EQ(prepkit::ready(cycle_lp()), 0);
  xdispl = 3;
  xevnew(xprgev);
  zendra::take_console();
  xprepr();
  ASSERT_EQ(xrtcod, 0);
  int equalities = 0, others = 0;
  for (int i = 1; i <= xm; ++i)
    if (xstat[xn + i] <= -2) (xinact[i] == -4 ? equalities : others) += 1;
  ASSERT_GT(equalities + others, 0);
  const std::string shown = zendra::take_console();
  EXPECT_NE(shown.find("LP preprocessing removed " + std::to_string(others) + " inequalities, " +
                       std::to_string(equalities) + " equalities,"),
            std::string::npos)
      << shown;
  xevfre(xprgev);
}

TEST_F(LpPrep, EveryRealPassRunsInTheCycleAndTheOptimumStays) {
  // The doubleton equality row 1 is eliminated by the first aggregation,
  // which leaves work for a second presolve step and a second aggregation.
  lpkit::DenseLp lp(5, 4);
  lp.c = {0, -1, -1, -2, -2};
  lp.row(1, 2, 2, {1, 1, 0, 0});
  lp.row(2, -kInf, 5, {0, -2, 0, 0});
  lp.row(3, -kInf, 5, {1, 2, 1, 0});
  lp.row(4, 0, 7, {0, 1, 2, 2});
  lp.row(5, -kInf, 7, {2, 2, 2, 0});
  lp.lb = {0, 0, 0, 0, 0};
  lp.ub = {0, 7, 5, 7, 9};
  for (int mask : {383, 1983}) {
    SCOPED_TRACE("mask " + std::to_string(mask));
    ASSERT_EQ(prepkit::ready(lp), 0);
    xoutlv = 2;
    xscale = 1;
    xpreme = mask;
    xprepr();
    ASSERT_EQ(xrtcod, 0);
    std::vector<std::string> steps;
    for (const std::string& line : orbe_test::captured())
      if (line.rfind(" Process: ", 0) == 0) steps.push_back(line.substr(10, line.find_last_not_of(' ') - 9));
    EXPECT_EQ(steps, (std::vector<std::string>{"presolv", "scaling", "aggregator", "presolv", "aggregator"}));
    EXPECT_TRUE(prepkit::keeps_optimum(lp));
  }
}

TEST_F(LpPrep, RandomLpsKeepTheirOptimum) {
  int compared = 0;
  for (unsigned seed = 1; seed <= 80; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    lpkit::DenseLp lp = pskit::random_lp(4 + seed % 5, 5 + seed % 7, seed, 0.5, seed % 3 == 0 ? 2.0 : 0.0);
    lp.maximise = seed % 4 == 1;
    const kaldrkit::Optimum before = kaldrkit::reference(lp);
    ASSERT_EQ(prepkit::ready(lp), 0);
    xscale = seed % 2;
    xpreme = seed % 3 == 0 ? 383 : 0;
    xprepr();
    ASSERT_EQ(xrtcod, 0);
    if (before.status == kaldrkit::Optimum::kOptimal) {
      EXPECT_NE(lpsta, 1);
      EXPECT_NE(lpsta, 2);
      EXPECT_TRUE(prepkit::keeps_optimum(lp, 1e-6));
      ++compared;
    } else if (lpsta == 1) {
      // Primal infeasibility is the reference's verdict too; dual
      // infeasibility (lpsta 2) holds for an unbounded LP and for one that
      // is infeasible both ways.
      EXPECT_EQ(before.status, kaldrkit::Optimum::kInfeasible);
    }
  }
  EXPECT_GT(compared, 30);
}

}  // namespace
