// Rows of the simplex tableau: row r of B^-1 [A I] and its scalar against a
// dense reference on small LPs (hand-made and seeded random, at an optimal
// and at a given basis, with rows appended), both passes alike, the solve of
// a given row; and, on hand-made LP states, the choice of the pass, the scale
// conversions, the test of the basic coefficients, the scalar's bounds and
// the logicals of the strong Chvatal-Gomory row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/cuts/rowobj.h"
#include "engine/cuts/rowset.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/rowcopy.h"
#include "engine/lu/lufac.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/mip/nodelp.h"
#include "engine/presolve/lpprep.h"
#include "engine/separators/tabrow.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpsetup.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/cuts/cuts_kit.h"
#include "tests/engine/mip/phase_kit.h"
#include "tests/engine/separators/tabcut_kit.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using lpkit::DenseLp;
using lpkit::kInf;

// ---- the dense reference ----

using tabkit::basis_of;
using tabkit::engine_matrix;
using tabkit::Reference;
using tabkit::reference;
using tabkit::residual;

// The listed work vector as it stands: stack, values, markers.
struct WorkVector {
  std::vector<int> stack;
  std::vector<double> val;
  std::vector<int> mark;
  static WorkVector take() {
    WorkVector w;
    w.stack.assign(xistck + 1, xistck + 1 + xnpi3);
    w.val.assign(xpi3 + 1, xpi3 + 1 + xm);
    w.mark.assign(xiwork + 1, xiwork + 1 + xm);
    return w;
  }
  bool operator==(const WorkVector& o) const { return stack == o.stack && val == o.val && mark == o.mark; }
};

// Within 1e-9 relative to the row's largest entry (and 1e-9 absolute).
testing::AssertionResult row_is(const std::map<int, double>& got, const std::vector<double>& want, double scale) {
  const double tol = 1e-9 * std::max(1.0, scale);
  for (std::size_t j = 1; j < want.size(); ++j) {
    const auto it = got.find(static_cast<int>(j));
    const double g = it == got.end() ? 0.0 : it->second;
    if (std::fabs(g - want[j]) > tol)
      return testing::AssertionFailure() << "variable " << j << ": " << g << " where " << want[j] << " is due";
  }
  for (const auto& [j, v] : got)
    if (j < 1 || j >= static_cast<int>(want.size()))
      return testing::AssertionFailure() << "an entry at variable " << j;
  return testing::AssertionSuccess();
}

