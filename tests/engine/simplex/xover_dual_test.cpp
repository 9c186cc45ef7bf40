// The crossover's dual pass on constructed states. Reduced costs start as
// d = c - A'y for a chosen y (a logical's is -y_i), so that a correct pass
// keeps them of that form: d' = c - A'y' with y'_i = -d'(logical i). On top
// of that every nonbasic reduced cost ends dual feasible for its side, the
// basis stays a basis, and the three cases behave as they must: a basic
// logical whose reduced cost does not exceed its distance to a bound stays;
// rows without basic structurals are settled without an LU update; few dual
// infeasibilities left make the current candidate the last.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/luupd.h"
#include "engine/lu/reinv.h"
#include "engine/simplex/crossover.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/presolve/scale_kit.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using lpkit::kInf;

constexpr int kN = 5, kM = 4;
const double kY[kM + 1] = {0, 2.0, 2.0, -3.0, 4.0};

// Rows 1 and 2 loose, rows 3 and 4 tight around 0; columns on [0, 10];
// costs c = A'y + d for the structurals' reduced costs d.
lpkit::DenseLp dual_lp(const std::vector<double>& d) {
  lpkit::DenseLp lp(kM, kN);
  lp.row(1, -100.0, 100.0, {2, 0, 1, 0, 1});
  lp.row(2, -100.0, 100.0, {0, 3, 0, 1, 0});
  lp.row(3, -1.0, 1.0, {1, 0, 2, -1, 0});
  lp.row(4, -1.0, 1.0, {0, 1, 0, -2, 1});
  for (int j = 1; j <= kN; ++j) {
    lp.ub[j] = 10.0;
    double z = 0.0;
    for (int i = 1; i <= kM; ++i) z += lp.at(i, j) * kY[i];
    lp.c[j] = z + d[j];
  }
  return lp;
}

// The basis `head` with the logicals of rows 1 and 2 on the side their
// reduced costs ask for when nonbasic, factorized; every reduced cost from y.
void state(const lpkit::DenseLp& lp, const std::vector<int>& head, const std::vector<double>& d) {
  ASSERT_EQ(pskit::ready(lp, -1), 0);
  std::vector<int> upper;
  for (int i = 1; i <= kM; ++i)
    if (-kY[i] < 0.0) upper.push_back(kN + i);
  ASSERT_EQ(pskit::solve_basis(head, upper), 0) << xertyp;
  xscatb();
  for (int j = 1; j <= kN; ++j) xdjsc[j] = d[j];
  for (int i = 1; i <= kM; ++i) xdjsc[kN + i] = -kY[i];
  xfrinv = 100;
  xxrinv = 100;
  xxnpiv = 0;
  xxovph = 2;
}

// What the reduced costs and the basis must satisfy after the pass.
std::string faults(const lpkit::DenseLp& lp) {
  std::ostringstream o;
  const double tol = 1e-6;
  for (int j = 1; j <= kN; ++j) {
    double z = 0.0;
    for (int i = 1; i <= kM; ++i) z += lp.at(i, j) * -xdjsc[kN + i];
    if (std::fabs(xdjsc[j] - (lp.c[j] - z)) > tol) o << "column " << j << " dj " << xdjsc[j] << " not c - A'y\n";
  }
  for (int k = 1; k <= xj; ++k) {
    const std::int32_t key = xkey[k];
    if (key & kKeyBasic) {
      if (k <= kN && std::fabs(xdjsc[k]) > tol) o << "basic column " << k << " dj " << xdjsc[k] << "\n";
      continue;
    }
    if ((key & kKeyAtUpper) ? xdjsc[k] > tol : xdjsc[k] < -tol) o << "variable " << k << " dj " << xdjsc[k] << "\n";
  }
  int basic = 0;
  for (int k = 1; k <= xj; ++k) basic += (xkey[k] & kKeyBasic) ? 1 : 0;
  if (basic != xm) o << basic << " basic variables\n";
  for (int i = 1; i <= xm; ++i)
    if (!(xkey[xh[i]] & kKeyBasic)) o << "position " << i << " holds nonbasic " << xh[i] << "\n";
  // The basis still factorizes.
  xlufdm = 1;
  xreinv();
  if (xrtcod != 0) o << "factorization fails: " << xertyp << "\n";
  return o.str();
}

