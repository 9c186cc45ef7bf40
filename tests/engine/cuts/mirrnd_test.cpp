// Bound substitution of a base row: its cases on hand-made variables with
// hand-made variable bounds, and on the root LP of a small MIP whose
// continuous columns are bounded by binaries (the variable-bound tables
// filled from its rows at the LP point), where random rows ordered as the
// rounding orders them keep their slack at random points of the bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "engine/core/model.h"
#include "engine/core/numeric.h"
#include "engine/core/params.h"
#include "engine/cuts/cutrow.h"
#include "engine/cuts/rowobj.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/rowclass.h"
#include "engine/simplex/lpaccess.h"
#include "tests/engine/cuts/cuts_kit.h"

namespace {

using namespace orbe;
using Entries = std::vector<std::pair<int, double>>;

constexpr double kInf = 1e20;

// The entries of the row in list order.
Entries listed(const CutRow* c) {
  Entries e;
  for (int k = 1; k <= c->row->nnz; ++k) e.emplace_back(c->row->ind(k), cutrow_get(c, c->row->ind(k)));
  return e;
}

// ---- cases on hand-made variables ----

// A column's bounds, LP value and kind.
struct Col {
  int j;
  double lb, ub, x;
  bool integer = false;
};
// A variable bound of column j on column k: s x_k + c.
struct Vb {
  int j, k;
  double s, c;
};
// What the call leaves for one column: {column, side, vb column}.
using Chosen = std::array<int, 3>;

struct Case {
  const char* what;
  std::vector<Col> cols;
  std::vector<Vb> vlb, vub;
  Entries row;
  double rhs;
  double w;
  bool usevb;
  std::optional<std::pair<double, double>> window;  // complemented when given
  bool ok;
  double erhs;
  Entries after;  // in list order
  std::vector<Chosen> chosen;
};

// Columns 1..6 structural, 7 a logical; the variable-bound tables are the
// fixture's own.
class MirRndEdges : public cutkit::FrameTest {
 protected:
  static constexpr int kN = 6;
  void SetUp() override {
    cutkit::FrameTest::SetUp();
    vars_ = std::make_unique<cutkit::Vars>(kN, 1);
    cutrow_create(mgr, cut_, xj);
    ASSERT_NE(cut_, nullptr);
    for (int j = 1; j <= xj; ++j) cut_->row->val(j) = 0.0;
    xvlbj = lbj_.data();
    xvlbs = lbs_.data();
    xvlbc = lbc_.data();
    xvubj = ubj_.data();
    xvubs = ubs_.data();
    xvubc = ubc_.data();
  }
  void TearDown() override {
    xvlbj = xvubj = nullptr;
    xvlbs = xvlbc = xvubs = xvubc = nullptr;
    cutrow_free(mgr, cut_);
    vars_.reset();
    cutkit::FrameTest::TearDown();
  }
  // Every column back to continuous on [0, 1e20) at 0, no variable bounds;
  // then the case's.
  void arrange(const Case& c) {
    for (int j = 1; j <= xj; ++j) vars_->bounds(j, 0.0, kInf).value(j, 0.0).integer(j, false);
    for (int j = 0; j <= kN; ++j) {
      lbj_[j] = ubj_[j] = 0;
      lbs_[j] = lbc_[j] = ubs_[j] = ubc_[j] = 0.0;
    }
    for (const Col& k : c.cols) vars_->bounds(k.j, k.lb, k.ub).value(k.j, k.x).integer(k.j, k.integer);
    for (const Vb& v : c.vlb) {
      lbj_[v.j] = v.k;
      lbs_[v.j] = v.s;
      lbc_[v.j] = v.c;
    }
    for (const Vb& v : c.vub) {
      ubj_[v.j] = v.k;
      ubs_[v.j] = v.s;
      ubc_[v.j] = v.c;
    }
    cutrow_clear(cut_);
    cutkit::load(cut_->row, c.row);
    cut_->rhs = c.rhs;
    cut_->lhs = 2.0;
  }
  std::unique_ptr<cutkit::Vars> vars_;
  CutRow* cut_ = nullptr;
  std::vector<std::int32_t> lbj_ = std::vector<std::int32_t>(kN + 1), ubj_ = std::vector<std::int32_t>(kN + 1);
  std::vector<double> lbs_ = std::vector<double>(kN + 1), lbc_ = std::vector<double>(kN + 1);
  std::vector<double> ubs_ = std::vector<double>(kN + 1), ubc_ = std::vector<double>(kN + 1);
};

TEST_F(MirRndEdges, CasesOfTheSubstitution) {
  // Column 1 (y) and 3 continuous, 2 (k) an integer column on [0, 1] at 1
  // bounding them, 4 integer, 5 free.
  const Col k1{2, 0, 1, 1, true};
  const std::pair<double, double> win(0.1, 0.9);
  // clang-format off
  const Case cases[] = {
      {"x 3 on [0, 10], w 0.5: lower (d -2)", {{1, 0, 10, 3}}, {}, {}, {{1, 2}}, 7, 0.5, false, {}, true, 7,
       {{1, 2}}, {{1, 1, -1}}},
      {"x 7: upper (d 2)", {{1, 0, 10, 7}}, {}, {}, {{1, 2}}, 7, 0.5, false, {}, true, -13, {{1, 2}}, {{1, -1, -1}}},
      {"x 5: d 0, the simple lower bound", {{1, 0, 10, 5}}, {}, {}, {{1, 2}}, 7, 0.5, false, {}, true, 7, {{1, 2}},
       {{1, 1, -1}}},
      {"lower bound 1: the rhs falls by a lb", {{1, 1, 10, 3}}, {}, {}, {{1, 2}}, 7, 0.5, false, {}, true, 5,
       {{1, 2}}, {{1, 1, -1}}},
      {"w 0.8: x 7 now lies below the split", {{1, 0, 10, 7}}, {}, {}, {{1, 2}}, 7, 0.8, false, {}, true, 7,
       {{1, 2}}, {{1, 1, -1}}},
      {"variable lower bound 2 k + 1 (3): k appended with 2a, the rhs less a, then k at its upper bound",
       {{1, 0, 10, 3.5}, k1}, {{1, 2, 2, 1}}, {}, {{1, 2}}, 7, 0.5, true, {}, true, 1, {{1, 2}, {2, 4}},
       {{1, 1, 2}, {2, -1, -1}}},
      {"the bounding column listed after it: its coefficient raised", {{1, 0, 10, 3.5}, k1}, {{1, 2, 2, 1}}, {},
       {{1, 2}, {2, 1}}, 7, 0.5, true, {}, true, 0, {{1, 2}, {2, 5}}, {{1, 1, 2}, {2, -1, -1}}},
      {"the same without variable bounds: the simple bound", {{1, 0, 10, 3.5}, k1}, {{1, 2, 2, 1}}, {}, {{1, 2}}, 7,
       0.5, false, {}, true, 7, {{1, 2}}, {{1, 1, -1}}},
      {"a variable bound not tighter by more than 1e-9 is not taken", {{1, 0, 10, 3.5}, k1}, {{1, 2, 2, -2}}, {},
       {{1, 2}}, 7, 0.5, true, {}, true, 7, {{1, 2}}, {{1, 1, -1}}},
      {"variable upper bound 4 k + 1 (5): k raised by 4a, the rhs less a, then k at its upper bound",
       {{1, 0, 10, 4}, k1}, {}, {{1, 2, 4, 1}}, {{1, 2}}, 7, 0.5, true, {}, true, -3, {{1, 2}, {2, 8}},
       {{1, -1, 2}, {2, -1, -1}}},
      {"d 0 between two variable bounds: the lower one", {{1, 0, 10, 4}, k1}, {{1, 2, 2, 1}}, {{1, 2, 5, 0}},
       {{1, 2}}, 7, 0.5, true, {}, true, 1, {{1, 2}, {2, 4}}, {{1, 1, 2}, {2, -1, -1}}},
      {"d 0, only the lower one a variable bound: the simple upper bound", {{1, 0, 5, 4}, k1}, {{1, 2, 2, 1}}, {},
       {{1, 2}}, 7, 0.5, true, {}, true, -3, {{1, 2}}, {{1, -1, -1}}},
      {"an integer column never takes a variable bound", {{4, 0, 10, 3, true}, k1}, {{4, 2, 2, 1}}, {{4, 2, 0.1, 0}},
       {{4, 2}}, 7, 0.5, true, {}, true, 7, {{4, 2}}, {{4, 1, -1}}},
      {"a logical takes its simple bounds", {{7, -4, 0, -1}}, {}, {}, {{7, 1.5}}, 7, 0.5, true, {}, true, 7,
       {{7, 1.5}}, {{7, -1, -1}}},
      {"a free column: false, the entries before it transformed", {{1, 1, 10, 3}, {5, -kInf, kInf, 0}}, {}, {},
       {{1, 2}, {5, 1}}, 7, 0.5, false, {}, false, 5, {{1, 2}, {5, 1}}, {{1, 1, -1}}},
      {"w 0 and no upper bound: the lower bound all the same", {{1, 1, kInf, 3}}, {}, {}, {{1, 2}}, 7, 0.0, false,
       {}, true, 5, {{1, 2}}, {{1, 1, -1}}},
      {"w 1 and no lower bound: the upper bound all the same", {{1, -kInf, 10, 3}}, {}, {}, {{1, 2}}, 7, 1.0, false,
       {}, true, -13, {{1, 2}}, {{1, -1, -1}}},
      // The window.
      {"rhs 4.95 outside [0.1, 0.9]: the column on [0, 0.5] moved up (4.45)", {{1, 0, 0.5, 0.1}}, {}, {},
       {{1, 1}}, 4.95, 0.5, false, win, true, 4.45, {{1, 1}}, {{1, -1, -1}}},
      {"no candidate inside the window: nothing moves", {{1, 0, 0.02, 0}}, {}, {}, {{1, 1}}, 4.95, 0.5, false, win,
       true, 4.95, {{1, 1}}, {{1, 1, -1}}},
      {"the fraction inside already: nothing moves", {{1, 0, 0.5, 0.1}}, {}, {}, {{1, 1}}, 4.5, 0.5, false, win,
       true, 4.5, {{1, 1}}, {{1, 1, -1}}},
      {"the better rated of two candidates (-0.6 over -0.8)", {{1, 0, 0.5, 0.1}, {3, 0, 0.3, 0}}, {}, {},
       {{1, 1}, {3, 1}}, 4.95, 0.5, false, win, true, 4.65, {{1, 1}, {3, 1}}, {{1, 1, -1}, {3, -1, -1}}},
      {"equal ratings: the smaller fraction", {{1, 0, 0.5, 0.2}, {3, 0, 0.3, 0}}, {}, {}, {{1, 1}, {3, 1}}, 4.95,
       0.5, false, win, true, 4.45, {{1, 1}, {3, 1}}, {{1, -1, -1}, {3, 1, -1}}},
      {"an integer column at its upper bound moved down", {{4, 0, 2, 2, true}}, {}, {}, {{4, 0.3}}, 5.35, 0.5,
       false, std::make_pair(0.1, 0.5), true, 5.35, {{4, 0.3}}, {{4, 1, -1}}},
      {"an integer candidate rated by the fractional parts of its coefficient (-1.0 over -1.2)",
       {{4, 0, 2, 2, true}, {1, 0, 0.6, 0}}, {}, {}, {{4, 0.3}, {1, 1}}, 5.35, 0.5, false, std::make_pair(0.1, 0.5),
       true, 5.35, {{4, 0.3}, {1, 1}}, {{4, 1, -1}, {1, 1, -1}}},
      {"a column at a variable bound is no candidate", {{1, 0, 0.5, 0.2}, k1}, {{1, 2, 0.1, 0}}, {}, {{1, 1}}, 4.95,
       0.5, true, std::make_pair(0.1, 0.4), true, 4.85, {{1, 1}, {2, 0.1}}, {{1, 1, 2}, {2, -1, -1}}},
  };
  // clang-format on
  std::vector<std::int32_t> side(static_cast<std::size_t>(xj) + 1), vbcol(static_cast<std::size_t>(xj) + 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    arrange(c);
    std::fill(side.begin(), side.end(), 9);
    std::fill(vbcol.begin(), vbcol.end(), 9);
    bool ok;
    if (c.window) {
      const bool yes = true;
      ok = cutrow_mirrnd(cut_, side.data(), vbcol.data(), c.usevb, c.w, &c.window->first, &c.window->second, &yes);
    } else {
      ok = cutrow_mirrnd(cut_, side.data(), vbcol.data(), c.usevb, c.w);
    }
    EXPECT_EQ(ok, c.ok);
    EXPECT_NEAR(cut_->rhs, c.erhs, 1e-12);
    EXPECT_EQ(cut_->lhs, -kInf);
    const Entries got = listed(cut_);
    ASSERT_EQ(got.size(), c.after.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].first, c.after[k].first) << "position " << k + 1;
      EXPECT_NEAR(got[k].second, c.after[k].second, 1e-12) << "position " << k + 1;
    }
    for (const Chosen& ch : c.chosen) {
      EXPECT_EQ(side[ch[0]], ch[1]) << "side of column " << ch[0];
      EXPECT_EQ(vbcol[ch[0]], ch[2]) << "vb column of column " << ch[0];
    }
    // Columns outside the row are not written.
    for (int j = 1; j <= xj; ++j) {
      if (sprow_marked(cut_->row, j)) continue;
      EXPECT_EQ(side[j], 9) << "column " << j;
      EXPECT_EQ(vbcol[j], 9) << "column " << j;
    }
  }
  // The window given but the complement switch false, or left out: nothing moves.
  const Case plain = {"", {{1, 0, 0.5, 0.1}}, {}, {}, {{1, 1}}, 4.95, 0.5, false, {}, true, 0, {}, {}};
  const bool no = false;
  arrange(plain);
  EXPECT_TRUE(cutrow_mirrnd(cut_, side.data(), vbcol.data(), false, 0.5, &win.first, &win.second, &no));
  EXPECT_NEAR(cut_->rhs, 4.95, 1e-12);
  arrange(plain);
  EXPECT_TRUE(cutrow_mirrnd(cut_, side.data(), vbcol.data(), false, 0.5, &win.first, &win.second));
  EXPECT_NEAR(cut_->rhs, 4.95, 1e-12);
}

