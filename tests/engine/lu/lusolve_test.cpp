// Forward and backward solves against dense solves of the current basis, over
// seeds, sizes, both LU variants, update etas and the switches of the solves;
// the list invariants after every call; the tolerance rules of the sparse
// stages; the growth sums; lgs mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufac.h"
#include "engine/lu/lufile.h"
#include "engine/lu/luorder.h"
#include "engine/lu/lusolve.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/lu/lu_kit.h"

using namespace orbe;
using lukit::Basis;
using lukit::Dense;
using Vec = std::vector<double>;

namespace {

struct Switches {
  double hypth;  // 0.045 the start value, 0 every stage dense, 1e30 every stage hypersparse
  int lptyp, ftmod;
};

// The reference of one factored basis and the error rule it is held to.
struct Reference {
  const lukit::Model& model;
  Dense b;
  lukit::DenseSolver solver;
  bool near_singular;
  Reference(const lukit::Model& md, bool near)
      : model(md), b(lukit::dense_basis(md, lukit::head_now())), solver(b), near_singular(near) {}

  // x solves B x = rhs (B' x = rhs): normwise relative error 1e-9 on bases
  // of moderate condition, backward error 1e-10 on near-singular ones.
  void expect(const Vec& x, const Vec& rhs, bool transposed, const char* what) const {
    if (near_singular) {
      EXPECT_LE(lukit::backward_error(b, x, rhs, transposed), 1e-10) << what;
    } else {
      const Vec ref = transposed ? solver.solve_transposed(rhs) : solver.solve(rhs);
      EXPECT_LE(lukit::relative_error(x, ref), 1e-9) << what;
    }
  }
};

Vec copy_of(const double* v) { return Vec(v, v + xm + 1); }
Vec unit(int i) {
  Vec e(xm + 1, 0.0);
  e[i] = 1.0;
  return e;
}

// Every row of v above xtolzr is listed in idx(1..n).
void expect_listed(const double* v, const std::int32_t* idx, int n, const char* what) {
  std::vector<char> in(xm + 1, 0);
  for (int u = 1; u <= n; ++u) in[idx[u]] = 1;
  for (int i = 1; i <= xm; ++i) EXPECT_TRUE(in[i] || std::fabs(v[i]) <= xtolzr) << what << ": row " << i;
}

// Empties xpi3 through its list, as a caller that reuses it does.
void clear_pi3() {
  for (int u = 1; u <= xnpi3; ++u) {
    xpi3[xistck[u]] = 0.0;
    xiwork[xistck[u]] = 0;
  }
  xnpi3 = 0;
}

void load_pi3(const std::vector<std::pair<int, double>>& v) {
  clear_pi3();
  for (auto [i, x] : v) {
    xpi3[i] = x;
    xiwork[i] = 1;
    xistck[++xnpi3] = i;
  }
}

// U y over the row file.
Vec u_times(const Vec& y) {
  Vec r(xm + 1, 0.0);
  for (int i = 1; i <= xm; ++i)
    for (int q = xrstrt[i]; q < xrstrt[i] + xnentr[i]; ++q) r[i] += xluval[q] * y[xcoli[q]];
  return r;
}

// One forward solve of the column of variable j in direction dir, checked
// with its spike, then its lists cleared as a caller that does not update.
void forward(const Reference& ref, int j, int dir, bool always_hyper) {
  xin = j;
  xdirin = dir;
  if (always_hyper) {
    xftvec();
  } else {
    xftcol();
  }
  ASSERT_EQ(lukit::check_solve_lists(), "") << "forward solve of " << j;
  Vec a(xm + 1, 0.0);
  if (j > xn) {
    a[j - xn] = 1.0;
  } else {
    for (auto [r, v] : ref.model.col[j]) a[r] += v;
  }
  if (dir != 1) {
    for (double& v : a) v = -v;
  }
  const Vec y = copy_of(xy);
  ref.expect(y, a, false, "xftcol");
  // The result list: complete unless a dense result drops it.
  int above = 0;
  for (int i = 1; i <= xm; ++i) above += std::fabs(y[i]) > xtolzr;
  if (xnfrac == 0 && above > 0) {
    EXPECT_TRUE(xlptyp != 0 && xftmod != 0 && above > 0.3 * xm) << "list dropped";
  } else {
    expect_listed(xy, xystck, xnfrac, "xy");
  }
  // The spike is U y on its rows and nothing elsewhere; xetfre its last step.
  // (Tolerances relative to the magnitudes summed into U y.)
  const Vec uy = u_times(y);
  Vec ay(y.size());
  for (std::size_t i = 1; i < y.size(); ++i) ay[i] = std::fabs(y[i]);
  double scale = 1.0;
  for (int i = 1; i <= xm; ++i) {
    double mag = 0.0;
    for (int q = xrstrt[i]; q < xrstrt[i] + xnentr[i]; ++q) mag += std::fabs(xluval[q]) * ay[xcoli[q]];
    scale = std::max(scale, mag);
  }
  std::vector<char> in(xm + 1, 0);
  int last = 0;
  for (int u = 1; u <= xnywrk; ++u) {
    const int i = xwork[u];
    in[i] = 1;
    last = std::max(last, static_cast<int>(lu::step_of(i)));
    EXPECT_NEAR(xy2[i], uy[i], 1e-10 * scale) << "spike at row " << i;
  }
  for (int i = 1; i <= xm; ++i)
    if (!in[i]) {
      EXPECT_LE(std::fabs(uy[i]), 1e-10 * scale) << "U y outside the spike at row " << i;
      EXPECT_LE(std::fabs(xy2[i]), xtolzr) << "xy2 outside the spike at row " << i;
    }
  EXPECT_EQ(xetfre, last);
  // No update follows: the caller clears the spike; with engine type 2 it
  // keeps xy zero itself.
  for (int u = 1; u <= xnywrk; ++u) {
    xlink[xwork[u]] = 0;
    xy2[xwork[u]] = 0.0;
  }
  xnywrk = 0;
  if (xlptyp == 2) {
    if (xnfrac > 0) {
      for (int u = 1; u <= xnfrac; ++u) xy[xystck[u]] = 0.0;
    } else {
      for (int i = 1; i <= xm; ++i) xy[i] = 0.0;
    }
    xnfrac = 0;
  }
}

// Every solve once, against the reference.
void all_solves(const Reference& ref, std::mt19937& g) {
  const int m = xm;
  auto row = [&] { return 1 + static_cast<int>(g() % static_cast<unsigned>(m)); };
  auto val = [&] { return std::uniform_real_distribution<double>(-2.0, 2.0)(g); };
  auto sparse = [&](int k) {
    std::vector<std::pair<int, double>> v;
    std::vector<char> used(m + 1, 0);
    for (int t = 0; t < k; ++t) {
      int i = row();
      if (!used[i]) {
        used[i] = 1;
        v.push_back({i, val()});
      }
    }
    return v;
  };
  auto dense_of = [&](const std::vector<std::pair<int, double>>& v) {
    Vec d(m + 1, 0.0);
    for (auto [i, x] : v) d[i] = x;
    return d;
  };
  // Forward solves: a structural (in the basis or not), a logical, both directions.
  forward(ref, 1 + static_cast<int>(g() % static_cast<unsigned>(xn)), 1, false);
  forward(ref, 1 + static_cast<int>(g() % static_cast<unsigned>(xn)), -1, false);
  forward(ref, xn + row(), -1, false);
  forward(ref, xh[row()], 1, true);
  if (testing::Test::HasFatalFailure()) return;
  // B xbxx = xy2.
  Vec rhs(m + 1, 0.0);
  for (int i = 1; i <= m; ++i) rhs[i] = val();
  for (int i = 1; i <= m; ++i) xy2[i] = rhs[i];
  xftbas();
  ASSERT_EQ(lukit::check_solve_lists(), "") << "xftbas";
  ref.expect(copy_of(xbxx), rhs, false, "xftbas");
  for (int i = 1; i <= m; ++i) xy2[i] = 0.0;
  // B' xpi = c in place, and from xy2.
  for (int i = 1; i <= m; ++i) xpi[i] = rhs[i];
  xbtrpi();
  ASSERT_EQ(lukit::check_solve_lists(), "") << "xbtrpi";
  ref.expect(copy_of(xpi), rhs, true, "xbtrpi");
  for (int i = 1; i <= m; ++i) xy2[i] = rhs[i];
  xbtrp2();
  ASSERT_EQ(lukit::check_solve_lists(), "") << "xbtrp2";
  ref.expect(copy_of(xpi), rhs, true, "xbtrp2");
  for (int i = 1; i <= m; ++i) xy2[i] = 0.0;
  // Row ir of the inverse: dense on xpi2, sparse on xpi3 and on xpi2 in
  // xpi3's address variable.
  ir = row();
  for (int i = 1; i <= m; ++i) xpi2[i] = 0.0;
  xpi2[ir] = 1.0;
  xbtrrw();
  ASSERT_EQ(lukit::check_solve_lists(), "") << "xbtrrw";
  ref.expect(copy_of(xpi2), unit(ir), true, "xbtrrw");
  load_pi3({{ir, 1.0}});
  xbtrhs();
  ASSERT_EQ(lukit::check_solve_lists(), "") << "xbtrhs";
  ref.expect(copy_of(xpi3), unit(ir), true, "xbtrhs");
  expect_listed(xpi3, xistck, xnpi3, "xbtrhs");
  clear_pi3();
  double* const pi3 = xpi3;
  xpi3 = xpi2;
  for (int i = 1; i <= m; ++i) xpi2[i] = 0.0;
  load_pi3({{ir, 1.0}});
  xbtrhs();
  ASSERT_EQ(lukit::check_solve_lists(), "") << "xbtrhs on xpi2";
  ref.expect(copy_of(xpi2), unit(ir), true, "xbtrhs on xpi2");
  clear_pi3();
  xpi3 = pi3;
  // Sparse right-hand sides, transposed and not.
  const auto v = sparse(3);
  load_pi3(v);
  xlursv();
  ASSERT_EQ(lukit::check_solve_lists(), "") << "xlursv";
  ref.expect(copy_of(xpi3), dense_of(v), true, "xlursv");
  expect_listed(xpi3, xistck, xnpi3, "xlursv");
  const auto w = sparse(3);
  load_pi3(w);
  xbtrhr();
  ASSERT_EQ(lukit::check_solve_lists(), "") << "xbtrhr";
  ref.expect(copy_of(xpi3), dense_of(w), false, "xbtrhr");
  expect_listed(xpi3, xistck, xnpi3, "xbtrhr");
  clear_pi3();
}

enum Kind { kRegular, kRepaired, kNearSingular };

Basis make_basis(Kind kind, std::uint32_t seed, int m) {
  Basis b = lukit::random_basis(seed, m, std::min(0.05, 3.0 / m), 0.3, m / 4);
  if (kind == kRegular) return b;
  std::vector<int> ks;
  for (int k = 1; k <= m; ++k)
    if (b.head[k] <= b.model.n) ks.push_back(k);
  auto e = b.model.col[b.head[ks[1]]];
  if (kind == kNearSingular) e.front().second *= 1.0 + 1e-9;
  b.head[ks[0]] = b.add_column(e);
  return b;
}

}  // namespace

