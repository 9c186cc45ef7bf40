// The linear-equation-system solver: solves against a dense reference over
// forms, scalings and check levels; singular and ill-formed input with its
// messages; scaling; the lgs memory and its release; the set-up from caller
// arrays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/messages.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/lesolve.h"
#include "engine/lu/lufac.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lumem.h"
#include "engine/lu/lusolve.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/alloc.h"
#include "platform/runtime/units.h"
#include "tests/engine/lu/lu_kit.h"
#include "tests/support/test_support.h"

using namespace orbe;

namespace {

using Vec = std::vector<double>;

struct Entry {
  int row, col;
  double val;
};

// A square matrix of order n as a list of entries (in input order).
struct Sparse {
  int n = 0;
  std::vector<Entry> e;
};

// The arrays of one input form (1-based; entry 0 unused), as xptmtx reads them.
struct Input {
  int form = 0;
  int n = 0;
  int nz = 0;
  std::vector<std::int32_t> irow, jcol;
  Vec val;
};

// The matrix in form 0 (entries as listed), 1 (row-wise) or 2 (column-wise);
// the start arrays get n + 1 entries.
Input input_of(const Sparse& a, int form) {
  Input in;
  in.form = form;
  in.n = a.n;
  in.nz = static_cast<int>(a.e.size());
  std::vector<Entry> e = a.e;
  if (form == 1) std::stable_sort(e.begin(), e.end(), [](const Entry& x, const Entry& y) { return x.row < y.row; });
  if (form == 2) std::stable_sort(e.begin(), e.end(), [](const Entry& x, const Entry& y) { return x.col < y.col; });
  const std::size_t len = std::max<std::size_t>(e.size(), static_cast<std::size_t>(a.n) + 1) + 1;
  in.irow.assign(len, 0);
  in.jcol.assign(len, 0);
  in.val.assign(e.size() + 1, 0.0);
  std::vector<std::int32_t> starts(static_cast<std::size_t>(a.n) + 2, 0);
  for (std::size_t k = 0; k < e.size(); ++k) {
    const int p = static_cast<int>(k) + 1;
    in.val[p] = e[k].val;
    if (form == 0) {
      in.irow[p] = e[k].row;
      in.jcol[p] = e[k].col;
    } else if (form == 1) {
      in.jcol[p] = e[k].col;
      ++starts[e[k].row];
    } else {
      in.irow[p] = e[k].row;
      ++starts[e[k].col];
    }
  }
  if (form != 0) {
    std::vector<std::int32_t>& ptr = form == 1 ? in.irow : in.jcol;
    int run = 1;
    for (int i = 1; i <= a.n; ++i) {
      ptr[i] = run;
      run += starts[i];
    }
    ptr[a.n + 1] = run;
  }
  return in;
}

lukit::Dense dense_of(const Sparse& a) {
  lukit::Dense d(a.n + 1, Vec(a.n + 1, 0.0));
  for (const Entry& x : a.e) d[x.row][x.col] += x.val;
  return d;
}

// A regular random matrix: every column has a dominant entry in a row of a
// random permutation and per - 1 further entries, values 0.5..1.5 in
// magnitude; rows and columns then multiplied by factors 10^u, u uniform in
// [-spread, spread]. The entries come in random order.
Sparse random_matrix(std::uint32_t seed, int n, int per, double spread) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> mag(0.5, 1.5), ex(-spread, spread);
  std::vector<int> perm(n + 1);
  for (int i = 0; i <= n; ++i) perm[i] = i;
  std::shuffle(perm.begin() + 1, perm.end(), g);
  Vec dr(n + 1), dc(n + 1);
  for (int i = 1; i <= n; ++i) {
    dr[i] = std::pow(10.0, ex(g));
    dc[i] = std::pow(10.0, ex(g));
  }
  Sparse a;
  a.n = n;
  for (int j = 1; j <= n; ++j) {
    std::vector<int> rows{perm[j]};
    for (int t = 1; t < per && static_cast<int>(rows.size()) < n; ++t) {
      const int r = 1 + static_cast<int>(g() % static_cast<unsigned>(n));
      if (std::find(rows.begin(), rows.end(), r) == rows.end()) rows.push_back(r);
    }
    for (std::size_t t = 0; t < rows.size(); ++t) {
      const double v = mag(g) * (t == 0 ? per + 1.0 : 1.0) * ((g() & 1) ? 1.0 : -1.0);
      a.e.push_back({rows[t], j, v * dr[rows[t]] * dc[j]});
    }
  }
  std::shuffle(a.e.begin(), a.e.end(), g);
  return a;
}

// Engine start for every test, standard output captured.
class LeSolve : public ::testing::Test {
 protected:
  void SetUp() override {
    orbe_test::fresh_engine();
    xoutlv = 0;
    out_.clear();
    rt::capture_stdout([this](std::string_view l) { out_.emplace_back(l); });
  }
  void TearDown() override { orbe_test::fresh_engine(); }