std::string bkit_letters() {
  std::string s;
  for (int k = 1; k <= xj; ++k) s += (xkey[k] & kKeyBasic) ? 'B' : (xkey[k] & kKeyAtUpper) ? 'U' : 'L';
  return s;
}

// A basis exchange with an LU update: `entering` takes the position of
// `leaving`, which goes to its lower side.
void lu_exchange(int leaving, int entering) {
  ir = xfndbh(leaving, 1);
  ASSERT_GE(ir, 1);
  xin = entering;
  xdirin = 1;
  xftcol();
  xpivot = xy[ir];
  xlufdm = 0;
  xluup2();
  ASSERT_EQ(xrtcod, 0);
  ASSERT_EQ(xlufdm, 0);
  for (int i = 1; i <= xm; ++i) xy[i] = 0.0;
  xh[ir] = entering;
  xkey[leaving] &= ~(kKeyBasic | kKeyAtUpper | kKeyNoPrice);
  xkey[entering] = (xkey[entering] | kKeyBasic | kKeyNoPrice) & ~kKeyAtUpper;
}

class DualPass : public ::testing::Test {
 protected:
  void TearDown() override { lpkit::start(); }
};

// The slack basis: the rows of the tight logicals hold no basic structural,
// so both are settled from their matrix rows without an LU update; the
// loose logicals' reduced costs (-2) do not exceed their distance to a
// bound (100), so they stay.
TEST_F(DualPass, RowsWithoutBasicStructurals) {
  const std::vector<double> d = {0, 0.7, 0.4, 1.0, 2.0, 0.5};
  const lpkit::DenseLp lp = dual_lp(d);
  state(lp, {0, kN + 1, kN + 2, kN + 3, kN + 4}, d);
  const int factorizations = xnfact;
  xdxovr();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xdxitr, 0);
  EXPECT_EQ(xnfact, factorizations) << "no factorization in the first phase";
  EXPECT_EQ(xlufdm, 1);
  // Row 3: column 3 enters (the step 1 / 2 of its bound), its logical
  // leaves at the lower side; row 4: column 4 enters (2.5 / 2), its logical
  // leaves at the upper side.
  EXPECT_EQ(bkit_letters(), "LLBBLBBLU");
  EXPECT_NEAR(xdjsc[kN + 3], 2.5, 1e-12);
  EXPECT_NEAR(xdjsc[kN + 4], -2.75, 1e-12);
  EXPECT_EQ(xdjsc[kN + 1], -2.0);
  EXPECT_EQ(faults(lp), "");
}

// A candidate logical that an earlier update put into another row's basis
// position is taken out from its own position: the logical of row 3 stands
// where row 1's would, and row 1's (no candidate) in row 3's.
TEST_F(DualPass, CandidateAwayFromItsOwnPosition) {
  const std::vector<double> d = {0, 0.7, 0.4, 1.0, 2.0, 0.5};
  const lpkit::DenseLp lp = dual_lp(d);
  state(lp, {0, 1, kN + 2, 3, kN + 4}, d);
  const int first = xh[1] <= kN ? xh[1] : xh[3];  // the structural in position 1
  lu_exchange(first, kN + 3);
  lu_exchange(first == 1 ? 3 : 1, kN + 1);
  ASSERT_EQ(xh[1], kN + 3);
  ASSERT_EQ(xh[3], kN + 1);
  for (int i = 1; i <= kM; ++i) xdjsc[kN + i] = -kY[i];
  for (int j = 1; j <= kN; ++j) xdjsc[j] = d[j];
  xscatb();
  xdxovr();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_FALSE(xkey[kN + 3] & kKeyBasic);
  EXPECT_TRUE(xkey[kN + 1] & kKeyBasic);
  EXPECT_EQ(xh[1], 3);
  EXPECT_EQ(faults(lp), "");
}