TEST(LuSolves, EverySolveMatchesTheDenseSolveOfTheBasis) {
  const std::vector<Switches> switches = {
      {0.045, 1, 0}, {0.045, 2, 1}, {0.045, 0, 0}, {0.0, 1, 1}, {0.0, 0, 0}, {0.0, 2, 0},
      {1e30, 1, 0},  {1e30, 2, 1},  {1e30, 0, 1},  {0.045, 1, 1}, {1e30, 1, 1}, {0.0, 1, 0},
  };
  for (Kind kind : {kRegular, kRepaired, kNearSingular})
    for (std::uint32_t seed : {1u, 2u})
      for (int m : {12, 80, 250})
        for (int variant : {0, 2}) {
          SCOPED_TRACE(testing::Message() << "kind " << kind << " seed " << seed << " m " << m << " variant "
                                          << variant);
          const Basis b = make_basis(kind, seed * 1000 + m, m);
          lukit::LoadOptions opt;
          opt.nwluf = opt.nwluu = variant;
          lukit::load(b, opt);
          ASSERT_EQ(xrtcod, 0);
          xlufac();
          ASSERT_EQ(xrtcod, 0) << xertyp;
          if (kind == kRepaired) {
            ASSERT_GT(xnsgcl, 0);
          }
          ASSERT_EQ(lukit::check_factors(b.model), "");
          const Reference ref(b.model, kind == kNearSingular);
          std::mt19937 g(seed + m + variant);
          for (int updates : {0, 2}) {
            for (int u = 0; u < updates; ++u) ASSERT_TRUE(lukit::add_update_eta(seed * 7 + u, 4));
            for (const Switches& sw : switches) {
              SCOPED_TRACE(testing::Message() << "updates " << updates << " xhypth " << sw.hypth << " xlptyp "
                                              << sw.lptyp << " xftmod " << sw.ftmod);
              lukit::after_factorization();
              xhypth = sw.hypth;
              xlptyp = sw.lptyp;
              xftmod = sw.ftmod;
              xnfrac = 0;
              for (int i = 1; i <= m; ++i) xy[i] = 0.0;
              // Two iterations: the second predicts from the growth of the first.
              for (int it = 0; it < 2; ++it) {
                ++xiter;
                all_solves(ref, g);
                if (HasFatalFailure()) return;
              }
            }
          }
        }
}