  // Matrix input of `in` (its arrays are the caller's, as xptmtx sees them).
  void load(Input& in) { xptmtx(in.form, in.n, in.nz, in.irow.data(), in.jcol.data(), in.val.data()); }
  // The classic factorization in lgs mode.
  static void factorize() {
    xnwluf = 0;
    xlufac();
  }
  // Input and factorization; both must succeed.
  void prepare(Input& in) {
    load(in);
    ASSERT_EQ(xrtcod, 0) << xertyp;
    factorize();
    ASSERT_EQ(xrtcod, 0) << xertyp;
  }
  // Lines of standard output that contain `text`.
  int lines_with(const std::string& text) const {
    return static_cast<int>(std::count_if(out_.begin(), out_.end(),
                                          [&](const std::string& l) { return l.find(text) != std::string::npos; }));
  }
  static std::vector<std::string> log_lines() {
    rt::flush(xoutun);
    std::vector<std::string> lines;
    std::string text = orbe_test::read_file(orbe_test::work_dir() / "orbe.log"), cur;
    for (char ch : text) {
      if (ch == '\n') {
        lines.push_back(cur);
        cur.clear();
      } else {
        cur += ch;
      }
    }
    return lines;
  }

  std::vector<std::string> out_;
};

// Largest |r_i (b - A x)_i| and largest |(A' y - c)_j| / s_j with the factors
// the input left in xdscal.
double scaled_residual(const Sparse& a, const Vec& x, const Vec& b) {
  Vec r(b);
  for (const Entry& e : a.e) r[e.row] -= e.val * x[e.col];
  double m = 0.0;
  for (int i = 1; i <= a.n; ++i) m = std::max(m, std::fabs(r[i] * xdscal[a.n + i]));
  return m;
}
double scaled_residual_t(const Sparse& a, const Vec& y, const Vec& c) {
  Vec w(a.n + 1, 0.0);
  for (const Entry& e : a.e) w[e.col] += e.val * y[e.row];
  double m = 0.0;
  for (int j = 1; j <= a.n; ++j) m = std::max(m, std::fabs(w[j] - c[j]) / xdscal[j]);
  return m;
}

// A bound of the rounding in either residual: 16 eps times the largest
// scaled sum of magnitudes that enters one component.
double residual_rounding(const Sparse& a, const Vec& x, const Vec& b, bool transposed) {
  Vec sum(a.n + 1, 0.0);
  for (int i = 1; i <= a.n; ++i) sum[i] = std::fabs(b[i]);
  for (const Entry& e : a.e) {
    if (transposed) {
      sum[e.col] += std::fabs(e.val * x[e.row]);
    } else {
      sum[e.row] += std::fabs(e.val * x[e.col]);
    }
  }
  double m = 0.0;
  for (int k = 1; k <= a.n; ++k) m = std::max(m, sum[k] * (transposed ? 1.0 / xdscal[k] : xdscal[a.n + k]));
  return 16 * std::numeric_limits<double>::epsilon() * m;
}

// ---- solves ----

TEST_F(LeSolve, DiagonalExampleWithAndWithoutScaling) {
  for (int scale : {0, 1, 2}) {
    SCOPED_TRACE(scale);
    SetUp();
    xscale = scale;
    Sparse a{2, {{1, 1, 4.0}, {2, 2, 2.0}}};
    Input in = input_of(a, 0);
    prepare(in);
    int n = 2;
    double rnorm = -1.0;
    Vec b{0, 8, 2}, x(3, 0.0), c{0, 4, 4}, y(3, 0.0);
    xlgsol(n, b.data(), x.data(), rnorm);
    EXPECT_NEAR(x[1], 2.0, 1e-15);
    EXPECT_NEAR(x[2], 1.0, 1e-15);
    EXPECT_EQ(rnorm, 0.0);
    xlgsolt(n, c.data(), y.data(), rnorm);
    EXPECT_NEAR(y[1], 1.0, 1e-15);
    EXPECT_NEAR(y[2], 2.0, 1e-15);
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(lines_with("- iterative refinement"), 1);
    EXPECT_EQ(xh[1], 1);
    EXPECT_EQ(xh[2], 2);
    TearDown();
  }
}

// One row of the table: the matrix; every form, scaling and check level runs on it.
struct Case {
  std::uint32_t seed;
  int n, per;
  double spread;
};

TEST_F(LeSolve, SolvesAgreeWithADenseReference) {
  const Case cases[] = {
      {1, 1, 1, 0.0},  {2, 2, 2, 0.0},  {3, 5, 3, 3.0},   {4, 17, 2, 3.0},  {5, 40, 3, 3.0},
      {6, 60, 5, 1.0}, {7, 90, 1, 3.0}, {8, 150, 3, 3.0}, {9, 100, 5, 0.0}, {10, 300, 3, 3.0},
      {11, 300, 2, 1.0},
  };
  for (const Case& k : cases) {
    const Sparse a = random_matrix(k.seed, k.n, k.per, k.spread);
    const lukit::Dense d = dense_of(a);
    const lukit::DenseSolver ref(d);
    Vec b(k.n + 1, 0.0), c(k.n + 1, 0.0);
    std::mt19937 g(k.seed + 100);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int i = 1; i <= k.n; ++i) {
      b[i] = u(g);
      c[i] = u(g);
    }
    const Vec xr = ref.solve(b), yr = ref.solve_transposed(c);
    for (int scale : {0, 1, 2}) {
      Vec first_x;
      for (int form : {0, 1, 2}) {
        for (int chk : {0, 1, 2}) {
          SCOPED_TRACE(::testing::Message() << "seed " << k.seed << " n " << k.n << " scale " << scale << " form "
                                            << form << " chksw " << chk);
          SetUp();
          xscale = scale;
          xchksw = chk;
          Input in = input_of(a, form);
          prepare(in);
          int n = k.n;
          double rx = -1.0, ry = -1.0;
          Vec x(k.n + 1, 0.0), y(k.n + 1, 0.0);
          xlgsol(n, b.data(), x.data(), rx);
          xlgsolt(n, c.data(), y.data(), ry);
          ASSERT_EQ(xrtcod, 0);
          EXPECT_LE(lukit::relative_error(x, xr), 1e-9);
          EXPECT_LE(lukit::relative_error(y, yr), 1e-9);
          EXPECT_LE(lukit::backward_error(d, x, b), 1e-12);
          EXPECT_LE(lukit::backward_error(d, y, c, true), 1e-12);
          if (first_x.empty()) first_x = x;
          EXPECT_LE(lukit::relative_error(x, first_x), 1e-12);
          if (chk >= 2) {
            // The residual norms of the scaled systems, as the test computes
            // them, up to the rounding of the sums.
            EXPECT_NEAR(rx, scaled_residual(a, x, b), residual_rounding(a, x, b, false));
            EXPECT_NEAR(ry, scaled_residual_t(a, y, c), residual_rounding(a, y, c, true));
          } else {
            EXPECT_EQ(rx, 0.0);
            EXPECT_EQ(ry, 0.0);
          }
          EXPECT_EQ(lines_with("- iterative refinement"), 1);
          TearDown();
        }
      }
    }
  }
}

