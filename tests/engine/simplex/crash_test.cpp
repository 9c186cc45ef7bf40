// Crash start basis: the placement rules over a table of small models, the
// bound propagation it runs on the side, the restore of every bound, the LU
// room failure, the trace and the statistics lines, and the basis invariants
// over random models.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/lufile.h"
#include "engine/simplex/crash.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/simplex.h"
#include "platform/runtime/units.h"
#include "tests/engine/simplex/bounds_kit.h"
#include "tests/engine/simplex/lp_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;
using lpkit::DenseLp;
using lpkit::kInf;

constexpr std::int32_t kBit21 = 0x200000, kBit22 = 0x400000, kBit23 = 0x800000;

// Every bound of the loaded model, bit for bit.
using Bounds = boundskit::Bits;
Bounds bounds() { return boundskit::take(); }
void expect_same_bounds(const Bounds& before, const char* what) {
  const Bounds after = bounds();
  for (int j = 1; j <= xj; ++j) {
    EXPECT_EQ(after.lb[j - 1], before.lb[j - 1]) << what << ": lower bound of variable " << j;
    EXPECT_EQ(after.ub[j - 1], before.ub[j - 1]) << what << ": upper bound of variable " << j;
  }
}

// The basis the crash left: xm distinct variables, each with the basic bit
// and without the upper-bound bit, and no other variable basic.
void expect_valid_basis(const char* what) {
  std::set<int> in;
  for (int i = 1; i <= xm; ++i) {
    const int v = xh[i];
    ASSERT_GE(v, 1) << what;
    ASSERT_LE(v, xj) << what;
    EXPECT_TRUE(in.insert(v).second) << what << ": variable " << v << " twice";
    EXPECT_TRUE(xkey[v] & kBit22) << what << ": position " << i;
    EXPECT_FALSE(xkey[v] & kBit23) << what << ": basic variable " << v << " at upper";
  }
  int basic = 0;
  for (int j = 1; j <= xj; ++j) basic += (xkey[j] & kBit22) ? 1 : 0;
  EXPECT_EQ(basic, xm) << what;
  for (int i = 1; i <= xm; ++i) EXPECT_EQ(xcost[xn + i], 0.0) << what;
}

