// The separators' basis pivot step on exchanges of the LU update kit: the
// accuracy and size tests of the pivot element, the rejections and their
// tolerance rise, the exchange itself against a fresh computation of the
// basic values, and the work vectors left clean on every path.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/luorder.h"
#include "engine/lu/lusolve.h"
#include "engine/separators/pivstep.h"
#include "engine/simplex/basrenew.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/lu/luupd_kit.h"

using namespace orbe;

namespace {

// A factorized exchange basis with the LP words the step reads: nonbasic
// values at their lower bounds, the bounds and costs by position, the basic
// values from the factors.
void start(const lukit::Basis& b, int lenlu = 0) {
  lukit::load(b);
  ASSERT_EQ(xrtcod, 0);
  lukit::clear_work();
  if (lenlu > 0) xlenlu = lenlu;
  xiter = 0;
  xpvflg = 0;
  ASSERT_EQ(lukit::refactorize(), 0);
  for (int j = 1; j <= xj; ++j) xx[j] = (xkey[j] & kKeyBasic) ? 0.0 : xlb[j];
  for (int i = 1; i <= xm; ++i) {
    xblb[i] = xlb[xh[i]];
    xbub[i] = xub[xh[i]];
    xbcost[i] = xcost[xh[i]];
  }
  xrcbas();
}

// xpi3, xy (count 0), xy2 and the spike markers all clear; "" or what is not.
std::string vectors_dirty() {
  if (xnpi3 != 0) return "xnpi3";
  if (xnfrac != 0) return "xnfrac";
  for (int i = 1; i <= xm; ++i) {
    if (xpi3[i] != 0.0 || xiwork[i] != 0) return "xpi3 at " + std::to_string(i);
    if (xy[i] != 0.0) return "xy at " + std::to_string(i);
    if (xy2[i] != 0.0 || xlink[i] != 0) return "xy2 or xlink at " + std::to_string(i);
  }
  return "";
}

// An exchange with its spike in place, xpi3 holding a stray entry (the step
// clears it), the leaving variable going to its lower bound.
lukit::Exchange prepare(const lukit::Model& md, std::mt19937& g, int dirin = 1) {
  lukit::Exchange ex;
  for (int t = 0; t < 50 && (ex.in == 0 || ex.dirin != dirin); ++t) {
    if (ex.in != 0) lukit::discard_spike();
    ex = lukit::pick_exchange(md, g);
  }
  lukit::set_pivot_words(ex);
  xdirot = 1;
  xtheta = xbxx[ex.r] - xblb[ex.r];
  simplex::add_pi3(1, 2.5);
  return ex;
}

struct Words {
  std::vector<int> head;
  std::vector<std::int32_t> key;
  static Words take() {
    Words w{std::vector<int>(xh + 1, xh + 1 + xm), std::vector<std::int32_t>(xkey + 1, xkey + 1 + xj)};
    return w;
  }
  bool operator==(const Words& o) const { return head == o.head && key == o.key; }
};

}  // namespace

