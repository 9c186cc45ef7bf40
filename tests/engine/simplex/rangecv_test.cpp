// Range converter: ranged rows split into two one-sided rows, equality and
// one-sided rows left alone, the three no-room paths leaving the model whole,
// the split LP solved to the optimum of the original, and the LP driver's
// condition for running it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/clock.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/lufile.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpsetup.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/simplex.h"
#include "engine/solve/lpopt.h"
#include "platform/runtime/fmt.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using lpkit::DenseLp;
using lpkit::kInf;

constexpr std::int32_t kBit28 = 0x10000000;

// The matrix as the engine holds it, by (row, column); also checks that the
// column starts are consistent with xnzero.
std::map<std::pair<int, int>, double> engine_matrix() {
  std::map<std::pair<int, int>, double> a;
  EXPECT_EQ(xjcp[xn + 1], xnzero + 1);
  for (int j = 1; j <= xn; ++j) {
    EXPECT_LE(xjcp[j], xjcp[j + 1]);
    for (int k = xjcp[j]; k < xjcp[j + 1]; ++k) {
      EXPECT_TRUE(a.emplace(std::make_pair(xia[k], j), xa[k]).second) << "entry twice: row " << xia[k];
    }
  }
  return a;
}

std::map<std::pair<int, int>, double> dense_matrix(const DenseLp& lp) {
  std::map<std::pair<int, int>, double> a;
  for (int i = 1; i <= lp.m; ++i)
    for (int j = 1; j <= lp.n; ++j)
      if (lp.at(i, j) != 0.0) a[{i, j}] = lp.at(i, j);
  return a;
}

// Everything the converter may touch, to show that a skipped conversion
// leaves the model as it was.
struct Snapshot {
  int m, nz, j;
  std::vector<double> lb, ub, a;
  std::vector<std::int32_t> ia, jcp;
  bool operator==(const Snapshot&) const = default;
};
Snapshot snapshot() {
  Snapshot s{xm, xnzero, xj, {}, {}, {}, {}, {}};
  for (int v = 1; v <= xj; ++v) {
    s.lb.push_back(xlb[v]);
    s.ub.push_back(xub[v]);
  }
  for (int k = 1; k <= xnzero; ++k) {
    s.a.push_back(xa[k]);
    s.ia.push_back(xia[k]);
  }
  for (int c = 1; c <= xn + 1; ++c) s.jcp.push_back(xjcp[c]);
  return s;
}

bool logged(const std::string& line) {
  for (const std::string& l : orbe_test::captured())
    if (l == line) return true;
  return false;
}

// The model of most cases: a ranged row, a one-sided row, an equality, and
// one integer column.
DenseLp three_rows() {
  DenseLp lp(3, 2);
  lp.row(1, 2, 5, {1, 1});
  lp.row(2, -kInf, 1, {1, -1});
  lp.row(3, 4, 4, {1, 2});
  lp.type[1] = 1;
  lp.ub = {0, 10, 10};
  return lp;
}

// Loads the LP with `spare` further empty free rows behind its own and then
// takes them out of the count: the layout keeps room for that many new rows
// (an LP is otherwise laid out with one spare row only). Returns xrtcod.
int load_with_room(const DenseLp& lp, int spare = 4) {
  DenseLp big(lp.m + spare, lp.n);
  for (int i = 1; i <= lp.m; ++i) {
    big.rl[i] = lp.rl[i];
    big.ru[i] = lp.ru[i];
    for (int j = 1; j <= lp.n; ++j) big.at(i, j) = lp.at(i, j);
  }
  big.c = lp.c;
  big.lb = lp.lb;
  big.ub = lp.ub;
  big.type = lp.type;
  if (lpkit::load(big) != 0) return xrtcod;
  xm = lp.m;
  xj = xm + xn;
  return 0;
}

class RangeConverter : public ::testing::Test {
 protected:
  void SetUp() override { lpkit::start(); }
  void TearDown() override { lpkit::start(); }
};