// Both tight logicals lie in rows of basic structurals: the second phase
// takes them out with LU updates, one with a positive and one with a
// negative reduced cost. With reduced costs whose basis duals leave no dual
// infeasibility the pass stops after the first candidate instead (whose
// entering variable would overshoot, so its reduced cost goes to zero).
TEST_F(DualPass, RowsWithBasicStructurals) {
  const struct {
    const char* what;
    std::vector<double> d;
    int dxitr;
    const char* letters;
    double dj3, dj4;  // the tight logicals' reduced costs when still basic
  } cases[] = {
      {"both leave", {0, 0.0, 0.0, 1.0, 2.0, 0.5}, 2, "BBBBLUULU", 0, 0},
      {"few dual infeasibilities: the first is the last", {0, 0.0, 0.0, 5.0, 8.0, 0.5}, 0, "BBLLLUUBB", 0.0, -4.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const lpkit::DenseLp lp = dual_lp(c.d);
    state(lp, {0, kN + 3, kN + 4, 1, 2}, c.d);
    xdxovr();
    ASSERT_EQ(xrtcod, 0);
    EXPECT_EQ(xdxitr, c.dxitr);
    EXPECT_EQ(bkit_letters(), c.letters);
    if (xkey[kN + 3] & kKeyBasic) {
      EXPECT_NEAR(xdjsc[kN + 3], c.dj3, 1e-12);
    }
    if (xkey[kN + 4] & kKeyBasic) {
      EXPECT_EQ(xdjsc[kN + 4], c.dj4);
    }
    EXPECT_EQ(faults(lp), "");
  }
}

// An LU update that refuses every exchange: each candidate is tried on
// fresh factors once, and nothing changes.
TEST_F(DualPass, RefusedUpdatesChangeNothing) {
  const std::vector<double> d = {0, 0.0, 0.0, 1.0, 2.0, 0.5};
  const lpkit::DenseLp lp = dual_lp(d);
  state(lp, {0, kN + 3, kN + 4, 1, 2}, d);
  const std::string before = bkit_letters();
  xtolel = -1.0;
  xdxovr();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xdxitr, 0);
  EXPECT_EQ(bkit_letters(), before);
  EXPECT_EQ(xdjsc[kN + 3], 3.0);
  EXPECT_EQ(xdjsc[kN + 4], -4.0);
  xtolel = 1e-6;
  EXPECT_EQ(faults(lp), "");
}

// Through the crossover with xipxov 3: no primal candidates, the dual pass
// makes its basis changes, and more than four times the primal ones raise
// xipxov to 4; without dual basis changes it stays 3.
TEST_F(DualPass, CrossoverRaisesTheType) {
  const std::vector<double> with_changes = {0, 0.0, 0.0, 1.0, 2.0, 0.5};
  state(dual_lp(with_changes), {0, kN + 3, kN + 4, 1, 2}, with_changes);
  xxovph = 0;
  xipxov = 3;
  xxover();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xpxitr, 0);
  EXPECT_EQ(xdxitr, 2);
  EXPECT_EQ(xipxov, 4);
  EXPECT_EQ(xxovph, 0);
  EXPECT_EQ(xiter, 2);
  const std::vector<double> none = {0, 0.0, 0.0, 5.0, 8.0, 0.5};
  state(dual_lp(none), {0, kN + 3, kN + 4, 1, 2}, none);
  xxovph = 0;
  xipxov = 3;
  xxover();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xdxitr, 0);
  EXPECT_EQ(xipxov, 3);
}

}  // namespace