class TableauRows : public cutkit::FrameTest {
 protected:
  void TearDown() override {
    if (pair != nullptr) cutpair_free(mgr, pair);
    if (row != nullptr) sprow_free(mgr, row);
    cutkit::FrameTest::TearDown();
  }
  // A pair over the xj variables of the LP as it stands now.
  CutPair* make_pair() {
    if (pair != nullptr) cutpair_free(mgr, pair);
    cutpair_create(mgr, pair, xj);
    return pair;
  }
  // Every basis position: the row from xbtrsp(e_r) and xtbrow against the
  // reference (entries, basic coefficients, the scalar against xgetxb(r), xpi3
  // untouched); both passes give its structural part alike; and xbtrow of
  // 2 e_r - 0.5 e_(r+1) gives that combination of two rows.
  void check_every_row(const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_NE(make_pair(), nullptr);
    const Reference ref = reference();
    for (int r = 1; r <= xm; ++r) {
      SCOPED_TRACE("position " + std::to_string(r) + ", variable " + std::to_string(xh[r]));
      const std::int32_t idx[] = {0, r};
      const double one[] = {0, 1.0};
      xbtrsp(1, idx, one);
      ASSERT_EQ(xrtcod, 0);
      const WorkVector before = WorkVector::take();
      bool unusable = true;
      xtbrow(pair, &unusable);
      EXPECT_TRUE(before == WorkVector::take()) << "xpi3 changed";
      std::vector<double> want(xj + 1, 0.0);
      for (int j = 1; j <= xj; ++j) want[j] = ref.at(r, j);
      const std::map<int, double> got = cutkit::entries(pair->cut->row);
      EXPECT_TRUE(row_is(got, want, ref.maxabs(r)));
      // An exact row: 1 at its own basic variable, 0 at the others.
      EXPECT_FALSE(unusable);
      for (int k = 1; k <= xm; ++k) {
        const auto it = got.find(xh[k]);
        const double v = it == got.end() ? 0.0 : it->second;
        EXPECT_NEAR(v, k == r ? 1.0 : 0.0, 1e-9) << "basic variable " << xh[k];
      }
      const double xb = xgetxb(r);
      EXPECT_NEAR(pair->scalar, xb, 1e-9 * (1.0 + std::fabs(xb)));
      EXPECT_EQ(pair->cut->rhs, 0.0);
      EXPECT_EQ(pair->cut->lhs, 0.0);
      EXPECT_EQ(pair->cut->id, -1);
      // The two passes on the same work vector.
      cutrow_clear(pair->cut);
      xtbspr(pair->cut);
      const std::map<int, double> by_rows = cutkit::entries(pair->cut->row);
      cutrow_clear(pair->cut);
      xtbcol(pair->cut);
      std::map<int, double> by_columns = cutkit::entries(pair->cut->row);
      std::vector<double> rows_dense(xj + 1, 0.0);
      for (const auto& [j, v] : by_rows) rows_dense[j] = v;
      EXPECT_TRUE(row_is(by_columns, rows_dense, ref.maxabs(r))) << "column pass against row pass";
    }
    // A combination of two unit rows.
    if (xm >= 2) {
      if (row == nullptr) sprow_create(mgr, row, xm);
      ASSERT_NE(row, nullptr);
      cutkit::load(row, {{1, 2.0}, {2, -0.5}});
      xbtrow(row);
      ASSERT_EQ(xrtcod, 0);
      xtbrow(pair);
      std::vector<double> want(xj + 1, 0.0);
      double scale = 0.0;
      for (int j = 1; j <= xj; ++j) {
        want[j] = 2.0 * ref.at(1, j) - 0.5 * ref.at(2, j);
        scale = std::max(scale, std::fabs(want[j]));
      }
      EXPECT_TRUE(row_is(cutkit::entries(pair->cut->row), want, scale)) << "xbtrow of 2 e_1 - 0.5 e_2";
      const double xb = 2.0 * xgetxb(1) - 0.5 * xgetxb(2);
      EXPECT_NEAR(pair->scalar, xb, 1e-9 * (1.0 + std::fabs(xb)));
    }
  }
  CutPair* pair = nullptr;
  SparseRow* row = nullptr;
};

// Boxed, integer, free and fixed columns; a <=-row, a range, an equation and
// a >=-row. x4 is free and fixed by the equation; x5 is fixed.
DenseLp hand_lp() {
  DenseLp lp(4, 5);
  lp.row(1, -kInf, 6.5, {1, 1, 1, 0, 0});
  lp.row(2, 2, 5, {1, -1, 0, 1, 0});
  lp.row(3, 3, 3, {0, 1, 2, -1, 1});
  lp.row(4, 1, kInf, {1, 0, 0, 0, 3});
  lp.c = {0, -1, -2, 1, 0, 0.5};
  lp.lb = {0, 0, 0, -1, -kInf, 0.5};
  lp.ub = {0, 4, 3, 2, kInf, 0.5};
  lp.type = {0, 1, 1, 0, 0, 0};
  return lp;
}