// Lines of the statistics file (the unit closed first).
std::vector<std::string> stats_lines() {
  rt::close(xstaun);
  xopsta = 0;
  std::vector<std::string> out;
  if (!std::filesystem::exists("fort.19")) return out;
  std::istringstream in(orbe_test::read_file("fort.19"));
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// A line of the statistics grid composed by hand: label 1 from column 2,
// value 1 right-aligned in columns 22-33, label 2 from column 42, value 2 in
// columns 63-74.
std::string grid(const std::string& l1, const std::string& v1, const std::string& l2, const std::string& v2) {
  std::string s(74, ' ');
  s.replace(1, l1.size(), l1);
  s.replace(33 - v1.size(), v1.size(), v1);
  s.replace(41, l2.size(), l2);
  s.replace(74 - v2.size(), v2.size(), v2);
  return s;
}

class Crash : public ::testing::Test {
 protected:
  void SetUp() override {
    lpkit::start();
    std::filesystem::remove("fort.19");
  }
  void TearDown() override {
    rt::close(xstaun);
    lpkit::start();
  }
};

// ---------------------------------------------------------------------------
// The placement rules.

struct PlacementCase {
  const char* what;
  DenseLp lp;
  std::vector<int> xh;  // expected basis head by position (n + i for the logical of row i);
                        // empty: column 1 in the row of its first stored entry, logicals elsewhere
  int logicals, artificials;
};

std::vector<PlacementCase> placement_cases() {
  std::vector<PlacementCase> cs;
  {
    // Only one-sided and free rows: the logical basis stays whole.
    DenseLp lp(3, 3);
    lp.row(1, -kInf, 4, {1, 1, 0});
    lp.row(2, 1, kInf, {0, 1, 1});
    lp.row(3, -kInf, kInf, {1, 0, -1});
    lp.c = {0, 1, -1, 2};
    lp.ub[2] = 5;
    cs.push_back({"one-sided and free rows", lp, {4, 5, 6}, 3, 0});
  }
  {
    // Equality row 1 holds x1 only below the pivot threshold (0.01 against
    // its 1 in row 2) and the fixed x2: its logical stays, as an artificial.
    DenseLp lp(2, 2);
    lp.row(1, 1, 1, {0.01, 1});
    lp.row(2, -kInf, 8, {1, 0});
    lp.lb[2] = lp.ub[2] = 0.5;
    cs.push_back({"equality row without a usable column", lp, {3, 4}, 2, 1});
  }
  {
    // Free x1 takes equality row 2 (the shorter) and blocks row 3; free x2
    // has its largest entry in row 1, whose logical is basic, and its other
    // entry in the blocked row 3: it is not placed.
    DenseLp lp(3, 2);
    lp.row(1, -kInf, 10, {0, 5});
    lp.row(2, 2, 2, {1, 0});
    lp.row(3, 3, 3, {1, 1});
    lp.lb = {0, -kInf, -kInf};
    lp.c = {0, -1, 0};
    cs.push_back({"free column meeting an occupied row", lp, {3, 1, 5}, 2, 1});
  }
  {
    // The same without x2's entry in row 1: nothing occupied is met, so x2
    // goes into the blocked row 3.
    DenseLp lp(3, 2);
    lp.row(1, -kInf, 10, {0, 0});
    lp.row(2, 2, 2, {1, 0});
    lp.row(3, 3, 3, {1, 1});
    lp.lb = {0, -kInf, -kInf};
    lp.c = {0, -2e14, 0};  // x1 ranks first although x2 is shorter
    cs.push_back({"free column into a blocked row", lp, {3, 1, 2}, 1, 0});
  }
  {
    // x1 (ranked first: the wider range) meets two equality rows of length
    // 2: the first in its entry order wins; x2 then meets the occupied row 1.
    DenseLp lp(2, 2);
    lp.row(1, 1, 1, {1, 1});
    lp.row(2, 1, 1, {1, 1});
    lp.ub = {0, 10, 0.5};
    cs.push_back({"equal row lengths: first entry wins", lp, {}, 1, 1});
  }
  {
    // Row 2 implies x1 <= 1e-9, within 1e-8 of its lower bound: for the
    // ranking x1 is fixed (priority 0), so x2 with its tightened range [1, 10]
    // ranks first and takes equality row 1; ranked on its own range [0, 100]
    // x1 would have come first.
    // (A free row 3 keeps xm above the length of row 1: a row that is
    // longer than xm never takes a column.)
    DenseLp lp(3, 3);
    lp.row(1, 1, 1, {1, 1, -1});
    lp.row(2, -kInf, 1e-9, {1, 0, 0});
    lp.ub = {0, 100, 10, 100};
    cs.push_back({"ranking on the tightened bounds", lp, {2, 5, 6}, 2, 0});
  }
  {
    // A ranged row's position is open to a free column; the logical of the
    // other ranged row returns at the fill.
    DenseLp lp(2, 2);
    lp.row(1, 1, 4, {1, 1});
    lp.row(2, -3, 3, {0, 1});
    lp.lb = {0, -kInf, 0};
    cs.push_back({"ranged rows", lp, {1, 4}, 1, 0});
  }
  return cs;
}

TEST_F(Crash, PlacementTable) {
  for (const PlacementCase& c : placement_cases()) {
    lpkit::start();
    std::filesystem::remove("fort.19");
    ASSERT_EQ(lpkit::prepare(c.lp), 0) << c.what;
    xoutlv = 1;
    const Bounds before = bounds();
    xcrash();
    ASSERT_EQ(xrtcod, 0) << c.what;
    std::vector<int> got, want = c.xh;
    for (int i = 1; i <= xm; ++i) got.push_back(xh[i]);
    if (want.empty()) {
      for (int i = 1; i <= xm; ++i) want.push_back(i == xia[xjcp[1]] ? 1 : xn + i);
    }
    EXPECT_EQ(got, want) << c.what;
    EXPECT_EQ(xnlgbs, c.logicals) << c.what;
    expect_valid_basis(c.what);
    expect_same_bounds(before, c.what);
    // The statistics lines carry the counts.
    const std::vector<std::string> lines = stats_lines();
    bool found = false;
    for (std::size_t k = 0; k + 3 < lines.size(); ++k) {
      if (lines[k] != std::string(27, ' ').append("Crash - put into basis")) continue;
      found = true;
      EXPECT_EQ(lines[k + 2], grid("logicals", std::to_string(c.logicals), "structurals",
                                   std::to_string(xm - c.logicals)))
          << c.what;
      EXPECT_EQ(lines[k + 3].substr(0, 53),
                grid("artificials", std::to_string(c.artificials), "time (secs)", "").substr(0, 53))
          << c.what;
    }
    EXPECT_TRUE(found) << c.what;
  }
}

// Nonbasic structurals sit at the bound their cost prefers; logicals lose
// their costs.
TEST_F(Crash, NonbasicSidesAndLogicalCosts) {
  DenseLp lp(1, 3);
  lp.row(1, -kInf, 10, {1, 1, 1});
  lp.c = {0, -1, 1, 0};
  lp.ub = {0, 4, 4, 4};
  lp.lb = {0, 0, 0, -kInf};
  ASSERT_EQ(lpkit::prepare(lp), 0);
  xcost[xn + 1] = 7.0;
  xcrash();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_TRUE(xkey[1] & kBit23);   // negative cost, finite upper bound
  EXPECT_FALSE(xkey[2] & kBit23);  // positive cost
  EXPECT_TRUE(xkey[3] & kBit23);   // no lower bound
  EXPECT_EQ(xcost[xn + 1], 0.0);
}

// ---------------------------------------------------------------------------
// The propagation of stage 1, seen before the restore.

TEST_F(Crash, PropagationTightensAndSavesBounds) {
  struct Case {
    const char* what;
    DenseLp lp;
    std::vector<double> lb, ub;  // structural bounds after the propagation (1-based)
    int saved_lower;
  };
  std::vector<Case> cs;
  {
    // x1 + x2 >= 10 with x1 <= 4, x2 <= 7: x1 >= 3, x2 >= 6 (a free row 2
    // lets xm = 2 lower bounds be tightened).
    DenseLp lp(2, 2);
    lp.row(1, 10, kInf, {1, 1});
    lp.ub = {0, 4, 7};
    cs.push_back({"lower bounds from a >= row", lp, {0, 3, 6}, {0, 4, 7}, 2});
  }
  {
    // x1 + 2 x2 <= 6 with x >= 0: x1 <= 6, x2 <= 3; an infinite upper bound
    // becomes finite.
    DenseLp lp(1, 2);
    lp.row(1, -kInf, 6, {1, 2});
    cs.push_back({"upper bounds from a <= row", lp, {0, 0, 0}, {0, 6, 3}, 0});
  }
  {
    // x1 >= 2e10 implied by a row: beyond 1e10, ignored.
    DenseLp lp(1, 1);
    lp.row(1, 2e10, kInf, {1});
    lp.ub = {0, 3e10};
    cs.push_back({"implied bound beyond 1e10", lp, {0, 0}, {0, 3e10}, 0});
  }
  {
    // x1 <= 1e-9 from a row: within 1e-8 of the lower bound, so x1 := 0.
    DenseLp lp(1, 1);
    lp.row(1, -kInf, 1e-9, {1});
    lp.ub = {0, 5};
    cs.push_back({"implied upper bound at the lower", lp, {0, 0}, {0, 0}, 0});
  }
  {
    // A chain: row 1 fixes x1 <= 1, row 2 (x2 - x1 <= 0) then x2 <= 1 in the
    // next sweep.
    DenseLp lp(2, 2);
    lp.row(1, -kInf, 1, {1, 0});
    lp.row(2, -kInf, 0, {-1, 1});
    lp.ub = {0, 5, 5};
    cs.push_back({"two sweeps", lp, {0, 0, 0}, {0, 1, 1}, 0});
  }
  {
    // Contradicting implications are skipped: x1 + x2 >= 20 with both <= 4.
    DenseLp lp(1, 2);
    lp.row(1, 20, kInf, {1, 1});
    lp.ub = {0, 4, 4};
    cs.push_back({"infeasible implications ignored", lp, {0, 0, 0}, {0, 4, 4}, 0});
  }
  for (const Case& c : cs) {
    lpkit::start();
    ASSERT_EQ(lpkit::prepare(c.lp), 0) << c.what;
    std::vector<double> lb0(xn + 1), ub0(xn + 1);
    for (int j = 1; j <= xn; ++j) {
      lb0[j] = xlb[j];
      ub0[j] = xub[j];
    }
    const int saved = xcrbnd();
    ASSERT_EQ(xrtcod, 0) << c.what;
    EXPECT_EQ(saved, c.saved_lower) << c.what;
    for (int j = 1; j <= xn; ++j) {
      EXPECT_DOUBLE_EQ(xlb[j], c.lb[j]) << c.what << " lb " << j;
      EXPECT_DOUBLE_EQ(xub[j], c.ub[j]) << c.what << " ub " << j;
      // A moved bound is marked and its earlier value kept.
      if (xub[j] != ub0[j]) {
        EXPECT_TRUE(xkey[j] & kBit23) << c.what;
        EXPECT_EQ(xx[j], ub0[j]) << c.what;
      }
      if (xlb[j] != lb0[j]) {
        EXPECT_TRUE(xkey[j] & kBit21) << c.what;
      }
    }
    for (int k = 1; k <= saved; ++k) EXPECT_EQ(xx[xn + k], lb0[xwork[k]]) << c.what;
  }
}

// At most xm lower bounds are tightened in one propagation.
TEST_F(Crash, LowerBoundTighteningsAreCapped) {
  // One row x1 + ... + x6 >= 55 with every x <= 10: each column could be
  // raised to 5, but only xm = 1 lower bound is tried.
  DenseLp lp(1, 6);
  lp.row(1, 55, kInf, {1, 1, 1, 1, 1, 1});
  lp.ub = {0, 10, 10, 10, 10, 10, 10};
  ASSERT_EQ(lpkit::prepare(lp), 0);
  const Bounds before = bounds();
  EXPECT_EQ(xcrbnd(), 1);
  int raised = 0;
  for (int j = 1; j <= xn; ++j) raised += xlb[j] > 0 ? 1 : 0;
  EXPECT_EQ(raised, 1);
  lpkit::start();
  ASSERT_EQ(lpkit::prepare(lp), 0);
  xcrash();
  ASSERT_EQ(xrtcod, 0);
  expect_same_bounds(before, "capped propagation");
}

// ---------------------------------------------------------------------------
// Failures and output.

TEST_F(Crash, LuFileTooShortStopsWithMessage5) {
  DenseLp lp(2, 2);
  lp.row(1, 1, 1, {1, 1});
  lp.row(2, -kInf, 3, {1, -1});
  lp.ub = {0, 4, 4};
  ASSERT_EQ(lpkit::prepare(lp), 0);
  xoutlv = 2;
  xlenlu = xnzero - 1;
  const Bounds before = bounds();
  std::vector<std::int32_t> key0(xkey + 1, xkey + xj + 1), h0(xh + 1, xh + xm + 1);
  xkey[1] |= kBit21 | kBit23;
  xcrash();
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 5);
  EXPECT_EQ(xerin1, xnzero);
  EXPECT_EQ(xerin2, xnzero - 1);
  expect_same_bounds(before, "message 5");
  for (int j = 1; j <= xj; ++j) {
    const std::int32_t mask = j <= xn ? ~(kBit21 | kBit23) : ~0;
    EXPECT_EQ(xkey[j] & mask, key0[j - 1] & mask) << "variable " << j;
    if (j <= xn) {
      EXPECT_FALSE(xkey[j] & (kBit21 | kBit23)) << "variable " << j;
    }
  }
  for (int i = 1; i <= xm; ++i) EXPECT_EQ(xh[i], h0[i - 1]);
  EXPECT_TRUE(stats_lines().empty());
}