TEST(LuSolves, SmallValuesAreDroppedOrKeptByStage) {
  // U alone (three column singletons, no etas): row 3 of the inverse's
  // first row cancels to about 1e-13, which lies between xtolsv and xtolzr.
  Basis b;
  b.model = lukit::Model(3, 0);
  b.model.add_column({{1, 1.0}});
  b.model.add_column({{1, 1.0}, {2, 1.0}});
  b.model.add_column({{1, 1.0}, {2, 1.0 - 1e-13}, {3, 1.0}});
  const int a = b.model.add_column({{1, 2.0}, {2, 1.0}, {3, 1.0}});
  b.head = {0, 1, 2, 3};
  lukit::load(b);
  xlufac();
  ASSERT_EQ(xrtcod, 0);
  ASSERT_EQ(xnentl, 0);
  ASSERT_EQ(lukit::head_now(), b.head);
  lukit::after_factorization();
  for (double hypth : {1e30, 0.0}) {
    SCOPED_TRACE(hypth);
    xhypth = hypth;
    // Backward: the sparse form leaves the tiny entry unlisted with its
    // value; the dense form (tolerance xtolsv) divides and lists it.
    load_pi3({{1, 1.0}});
    ir = 1;
    xbtrhs();
    EXPECT_EQ(lukit::check_solve_lists(), "");
    EXPECT_NEAR(xpi3[3], -1e-13, 1e-15);
    EXPECT_EQ(xiwork[3], hypth > 0 ? 0 : 1);
    EXPECT_EQ(xnpi3, hypth > 0 ? 2 : 3);
    clear_pi3();
    xpi3[3] = 0.0;
    // Forward: x2 = 1 - (1 - 1e-13) cancels; the forward kernel sets it to
    // exactly 0, the U stage of xbtrhr keeps it unlisted.
    xlptyp = 1;
    xin = a;
    xdirin = 1;
    xftcol();
    EXPECT_EQ(xy[2], 0.0);
    EXPECT_EQ(xy[3], 1.0);
    EXPECT_EQ(xnfrac, 2);
    for (int u = 1; u <= xnywrk; ++u) xlink[xwork[u]] = xy2[xwork[u]] = 0;
    xnywrk = 0;
    load_pi3({{1, 2.0}, {2, 1.0}, {3, 1.0}});
    xbtrhr();
    EXPECT_EQ(lukit::check_solve_lists(), "");
    EXPECT_NEAR(xpi3[2], 1e-13, 1e-15);
    EXPECT_EQ(xiwork[2], 0);
    EXPECT_EQ(xnpi3, 2);
    clear_pi3();
    xpi3[2] = 0.0;
  }
}