// A seeded random LP that is feasible (a point x0 inside every bound meets
// every row) and bounded (a free column has no cost and lies in an equation
// with boxed columns only): m rows, n columns of every kind.
DenseLp random_lp(std::mt19937& gen, int m, int n) {
  std::uniform_int_distribution<int> coef(-4, 4), lo(-3, 0), width(0, 5), kind(0, 9), pct(0, 99);
  DenseLp lp(m, n);
  std::vector<double> x0(n + 1, 0.0);
  std::vector<bool> is_free(n + 1, false);
  int frees = 0;
  for (int j = 1; j <= n; ++j) {
    const int k = kind(gen);
    if (k == 0 && frees < m / 2) {
      is_free[j] = true;
      ++frees;
      lp.lb[j] = -kInf;
      lp.ub[j] = kInf;
      x0[j] = coef(gen) * 0.5;
      continue;
    }
    lp.lb[j] = lo(gen);
    lp.ub[j] = k == 1 ? lp.lb[j] : lp.lb[j] + width(gen);  // k 1: fixed
    if (k >= 5) lp.type[j] = 1;
    x0[j] = lp.lb[j] + std::floor((lp.ub[j] - lp.lb[j]) / 2.0);
    lp.c[j] = coef(gen);
  }
  lp.type[n] = 1;  // at least one integer column
  if (is_free[n]) {
    is_free[n] = false;
    --frees;
    lp.lb[n] = 0;
    lp.ub[n] = 3;
    x0[n] = 1;
  }
  int free_row = 0;
  for (int i = 1; i <= m; ++i) {
    std::vector<double> a(n, 0.0);
    for (int j = 1; j <= n; ++j)
      if (!is_free[j] && pct(gen) < 60) a[j - 1] = coef(gen) + (pct(gen) < 20 ? 0.25 : 0.0);
    // Each free column gets an equation of its own with boxed columns.
    bool equation = false;
    while (free_row < n && !is_free[free_row + 1]) ++free_row;
    if (free_row < n && is_free[free_row + 1]) {
      a[free_row] = 1.0 + std::abs(coef(gen));
      ++free_row;
      equation = true;
    }
    double v = 0.0;
    for (int j = 1; j <= n; ++j) v += a[j - 1] * x0[j];
    const int t = equation ? 2 : pct(gen) % 4;
    if (t == 0) lp.row(i, -kInf, v + width(gen), a);
    if (t == 1) lp.row(i, v - width(gen), kInf, a);
    if (t == 2) lp.row(i, v, v, a);
    if (t == 3) lp.row(i, v - 1.5, v + 2.0, a);
  }
  return lp;
}

// A random basis of the LP in hand (variables in the LP, a well-conditioned
// B), nonbasic variables at a random side, a free nonbasic column off 0;
// refactorized with its basic values. Whether one was found.
bool given_basis(std::mt19937& gen) {
  const lpkit::Dense a = engine_matrix();
  std::vector<int> vars;
  for (int j = 1; j <= xj; ++j)
    if (!(xkey[j] & kKeyOutOfLp)) vars.push_back(j);
  if (static_cast<int>(vars.size()) < xm) return false;
  for (int attempt = 0; attempt < 200; ++attempt) {
    std::shuffle(vars.begin(), vars.end(), gen);
    // Keep a free column out of the basis when there is one.
    std::stable_partition(vars.begin(), vars.end(), [](int j) { return !(xkey[j] & kKeyFree); });
    std::vector<int> head(xm + 1, 0);
    for (int k = 1; k <= xm; ++k) head[k] = vars[k - 1];
    const lpkit::Dense b = basis_of(a, head);
    const lpkit::Dense binv = lpkit::inverse(b);
    double big = 0.0;
    for (int i = 1; i <= xm; ++i)
      for (int k = 1; k <= xm; ++k) big = std::max(big, std::fabs(binv[i][k]));
    if (!(residual(b, binv) < 1e-10) || big > 1e3) continue;
    for (int j = 1; j <= xj; ++j) {
      xkey[j] &= ~(kKeyBasic | kKeyAtUpper);
      if (gen() % 2 == 0) xkey[j] |= kKeyAtUpper;
    }
    for (int k = 1; k <= xm; ++k) {
      xh[k] = head[k];
      xkey[head[k]] |= kKeyBasic;
    }
    xsetxx();
    if (xrtcod != 0) return false;
    for (int j = 1; j <= xj; ++j)
      if ((xkey[j] & kKeyFree) && !(xkey[j] & kKeyBasic)) xx[j] = 1.5;
    xlufdm = 1;
    if (!(xrmsup() & 1)) return false;
    return xnsgcl == 0;
  }
  return false;
}