TEST_F(LeSolve, LargerAndDenserSystemsSolveToTheDenseReference) {
  // The LU file of 2 nz entries makes a space retry in the second variant
  // the usual path here, with many compressions of a tight column file.
  int retried = 0;
  for (std::uint32_t seed = 1; seed <= 90; ++seed) {
    const int n = 120 + static_cast<int>((seed * 37) % 181);  // 120..300
    const int per = 4 + static_cast<int>(seed % 3);           // 4..6 entries per column
    const double spread = (seed % 4) * 0.5;
    SCOPED_TRACE(::testing::Message() << "seed " << seed << " n " << n << " per " << per << " spread " << spread);
    const Sparse a = random_matrix(seed + 1000, n, per, spread);
    const lukit::Dense d = dense_of(a);
    const lukit::DenseSolver ref(d);
    Vec b(n + 1, 0.0), c(n + 1, 0.0);
    std::mt19937 g(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int i = 1; i <= n; ++i) {
      b[i] = u(g);
      c[i] = u(g);
    }
    SetUp();
    Input in = input_of(a, static_cast<int>(seed % 3));
    load(in);
    ASSERT_EQ(xrtcod, 0) << xertyp;
    factorize();
    ASSERT_EQ(xrtcod, 0) << "xertyp " << xertyp;
    if (xnallu > 0) ++retried;
    int nn = n;
    double rx = 0.0, ry = 0.0;
    Vec x(n + 1, 0.0), y(n + 1, 0.0);
    xlgsol(nn, b.data(), x.data(), rx);
    xlgsolt(nn, c.data(), y.data(), ry);
    ASSERT_EQ(xrtcod, 0);
    EXPECT_LE(lukit::relative_error(x, ref.solve(b)), 1e-8);
    EXPECT_LE(lukit::relative_error(y, ref.solve_transposed(c)), 1e-8);
    EXPECT_LE(lukit::backward_error(d, x, b), 1e-12);
    EXPECT_LE(lukit::backward_error(d, y, c, true), 1e-12);
    TearDown();
  }
  // The table goes through the retry in most of its systems.
  EXPECT_GT(retried, 60);
}

TEST_F(LeSolve, TinyRightHandSidesAreSolvedToScale) {
  // The forward solve drops values below an absolute tolerance: a
  // right-hand side of size 1e-14 must still give 1e-14 times the solution.
  xscale = 0;
  const Sparse a = random_matrix(41, 30, 3, 0.0);
  Input in = input_of(a, 0);
  prepare(in);
  int n = a.n;
  double rnorm = 0.0;
  Vec b(n + 1), tiny(n + 1), x(n + 1), xt(n + 1);
  for (int i = 1; i <= n; ++i) {
    b[i] = std::cos(i);
    tiny[i] = 1e-14 * b[i];
  }
  xlgsol(n, b.data(), x.data(), rnorm);
  xlgsol(n, tiny.data(), xt.data(), rnorm);
  for (int i = 1; i <= n; ++i) x[i] *= 1e-14;
  EXPECT_LE(lukit::relative_error(xt, x), 1e-12);
}

TEST_F(LeSolve, ResidualNormsOfAGivenPoint) {
  // With x = 0 the residual is the scaled right-hand side itself; the
  // transposed one takes the scaled solution held in xx.
  xscale = 1;
  Sparse a{2, {{1, 1, 4.0}, {2, 1, 1.0}, {2, 2, 2.0}}};
  Input in = input_of(a, 0);
  prepare(in);
  int n = 2, nz = 3;
  double rnorm = -1.0;
  Vec zero(3, 0.0), b{0, 8, 6};
  xlgres(rnorm, n, nz, zero.data(), b.data());
  EXPECT_DOUBLE_EQ(rnorm, std::max(8.0 * xdscal[3], 6.0 * xdscal[4]));
  for (int i = 1; i <= 2; ++i) xx[i] = 0.0;
  xlgrest(rnorm, n, nz, b.data());
  EXPECT_DOUBLE_EQ(rnorm, std::max(8.0 / xdscal[1], 6.0 / xdscal[2]));
  int none = 0;
  xlgres(rnorm, none, nz, zero.data(), b.data());
  EXPECT_EQ(rnorm, 0.0);
}