TEST(LuSolves, ACancellingLEtaTargetIsZeroedOnlyByTheSparseLStage) {
  // A 2 x 2 nucleus: one L eta, target t, source s, multiplier l. The
  // entering column (a(s), a(t)) = (1, -l + 1e-13) leaves about 1e-13 at t.
  Basis b;
  b.model = lukit::Model(2, 0);
  b.model.add_column({{1, 4.0}, {2, 2.0}});
  b.model.add_column({{1, 1.0}, {2, 3.0}});
  const int a = b.model.add_column({{1, 1.0}, {2, 1.0}});
  b.head = {0, 1, 2};
  lukit::load(b);
  xlufac();
  ASSERT_EQ(xrtcod, 0);
  ASSERT_EQ(xnleta, 1);
  ASSERT_EQ(xetptr[1] - xetptr[2], 1);
  const int s = xpvrow[1], t = xcoli[xetptr[1]];
  const double l = xluval[xetptr[1]];
  lukit::after_factorization();
  xa[xjcp[a] + (s == 1 ? 0 : 1)] = 1.0;
  xa[xjcp[a] + (t == 1 ? 0 : 1)] = -l + 1e-13;
  xlptyp = 1;
  for (double hypth : {1e30, 0.0}) {
    SCOPED_TRACE(hypth);
    xhypth = hypth;
    xin = a;
    xdirin = 1;
    xftcol();
    EXPECT_EQ(lukit::check_solve_lists(), "");
    if (hypth > 0) {
      // Set to exactly 0 and out of the spike.
      EXPECT_EQ(xnywrk, 1);
      EXPECT_EQ(xlink[t], 0);
      EXPECT_EQ(xy2[t], 0.0);
    } else {
      // Listed whatever its value.
      EXPECT_EQ(xnywrk, 2);
      EXPECT_EQ(xlink[t], 1);
      EXPECT_NEAR(xy2[t], 1e-13, 1e-15);
    }
    for (int u = 1; u <= xnywrk; ++u) xlink[xwork[u]] = xy2[xwork[u]] = 0;
    xnywrk = 0;
    // The L stage of xbtrhr follows the same rule.
    load_pi3({{s, 1.0}, {t, -l + 1e-13}});
    xbtrhr();
    EXPECT_EQ(lukit::check_solve_lists(), "");
    if (hypth > 0) {
      EXPECT_EQ(xiwork[t], 0);
    }
    clear_pi3();
    for (int i = 1; i <= 2; ++i) xpi3[i] = 0.0;
  }
}

