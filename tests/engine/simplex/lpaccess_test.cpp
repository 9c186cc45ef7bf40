// The LP access layer: status tests, unscaled accessors, basis-head lookups,
// basic values into xx, reduced costs, the sparse row solve and the
// refactorization with superbasic removal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/ipp/rowcopy.h"
#include "engine/lu/lufac.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpsetup.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/ipp/ipp_kit.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using lpkit::DenseLp;
using lpkit::kInf;

using lpkit::Dense;
using lpkit::inverse;

// 3 rows, 4 columns; the hand basis holds columns 1 and 2 and the logical of row 3.
DenseLp hand_lp() {
  DenseLp lp(3, 4);
  lp.row(1, -kInf, 8, {2, 1, 0, 1});
  lp.row(2, 1, 9, {1, 3, 1, 0});
  lp.row(3, -kInf, 5, {0, 1, 4, 2});
  lp.c = {0, -3, -2, 1, 0.5};
  return lp;
}

// The dense basis of the head: column k is the column of xh(k).
Dense dense_basis(const DenseLp& lp) {
  Dense b(lp.m + 1, std::vector<double>(lp.m + 1, 0.0));
  for (int k = 1; k <= lp.m; ++k) {
    const int v = xh[k];
    for (int i = 1; i <= lp.m; ++i) b[i][k] = v <= lp.n ? lp.at(i, v) : (i == v - lp.n ? 1.0 : 0.0);
  }
  return b;
}

void set_head(const std::vector<int>& head) {
  for (int j = 1; j <= xj; ++j) xkey[j] &= ~kKeyBasic;
  for (int k = 1; k <= xm; ++k) {
    xh[k] = head[k];
    xkey[head[k]] |= kKeyBasic;
  }
}

class LpAccess : public ::testing::Test {
 protected:
  void SetUp() override { lpkit::start(); }
  void TearDown() override { lpkit::start(); }
};

TEST_F(LpAccess, StatusTests) {
  DenseLp lp(1, 1);
  ASSERT_EQ(lpkit::prepare(lp), 0);
  struct Case {
    int (*test)(int);
    std::int32_t bit;
    bool on_when_set;
  } cases[] = {
      {xkyint, kKeyInteger, true}, {xkybin, kKeyBinary, true},  {xkyfix, kKeyFixed, true},
      {xkybas, kKeyBasic, true},   {xkynbs, kKeyBasic, false},  {xkyina, kKeyOutOfLp, true},
      {xkyprc, kKeyNoPrice, false}, {xkyatu, kKeyAtUpper, true}, {xkyrej, kKeyRejected, true},
      {xkyfre, kKeyFree, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bit);
    xkey[1] = ~c.bit;  // every other bit set
    EXPECT_EQ(c.test(1), c.on_when_set ? 0 : -1);
    xkey[1] = c.bit;
    EXPECT_EQ(c.test(1), c.on_when_set ? -1 : 0);
  }
}

