// The factors of one basis moved to a nearby one by column exchanges: they
// factor the new basis (every basic column solves to its unit vector, as on
// a fresh factorization), and a move beyond its limit is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/reinv.h"
#include "engine/simplex/basmove.h"
#include "engine/simplex/dualwork.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/simplex.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using lpkit::DenseLp;
using lpkit::kInf;

// min 2x1 + 3x2 + 5x3, x1 + x2 + x3 >= 4, x1 + 3x2 >= 6, x3 in [0, 1]: the
// optimum (3, 1, 0) has x1 and x2 basic.
DenseLp covering() {
  DenseLp lp(2, 3);
  lp.row(1, 4, kInf, {1, 1, 1});
  lp.row(2, 6, kInf, {1, 3, 0});
  lp.c = {0, 2, 3, 5};
  lp.ub = {0, kInf, kInf, 1};
  return lp;
}

std::vector<std::int32_t> heading() {
  std::vector<std::int32_t> h(1, 0);
  h.insert(h.end(), xh + 1, xh + 1 + xm);
  return h;
}

std::vector<std::int32_t> keys() { return std::vector<std::int32_t>(xkey + 1, xkey + 1 + xj); }

void put_keys(const std::vector<std::int32_t>& k) { std::copy(k.begin(), k.end(), xkey + 1); }

// Every basic column of xh solved by the factors: the unit vector of its
// position, to 1e-9.
void expect_factors_of_heading() {
  for (int i = 1; i <= xm; ++i) {
    xin = xh[i];
    xdirin = 1;
    xftcol();
    for (int k = 1; k <= xm; ++k) EXPECT_NEAR(xy[k], k == i ? 1.0 : 0.0, 1e-9) << "position " << i << " row " << k;
    dual::clear_column();
  }
}

TEST(BasisMove, ExchangesGiveTheFactorsOfTheNewBasis) {
  const DenseLp lp = covering();
  ASSERT_EQ(lpkit::start_dual(lp), 0);
  xsiplx();
  ASSERT_EQ(lpsta, 0);
  const std::vector<std::int32_t> first = heading(), first_keys = keys();
  // A second basis: x2 held at 0 sends x1 up and a logical into the basis.
  xub[2] = 0.0;
  xsiplx();
  ASSERT_EQ(lpsta, 0);
  std::vector<std::int32_t> second = heading();
  const std::vector<std::int32_t> second_keys = keys();
  std::vector<std::int32_t> a(second.begin() + 1, second.end()), b(first.begin() + 1, first.end());
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  ASSERT_NE(a, b) << "the bound change must change the basis";
  // The first basis factored again.
  std::copy(first.begin() + 1, first.end(), xh + 1);
  put_keys(first_keys);
  xlufdm = 1;
  xreinv();
  ASSERT_EQ(xrtcod, 0);
  xlufdm = 0;
  const std::vector<std::int32_t> factored = heading();
  ASSERT_TRUE(lu::factors_current());
  // The second basis, listed backwards, moved to by exchanges.
  put_keys(second_keys);
  std::reverse(second.begin() + 1, second.end());
  std::copy(second.begin() + 1, second.end(), xh + 1);
  const int nfact = xnfact;
  // The solves' work vectors hold what the last LP left in them, as at a
  // node fetch.
  for (int i = 1; i <= xm; ++i) {
    xy[i] = 0.5 * i;
    xy2[i] = -1.0;
  }
  ASSERT_TRUE(xbsmov(factored.data(), 2));
  EXPECT_EQ(xnfact, nfact);
  std::vector<std::int32_t> moved(xh + 1, xh + 1 + xm);
  std::sort(moved.begin(), moved.end());
  EXPECT_EQ(moved, a);
  EXPECT_TRUE(lu::factors_current());
  EXPECT_FALSE(lu::factors_fresh());
  for (int i = 1; i <= xm; ++i) {
    EXPECT_EQ(xwork[i], 0);
    EXPECT_EQ(xlink[i], 0);
  }
  expect_factors_of_heading();
}

TEST(BasisMove, MoreExchangesThanTheLimitAreRefused) {
  const DenseLp lp = covering();
  ASSERT_EQ(lpkit::start_dual(lp), 0);
  xsiplx();
  ASSERT_EQ(lpsta, 0);
  const std::vector<std::int32_t> first = heading(), first_keys = keys();
  // The slack basis: every structural leaves.
  for (int v = 1; v <= xj; ++v) xkey[v] &= ~kKeyBasic;
  for (int i = 1; i <= xm; ++i) {
    xh[i] = xn + i;
    xkey[xn + i] |= kKeyBasic;
  }
  EXPECT_FALSE(xbsmov(first.data(), 1));
  for (int i = 1; i <= xm; ++i) EXPECT_EQ(xh[i], xn + i);
  // The same basis again needs no exchange, whatever the limit.
  put_keys(first_keys);
  std::copy(first.begin() + 1, first.end(), xh + 1);
  ASSERT_TRUE(lu::factors_current());
  std::reverse(xh + 1, xh + 1 + xm);
  EXPECT_TRUE(xbsmov(first.data(), 0));
  EXPECT_EQ(heading(), first);
  EXPECT_TRUE(lu::factors_fresh());
}

// A verdict's confirmation takes factors still fresh for the heading in
// branch-and-cut, and factorizes elsewhere (the LP's own rule).
TEST(BasisMove, FreshFactorsConfirmAVerdictInTheSearch) {
  const DenseLp lp = covering();
  for (int phase : {1, 0}) {
    SCOPED_TRACE(phase);
    ASSERT_EQ(lpkit::start_dual(lp), 0);
    xsiplx();
    ASSERT_EQ(lpsta, 0);
    ASSERT_TRUE(lu::factors_fresh());
    xbbphs = phase;
    const int nfact = xnfact;
    xlufdm = 9;
    xreinv();
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(xnfact - nfact, phase == 1 ? 0 : 1);
    EXPECT_TRUE(lu::factors_fresh());
    xbbphs = 0;
  }
}

}  // namespace