TEST(LuSolves, AllLogicalBasisReturnsTheRightHandSide) {
  Basis b;
  b.model = lukit::Model(5, 0);
  b.model.add_column({{2, 3.0}, {4, -1.0}});
  b.head = {0, 4, 6, 2, 3, 5};  // logicals of rows 3, 5, 1, 2, 4
  lukit::load(b);
  xlufac();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xnlgbs, 5);
  EXPECT_EQ(xnentl, 0);
  lukit::after_factorization();
  for (int lptyp : {0, 1}) {
    xlptyp = lptyp;
    for (int dir : {1, -1}) {
      xin = xn + 4;
      xdirin = dir;
      xftcol();
      for (int i = 1; i <= 5; ++i) EXPECT_EQ(xy[i], i == 4 ? dir : 0.0);
      EXPECT_LE(xetfre, xnlgbs);
      EXPECT_EQ(xnfrac, 1);
      for (int u = 1; u <= xnywrk; ++u) xlink[xwork[u]] = xy2[xwork[u]] = 0;
      xnywrk = 0;
    }
    xin = 1;
    xdirin = 1;
    xftcol();
    EXPECT_EQ(xy[2], 3.0);
    EXPECT_EQ(xy[4], -1.0);
    for (int u = 1; u <= xnywrk; ++u) xlink[xwork[u]] = xy2[xwork[u]] = 0;
    xnywrk = 0;
  }
  const Vec c = {0, 1.5, -2.0, 0.0, 4.0, 0.25};
  for (int i = 1; i <= 5; ++i) xpi[i] = c[i];
  xbtrpi();
  EXPECT_EQ(copy_of(xpi), c);
  load_pi3({{2, -2.0}, {5, 0.25}});
  xbtrhr();
  EXPECT_EQ(copy_of(xpi3), (Vec{0, 0, -2.0, 0, 0, 0.25}));
  xlursv();
  EXPECT_EQ(copy_of(xpi3), (Vec{0, 0, -2.0, 0, 0, 0.25}));
  clear_pi3();
}

TEST(LuSolves, GrowthSumsAddListedOverInputPerStage) {
  // A bidiagonal U (column singletons, no etas): the forward solve of e_m
  // fills every row, the backward solve of e_1 too.
  const int m = 40;
  Basis b;
  b.model = lukit::Model(m, 0);
  b.model.add_column({{1, 1.0}});
  for (int j = 2; j <= m; ++j) b.model.add_column({{j - 1, 1.0}, {j, 1.0}});
  const int last = b.model.add_column({{m, 1.0}});
  b.head.assign(1, 0);
  for (int k = 1; k <= m; ++k) b.head.push_back(k);
  lukit::load(b);
  xlufac();
  ASSERT_EQ(xrtcod, 0);
  ASSERT_EQ(xnleta, 0);
  lukit::after_factorization();
  xhypth = 1e30;
  // A stage without input adds nothing.
  load_pi3({});
  xlursv();
  xbtrhr();
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(xdnacc[k], 0.0) << k;
  EXPECT_EQ(xhscnt[11], 1);
  // Backward U stage: listed m over xnentr(1) = 2 (values +-1).
  ir = 1;
  load_pi3({{1, 1.0}});
  xbtrhs();
  EXPECT_EQ(xnpi3, m);
  EXPECT_DOUBLE_EQ(xdnacc[1], m / 2.0);
  // Forward U stage: listed m over one loaded entry; a dense result in the
  // dual's solve mode carries no list.
  xlptyp = 1;
  for (int ftmod : {0, 1}) {
    xftmod = ftmod;
    xin = last;
    xdirin = 1;
    xftcol();
    EXPECT_EQ(xnfrac, ftmod ? 0 : m);
    EXPECT_EQ(xetfre, m);
    for (int u = 1; u <= xnywrk; ++u) xlink[xwork[u]] = xy2[xwork[u]] = 0;
    xnywrk = 0;
  }
  EXPECT_DOUBLE_EQ(xdnacc[2], 2.0 * m);
  // xbtrhr: U stage listed m over 1.
  load_pi3({{m, 1.0}});
  xbtrhr();
  EXPECT_EQ(xnpi3, m);
  EXPECT_DOUBLE_EQ(xdnacc[3], m);
  EXPECT_EQ(xhscnt[11], 2);
  clear_pi3();
}