// ---- singular and nearly singular matrices ----

TEST_F(LeSolve, SingularMatricesEndTheFactorizationWith0650) {
  const std::vector<std::tuple<const char*, Sparse>> table = {
      {"empty row", {3, {{1, 1, 1.0}, {1, 2, 2.0}, {3, 2, 1.0}, {1, 3, 1.0}, {3, 3, 4.0}}}},
      {"empty column", {3, {{1, 1, 1.0}, {2, 1, 2.0}, {2, 3, 1.0}, {3, 3, 4.0}}}},
      {"two equal columns", {3, {{1, 1, 1.0}, {2, 1, 2.0}, {1, 2, 1.0}, {2, 2, 2.0}, {3, 3, 5.0}}}},
      {"a column the sum of others",
       {4, {{1, 1, 1.0}, {2, 1, 2.0}, {2, 2, 3.0}, {3, 2, 1.0}, {1, 3, 1.0}, {2, 3, 5.0}, {3, 3, 1.0},
            {4, 4, 2.0}, {3, 4, 1.0}}}},
      {"no entries", {3, {}}},
  };
  for (const auto& [what, a] : table) {
    SCOPED_TRACE(what);
    SetUp();
    Input in = input_of(a, 2);
    load(in);
    ASSERT_EQ(xrtcod, 0);
    factorize();
    EXPECT_EQ(xrtcod, 5);
    EXPECT_EQ(xertyp, 650);
    for (int i = 1; i <= a.n; ++i) EXPECT_EQ(xh[i], i);
    xwrmsg();
    EXPECT_EQ(xline1.str(), "0650 input matrix is singular");
    // The solves return at once and leave their outputs alone.
    int n = a.n;
    double rnorm = 7.0;
    Vec b(a.n + 1, 1.0), x(a.n + 1, -3.0), y(a.n + 1, -4.0);
    xlgsol(n, b.data(), x.data(), rnorm);
    xlgsolt(n, b.data(), y.data(), rnorm);
    EXPECT_EQ(rnorm, 7.0);
    for (int i = 1; i <= a.n; ++i) {
      EXPECT_EQ(x[i], -3.0);
      EXPECT_EQ(y[i], -4.0);
    }
    EXPECT_EQ(lines_with("- iterative refinement"), 0);
    TearDown();
  }
}

TEST_F(LeSolve, NearlySingularMatrixIsRefusedOrSolvedToItsBackwardError) {
  // Column 3 equals column 1 up to 1e-12 in one entry.
  for (int scale : {0, 2}) {
    SCOPED_TRACE(scale);
    SetUp();
    xscale = scale;
    Sparse a{4,
             {{1, 1, 1.0}, {2, 1, 2.0}, {4, 1, 1.0}, {2, 2, 3.0}, {3, 2, 1.0}, {1, 3, 1.0}, {2, 3, 2.0 + 1e-12},
              {4, 3, 1.0}, {3, 4, 2.0}, {4, 4, 1.0}}};
    Input in = input_of(a, 0);
    load(in);
    ASSERT_EQ(xrtcod, 0);
    factorize();
    if (xrtcod == 5) {
      EXPECT_EQ(xertyp, 650);
    } else {
      ASSERT_EQ(xrtcod, 0);
      int n = 4;
      double rnorm = 0.0;
      Vec b{0, 1, 2, 3, 4}, x(5, 0.0);
      xlgsol(n, b.data(), x.data(), rnorm);
      EXPECT_LE(lukit::backward_error(dense_of(a), x, b), 1e-12);
    }
    TearDown();
  }
}

// ---- ill-formed input ----