// ---- on the root LP ----

// Binaries x1, x2, x3, an integer z on [0, 5]; continuous y1, y2 on [0, 10],
// y3 on [0, 8] and u on [0, 4]. Rows y1 - 5 x1 <= 0 and y3 - 6 x3 <= 1 bound
// y1 and y3 above, y2 - 2 x2 >= 1 and y3 - x2 >= 0.5 bound y2 and y3 below;
// the others couple them.
lpkit::DenseLp vb_mip() {
  constexpr double inf = lpkit::kInf;
  lpkit::DenseLp lp(7, 8);
  lp.row(1, -inf, 0, {-5, 0, 0, 0, 1, 0, 0, 0});
  lp.row(2, 1, inf, {0, -2, 0, 0, 0, 1, 0, 0});
  lp.row(3, -inf, 1, {0, 0, -6, 0, 0, 0, 1, 0});
  lp.row(4, 0.5, inf, {0, -1, 0, 0, 0, 0, 1, 0});
  lp.row(5, -inf, 14.5, {0, 0, 0, 1, 1, 1, 1, 1});
  lp.row(6, -inf, 1.7, {1, 1, 1, 0, 0, 0, 0, 0});
  lp.row(7, -inf, 6, {0, 0, 0, 2, -1, 0, 0, 1});
  lp.c = {0, -1, -1, -1, 1.5, 1, -0.5, 2, 1};
  lp.maximise = true;
  for (int j = 1; j <= 3; ++j) {
    lp.ub[j] = 1;
    lp.type[j] = 1;
  }
  lp.ub[4] = 5;
  lp.type[4] = 1;
  lp.ub[5] = lp.ub[6] = 10;
  lp.ub[7] = 8;
  lp.ub[8] = 4;
  return lp;
}