TEST_F(Crash, TraceAndStatisticsByOutputLevel) {
  DenseLp lp(2, 2);
  lp.row(1, 2, 2, {1, 1});
  lp.row(2, -kInf, 3, {1, 0});
  lp.ub = {0, 4, 4};
  for (int level = 0; level <= 2; ++level) {
    lpkit::start();
    std::filesystem::remove("fort.19");
    ASSERT_EQ(lpkit::prepare(lp), 0);
    xoutlv = level;
    xcrash();
    ASSERT_EQ(xrtcod, 0);
    bool traced = false;
    for (const std::string& l : orbe_test::captured()) traced = traced || l == " - Crash-Version 2.2";
    EXPECT_EQ(traced, level >= 2) << "level " << level;
    const std::vector<std::string> lines = stats_lines();
    if (level == 0) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    // Header of the file first, then the four records of the crash.
    ASSERT_GE(lines.size(), 5u) << "level " << level;
    const std::size_t k = lines.size() - 5;
    EXPECT_EQ(lines[k], "");
    EXPECT_EQ(lines[k + 1], std::string(27, ' ').append("Crash - put into basis"));
    EXPECT_EQ(lines[k + 2], "");
    EXPECT_EQ(lines[k + 3], grid("logicals", "1", "structurals", "1"));
    const std::string& last = lines[k + 4];
    ASSERT_EQ(last.size(), 74u);
    EXPECT_EQ(last.substr(0, 53), grid("artificials", "0", "time (secs)", "").substr(0, 53));
    double secs = -1;
    EXPECT_EQ(std::sscanf(last.c_str() + 62, "%lf", &secs), 1);
    EXPECT_GE(secs, 0.0);
    EXPECT_EQ(last.substr(71, 1), ".");  // two decimals
  }
}