TEST_F(LeSolve, BadInputsGiveTheirMessages) {
  struct Bad {
    const char* what;
    int form, n, nz;
    std::vector<std::int32_t> irow, jcol;
    Vec val;
    int ert, in1;
    const char* line1;
  };
  const Bad table[] = {
      {"order 0", 0, 0, 1, {0, 1}, {0, 1}, {0, 1.0}, 400, 0, "0400 xm out of range; xm = 0"},
      {"row 0 first", 0, 2, 2, {0, 0, 1}, {0, 1, 1}, {0, 1.0, 1.0}, 400, 0, "0400 xm out of range; xm = 0"},
      {"row above n", 0, 2, 2, {0, 1, 3}, {0, 1, 1}, {0, 1.0, 1.0}, 400, 3, "0400 xm out of range; xm = 3"},
      {"column n + 1", 0, 2, 2, {0, 1, 2}, {0, 1, 3}, {0, 1.0, 1.0}, 401, 3, "0401 xn is out of range; xn = 3"},
      {"first row start 0", 1, 2, 2, {0, 0, 2, 0}, {0, 1, 2}, {0, 1.0, 1.0}, 400, 0,
       "0400 xm out of range; xm = 0"},
      {"row starts falling", 1, 3, 3, {0, 1, 3, 2, 0}, {0, 1, 2, 3}, {0, 1.0, 1.0, 1.0}, 400, 2,
       "0400 xm out of range; xm = 2"},
      {"row start past the end", 1, 2, 2, {0, 1, 9, 0}, {0, 1, 2}, {0, 1.0, 1.0}, 400, 9,
       "0400 xm out of range; xm = 9"},
      {"column in a row", 1, 2, 2, {0, 1, 2, 0}, {0, 1, 0}, {0, 1.0, 1.0}, 401, 0,
       "0401 xn is out of range; xn = 0"},
      {"first column start 0", 2, 2, 2, {0, 1, 2}, {0, 0, 2, 0}, {0, 1.0, 1.0}, 405, 0,
       "0405 pointer xjcp is not increasing"},
      {"column starts falling", 2, 2, 2, {0, 1, 2}, {0, 2, 1, 0}, {0, 1.0, 1.0}, 400, 1,
       "0400 xm out of range; xm = 1"},
      {"row in a column", 2, 2, 2, {0, 1, 5}, {0, 1, 2, 0}, {0, 1.0, 1.0}, 400, 5,
       "0400 xm out of range; xm = 5"},
      {"NaN", 0, 2, 2, {0, 1, 2}, {0, 1, 2}, {0, 1.0, std::nan("")}, 410, 2,
       "0410 magnitude of element is larger than xmaxel"},
      {"infinity", 2, 2, 2, {0, 1, 2}, {0, 1, 2, 0}, {0, -HUGE_VAL, 1.0}, 410, 1,
       "0410 magnitude of element is larger than xmaxel"},
  };
  for (const Bad& t : table) {
    SCOPED_TRACE(t.what);
    SetUp();
    Input in{t.form, t.n, t.nz, t.irow, t.jcol, t.val};
    load(in);
    EXPECT_EQ(xrtcod, 2);
    EXPECT_EQ(xertyp, t.ert);
    EXPECT_EQ(xerin1, t.in1);
    xwrmsg();
    EXPECT_EQ(xline1.str(), t.line1);
    // Nothing is solved over a refused input.
    int n = std::max(t.n, 1);
    double rnorm = 5.0;
    Vec b(n + 1, 1.0), x(n + 1, 9.0);
    xlgsol(n, b.data(), x.data(), rnorm);
    EXPECT_EQ(x[1], 9.0);
    EXPECT_EQ(rnorm, 5.0);
    TearDown();
  }
}

TEST_F(LeSolve, BadStartsAreReportedAtTheirRowAfterTheRowsBefore) {
  // Row 1 holds a bad column; row 2's start is out of order: the bad column
  // of the row read first wins.
  Input in{1, 3, 3, {0, 1, 2, 1, 0}, {0, 7, 1, 1}, {0, 1.0, 1.0, 1.0}};
  load(in);
  EXPECT_EQ(xertyp, 401);
  EXPECT_EQ(xerin1, 7);
  EXPECT_EQ(in.irow[4], 4);  // the last start entry set to nz + 1
}

TEST_F(LeSolve, DuplicateEntryGivesBothPositions) {
  // (3, 5) at positions 2 and 7 of a 5 x 5 input in each form: coordinates;
  // rows (row 1 at 1, row 3 at 2..7); columns (column 1 at 1, column 5 at 2..7).
  struct Form {
    int form;
    std::vector<std::int32_t> irow, jcol;
  };
  const Form forms[] = {
      {0, {0, 1, 3, 2, 5, 4, 2, 3}, {0, 1, 5, 2, 4, 4, 3, 5}},
      {1, {0, 1, 2, 2, 8, 8, 0}, {0, 1, 5, 1, 2, 3, 4, 5}},
      {2, {0, 1, 3, 1, 2, 4, 5, 3}, {0, 1, 2, 2, 2, 2, 0}},
  };
  const Vec val{0, 1.0, 1.5, 2.0, 3.0, 4.0, 5.0, -2.25};
  for (const Form& f : forms) {
    SCOPED_TRACE(f.form);
    for (int chk : {0, 1}) {
      SetUp();
      xchksw = chk;
      Input in{f.form, 5, 7, f.irow, f.jcol, val};
      load(in);
      if (chk == 0) {
        // Not looked for below check level 1.
        EXPECT_EQ(xrtcod, 0);
        EXPECT_EQ(lines_with("0407"), 0);
        continue;
      }
      EXPECT_EQ(xrtcod, 2);
      EXPECT_EQ(xertyp, 407);
      EXPECT_EQ(xerin1, 3);
      EXPECT_EQ(xerin2, 5);
      EXPECT_EQ(xline1.str(), "0407 duplicate element (i,j): (3,5) a(i,j): 1.50000");
      EXPECT_EQ(xline2.str(), "     positions in ia and ja: 2 and 7");
      EXPECT_EQ(out_, (std::vector<std::string>{"0407 duplicate element (i,j): (3,5) a(i,j): 1.50000",
                                                 "     positions in ia and ja: 2 and 7"}));
    }
  }
}