class MirRndOnTheRoot : public cutkit::FrameTest {
 protected:
  void SetUp() override {
    cutkit::FrameTest::SetUp();
    ASSERT_EQ(cutkit::root_lp(vb_mip()), 0);
    ASSERT_EQ(xn, 8);
    xsetrt();
    xsetvb();
    // The tables hold the model's variable bounds.
    const struct {
      int j, k;
      double s, c;
      bool upper;
    } want[] = {{5, 1, 5, 0, true}, {7, 3, 6, 1, true}, {6, 2, 2, 1, false}, {7, 2, 1, 0.5, false}};
    for (const auto& v : want) {
      SCOPED_TRACE(v.j);
      ASSERT_EQ(v.upper ? xvubj[v.j] : xvlbj[v.j], v.k);
      ASSERT_NEAR(v.upper ? xvubs[v.j] : xvlbs[v.j], v.s, 1e-12);
      ASSERT_NEAR(v.upper ? xvubc[v.j] : xvlbc[v.j], v.c, 1e-12);
    }
    cutrow_create(mgr, cut_, xj);
    ASSERT_NE(cut_, nullptr);
    side_.assign(static_cast<std::size_t>(xj) + 1, 0);
    vbcol_.assign(static_cast<std::size_t>(xj) + 1, 0);
  }
  void TearDown() override {
    cutrow_free(mgr, cut_);
    cutkit::FrameTest::TearDown();
  }
  void load(const Entries& e, double rhs) {
    cutrow_clear(cut_);
    for (const auto& [j, a] : e) cutrow_set(cut_, j, a);
    cut_->rhs = rhs;
  }
  CutRow* cut_ = nullptr;
  std::vector<std::int32_t> side_, vbcol_;
};