// The root LP of `lp` as the cut driver works on it: refactorized (the
// factors the solve left may be those of the scaled model; the basic
// variables hold 0 in xx while the basic values are computed) with its
// basic values in xx. 0, or what failed.
int refactorized() {
  for (int i = 1; i <= xm; ++i) xx[xh[i]] = 0.0;
  xlufdm = 1;
  if (!(xrmsup() & 1)) return xrtcod;
  xscatb();
  return 0;
}

int root(const DenseLp& lp) {
  const int rc = cutkit::root_lp(lp);
  return rc != 0 ? rc : refactorized();
}

bool has_free_nonbasic() {
  for (int j = 1; j <= xn; ++j)
    if ((xkey[j] & kKeyFree) && !(xkey[j] & kKeyBasic)) return true;
  return false;
}

TEST_F(TableauRows, HandMadeLpAtItsOptimumAndAtAGivenBasis) {
  ASSERT_EQ(root(hand_lp()), 0);
  check_every_row("optimal basis");
  // The free column x4 nonbasic at 1.5: its value, not a bound, enters the
  // scalar (a bound of -1e20 would carry the scalar to about 1e20).
  std::mt19937 gen(7);
  ASSERT_TRUE(given_basis(gen));
  ASSERT_TRUE(has_free_nonbasic());
  check_every_row("given basis");
}

TEST_F(TableauRows, MixedMipAtItsRootLp) {
  ASSERT_EQ(root(phasekit::mixed_mip()), 0);
  check_every_row("optimal basis");
}

TEST_F(TableauRows, SeededRandomLps) {
  int optimal = 0, given = 0, free_nonbasic = 0;
  for (int seed = 1; seed <= 40; ++seed) {
    std::mt19937 gen(seed);
    const int m = 3 + seed % 5, n = 3 + (seed * 7) % 6;
    const DenseLp lp = random_lp(gen, m, n);
    if (root(lp) != 0) continue;
    ++optimal;
    check_every_row("seed " + std::to_string(seed) + " optimal");
    if (!given_basis(gen)) continue;
    ++given;
    if (has_free_nonbasic()) ++free_nonbasic;
    check_every_row("seed " + std::to_string(seed) + " given basis");
    if (HasFatalFailure()) return;
  }
  EXPECT_GE(optimal, 30);
  EXPECT_GE(given, 20);
  EXPECT_GE(free_nonbasic, 3);
}

// Rows appended by the row append of the integer side (as the cut pool adds
// its cuts), then the LP re-solved: the new logicals are basic variables too.
TEST_F(TableauRows, RowsAppendedToTheModel) {
  int checked = 0;
  for (int seed = 1; seed <= 12; ++seed) {
    std::mt19937 gen(100 + seed);
    const DenseLp lp = seed == 1 ? hand_lp() : random_lp(gen, 4, 5);
    if (root(lp) != 0) continue;
    if (xscflg > 0) continue;  // the staged rows are in unscaled terms
    const int m0 = xm;
    xnzstg = 0;
    for (int r = 1; r <= 2; ++r) {
      double act = 0.0;
      for (int j = 1; j <= xn; ++j) {
        const double c = static_cast<double>(static_cast<int>(gen() % 5) - 2);
        if (c == 0.0) continue;
        ++xnzstg;
        xrowi[xnzstg] = r;
        xcoli[xnzstg] = j;
        xluval[xnzstg] = c;
        act += c * xx[j];
      }
      xy1[r] = -xinf;
      xy2[r] = r == 1 ? act - 0.25 : act + 1.0;  // the first cuts the point off
    }
    xaprow();
    ASSERT_EQ(xrtcod, 0);
    if (xm != m0 + 2) continue;
    xcrimr();
    xslvlp(xmbase);
    if (lpsta != 0 || (xrtcod != 0 && xrtcod != 8 && xrtcod != 9)) continue;
    if (xscflg > 0 || refactorized() != 0) continue;
    ++checked;
    check_every_row("seed " + std::to_string(seed) + " with 2 rows appended");
    if (HasFatalFailure()) return;
  }
  EXPECT_GE(checked, 4);
}