TEST_F(LeSolve, SmallEntriesAreDroppedAndTracedAtOutputLevel3) {
  xoutlv = 3;
  xlogen();
  xscale = 0;
  Sparse a{2, {{1, 1, 4.0}, {2, 1, 5e-8}, {2, 2, 2.0}}};
  Input in = input_of(a, 0);
  const std::string head = rt::format("(A,3I12)", {" - xptmtx mmax nmax nzmax", xmmax, xnmax, xnzmax});
  prepare(in);
  EXPECT_EQ(xnzero, 2);
  int n = 2;
  double rnorm = 0.0;
  Vec b{0, 8, 2}, x(3, 0.0);
  xlgsol(n, b.data(), x.data(), rnorm);
  EXPECT_NEAR(x[1], 2.0, 1e-15);
  EXPECT_NEAR(x[2], 1.0, 1e-15);
  const auto lines = log_lines();
  const auto drop = std::find_if(lines.begin(), lines.end(),
                                 [](const std::string& l) { return l.find("  xptmod: dropped pos") == 1; });
  ASSERT_NE(drop, lines.end());
  EXPECT_EQ(*drop, rt::list_directed({"  xptmod: dropped pos", 2, 2, 1, 5e-8}));
  EXPECT_NE(std::find(lines.begin(), lines.end(), head), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), rt::format("(A,2I12,2I3)", {"   xptmtx m nz rc ert", 2, 2, 0, 0})),
            lines.end());
}

TEST_F(LeSolve, CallsOutOfOrderAreRefused) {
  int n = 2;
  double rnorm = 3.0;
  Vec b{0, 1, 1}, x(3, 6.0);
  // Without lgs memory.
  xlgsol(n, b.data(), x.data(), rnorm);
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xertyp, 500);
  // Before the factorization.
  Sparse a{2, {{1, 1, 4.0}, {2, 2, 2.0}}};
  Input in = input_of(a, 0);
  load(in);
  ASSERT_EQ(xrtcod, 0);
  xlgsolt(n, b.data(), x.data(), rnorm);
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(x[1], 6.0);
  // Another order than the stored matrix.
  xrtcod = 0;
  factorize();
  ASSERT_EQ(xrtcod, 0);
  int three = 3;
  xlgsol(three, b.data(), x.data(), rnorm);
  EXPECT_EQ(xrtcod, 2);
  EXPECT_EQ(xertyp, 400);
  EXPECT_EQ(xerin1, 3);
  EXPECT_EQ(rnorm, 3.0);
}

// ---- scaling ----

TEST_F(LeSolve, RowMaximumScalingGivesEveryRowTheLargestEntry1) {
  // Row 2's only entry is dropped: it keeps the factor 1.
  xscale = 1;
  Sparse a{3, {{1, 1, 4.0}, {1, 3, -8.0}, {2, 2, 1e-8}, {3, 2, 0.25}, {3, 3, 0.5}}};
  Input in = input_of(a, 2);
  load(in);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xscflg, 1);
  Vec rowmax(4, 0.0);
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(xdscal[j], 1.0);
    for (int q = xjcp[j]; q < xjcp[j + 1]; ++q) rowmax[xia[q]] = std::max(rowmax[xia[q]], std::fabs(xa[q]));
  }
  EXPECT_DOUBLE_EQ(rowmax[1], 1.0);
  EXPECT_DOUBLE_EQ(rowmax[3], 1.0);
  EXPECT_EQ(xdscal[3 + 1], 1.0 / 8.0);
  EXPECT_EQ(xdscal[3 + 2], 1.0);
  EXPECT_EQ(xdscal[3 + 3], 2.0);
}

TEST_F(LeSolve, GeometricScalingLeavesColumnMaxima1AndNoEntryAbove1) {
  xscale = 2;
  const Sparse a = random_matrix(21, 80, 4, 3.0);
  Input in = input_of(a, 0);
  load(in);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xscflg, 2);
  for (int j = 1; j <= a.n; ++j) {
    double mx = 0.0;
    for (int q = xjcp[j]; q < xjcp[j + 1]; ++q) {
      mx = std::max(mx, std::fabs(xa[q]));
      EXPECT_LE(std::fabs(xa[q]), 1.0 + 1e-15);
    }
    EXPECT_NEAR(mx, 1.0, 1e-15) << j;
  }
  // The stored matrix is a_ij r_i / s_j.
  for (const Entry& e : a.e) {
    double stored = 0.0;
    for (int q = xjcp[e.col]; q < xjcp[e.col + 1]; ++q)
      if (xia[q] == e.row) stored = xa[q];
    EXPECT_NEAR(stored, e.val * xdscal[a.n + e.row] / xdscal[e.col], 1e-15);
  }
}

// ---- memory ----

