// The alternative cut-row roundings (xrndca, xrndcb, xrndcc, xrndcd): their
// formulas on hand-worked values, the cases that tell them apart, the
// brute force of cutrnd_kit.h for the three that round any base row, and
// every module on the tableau rows of small MIPs whose mixed set can be
// enumerated.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/cuts/rowobj.h"
#include "engine/ipp/ippstate.h"
#include "engine/separators/rndalt.h"
#include "engine/simplex/lpaccess.h"
#include "tests/engine/mip/ipopt_kit.h"
#include "tests/engine/separators/cutrnd_kit.h"
#include "tests/engine/separators/rndalt_kit.h"
#include "tests/engine/separators/rootpass_kit.h"
#include "tests/support/mipcheck_kit.h"

namespace {

using namespace orbe;
using rndkit::Coefs;
using rndkit::coefs_of;
using rndkit::show;

constexpr double kInf = 1e20;

// ---- formulas ----

TEST(RoundingFormulas, MirFunction) {
  const struct {
    double delta, a, c, want;
  } cases[] = {
      {2, 1, 1, 1},                 // r = r_c = 1, floor(c/delta) 0
      {2, 1, 5, 3},                 // 2 r + min(1, 1)
      {2, 1.5, 4.5, 3.5},           // 2 (1.5) + min(1.5, 0.5)
      {2, 1, -1, 0},                // floor(-1/2) = -1: -1 + min(1, 1)
      {1, 3.0000000005, 2.5, 0},    // r 5e-10 taken as 0
      {1, 0.5, 2.0000000004, 1.0},  // r_c 4e-10 taken as 0: 2 (0.5) + min(0.5, 0)
  };
  for (const auto& c : cases) EXPECT_NEAR(xmirfd(c.delta, c.a, c.c), c.want, 1e-12) << c.delta << " " << c.a << " " << c.c;
}

TEST(RoundingFormulas, StepValidity) {
  const struct {
    double alpha, phi;
    bool ok;
  } cases[] = {
      {0.3, 0.5, true},     // beta 0.2, tau 2 <= 3.33
      {0.25, 0.5, false},   // beta 0
      {0.5, 0.5, false},    // not below phi
      {0.6, 0.9, false},    // tau 2 > 1/0.6
      {0.325, 0.7, true},   // tau 3 <= 3.08, beta 0.05
      {1e-10, 0.5, false},  // not above 1e-9
  };
  for (const auto& c : cases) EXPECT_EQ(xalfok(c.alpha, c.phi), c.ok) << c.alpha << " " << c.phi;
}

class AltRounding : public rndkit::RoundingFixture {
 protected:
  void SetUp() override {
    RoundingFixture::SetUp();
    make(6, 1);
    rndaobj_create(mgr, a_);
    rndbobj_create(mgr, b_);
    rndcobj_create(mgr, c_);
    rnddobj_create(mgr, d_);
    ASSERT_TRUE(a_ && b_ && c_ && d_);
    for (int j = 1; j <= xj; ++j) vars_->bounds(j, 0.0, 10.0).value(j, 0.0).integer(j, j <= 4);
    // The logical 7 of row 1: x1 + 2 x2.
    xirp = irp_;
    xrentr = rentr_;
    xja = ja_;
    xar = ar_;
  }
  void TearDown() override {
    rndaobj_destroy(mgr, a_);
    rndbobj_destroy(mgr, b_);
    rndcobj_destroy(mgr, c_);
    rnddobj_destroy(mgr, d_);
    RoundingFixture::TearDown();
  }
  RndaObj* a_ = nullptr;
  RndbObj* b_ = nullptr;
  RndcObj* c_ = nullptr;
  RnddObj* d_ = nullptr;
  std::int32_t irp_[2] = {0, 1};
  std::int32_t rentr_[2] = {0, 2};
  std::int32_t ja_[3] = {0, 1, 2};
  double ar_[3] = {0, 1.0, 2.0};
};

TEST_F(AltRounding, BoundWidths) {
  vars_->bounds(1, 0, 4).bounds(2, 0, kInf).bounds(3, -kInf, 2).bounds(4, -1.5, 2.5);
  EXPECT_EQ(xbdwid(1, 1), 4.0);
  EXPECT_EQ(xbdwid(1, -1), 4.0);
  EXPECT_GE(xbdwid(2, 1), kInf);   // far side missing
  EXPECT_EQ(xbdwid(2, -1), kInf);  // measured from a missing upper bound: no width either
  EXPECT_GE(xbdwid(3, -1), kInf);
  EXPECT_EQ(xbdwid(4, -1), 4.0);
  EXPECT_EQ(xbdwid(1, 0), -kInf);
  EXPECT_EQ(xbdwid(1, 2), -kInf);
}

// phi = 0.7 (b 0.3): 0.35 x1 gives f 0.65, which fails and halves to the
// valid 0.325; 0.5 x2 gives 0.5 at once; 0.2 x3 (f 0.8 >= phi) and
// 0.995 x4 (f 0.005 < phi/100) give none. phi 0.9 (b 0.1) with 0.4 x1
// (f 0.6): 0.6, 0.3, 0.1, 0.025 fail and 0.005 has phi/alpha > 100.
TEST_F(AltRounding, StepsOfTheTwoStepRounding) {
  b_->seclim = 5;
  const struct {
    rndkit::Entries row;
    double b;
    std::vector<double> want;
  } cases[] = {
      {{{1, 0.35}, {2, 0.5}, {3, 0.2}, {4, 0.995}}, 0.3, {0.325, 0.5}},
      {{{1, 0.4}}, 0.1, {}},
      {{{3, 0.2}, {4, 0.995}}, 0.3, {}},
  };
  for (const auto& c : cases) {
    load_base(c.row, c.b);
    sepcut_init(cut_);
    xrndcb(b_, base_, cut_);  // prepares the row; no cut wanted here
    int n = -1;
    xalfcb(b_, base_, 1.0, n);
    ASSERT_EQ(n, static_cast<int>(c.want.size())) << c.b;
    for (int i = 1; i <= n; ++i) EXPECT_NEAR(b_->second(i), c.want[i - 1], 1e-12);
    if (n == 0) {
      EXPECT_TRUE(sepcut_isempty(cut_));  // no step: no rounded row, no cut
    }
  }
  b_->seclim = 1;
  load_base(cases[0].row, cases[0].b);
  xrndcb(b_, base_, cut_);
  int n = -1;
  xalfcb(b_, base_, 1.0, n);
  EXPECT_EQ(n, 1);
}

// Multipliers from the row: 1, then |ceil(1/a_j)| of the integer
// structurals 0.3 (4), -0.5 (2), 0.15 (7); not the continuous column 5 or
// the logical, nor the noise 1.1e-16 of a tableau row (its multiplier 9e15
// gave cuts that cut off points of the set-cover fixture).
TEST_F(AltRounding, GomoryMultipliers) {
  c_->many = -1;
  c_->fromrow = -1;
  c_->candlim = 5;
  load_base({{1, 0.3}, {2, -0.5}, {3, 1.1e-16}, {5, 0.9}, {7, 0.45}, {4, 0.15}}, 0.5);
  xrndcc(c_, base_, cut_);
  const double want[] = {1, 4, 2, 7};
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(c_->cands(i), want[i - 1]);
  c_->fromrow = 0;
  load_base({{1, 0.3}}, 0.5);
  xrndcc(c_, base_, cut_);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(c_->cands(i), std::pow(2.0, i - 1));
}

// x1 basic at 2.5 in x1 + 0.5 x2 + 0.3 x5 - 0.2 x6 = 2.5 (x2 integer, x5, x6
// continuous, nonbasic at 0): m = 1, f0 0.5 gives -0.5 x2 - 0.3 x5 -
// 0.2 x6 <= -0.5 and nothing on x1.
TEST_F(AltRounding, GomoryLeavesBasicColumnsOut) {
  vars_->basic(1).value(1, 2.5);
  load_base({{1, 1.0}, {2, 0.5}, {5, 0.3}, {6, -0.2}}, 2.5);
  base_->lhs = 2.5;
  xrndcc(c_, base_, cut_);
  ASSERT_FALSE(sepcut_isempty(cut_));
  EXPECT_EQ(show(coefs_of(cut_->cut), sepcut_rhs(cut_)), show({{2, -0.5}, {5, -0.3}, {6, -0.2}}, -0.5));
  // A free nonbasic column: no cut of the row holds.
  vars_->bounds(6, -kInf, kInf);
  load_base({{1, 1.0}, {2, 0.5}, {5, 0.3}, {6, -0.2}}, 2.5);
  sepcut_init(cut_);
  xrndcc(c_, base_, cut_);
  EXPECT_TRUE(sepcut_isempty(cut_));
  EXPECT_TRUE(cutrow_isempty(base_));
}

TEST_F(AltRounding, LiftedRoundings) {
  // d b < 0: an empty rounded row in both lifted modules.
  load_base({{1, -1.0}, {2, 0.5}}, -0.5);
  xrndcd(d_, base_, cut_);
  xrndmd(d_, base_, d_->work, 1.0);
  EXPECT_EQ(d_->work->row->nnz, 0);
  EXPECT_EQ(d_->work->rhs, 0.0);
  load_base({{1, -1.0}, {2, 0.5}}, -0.5);
  a_->seclim = 5;
  xrndca(a_, base_, cut_);
  xrndma(a_, base_, a_->work, 1.0, 1.0);
  EXPECT_EQ(a_->work->row->nnz, 0);
  cutrow_clear(a_->work);
  cutrow_clear(d_->work);
  // An empty large class: x1 (t = -1 >= beta' = -1.5) is negative but not
  // large, x2 (t = 0.5, mark 2 as t + S > 0 with S = 0) gets
  // min(0.5 + 1.5, 0) = 0.
  load_base({{1, 1.0}, {2, -0.5}}, 1.5);
  xrndcd(d_, base_, cut_);
  xrndmd(d_, base_, d_->work, 1.0);
  EXPECT_EQ(d_->mark(1), -1);
  EXPECT_EQ(d_->mark(2), 2);
  EXPECT_EQ(cutrow_get(d_->work, 1), 0.0);
  EXPECT_EQ(cutrow_get(d_->work, 2), 0.0);
  cutrow_clear(d_->work);
  // A run past the large class: t_p = 1.4000000000000001 against the large
  // members -0.15, -0.2, -0.1, -0.225 (widths 1, 3, 2, 2) sums to 0 in row
  // order but stays above 0 along the sorted class; the column is taken as
  // one with mark 2: K = 4, L = 2 + 1 (the last member -0.1 of width 2).
  vars_->bounds(1, 0, 1).bounds(2, 0, 3).bounds(3, 0, 2).bounds(4, 0, 2).integer(6).bounds(6, 0, 5);
  load_base({{1, 0.15}, {2, 0.2}, {3, 0.1}, {4, 0.22499999999999998}, {6, -1.4000000000000001}}, 0.05);
  xrndcd(d_, base_, cut_);
  xrndmd(d_, base_, d_->work, 1.0);
  EXPECT_EQ(d_->mark(6), 2);
  EXPECT_EQ(d_->kstop(6), 4);
  EXPECT_EQ(d_->lcount(6), 3);
  for (int j = 1; j <= 4; ++j) EXPECT_EQ(d_->mark(j), -2);
  EXPECT_EQ(d_->biglist(1), 4);
  EXPECT_EQ(d_->rank(3), 4);
  cutrow_clear(d_->work);
}

// ---- brute force ----

class AltBruteForce : public AltRounding {
 protected:
  void SetUp() override {
    rndkit::RoundingFixture::SetUp();
    make(6, 0);
    rndaobj_create(mgr, a_);
    rndbobj_create(mgr, b_);
    rndcobj_create(mgr, c_);
    rnddobj_create(mgr, d_);
    ASSERT_TRUE(a_ && b_ && c_ && d_);
    for (auto* o : {&a_->fromrow, &b_->fromrow, &d_->fromrow}) *o = -1;
    a_->candlim = b_->candlim = d_->candlim = 5;
    a_->seclim = b_->seclim = 5;
  }
  void expect(const char* what, const rndkit::BruteRun& run, int trials) {
    EXPECT_EQ(run.failed, 0) << what;
    EXPECT_GT(run.cuts, trials / 20) << what;
    std::printf("  %s: %d cuts of %d rows, %d through a variable bound\n", what, run.cuts, trials, run.withvb);
  }
};

TEST_F(AltBruteForce, EveryCutHoldsOnTheMixedSet) {
  const int trials = 3000;
  expect("xrndca", brute_force(7101, trials, a_->mineff, [&] { xrndca(a_, base_, cut_); },
                               [&](int j) { return a_->bndcol(j); }),
         trials);
  expect("xrndcb", brute_force(7102, trials, b_->mineff, [&] { xrndcb(b_, base_, cut_); },
                               [&](int j) { return b_->bndcol(j); }),
         trials);
  expect("xrndcd", brute_force(7103, trials, d_->mineff, [&] { xrndcd(d_, base_, cut_); },
                               [&](int j) { return d_->bndcol(j); }),
         trials);
}

// ---- on tableau rows ----

// Every cut of every module on the tableau rows of three root passes of the
// small MIPs holds at every point of their mixed sets and cuts off the LP
// point it was made at.
TEST(AltTableauRows, EveryCutHoldsOnSmallMixedSets) {
  const struct {
    const char* file;
    bool maximise;
  } models[] = {{"mip_knapsack.mps", false}, {"mip_setcover.mps", false}, {"mip_general.mps", false},
                {"mip_max.mps", true},       {"mip_mixed_vub.mps", false}};
  int per[4] = {0, 0, 0, 0};
  for (const auto& m : models) {
    SCOPED_TRACE(m.file);
    const lpkit::DenseLp lp = ipkit::fixture(m.file, m.maximise);
    std::vector<std::vector<double>> points;
    mipcheck::each_mixed_point(lp, [&](const std::vector<double>& x) { points.push_back(x); });
    ASSERT_FALSE(points.empty());
    rootkit::RootRun run;
    const int rc = run.start(lp, altkit::gomory_only(false));
    if (rc == 8 || rc == 9) continue;
    ASSERT_EQ(rc, 0);
    altkit::TableauHook hook;
    for (int p = 1; p <= 3; ++p) {
      const rootkit::Pass& r = run.pass();
      ASSERT_EQ(r.placeholder, "");
      if (r.rc != 0 || r.would_stop) break;
    }
    for (const altkit::ModuleCut& c : hook.cuts()) {
      ++per[c.module];
      EXPECT_EQ(altkit::fault(c, points), "");
    }
    std::printf("  %s: %d tableau rows\n", m.file, hook.rows());
  }
  std::printf("  cuts: xrndca %d, xrndcb %d, xrndcc %d, xrndcd %d\n", per[0], per[1], per[2], per[3]);
  EXPECT_GT(per[2], 0);  // the Gomory module cuts every fractional tableau row of an all-integer row
}

}  // namespace