// ---- hand-made LP states ----

// n structural columns and m rows, every variable continuous on [0, 1e20)
// at 0 and nonbasic at its lower bound, no matrix entry, unscaled; the
// engine's address variables point at the state while it lives (it starts
// and ends with a fresh engine). Entries go into both copies of the matrix
// with build().
class Hand {
 public:
  Hand(int n, int m) {
    lpkit::start();
    const std::size_t j = static_cast<std::size_t>(n + m) + 1;
    key.assign(j, 0);
    lb.assign(j, 0.0);
    ub.assign(j, 1e20);
    x.assign(j, 0.0);
    scal.assign(j, 1.0);
    stat.assign(static_cast<std::size_t>(n) + 1, 0);
    mrhs.assign(static_cast<std::size_t>(m) + 1, 0.0);
    pi3.assign(static_cast<std::size_t>(m) + 1, 0.0);
    stack.assign(static_cast<std::size_t>(m) + 1, 0);
    marks.assign(static_cast<std::size_t>(m) + 1, 0);
    cols.assign(static_cast<std::size_t>(n) + 1, {});
    xn = n;
    xm = m;
    xj = n + m;
    xscflg = 0;
    xnpi3 = 0;
    xkey = key.data();
    xlb = lb.data();
    xub = ub.data();
    xx = x.data();
    xdscal = scal.data();
    xstat = stat.data();
    xmrhs = mrhs.data();
    xpi3 = pi3.data();
    xistck = stack.data();
    xiwork = marks.data();
    build();
  }
  ~Hand() { lpkit::start(); }
  Hand(const Hand&) = delete;
  Hand& operator=(const Hand&) = delete;
  void entry(int i, int j, double a) { cols[j].push_back({i, a}); }
  // Both copies from the entries: the columns in order, the rows in order.
  void build() {
    const int n = xn, m = xm;
    jcp.assign(static_cast<std::size_t>(n) + 2, 1);
    nenta.assign(static_cast<std::size_t>(n) + 1, 0);
    ia.assign(1, 0);
    a.assign(1, 0.0);
    std::vector<std::vector<std::pair<int, double>>> rows(static_cast<std::size_t>(m) + 1);
    for (int j = 1; j <= n; ++j) {
      jcp[j] = static_cast<int>(ia.size());
      nenta[j] = static_cast<int>(cols[j].size());
      for (const auto& [i, v] : cols[j]) {
        ia.push_back(i);
        a.push_back(v);
        rows[i].push_back({j, v});
      }
    }
    jcp[n + 1] = static_cast<int>(ia.size());
    irp.assign(static_cast<std::size_t>(m) + 2, 1);
    rentr.assign(static_cast<std::size_t>(m) + 1, 0);
    ja.assign(1, 0);
    ar.assign(1, 0.0);
    for (int i = 1; i <= m; ++i) {
      irp[i] = static_cast<int>(ja.size());
      rentr[i] = static_cast<int>(rows[i].size());
      for (const auto& [j, v] : rows[i]) {
        ja.push_back(j);
        ar.push_back(v);
      }
    }
    irp[m + 1] = static_cast<int>(ja.size());
    xjcp = jcp.data();
    xnenta = nenta.data();
    xia = ia.data();
    xa = a.data();
    xirp = irp.data();
    xrentr = rentr.data();
    xja = ja.data();
    xar = ar.data();
  }
  // Lists row i in xpi3 with value v (marked when v is not 0).
  void list(int i, double v) {
    xistck[++xnpi3] = i;
    xpi3[i] = v;
    xiwork[i] = v != 0.0 ? 1 : 0;
  }
  std::vector<std::int32_t> key, stat, stack, marks, jcp, nenta, ia, irp, rentr, ja;
  std::vector<double> lb, ub, x, scal, mrhs, pi3, a, ar;
  std::vector<std::vector<std::pair<int, double>>> cols;
};