TEST_F(LeSolve, MemoryLayoutOfTheSmallestMatrix) {
  xntcnt = 0;
  xlpmip = 1;
  Sparse a{1, {{1, 1, 0.5}}};
  Input in = input_of(a, 0);
  load(in);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xlpmip, -1);
  // S = 100 + 8 + 12 + 8 + 2000; the starts run from 1 in table order.
  const char* names[] = {"xjcp",   "xnenta", "xx",     "xkey",   "xdscal", "xinact", "xbxx",   "xa",
                         "xia",    "xy1",    "xy2",    "xh",     "xchgst", "xlink",  "xwork",  "xluval",
                         "xlucol", "xcoli",  "xrowi",  "xcstrt", "xrstrt", "xnentc", "xnentr", "xpivro",
                         "xpivco", "xpvrow", "xetptr", "xoffro", "xoffco", "xblb"};
  const int lens[] = {2, 1, 2, 2, 2, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 500, 2, 2, 1};
  int start = 1;
  for (int k = 1; k <= 30; ++k) {
    EXPECT_EQ(xblktb[k].name.str(), names[k - 1]) << k;
    EXPECT_EQ(xblktb[k].len, lens[k - 1]) << k;
    EXPECT_EQ(xblktb[k].start, start) << k;
    start += xblktb[k].len;
  }
  for (int k = 31; k <= kBlockEntries; ++k) {
    EXPECT_EQ(xblktb[k].len, 0);
    EXPECT_EQ(xblktb[k].start, 0);
    EXPECT_TRUE(xblktb[k].name.is_blank());
  }
  ASSERT_NE(xaldsc, nullptr);
  EXPECT_EQ(xjcp, reinterpret_cast<std::int32_t*>(xaldsc + 1) - 1);
  EXPECT_EQ(xblb, xaldsc + xblktb[30].start - 1);
  EXPECT_EQ(xlb, nullptr);  // blocks of the work memory are not laid out
  EXPECT_EQ(xntsiz, 2128 * 8 / 1048576 + 2);
  EXPECT_EQ(xntcnt, 1);
  EXPECT_EQ(xlenlu, 2);
  // A second input frees the first block and lays out a new one.
  Input again = input_of(a, 0);
  load(again);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xntcnt, 2);
  // The release restores the value of xlpmip the first input found.
  factorize();
  ASSERT_EQ(xrtcod, 0);
  xntsiz = -1;
  xlgmem();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xntcnt, 0);
  EXPECT_EQ(xntsiz, 0);
  EXPECT_EQ(xaldsc, nullptr);
  EXPECT_EQ(xjcp, nullptr);
  EXPECT_EQ(xlpmip, 1);
}

TEST_F(LeSolve, InputAfterAStaleReleaseRequestOrAnEngineRestart) {
  Sparse a{2, {{1, 1, 4.0}, {2, 2, 2.0}}};
  // A release request left in xntsiz: the input still gets its block.
  xntsiz = -1;
  Input in = input_of(a, 0);
  load(in);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_NE(xaldsc, nullptr);
  EXPECT_EQ(xntsiz, 2256 * 8 / 1048576 + 2);
  // The parameters reset while a block is held, xlpmip set anew: the
  // release gives back the value the last input found.
  xinipa();
  xoutlv = 0;
  xlpmip = 0;
  Input again = input_of(a, 0);
  load(again);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xlpmip, -1);
  xntsiz = -1;
  xlgmem();
  EXPECT_EQ(xlpmip, 0);
}

TEST_F(LeSolve, RefusedAllocationGives0019) {
  xoutlv = 2;
  rt::set_alloc_ceiling(4096);
  const Sparse a = random_matrix(3, 50, 2, 0.0);
  Input in = input_of(a, 0);
  load(in);
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 19);
  const int nz = static_cast<int>(a.e.size());
  const int s = 100 * 50 + 8 * 50 + 12 * nz + 4 * 2 * nz + 2000;
  EXPECT_EQ(xmemmb, s * 8 / 1048576 + 1);
  EXPECT_EQ(lines_with("not enough mem"), 1);
  EXPECT_EQ(xaldsc, nullptr);
  rt::set_alloc_ceiling(0);
  // Orders and counts whose block would pass the 32-bit element numbers are
  // refused before any entry is read.
  for (const auto& [n, nz] : {std::pair{1 << 30, 1}, std::pair{INT32_MAX, 0}, std::pair{2, INT32_MAX}}) {
    SetUp();
    Input big{0, n, nz, {0, 1}, {0, 1}, {0, 1.0}};
    load(big);
    EXPECT_EQ(xrtcod, 1);
    EXPECT_EQ(xertyp, 19);
    EXPECT_GT(xmemmb, 1000);
    EXPECT_EQ(xaldsc, nullptr);
  }
}

TEST_F(LeSolve, ReleaseIsTracedAndEngineStartFreesAHeldBlock) {
  xoutlv = 2;
  xlogen();
  Sparse a{2, {{1, 1, 4.0}, {2, 2, 2.0}}};
  Input in = input_of(a, 0);
  prepare(in);
  xntsiz = -1;
  xlgmem();
  const auto lines = log_lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), rt::list_directed({"- deallocate lgs memory rc", 0})), lines.end());
  // A block held at engine start is freed with the slot's words.
  Input again = input_of(a, 0);
  prepare(again);
  ASSERT_NE(xaldsc, nullptr);
  xrsles();
  EXPECT_EQ(xaldsc, nullptr);
  EXPECT_EQ(xntcnt, 0);
  EXPECT_EQ(xntsiz, 0);
  EXPECT_EQ(xjcp, nullptr);
  int n = 2;
  double rnorm = 0.0;
  Vec b{0, 8, 2}, x(3, 0.0);
  xlgsol(n, b.data(), x.data(), rnorm);
  EXPECT_EQ(xrtcod, 6);
}

TEST_F(LeSolve, NegativeCountIsAnEmptyMatrixSizedFromZero) {
  Input in{0, 2, -5, {0}, {0}, {0}};
  load(in);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xnzero, 0);
  EXPECT_EQ(xjcp[3], 1);
  factorize();
  EXPECT_EQ(xrtcod, 5);
  EXPECT_EQ(xertyp, 650);
}