TEST(LuSolves, TransposedSolveAfterAnLgsModeFactorization) {
  // diag(4, 2) and (4, 4) give (1, 2).
  Basis d;
  d.model = lukit::Model(2, 0);
  d.model.add_column({{1, 4.0}});
  d.model.add_column({{2, 2.0}});
  d.head = {0, 1, 2};
  lukit::load(d);
  xlpmip = -1;
  xlufac();
  ASSERT_EQ(xrtcod, 0);
  xbxx[1] = 4.0;
  xbxx[2] = 4.0;
  xbtrlg();
  EXPECT_DOUBLE_EQ(xx[1], 1.0);
  EXPECT_DOUBLE_EQ(xx[2], 2.0);
  // A random sparse matrix with a nucleus, for both variants.
  for (int variant : {0, 2}) {
    SCOPED_TRACE(variant);
    Basis b = lukit::random_basis(77, 60, 0.08, 0.0);
    for (int k = 1; k <= 60; ++k) b.head[k] = k;
    lukit::LoadOptions opt;
    opt.nwluf = variant;
    lukit::load(b, opt);
    xlpmip = -1;
    xlufac();
    ASSERT_EQ(xrtcod, 0);
    ASSERT_GT(xnleta, 0);
    const Dense a = lukit::dense_basis(b.model, b.head);
    Vec rhs(61, 0.0);
    for (int i = 1; i <= 60; ++i) rhs[i] = std::sin(i);
    for (int i = 1; i <= 60; ++i) xbxx[i] = rhs[i];
    xbtrlg();
    EXPECT_LE(lukit::relative_error(copy_of(xx), lukit::DenseSolver(a).solve_transposed(rhs)), 1e-9);
  }
}

TEST(LuSolves, CopiesOutsideTheSolvePaths) {
  const Basis b = make_basis(kRegular, 88, 50);
  lukit::load(b);
  xlufac();
  ASSERT_EQ(xrtcod, 0);
  ASSERT_TRUE(lukit::add_update_eta(5, 3));
  lukit::after_factorization();
  const Reference ref(b.model, false);
  // B x = xbxx in place.
  Vec rhs(51, 0.0);
  for (int i = 1; i <= 50; ++i) rhs[i] = std::cos(i);
  for (int i = 1; i <= 50; ++i) xbxx[i] = rhs[i];
  xftbxi();
  ref.expect(copy_of(xbxx), rhs, false, "xftbxi");
  // The list of xy by a scan.
  for (int i = 1; i <= 50; ++i) xy[i] = (i % 7 == 0) ? 1.0 : (i % 11 == 0 ? 1e-13 : 0.0);
  xyslst();
  EXPECT_EQ(xnfrac, 7);
  for (int u = 1; u <= xnfrac; ++u) EXPECT_EQ(xystck[u] % 7, 0);
  for (int i = 1; i <= 50; ++i) xy[i] = 0.0;
  // xbtrhs that turns the sparse forms off for good.
  xhypth = 0.045;
  ir = 9;
  load_pi3({{ir, 1.0}});
  xbtrh0();
  EXPECT_EQ(xhypth, 0.0);
  ref.expect(copy_of(xpi3), unit(ir), true, "xbtrh0");
  EXPECT_EQ(lukit::check_solve_lists(), "");
  clear_pi3();
}