TEST(RowDensity, SharesByModelSize) {
  struct Case {
    int n, m;
    double d;
  } cases[] = {
      {100000, 1000, 0.3},    // at most 125000 columns
      {125000, 100, 0.3},     // 8 xn = 10^6
      {125001, 1000, 0.1},    // xn > 10 xm
      {200000, 10000, 0.1},   // xn > 10 xm
      {200000, 20000, 0.15},  // xn = 10 xm
      {200000, 40000, 0.15},  // xn > 4 xm
      {200000, 80000, 0.2},   // 2 xm < xn <= 4 xm
      {200000, 100000, 0.3},  // xn <= 2 xm
  };
  for (const Case& c : cases) {
    xn = c.n;
    xm = c.m;
    EXPECT_EQ(simplex::row_density(), c.d) << c.n << " columns, " << c.m << " rows";
  }
  lpkit::start();
}

class HandRows : public TableauRows {};

// The row pass sees only the row-wise copy, the column pass only the column
// file: with column 1's entry (row 1, 2.0) in the column file alone, the
// entry shows which pass formed the row.
TEST_F(HandRows, ThePassFollowsTheListedCount) {
  struct Case {
    int n, m, listed;
    bool rowsonly, by_columns;
  } cases[] = {
      {100000, 1000, 400, false, true},  {100000, 1000, 301, false, true},  {100000, 1000, 300, false, false},
      {100000, 1000, 250, false, false}, {100000, 1000, 400, true, false},  {200000, 10000, 1001, false, true},
      {200000, 10000, 1000, false, false}, {200000, 80000, 16001, false, true}, {200000, 80000, 16000, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " columns, " + std::to_string(c.m) + " rows, " + std::to_string(c.listed) +
                 " listed" + (c.rowsonly ? ", rows only" : ""));
    Hand h(c.n, c.m);
    h.entry(1, 1, 2.0);
    h.build();
    h.rentr[1] = 0;  // out of the row-wise copy
    for (int i = 1; i <= c.listed; ++i) h.list(i, 1.0);
    ASSERT_NE(make_pair(), nullptr);
    TabRowOpts opt;
    opt.rowsonly = c.rowsonly;
    xtbrow(pair, nullptr, opt);
    EXPECT_EQ(cutpair_get(pair, 1) == 2.0 && cutpair_marked(pair, 1), c.by_columns);
    EXPECT_EQ(cutpair_nnz(pair), c.listed + (c.by_columns ? 1 : 0));
    cutpair_free(mgr, pair);
  }
}

// Zeroed rows count for the choice, not for the values: a listed row of value
// 0 (marker cleared) adds to the count and to neither pass.
TEST_F(HandRows, ZeroedRowsCountButAddNothing) {
  Hand h(2, 3);
  h.entry(1, 1, 1.0);
  h.entry(2, 1, 5.0);
  h.entry(3, 2, 7.0);
  h.build();
  h.list(1, 0.5);
  h.list(2, 0.0);  // zeroed
  h.list(3, 0.0);  // zeroed
  ASSERT_NE(make_pair(), nullptr);
  for (bool rowsonly : {false, true}) {
    TabRowOpts opt;
    opt.rowsonly = rowsonly;  // 3 listed > 0.3 * 3: the column pass unless forced
    xtbrow(pair, nullptr, opt);
    EXPECT_EQ(cutkit::entries(pair->cut->row), (std::map<int, double>{{1, 0.5}, {3, 0.5}})) << rowsonly;
  }
}

// A column removed by LP preprocessing keeps its count of entries over an
// empty range of the column file; the column pass must not read the next
// column's entries for it.
TEST_F(HandRows, ColumnPassSkipsRemovedColumns) {
  Hand h(2, 1);
  h.entry(1, 2, 3.0);
  h.build();
  h.stat[1] = -3;
  h.nenta[1] = 1;  // over the empty range xjcp(1) .. xjcp(2) - 1
  h.list(1, 1.0);
  ASSERT_NE(make_pair(), nullptr);
  xtbrow(pair);  // 1 listed > 0.3: the column pass
  EXPECT_EQ(cutkit::entries(pair->cut->row), (std::map<int, double>{{2, 3.0}, {3, 1.0}}));
}