TEST_F(LeSolve, SpaceRetriesInASeparateAllocationAreReleasedToo) {
  // Enough fill that the LU file of 2 nz entries overflows: the
  // factorization moves to a separate allocation, which the release frees.
  const Sparse a = random_matrix(30, 120, 5, 0.0);
  Input in = input_of(a, 1);
  prepare(in);
  EXPECT_GT(xnallu, 0);
  EXPECT_GT(xlenlu, 2 * static_cast<int>(a.e.size()));
  int n = a.n;
  double rnorm = 0.0;
  Vec b(a.n + 1, 1.0), x(a.n + 1, 0.0);
  xlgsol(n, b.data(), x.data(), rnorm);
  EXPECT_LE(lukit::backward_error(dense_of(a), x, b), 1e-12);
  xntsiz = -1;
  xlgmem();
  EXPECT_EQ(xnallu, 0);
  EXPECT_EQ(xluval, nullptr);
}

// ---- set-up from caller arrays ----

TEST_F(LeSolve, SetupFromCallerArrays) {
  struct Row {
    const char* what;
    int infor, chksw;
    std::vector<std::int32_t> jcp, ia, ja;
    Vec a;
    int nz, rc, ert, in1;
  };
  // 3 x 3: (1,1) 2, (2,2) 3, (3,3) 4, (1,3) 1e-9 to be dropped.
  const Row table[] = {
      {"starts, clean", 1, 1, {0, 1, 2, 3, 5}, {0, 1, 2, 3, 1}, {}, {0, 2, 3, 4, 1e-9}, 0, 0, 0, 0},
      {"starts, unchecked", 1, 0, {0, 1, 2, 3, 5}, {0, 1, 2, 3, 1}, {}, {0, 2, 3, 4, 1e-9}, 0, 0, 0, 0},
      {"starts, empty column", 1, 1, {0, 1, 2, 2, 4}, {0, 1, 2, 3}, {}, {0, 2, 3, 4}, 0, 1, 427, 2},
      {"starts, column left empty", 1, 1, {0, 1, 2, 3, 4}, {0, 1, 2, 3}, {}, {0, 2, 1e-9, 4}, 0, 1, 427, 2},
      {"starts, row index", 1, 1, {0, 1, 2, 3, 4}, {0, 1, 4, 3}, {}, {0, 2, 3, 4}, 0, 1, 408, 4},
      {"starts, duplicate", 1, 1, {0, 1, 3, 4, 5}, {0, 1, 1, 2, 3}, {}, {0, 2, 3, 4, 5}, 0, 1, 407, 1},
      {"coordinates, clean", 2, 1, {0, 0, 0, 0, 0}, {0, 3, 1, 2, 1}, {0, 3, 1, 2, 3}, {0, 4, 2, 3, 1e-9}, 4, 0, 0, 0},
      {"coordinates, row", 2, 1, {0, 0, 0, 0, 0}, {0, 3, 0}, {0, 3, 1}, {0, 4, 2}, 2, 1, 408, 0},
      {"coordinates, column", 2, 1, {0, 0, 0, 0, 0}, {0, 3, 1}, {0, 3, 9}, {0, 4, 2}, 2, 1, 428, 9},
      {"coordinates, unchecked column", 2, 0, {0, 0, 0, 0, 0}, {0, 3, 1}, {0, 3, 9}, {0, 4, 2}, 2, 1, 428, 9},
      {"coordinates, duplicate", 2, 1, {0, 0, 0, 0, 0}, {0, 3, 1, 2, 3}, {0, 3, 1, 2, 3}, {0, 4, 2, 3, 1}, 4, 1, 407,
       3},
  };
  for (const Row& t : table) {
    SCOPED_TRACE(t.what);
    SetUp();
    xm = 3;
    xinfor = t.infor;
    xchksw = t.chksw;
    xnzero = t.nz;
    std::vector<std::int32_t> jcp = t.jcp, ia = t.ia, ja = t.ja, mark(4, 0), h(4, 0), nenta(4, 0), inact(4, 7);
    ia.resize(8, 0);
    ja.resize(8, 0);
    jcp.resize(5, 0);
    Vec a = t.a;
    a.resize(8, 0.0);
    xlgchk(jcp.data(), a.data(), ia.data(), ja.data(), mark.data(), h.data(), nenta.data(), inact.data());
    EXPECT_EQ(xrtcod, t.rc);
    EXPECT_EQ(xertyp, t.ert);
    if (t.rc != 0) {
      EXPECT_EQ(xerin1, t.in1);
    } else {
      EXPECT_EQ(xn, 3);
      for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(h[i], i);
        EXPECT_EQ(inact[i], 0);
        EXPECT_EQ(nenta[i], jcp[i + 1] - jcp[i]);
      }
      // Checked inputs lose the small entry; column 1 then holds (1, 2) alone.
      const int expect = t.chksw > 0 ? 3 : 4;
      EXPECT_EQ(jcp[4] - 1, expect);
      EXPECT_EQ(ia[jcp[1]], 1);
      EXPECT_EQ(a[jcp[1]], 2.0);
    }
    if (t.ert == 407) {
      EXPECT_EQ(lines_with("ert 407 i j"), 1);
    }
    if (t.ert == 427) {
      EXPECT_EQ(xerin2, 3);
      xwrmsg();
      EXPECT_EQ(xline1.str(), "0427 column empty or start not increasing - column: 2");
    }
    TearDown();
  }
  // The order must lie below xmmax.
  SetUp();
  xm = xmmax;
  std::vector<std::int32_t> z(4, 0);
  Vec a(4, 0.0);
  xlgchk(z.data(), a.data(), z.data(), z.data(), z.data(), z.data(), z.data(), z.data());
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 400);
  EXPECT_EQ(xerin1, xmmax);
}

}  // namespace