TEST_F(RangeConverter, RangedRowBecomesTwoOneSidedRows) {
  const DenseLp lp = three_rows();
  ASSERT_EQ(load_with_room(lp), 0);
  ASSERT_GT(xmmax, xm + 1);
  xoutlv = 2;
  const int n = xn;
  xrngcv();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xm, 4);
  EXPECT_EQ(xnzero, 8);
  EXPECT_EQ(xj, xm + xn);
  // Row 1 keeps x1 + x2 <= 5; the new row 4 is x1 + x2 >= 2.
  auto want = dense_matrix(lp);
  want[{4, 1}] = 1;
  want[{4, 2}] = 1;
  EXPECT_EQ(engine_matrix(), want);
  EXPECT_EQ(xlb[n + 1], -5);
  EXPECT_EQ(xub[n + 1], xinf);
  EXPECT_EQ(xlb[n + 4], -xinf);
  EXPECT_EQ(xub[n + 4], -2);
  EXPECT_TRUE(xkey[n + 1] & kBit28);
  EXPECT_FALSE(xkey[n + 4] & kBit28);
  // The one-sided row and the equality keep their bounds.
  EXPECT_EQ(xlb[n + 2], -1);
  EXPECT_EQ(xub[n + 2], xinf);
  EXPECT_EQ(xlb[n + 3], -4);
  EXPECT_EQ(xub[n + 3], -4);
  EXPECT_TRUE(logged(" - range converter created additinal m nz" + std::string(14, ' ') + "1" +
                     std::string(14, ' ') + "2"));
}

TEST_F(RangeConverter, ModelsWithoutRangedRowsStayAsTheyAre) {
  // Two equalities (one of them with bounds 1e-9 apart) and a one-sided row.
  DenseLp lp(3, 2);
  lp.row(1, 3, 3, {1, 1});
  lp.row(2, 1, 1 + 1e-9, {1, -1});
  lp.row(3, 0, kInf, {0, 1});
  lp.type[2] = 1;
  ASSERT_EQ(load_with_room(lp), 0);
  xoutlv = 2;
  const Snapshot before = snapshot();
  xrngcv();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_TRUE(snapshot() == before);
  EXPECT_TRUE(logged(" - range converter created additinal m nz" + std::string(14, ' ') + "0" +
                     std::string(14, ' ') + "0"));
}

// Every way of running out of room leaves the model whole and says so.
TEST_F(RangeConverter, NoRoomLeavesTheModelWhole) {
  struct Case {
    const char* what;
    int rows_room;     // xmmax - xm to set (-1: keep)
    int nz_room;       // xnzmax - xnzero to set (-1: keep)
    bool dense_ranged; // the ranged row holds many entries, the estimate too few
    std::vector<std::string> log;
  };
  const std::string I = std::string(14, ' ');
  const Case cases[] = {
      {"row limit", 1, -1, false,
       {" - row limit too small for range conversion; increase xadrow",
        " - xadrow is and should be" + std::string(11, ' ') + "2000" + std::string(11, ' ') + "2002"}},
      {"entry estimate", -1, 2, false,
       {" - nz limit too small for range conversion; increase xadnon",
        " - xadnon is and should be" + std::string(9, ' ') + "400000" + I + "2"}},
      {"entries of the copy", -1, 6, true,
       {" - nz limit too small for range conversion; increase xadnon",
        "     - xadnon is and should be" + std::string(9, ' ') + "400000" + std::string(13, ' ') + "24"}},
  };
  for (const Case& c : cases) {
    lpkit::start();
    DenseLp lp = three_rows();
    if (c.dense_ranged) {
      // Row 1 over 10 columns, 8 rows of one entry: 18 entries, estimate
      // 1 / 10 * 1.2 * 18 = 2 (room for 24 passes it); the copy needs 10 and
      // stops when the count reaches 24.
      lp = DenseLp(9, 10);
      std::vector<double> all(10, 1.0);
      lp.row(1, 1, 2, all);
      for (int i = 2; i <= 9; ++i) {
        std::vector<double> one(10, 0.0);
        one[i - 1] = 1.0;
        lp.row(i, -kInf, 3, one);
      }
      lp.type[1] = 1;
    }
    ASSERT_EQ(load_with_room(lp), 0) << c.what;
    xoutlv = 2;
    if (c.rows_room >= 0) xmmax = xm + c.rows_room;
    if (c.nz_room >= 0) xnzmax = xnzero + c.nz_room;
    const Snapshot before = snapshot();
    xrngcv();
    EXPECT_EQ(xrtcod, 0) << c.what;
    EXPECT_TRUE(snapshot() == before) << c.what;
    for (const std::string& line : c.log) EXPECT_TRUE(logged(line)) << c.what << ": " << line;
  }
}