// ---------------------------------------------------------------------------
// Random models: a valid basis and the entry bounds, under both rankings.

DenseLp random_lp(std::mt19937& g, int m, int n) {
  std::uniform_real_distribution<double> u(-5, 5);
  std::uniform_int_distribution<int> pick(0, 9);
  DenseLp lp(m, n);
  for (int i = 1; i <= m; ++i) {
    for (int j = 1; j <= n; ++j)
      if (pick(g) < 3) lp.at(i, j) = u(g) / 3.0;
    const int kind = pick(g);
    const double b = u(g) * 7.0;
    if (kind < 3) {
      lp.row(i, b, b, {});
    } else if (kind < 5) {
      lp.row(i, b - 3.0, b + 3.0 / 7.0, {});
    } else if (kind < 7) {
      lp.row(i, -kInf, b, {});
    } else if (kind < 9) {
      lp.row(i, b, kInf, {});
    } else {
      lp.row(i, -kInf, kInf, {});
    }
  }
  for (int j = 1; j <= n; ++j) {
    lp.c[j] = u(g);
    const int kind = pick(g);
    if (kind == 0) {
      lp.lb[j] = -kInf;
      lp.ub[j] = kInf;
    } else if (kind == 1) {
      lp.lb[j] = lp.ub[j] = 1.0 / 3.0;
    } else if (kind < 4) {
      lp.lb[j] = -kInf;
      lp.ub[j] = u(g) / 0.7;
    } else {
      lp.lb[j] = u(g) / 1.3;
      lp.ub[j] = kind < 7 ? lp.lb[j] + 10.0 / 3.0 : kInf;
    }
  }
  return lp;
}

TEST_F(Crash, RandomModelsKeepBoundsAndGetAValidBasis) {
  std::mt19937 g(2024);
  for (int t = 0; t < 60; ++t) {
    const DenseLp lp = random_lp(g, 4 + t % 9, 3 + t % 11);
    for (int type = 0; type <= 1; ++type) {
      lpkit::start();
      ASSERT_EQ(lpkit::prepare(lp), 0) << "model " << t;
      xcratp = type;
      const Bounds before = bounds();
      xcrash();
      const std::string what = "model " + std::to_string(t) + " type " + std::to_string(type);
      ASSERT_EQ(xrtcod, 0) << what;
      expect_valid_basis(what.c_str());
      expect_same_bounds(before, what.c_str());
    }
  }
}

}  // namespace