// a' = r_i / s_j * a (scale 1) or a / r_i * s_j (scale 2) with r_1 = 4,
// s_1 = 2, a = 3; the row pass takes the row options, the column pass the
// column options.
TEST_F(HandRows, ScaleConversions) {
  Hand h(1, 1);
  h.entry(1, 1, 3.0);
  h.build();
  h.scal[1] = 2.0;
  h.scal[2] = 4.0;
  h.list(1, 1.0);
  struct Case {
    TabRowOpts opt;
    double y;
  } cases[] = {
      {{true, false, false, false, false}, 3.0}, {{true, true, false, false, false}, 6.0},
      {{true, false, true, false, false}, 1.5},  {{true, true, true, false, false}, 6.0},
      {{true, false, false, true, true}, 3.0},   {{false, false, false, false, false}, 3.0},
      {{false, false, false, true, false}, 6.0}, {{false, false, false, false, true}, 1.5},
      {{false, true, true, false, false}, 3.0},
  };
  ASSERT_NE(make_pair(), nullptr);
  for (const Case& c : cases) {
    xtbrow(pair, nullptr, c.opt);
    EXPECT_EQ(cutpair_get(pair, 1), c.y) << c.opt.rowsonly << c.opt.rscal1 << c.opt.rscal2 << c.opt.cscal1
                                         << c.opt.cscal2;
  }
}

// The basic coefficients: within 1e-9 of an integer, or the row is unusable.
TEST_F(HandRows, BasicCoefficientsMustBeIntegral) {
  struct Case {
    double v;
    bool unusable;
  } cases[] = {{1.0, false}, {1.0000000005, false}, {-2.0000000009, false}, {0.9999, true}, {0.003, true},
               {1.000000002, true}};
  for (const Case& c : cases) {
    Hand h(1, 2);
    ASSERT_NE(make_pair(), nullptr);
    h.key[2] |= kKeyBasic;  // the logical of row 1
    h.list(1, c.v);
    h.list(2, 0.25);        // a nonbasic logical: any value
    bool unusable = !c.unusable;
    xtbrow(pair, &unusable);
    EXPECT_EQ(unusable, c.unusable) << c.v;
    EXPECT_EQ(pair->scalar, 0.0) << c.v;  // nonbasic at 0
  }
  // An empty row: nothing, usable, scalar 0.
  Hand h(1, 1);
  ASSERT_NE(make_pair(), nullptr);
  bool unusable = true;
  xtbrow(pair, &unusable);
  EXPECT_FALSE(unusable);
  EXPECT_EQ(cutpair_nnz(pair), 0);
  EXPECT_EQ(pair->scalar, 0.0);
}

// The scalar takes the bound each nonbasic variable sits at, or its value
// without a finite bound on that side: column 1 with coefficient 0.5.
TEST_F(HandRows, TheScalarTakesTheBoundOrTheValue) {
  struct Case {
    const char* what;
    double lb, ub, x;
    bool at_upper;
    double scalar;
  } cases[] = {
      {"at its upper bound 4", 0, 4, 4, true, -2.0},
      {"at its lower bound 0", 0, 4, 0, false, 0.0},
      {"at its lower bound -3", -3, 4, -3, false, 1.5},
      {"free at 0", -kInf, kInf, 0, false, 0.0},
      {"free at 2.5", -kInf, kInf, 2.5, false, -1.25},
      {"marked at upper, upper bound infinite, at 3", 1, kInf, 3, true, -1.5},
      {"at lower, lower bound infinite, at -6", -kInf, 5, -6, false, 3.0},
  };
  for (const Case& c : cases) {
    Hand h(1, 1);
    ASSERT_NE(make_pair(), nullptr);
    h.entry(1, 1, 0.5);
    h.build();
    h.key[2] |= kKeyBasic;  // the row's logical, coefficient 1
    h.lb[1] = c.lb;
    h.ub[1] = c.ub;
    h.x[1] = c.x;
    if (c.at_upper) h.key[1] |= kKeyAtUpper;
    h.list(1, 1.0);
    bool unusable = true;
    xtbrow(pair, &unusable);
    EXPECT_FALSE(unusable) << c.what;
    EXPECT_EQ(pair->scalar, c.scalar) << c.what;
  }
}