TEST_F(LpAccess, UnscaledValues) {
  DenseLp lp(2, 2);
  lp.row(1, -kInf, 6, {1, 1});
  lp.row(2, 2, 4, {1, -1});
  lp.lb = {0, 1, -kInf};
  lp.ub = {0, 8, kInf};
  ASSERT_EQ(lpkit::prepare(lp), 0);
  const int s1 = 3, s2 = 4;  // logicals: s1 on [-6, inf), s2 on [-4, -2]
  // Unscaled and unshifted: the values as stored.
  EXPECT_EQ(xgetlb(1), 1.0);
  EXPECT_EQ(xgetub(1), 8.0);
  EXPECT_EQ(xgetlb(2), -kInf);
  EXPECT_EQ(xgetub(s1), kInf);
  // A row shift moves the logicals' finite bounds and values, not the infinite ones.
  xmrhs[1] = 0.5;
  xmrhs[2] = -1.0;
  xx[s1] = 2.5;
  EXPECT_EQ(xgetlb(s1), -6.5);
  EXPECT_EQ(xgetub(s1), kInf);
  EXPECT_EQ(xgetx(s1), 2.0);
  EXPECT_EQ(xgetlb(s2), -3.0);
  EXPECT_EQ(xgetub(s2), -1.0);
  // Scaled: divided by the factor, infinite bounds untouched.
  xscflg = 1;
  xdscal[1] = 4.0;
  xdscal[2] = 2.0;
  xdscal[s1] = 0.5;
  xdscal[s2] = 2.0;
  EXPECT_EQ(xgetlb(1), 0.25);
  EXPECT_EQ(xgetub(1), 2.0);
  EXPECT_EQ(xgetlb(2), -kInf);
  EXPECT_EQ(xgetlb(s1), -13.0);
  EXPECT_EQ(xgetub(s1), kInf);
  EXPECT_EQ(xgetx(s1), 4.0);
  // Values within 1e-9 of 0 are 0.
  xx[2] = 5e-10 * 2.0;
  EXPECT_EQ(xgetx(2), 0.0);
  xx[2] = 4e-9;
  EXPECT_EQ(xgetx(2), 2e-9);
  // Range: lb - ub of finite bounds; 0 with only lb finite; -1e20 without lb.
  EXPECT_EQ(xgetrg(1), 0.25 - 2.0);
  EXPECT_EQ(xgetrg(2), -kInf);
  EXPECT_EQ(xgetrg(s1), 0.0);
  EXPECT_EQ(xgetrg(s2), (-3.0 - -1.0) / 2.0);
  EXPECT_EQ(xubinf(s1), kInf);
  EXPECT_EQ(xubinf(1), 0.0);
  // Costs as stored.
  xcost[1] = -7.5;
  EXPECT_EQ(xgetc(1), -7.5);
  // The basic value of a position by the rules of its variable, its distance
  // from the finite upper bound, else from the lower bound.
  xh[1] = 1;
  xbxx[1] = 6.0;
  xh[2] = s1;
  xbxx[2] = 1.5;
  EXPECT_EQ(xgetxb(1), 1.5);
  EXPECT_EQ(xbsdst(1), 1.5 - 2.0);
  EXPECT_EQ(xgetxb(2), 2.0);
  EXPECT_EQ(xbsdst(2), 2.0 - -13.0);
}

TEST_F(LpAccess, BasisHeadLookups) {
  ASSERT_EQ(lpkit::prepare(hand_lp()), 0);
  set_head({0, 1, 2, 7});
  EXPECT_EQ(xgetbh(3), 7);
  EXPECT_EQ(xfndbh(2, 2), 2);   // right hint
  EXPECT_EQ(xfndbh(2, 3), 2);   // wrong hint: found by the scan
  EXPECT_EQ(xfndbh(7, 0), 3);   // no hint
  EXPECT_EQ(xfndbh(7, 99), 3);  // hint out of range
  EXPECT_EQ(xfndbh(3, 1), -1);  // nonbasic
}

TEST_F(LpAccess, BasicValuesIntoThePrimalVector) {
  ASSERT_EQ(lpkit::prepare(hand_lp()), 0);
  set_head({0, 1, 2, 7});
  xsetxx();
  ASSERT_EQ(xrtcod, 0);
  xx[3] = 4.0;
  xbxx[1] = 1.25;
  xbxx[2] = -2.0;
  xbxx[3] = 3.5;
  xscatb();
  EXPECT_EQ(xx[1], 1.25);
  EXPECT_EQ(xx[2], -2.0);
  EXPECT_EQ(xx[7], 3.5);
  EXPECT_EQ(xx[3], 4.0);
}

TEST_F(LpAccess, ReducedCostsAgainstTheDenseModel) {
  const DenseLp lp = hand_lp();
  ASSERT_EQ(lpkit::prepare(lp), 0);
  set_head({0, 1, 2, 7});
  // pi^T = c_B^T B^-1 for the hand basis, from a dense inverse.
  const Dense binv = inverse(dense_basis(lp));
  const double cb[] = {0, lp.c[1], lp.c[2], 0.0};
  std::vector<double> pi(4, 0.0);
  for (int i = 1; i <= 3; ++i)
    for (int k = 1; k <= 3; ++k) pi[i] += cb[k] * binv[k][i];
  for (int i = 1; i <= 3; ++i) xpi[i] = pi[i];
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "phase 2" : "phase 1: costs count as 0");
    xnif = pass;
    xcmpdj();
    for (int j = 1; j <= 4; ++j) {
      double d = pass == 0 ? lp.c[j] : 0.0;
      for (int i = 1; i <= 3; ++i) d -= lp.at(i, j) * pi[i];
      EXPECT_NEAR(xdjsc[j], d, 1e-12) << j;
    }
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(xdjsc[4 + i], -pi[i]);
  }
  // In phase 2 the basic variables have reduced cost 0.
  xnif = 0;
  xcmpdj();
  EXPECT_NEAR(xdjsc[1], 0.0, 1e-12);
  EXPECT_NEAR(xdjsc[2], 0.0, 1e-12);
  EXPECT_NEAR(xdjsc[7], 0.0, 1e-12);
}