// Loads the LP, optionally converts it, and solves it by the simplex driver
// (dual first) from a slack basis; xrtcod, objective through lpsta.
struct Solved {
  int rc, lpsta;
  double objective;
  lpkit::Solution sol;
};
Solved solve(const DenseLp& lp, bool convert) {
  lpkit::start();
  EXPECT_EQ(load_with_room(lp), 0);
  xsense = 1.0;
  xminmx = "MIN";
  if (convert) xrngcv();
  xrstlp();
  xchklp();
  EXPECT_EQ(xrtcod, 0);
  xacsol();
  EXPECT_EQ(xrtcod, 0);
  xsetpt(xmbase);
  xslbas();
  xsetxx();
  xlptyp = 2;
  xbbphs = 0;
  xdstat = 1;
  xlufdm = 1;
  xlpobj = xlpfun = xinf;
  xtmbeg = xclock();
  xsiplx();
  Solved s{xrtcod, lpsta, xlpfun, {}};
  xscatb();
  s.sol = lpkit::engine_solution();
  return s;
}

TEST_F(RangeConverter, SplitLpHasTheOptimumOfTheOriginal) {
  // min x1 + 2 x2 + x3 over 2 <= x1 + x2 + x3 <= 5, 1 <= x1 - x2 <= 3,
  // -1 <= x2 - x3 <= 4: optimum 2 (x1 = 1.5, x3 = 0.5 or x1 = 2).
  DenseLp lp(3, 3);
  lp.row(1, 2, 5, {1, 1, 1});
  lp.row(2, 1, 3, {1, -1, 0});
  lp.row(3, -1, 4, {0, 1, -1});
  lp.c = {0, 1, 2, 1};
  lp.type[1] = 1;
  const Solved whole = solve(lp, false);
  ASSERT_EQ(whole.rc, 0);
  ASSERT_EQ(whole.lpsta, 0);
  EXPECT_NEAR(whole.objective, 2.0, 1e-9);
  const Solved split = solve(lp, true);
  ASSERT_EQ(split.rc, 0);
  ASSERT_EQ(split.lpsta, 0);
  EXPECT_NEAR(split.objective, whole.objective, 1e-9);
  // The answer is a feasible and optimal point of the split model.
  DenseLp sp(6, 3);
  sp.row(1, -kInf, 5, {1, 1, 1});
  sp.row(2, -kInf, 3, {1, -1, 0});
  sp.row(3, -kInf, 4, {0, 1, -1});
  sp.row(4, 2, kInf, {1, 1, 1});
  sp.row(5, 1, kInf, {1, -1, 0});
  sp.row(6, -1, kInf, {0, 1, -1});
  sp.c = lp.c;
  const lpkit::CheckResult r = lpkit::check(sp, split.sol, 1e-7);
  EXPECT_TRUE(r.ok()) << r.text();
  EXPECT_NEAR(r.objective, 2.0, 1e-9);
}

// The LP driver runs the converter only with xranha > 0 and integer structure.
TEST_F(RangeConverter, LpDriverRunsItForIntegerModelsWhenAsked) {
  struct Case {
    const char* what;
    int ranha;
    bool integer;
    bool runs;
  };
  const Case cases[] = {{"asked, integer model", 1, true, true},
                        {"not asked", 0, true, false},
                        {"no integer structure", 1, false, false}};
  for (const Case& c : cases) {
    lpkit::start();
    xlppre = -1;  // the range converter on the LP as loaded
    DenseLp lp = three_rows();
    if (!c.integer) lp.type[1] = 0;
    ASSERT_EQ(load_with_room(lp), 0) << c.what;
    xlpmip = 1;  // integer structure for the driver (the load sizes it as an LP)
    xoutlv = 2;
    xranha = c.ranha;
    int sense = 1, status = 0, phase = 0;
    double obj = 0;
    xsolmp(sense, status, phase, obj);
    bool ran = false;
    for (const std::string& l : orbe_test::captured())
      ran = ran || l.rfind(" - range converter created additinal m nz", 0) == 0;
    EXPECT_EQ(ran, c.runs) << c.what;
  }
}

}  // namespace