// The strong CG row: a continuous logical that may not move the way its
// multiplier asks leaves the work vector (value 0, marker 0, still listed);
// an integral logical always stays.
TEST_F(HandRows, StrongCgRowTakesOutLogicals) {
  struct Case {
    double p, lb, ub;
    bool integer, kept;
  } cases[] = {
      {0.7, -kInf, kInf, false, false}, {0.7, 0, kInf, false, true},   {0.7, -kInf, kInf, true, true},
      {-0.7, -kInf, kInf, false, false}, {-0.7, -kInf, 5, false, true}, {-0.7, 0, kInf, false, false},
      {0.7, -kInf, 2, false, false},     {0.0, 0, 5, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.p) + " on [" + std::to_string(c.lb) + ", " + std::to_string(c.ub) + "]" +
                 (c.integer ? " integer" : ""));
    Hand h(1, 2);
    ASSERT_NE(make_pair(), nullptr);
    h.entry(1, 1, 1.0);
    h.entry(2, 1, 1.0);
    h.build();
    h.lb[2] = c.lb;
    h.ub[2] = c.ub;
    if (c.integer) h.key[2] |= kKeyInteger;
    h.list(1, c.p);
    h.list(2, 0.2);  // the logical of row 2 on [0, inf) stays
    pair->scalar = 9.0;
    xtbscg(pair);
    EXPECT_EQ(pair->scalar, 0.0);
    EXPECT_EQ(xnpi3, 2);
    const double kept = c.kept ? c.p : 0.0;
    EXPECT_EQ(xpi3[1], kept);
    EXPECT_EQ(xiwork[1], kept != 0.0 ? 1 : 0);
    // Column 1 over both rows: only the rows that stay.
    std::map<int, double> want{{1, kept + 0.2}, {3, 0.2}};
    if (kept != 0.0) want[2] = kept;
    EXPECT_EQ(cutkit::entries(pair->cut->row), want);
  }
}

// The solve of a given row, over a slack basis (B = I up to the order of
// the positions): 5.0 stays, 3e-9 lies below 1e-9 * 5.0 and is zeroed but
// stays listed.
TEST_F(TableauRows, GivenRowSolveDropsTinyEntries) {
  DenseLp lp(3, 2);
  lp.row(1, -kInf, 4, {1, 1});
  lp.row(2, -kInf, 6, {1, 2});
  lp.row(3, -kInf, 9, {3, 1});
  ASSERT_EQ(lpkit::prepare(lp), 0);
  xnwluf = xnwluu = 0;
  xlufac();
  ASSERT_EQ(xrtcod, 0) << xertyp;
  sprow_create(mgr, row, xm);
  ASSERT_NE(row, nullptr);
  cutkit::load(row, {{1, 5.0}, {2, 3e-9}});
  xbtrow(row);
  ASSERT_EQ(xrtcod, 0);
  const int r1 = xh[1] - xn, r2 = xh[2] - xn;  // the rows of the positions' logicals
  EXPECT_EQ(xpi3[r1], 5.0);
  EXPECT_EQ(xiwork[r1], 1);
  EXPECT_EQ(xpi3[r2], 0.0);
  EXPECT_EQ(xiwork[r2], 0);
  EXPECT_EQ(xnpi3, 2);
  // A second call clears what the first left.
  cutkit::load(row, {{3, -2.0}});
  xbtrow(row);
  const int r3 = xh[3] - xn;
  EXPECT_EQ(xnpi3, 1);
  EXPECT_EQ(xpi3[r3], -2.0);
  EXPECT_EQ(xpi3[r1], 0.0);
  EXPECT_EQ(xiwork[r1], 0);
}

}  // namespace