// Whatever the variable-bound arrays hold for an integer column, it takes a
// simple bound and nothing is appended.
TEST_F(MirRndOnTheRoot, IntegerColumnTakesItsSimpleBound) {
  const int z = 4;
  ASSERT_TRUE(xkyint(z));
  // At least 1 > 0 at any x1, and at most 0.1 < 5.
  xvlbj[z] = 1;
  xvlbs[z] = 2;
  xvlbc[z] = 1;
  xvubj[z] = 3;
  xvubs[z] = 0.1;
  xvubc[z] = 0;
  load({{z, 2}}, 7);
  ASSERT_TRUE(cutrow_mirrnd(cut_, side_.data(), vbcol_.data(), true, 0.5));
  EXPECT_EQ(vbcol_[z], -1);
  EXPECT_EQ(cut_->row->nnz, 1);
  EXPECT_NEAR(cut_->rhs, 7 - 2 * (side_[z] == 1 ? xgetlb(z) : xgetub(z)), 1e-12);
  xvlbj[z] = xvubj[z] = 0;
}

// y2 >= 2 x2 + 1 with x2 absent from the row: x2 is appended with 2a, the
// rhs falls by a, and x2 is then substituted by a simple bound of its own.
TEST_F(MirRndOnTheRoot, AppendedBoundingColumnIsSubstituted) {
  const int y2 = 6, x2 = 2;
  ASSERT_LT(xgetx(y2), 10 - 1e-6);  // below its upper bound: it goes to its lower one
  load({{y2, 1.5}, {8, 1}}, 7);
  ASSERT_TRUE(cutrow_mirrnd(cut_, side_.data(), vbcol_.data(), true, 0.5));
  EXPECT_EQ(side_[y2], 1);
  EXPECT_EQ(vbcol_[y2], x2);
  ASSERT_EQ(cut_->row->nnz, 3);
  EXPECT_EQ(cut_->row->ind(3), x2);
  EXPECT_NEAR(cutrow_get(cut_, x2), 3.0, 1e-12);
  EXPECT_EQ(vbcol_[x2], -1);
  const double u = side_[8] == 1 ? xgetlb(8) : xgetub(8);
  const double b2 = side_[x2] == 1 ? xgetlb(x2) : xgetub(x2);
  EXPECT_NEAR(cut_->rhs, 7 - 1.5 * 1 - u - 3 * b2, 1e-12);
}