TEST_F(LpAccess, SparseRowSolveAgainstTheDenseInverse) {
  const DenseLp lp = hand_lp();
  ASSERT_EQ(lpkit::prepare(lp), 0);
  set_head({0, 1, 2, 7});
  xsetxx();
  ASSERT_EQ(xrtcod, 0);
  xnwluf = xnwluu = 0;  // the classic factorization
  xlufac();
  ASSERT_EQ(xrtcod, 0) << xertyp;
  const Dense binv = inverse(dense_basis(lp));  // positions as the factorization renumbered them
  // e_1 + 2 e_3 (position 3 given twice adds up) times B^-1.
  const std::int32_t idx[] = {0, 1, 3, 3};
  const double val[] = {0, 1.0, 1.5, 0.5};
  xbtrsp(3, idx, val);
  ASSERT_EQ(xrtcod, 0);
  for (int i = 1; i <= 3; ++i) {
    const double want = binv[1][i] + 2.0 * binv[3][i];
    EXPECT_NEAR(xpi3[i], std::fabs(want) <= 1e-9 ? 0.0 : want, 1e-12) << i;
  }
  for (int k = 1; k <= xnpi3; ++k) EXPECT_EQ(xiwork[xistck[k]], xpi3[xistck[k]] != 0.0 ? 1 : 0);
  xclpi3();
  EXPECT_EQ(xnpi3, 0);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(xpi3[i], 0.0);
    EXPECT_EQ(xiwork[i], 0);
  }
  // A result whose largest entry is about 1e-12 is dropped whole (floor
  // 1e-9): values and markers cleared, the entries still listed.
  const std::int32_t one[] = {0, 2};
  const double tiny[] = {0, 1e-12};
  xbtrsp(1, one, tiny);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_GE(xnpi3, 1);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(xpi3[i], 0.0);
    EXPECT_EQ(xiwork[i], 0);
  }
}

// Rows whose logical takes only integer values at an integer point: finite
// sides integral, every coefficient integral on an integer column.
TEST_F(LpAccess, IntegralRowsMarkTheirLogicals) {
  DenseLp lp(8, 3);  // x1, x2 integer, x3 continuous
  struct Row {
    double lo, up;
    std::vector<double> coef;
    bool marked;
  } rows[] = {
      {-kInf, 7, {2, 3, 0}, true},       // 2x1 + 3x2 <= 7
      {-kInf, 7, {2, 0.5, 0}, false},    // a fractional coefficient
      {-kInf, 6.5, {1, 1, 0}, false},    // infinite lower side, fractional upper side
      {2.5, kInf, {1, 1, 0}, false},     // fractional lower side
      {-2, 9, {1, -4, 0}, true},         // a range with integral sides
      {3, 3, {1, 1, 0}, true},           // an equation
      {-kInf, 4, {1, 1, 1}, false},      // an entry on a continuous column
      {-kInf, kInf, {1, 1, 0}, false},   // no finite side
  };
  for (int i = 1; i <= 8; ++i) lp.row(i, rows[i - 1].lo, rows[i - 1].up, rows[i - 1].coef);
  lp.ub = {0, 10, 10, 10};
  lp.type = {0, 1, 1, 0};
  ASSERT_EQ(ippkit::load(lp), 0);
  xrwise();
  for (int i = 1; i <= 8; ++i) xkey[xn + i] &= ~kKeyInteger;
  xslint();
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(xkyint(xn + i), rows[i - 1].marked ? -1 : 0) << "row " << i;
  // A mark already set stays; the row shift moves the sides it tests.
  for (int i = 1; i <= 8; ++i) xkey[xn + i] &= ~kKeyInteger;
  xkey[xn + 2] |= kKeyInteger;
  xmrhs[1] = 0.5;  // row 1's logical on [-7.5, inf)
  xmrhs[4] = 0.5;  // row 4's on (-inf, -2]
  xslint();
  EXPECT_EQ(xkyint(xn + 1), 0);
  EXPECT_EQ(xkyint(xn + 2), -1);
  EXPECT_EQ(xkyint(xn + 4), -1);
  EXPECT_EQ(xkyint(xn + 5), -1);
}

TEST_F(LpAccess, RefactorizationFailureIsPassedOn) {
  ASSERT_EQ(lpkit::prepare(hand_lp()), 0);
  xpvflg = 1;
  xh[1] = 0;  // a head entry the factorization refuses (1201)
  const int ok = xrmsup();
  EXPECT_EQ(ok, 0);
  EXPECT_NE(xrtcod, 0);
  EXPECT_EQ(xpvflg, 1);
}

}  // namespace