// The pivot element against the column's own entry: within 1e-9 relative
// the size test alone decides; between 1e-9 and 1e-8 the step goes on only
// when no exchange was made since the refactorization; above 1e-8 on fresh
// factors the leaving variable is rejected.
TEST(PivotStep, AccuracyTable) {
  struct Case {
    const char* what;
    double rel;   // disagreement in units of s = 1 + |v|
    int pvflg;    // an exchange since the refactorization
    bool ok;
    int lufdm, rtcod;
    bool rejected;
  } cases[] = {
      {"agreement", 0.0, 0, true, 0, 0, false},
      {"within 1e-9", 0.9e-9, 1, true, 0, 0, false},
      {"5e-9 on fresh factors", 5e-9, 0, true, 0, 0, false},
      {"5e-9 after an exchange", 5e-9, 1, false, 3, 3, false},
      {"2e-8 on fresh factors", 2e-8, 0, false, 0, 0, true},
      {"2e-8 after an exchange", 2e-8, 1, false, 3, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const lukit::Basis b = lukit::exchange_basis(11, 30);
    start(b);
    std::mt19937 g(5);
    const lukit::Exchange ex = prepare(b.model, g);
    ASSERT_NE(ex.in, 0);
    const int out = xout;
    const double v = xy[ex.r];
    xpivot = v + c.rel * (1.0 + std::fabs(v));
    xpvflg = c.pvflg;
    const Words before = Words::take();
    const int iter = xiter, pivs = xnpivs, rejct = xnrjct;
    const double tolpv = xtolpv;
    const bool ok = xpvstb();
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(xlufdm, c.lufdm);
    EXPECT_EQ(xrtcod, c.rtcod);
    EXPECT_EQ(xiter, iter + 1);
    EXPECT_EQ(vectors_dirty(), "");
    EXPECT_EQ((xkey[out] & kKeyRejected) != 0, c.rejected);
    if (c.rejected) {
      EXPECT_EQ(xnrjct, rejct + 1);
      EXPECT_EQ(xnrjcu, 1);
      EXPECT_DOUBLE_EQ(xtolpv, 10.0 * tolpv);
    }
    if (!ok) {
      // The basis as it was (the rejection mark aside).
      Words now = Words::take();
      now.key[out - 1] &= ~kKeyRejected;
      EXPECT_TRUE(now == before);
      EXPECT_EQ(xnpivs, pivs);
      continue;
    }
    EXPECT_EQ(xnpivs, pivs + 1);
    EXPECT_EQ(xpvflg, 1);
    EXPECT_EQ(xh[ex.r], ex.in);
    EXPECT_TRUE(xkey[ex.in] & kKeyBasic);
    EXPECT_FALSE(xkey[out] & kKeyBasic);
    EXPECT_EQ(xx[out], xlb[out]);
    EXPECT_EQ(xx[ex.in], 0.0);
    EXPECT_EQ(lukit::check_updated(b.model), "");
    // The basic values are those the updated factors give afresh (the step
    // length divides by the caller's element: off by its disagreement).
    const std::vector<double> moved(xbxx + 1, xbxx + 1 + xm);
    xrcbas();
    const double tol = 1e-9 + 100.0 * c.rel;
    for (int i = 1; i <= xm; ++i)
      EXPECT_NEAR(moved[i - 1], xbxx[i], tol * (1.0 + std::fabs(xbxx[i]))) << "position " << i;
  }
}

// The size test: |xy(ir)| equal to xtolpv is too small; the leaving variable
// is rejected and a refactorization requested, the tolerance not raised.
TEST(PivotStep, PivotAtTheToleranceIsRejected) {
  const lukit::Basis b = lukit::exchange_basis(12, 30);
  start(b);
  std::mt19937 g(7);
  const lukit::Exchange ex = prepare(b.model, g);
  ASSERT_NE(ex.in, 0);
  const int out = xout;
  xpivot = xy[ex.r];
  xtolpv = std::fabs(xy[ex.r]);
  const double tol = xtolpv;
  EXPECT_FALSE(xpvstb());
  EXPECT_EQ(xlufdm, 3);
  EXPECT_EQ(xrtcod, 3);
  EXPECT_TRUE(xkey[out] & kKeyRejected);
  EXPECT_EQ(xtolpv, tol);
  EXPECT_EQ(xh[ex.r], out);
  EXPECT_EQ(vectors_dirty(), "");
}

// Three rejections on fresh factors from the default tolerance: 1e-6, 1e-5
// and 1e-5 again.
TEST(PivotStep, RejectionsRaiseTheTolerance) {
  const lukit::Basis b = lukit::exchange_basis(13, 30);
  start(b);
  ASSERT_EQ(xtolpv, 1e-7);
  std::mt19937 g(9);
  for (double want : {1e-6, 1e-5, 1e-5}) {
    const lukit::Exchange ex = prepare(b.model, g);
    ASSERT_NE(ex.in, 0);
    xpivot = xy[ex.r] + 1e-6 * (1.0 + std::fabs(xy[ex.r]));
    EXPECT_FALSE(xpvstb());
    EXPECT_EQ(xrtcod, 0);
    EXPECT_DOUBLE_EQ(xtolpv, want);
    EXPECT_EQ(vectors_dirty(), "");
  }
}

// With xdirin -1 the element is compared with -xy(ir) and the entering
// variable's new value is xx(xin) - xtheta.
TEST(PivotStep, DecreasingEnteringVariable) {
  const lukit::Basis b = lukit::exchange_basis(14, 30);
  start(b);
  std::mt19937 g(3);
  const lukit::Exchange ex = prepare(b.model, g, -1);
  ASSERT_EQ(ex.dirin, -1);
  ASSERT_DOUBLE_EQ(xpivot, -xy[ex.r]);
  const double from = xx[ex.in], theta = xtheta / xpivot;
  ASSERT_TRUE(xpvstb());
  EXPECT_NEAR(xbxx[ex.r], from - theta, 1e-12 * (1.0 + std::fabs(from - theta)));
  EXPECT_EQ(vectors_dirty(), "");
}

// The entering variable is the leaving one: the update goes through, but
// the status words do not show an exchange, so the step is false.
TEST(PivotStep, EnteringEqualsLeaving) {
  const lukit::Basis b = lukit::exchange_basis(15, 30);
  start(b);
  const int r = 4;
  const int var = xh[r];
  lukit::forward_column(var, 1);
  lukit::Exchange ex{var, r, xy[r], 1};
  lukit::set_pivot_words(ex);
  xdirot = 1;
  xtheta = 0.0;
  EXPECT_FALSE(xpvstb());
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(vectors_dirty(), "");
}

// An update without room: right after the factorization it is a failure
// with message 0005; later it is a plain refactorization request. The basis
// stays as it was, only xbxx(ir) holds the entering value.
TEST(PivotStep, RefusedUpdate) {
  for (int later : {0, 5}) {
    SCOPED_TRACE(later);
    lukit::Basis b;
    b.model = lukit::Model(10, 0);
    b.head.assign(11, 0);
    for (int k = 1; k <= 10; ++k) b.head[k] = k;
    const int j = b.add_column({{2, 1.0}, {5, 2.0}, {9, -1.0}});
    start(b, 14);
    xiter += later;
    lukit::forward_column(j, 1);
    int r = 2;  // the spike row pivoted first: the spike reaches beyond it
    for (int i : {5, 9})
      if (lu::step_of(i) < lu::step_of(r)) r = i;
    lukit::Exchange ex{j, r, xy[r], 1};
    lukit::set_pivot_words(ex);
    xdirot = 1;
    xtheta = xbxx[r] - xblb[r];
    const Words before = Words::take();
    EXPECT_FALSE(xpvstb());
    EXPECT_EQ(xlufdm, 5);
    EXPECT_EQ(xrtcod, later == 0 ? 1 : 0);
    if (later == 0) {
      EXPECT_EQ(xertyp, 5);
    }
    EXPECT_TRUE(Words::take() == before);
    EXPECT_EQ(xbxx[r], xx[j]);
    EXPECT_EQ(vectors_dirty(), "");
  }
}