// Random rows over all variables, sorted with the continuous columns first,
// substituted with and without variable bounds, at several weights, with and
// without the window: at random points inside the simple and variable
// bounds, the substituted row read at the point's distances from the
// chosen bounds has the original row's slack.
TEST_F(MirRndOnTheRoot, SubstitutedRowsKeepTheSlack) {
  std::mt19937 gen(7);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(gen); };
  const double weights[] = {0.0, 0.3, 0.5, 1.0};
  int appended = 0, complemented = 0, variable = 0;
  for (int trial = 0; trial < 200; ++trial) {
    SCOPED_TRACE(trial);
    Entries e;
    for (int j = 1; j <= xj; ++j)
      if (gen() % 2 == 0) e.emplace_back(j, std::uniform_int_distribution<int>(-16, 16)(gen) * 0.25 + 0.125);
    const double rhs = uniform(-10, 10);
    const bool usevb = trial % 4 != 3;
    const double w = weights[trial % 4];
    const double lo = 0.2, hi = 0.7;
    const bool window = trial % 3 == 0;
    // Substituted without the window, then (when given) with it.
    double plain = 0.0;
    for (int pass = 0; pass < (window ? 2 : 1); ++pass) {
      load(e, rhs);
      int first = 0;
      cutrow_sortix(cut_, first);
      ASSERT_TRUE(pass == 1 ? cutrow_mirrnd(cut_, side_.data(), vbcol_.data(), usevb, w, &lo, &hi, &window)
                            : cutrow_mirrnd(cut_, side_.data(), vbcol_.data(), usevb, w));
      if (pass == 0) plain = cut_->rhs;
    }
    complemented += cut_->rhs != plain;
    appended += cut_->row->nnz > static_cast<int>(e.size());
    const Entries after = listed(cut_);
    for (const auto& [j, a] : after) variable += vbcol_[j] > 0;
    for (int point = 0; point < 20; ++point) {
      // Integer columns first, then the continuous ones within their simple
      // and variable bounds (drawn again when these cross), then the logicals.
      std::vector<double> p(static_cast<std::size_t>(xj) + 1, 0.0);
      for (bool inside = false; !inside;) {
        inside = true;
        for (int j = 1; j <= xn; ++j)
          if (xkyint(j))
            p[j] = std::uniform_int_distribution<int>(static_cast<int>(xgetlb(j)), static_cast<int>(xgetub(j)))(gen);
        for (int j = 1; j <= xn && inside; ++j) {
          if (xkyint(j)) continue;
          double l = xgetlb(j), u = xgetub(j);
          if (xvlbj[j] > 0) l = std::max(l, xvlbs[j] * p[xvlbj[j]] + xvlbc[j]);
          if (xvubj[j] > 0) u = std::min(u, xvubs[j] * p[xvubj[j]] + xvubc[j]);
          inside = l <= u;
          p[j] = inside ? uniform(l, u) : 0.0;
        }
      }
      for (int j = xn + 1; j <= xj; ++j) {
        const double l = xgetlb(j), u = xgetub(j);
        p[j] = uniform(l > -kInf ? l : u - 10, u < kInf ? u : l + 10);
      }
      double s0 = rhs;
      for (const auto& [j, a] : e) s0 -= a * p[j];
      double s1 = cut_->rhs;
      for (const auto& [j, a] : after) {
        const int k = vbcol_[j];
        double dist;
        if (side_[j] == 1)
          dist = p[j] - (k > 0 ? xvlbs[j] * p[k] + xvlbc[j] : xgetlb(j));
        else
          dist = (k > 0 ? xvubs[j] * p[k] + xvubc[j] : xgetub(j)) - p[j];
        s1 -= side_[j] * a * dist;
      }
      EXPECT_NEAR(s1, s0, 1e-9) << "point " << point;
    }
  }
  // The draws reached every road.
  EXPECT_GT(appended, 10);
  EXPECT_GT(variable, 20);
  EXPECT_GT(complemented, 5);
}

}  // namespace
