// The unimodular row reduction: the worked vectors row by row, seeded random
// integer vectors checked for an integral unimodular U with U a = (gcd, 0,
// ..., 0), and the failures (a store too small, refused work objects) that
// answer false and give every block back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <random>
#include <vector>

#include "engine/cuts/rowstore.h"
#include "tests/engine/cuts/cuts_kit.h"
#include "tests/engine/pools/pools_kit.h"

namespace {

using namespace orbe;
using Dense = std::vector<std::vector<double>>;  // rows 1..n, columns 1..n (index 0 unused)

// Rows 1..n of the store as dense rows.
Dense rows_of(const RowStore* s, int n) {
  Dense u(static_cast<std::size_t>(n) + 1, std::vector<double>(static_cast<std::size_t>(n) + 1, 0.0));
  for (int i = 1; i <= n; ++i)
    for (int p = s->start(i); p < s->start(i) + s->len(i); ++p) u[i][s->col(p)] += s->val(p);
  return u;
}

// The determinant of an integer matrix by fraction-free elimination, exact
// in 128 bits; false when an intermediate value would overflow.
bool exact_det(std::vector<std::vector<__int128>> m, __int128& det) {
  const int n = static_cast<int>(m.size());
  __int128 prev = 1;
  int sign = 1;
  for (int k = 0; k < n; ++k) {
    int piv = k;
    while (piv < n && m[piv][k] == 0) ++piv;
    if (piv == n) {
      det = 0;
      return true;
    }
    if (piv != k) {
      std::swap(m[piv], m[k]);
      sign = -sign;
    }
    for (int i = k + 1; i < n; ++i) {
      for (int j = k + 1; j < n; ++j) {
        __int128 x, y;
        if (__builtin_mul_overflow(m[i][j], m[k][k], &x) || __builtin_mul_overflow(m[i][k], m[k][j], &y)) return false;
        m[i][j] = (x - y) / prev;  // exact: Sylvester's identity
      }
      m[i][k] = 0;
    }
    prev = m[k][k];
  }
  det = sign * m[n - 1][n - 1];
  return true;
}

// U integral with det +-1 and U a = (g, 0, ..., 0) within 1e-9.
testing::AssertionResult unimodular(const Dense& u, const std::vector<double>& a, double g) {
  const int n = static_cast<int>(a.size()) - 1;
  std::vector<std::vector<__int128>> m(n, std::vector<__int128>(n));
  for (int i = 1; i <= n; ++i) {
    double ua = 0.0;
    for (int j = 1; j <= n; ++j) {
      const double x = u[i][j];
      if (x != std::nearbyint(x) || std::fabs(x) > 1e15)
        return testing::AssertionFailure() << "U(" << i << ", " << j << ") = " << x << " is not integral";
      m[i - 1][j - 1] = static_cast<__int128>(x);
      ua += x * a[j];
    }
    const double want = i == 1 ? g : 0.0;
    if (std::fabs(ua - want) > 1e-9)
      return testing::AssertionFailure() << "row " << i << " of U a is " << ua << ", not " << want;
  }
  __int128 det = 0;
  if (!exact_det(m, det)) return testing::AssertionFailure() << "the determinant overflows 128 bits";
  if (det != 1 && det != -1) return testing::AssertionFailure() << "det U = " << static_cast<long long>(det);
  return testing::AssertionSuccess();
}

class RowFill : public cutkit::FrameTest {
 protected:
  // A store of the given capacities from pool memory, column indices 0.
  RowStore* store(int positions, int rows) { return made_.store(positions, rows); }
  cutkit::Made made_{cutkit::Maker::kPool};
};

// The worked vectors, row by row.
TEST_F(RowFill, WorkedVectors) {
  struct Case {
    const char* what;
    std::vector<double> a;  // 1-based
    double g;
    Dense u;  // expected rows, 1-based; empty: checked as unimodular only
  } cases[] = {
      {"(6, 10, 15) reaches 1", {0, 6, 10, 15}, 1.0, {{}, {0, 6, -5, 1}, {0, 0, -3, 2}, {0, -5, 3, 0}}},
      {"(-7, -5, -2): among equal seconds the row of smaller 1-norm reduces",
       {0, -7, -5, -2},
       1.0,
       {{}, {0, 0, 1, -3}, {0, 1, -1, -1}, {0, 0, 2, -5}}},
      {"(-4): row 1 negated", {0, -4}, 4.0, {{}, {0, -1}}},
      {"(0, 5): row 2 swapped into row 1", {0, 0, 5}, 5.0, {{}, {0, 0, 1}, {0, 1, 0}}},
      {"(2.5, 1): multiples 3 and -2, then the sign", {0, 2.5, 1.0}, 0.5, {{}, {0, -1, 3}, {0, 2, -5}}},
      {"entries within 1e-9 of 0 count as 0", {0, 1e-10, 3, -6}, 3.0, {}},
      {"all within 1e-9 of 0: the unit rows and 0",
       {0, 0, 1e-10, -1e-10},
       0.0,
       {{}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int n = static_cast<int>(c.a.size()) - 1;
    RowStore* s = store(4 * n * n, n);
    ASSERT_NE(s, nullptr);
    double g = -1.0;
    ASSERT_TRUE(rowstore_fill(c.a.data(), n, s, &g));
    EXPECT_NEAR(g, c.g, 1e-12);
    EXPECT_EQ(s->nextrow, n + 1);
    const Dense u = rows_of(s, n);
    if (!c.u.empty()) {
      for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) EXPECT_EQ(u[i][j], c.u[i][j]) << "U(" << i << ", " << j << ")";
    }
    // The vector at 0 has no reduction to check beyond its unit rows.
    if (c.g > 0.0) {
      EXPECT_TRUE(unimodular(u, c.a, c.g));
    }
  }
  // (6, 10, 15) in detail: row 1 combines them to 1, the others to 0; g is optional.
  const std::vector<double> a = {0, 6, 10, 15};
  RowStore* s = store(64, 3);
  ASSERT_TRUE(rowstore_fill(a.data(), 3, s));
  const Dense u = rows_of(s, 3);
  EXPECT_EQ(6 * u[1][1] + 10 * u[1][2] + 15 * u[1][3], 1.0);
  for (int i = 2; i <= 3; ++i) EXPECT_EQ(6 * u[i][1] + 10 * u[i][2] + 15 * u[i][3], 0.0);
}

// Seeded random integer vectors of up to 8 entries, zeros and negative
// entries among them: U integral and unimodular, U a = (gcd, 0, ..., 0).
TEST_F(RowFill, RandomIntegerVectorsReachTheirGcd) {
  std::mt19937 gen(2024);
  for (int trial = 0; trial < 400; ++trial) {
    SCOPED_TRACE(trial);
    const int n = std::uniform_int_distribution<int>(1, 8)(gen);
    const int range = trial % 3 == 0 ? 6 : 60;
    std::vector<double> a(static_cast<std::size_t>(n) + 1, 0.0);
    long long gcd = 0;
    for (int j = 1; j <= n; ++j) {
      const int v = std::uniform_int_distribution<int>(0, 3)(gen) == 0
                        ? 0
                        : std::uniform_int_distribution<int>(-range, range)(gen);
      a[j] = v;
      gcd = std::gcd(gcd, static_cast<long long>(std::abs(v)));
    }
    RowStore* s = store(8 * n * n + 16, n);
    ASSERT_NE(s, nullptr);
    double g = -1.0;
    ASSERT_TRUE(rowstore_fill(a.data(), n, s, &g));
    EXPECT_EQ(g, static_cast<double>(gcd));
    EXPECT_EQ(s->nextrow, n + 1);
    const Dense u = rows_of(s, n);
    if (gcd == 0) {
      for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) EXPECT_EQ(u[i][j], i == j ? 1.0 : 0.0);
    } else {
      EXPECT_TRUE(unimodular(u, a, g));
    }
  }
}

// Every block obtained since the mark was given back: as many frees as
// requests, less the requests refused.
struct BlockMark {
  long requests = static_cast<long>(pools_kit::log().block_bytes.size());
  long frees = pools_kit::log().block_frees;
  bool balanced(long refused = 0) const {
    return static_cast<long>(pools_kit::log().block_bytes.size()) - requests - refused ==
           pools_kit::log().block_frees - frees;
  }
};

// A store without room for the n unit rows, or without room for the grown
// rows: false, every block given back; in the second case the reduction
// ends and the finish still swaps the last entry's row into row 1.
TEST_F(RowFill, StoreTooSmall) {
  const std::vector<double> a = {0, 6, 10, 15};
  {
    RowStore* s = store(64, 2);
    const BlockMark mark;
    EXPECT_FALSE(rowstore_fill(a.data(), 3, s));
    EXPECT_TRUE(mark.balanced());
    EXPECT_EQ(s->nextrow, 3);  // the unit rows that fitted
  }
  // (0, 15, 10): V lists 10 then 15 after the drop of the 0, and row 2 - 2
  // row 3 finds no room beside the unit rows (one position is left, and row
  // 3 lies behind row 2). The rows stay the unit rows, and the finish swaps
  // row 3, of V's first entry, into row 1; negated entries change nothing
  // more, since after the failure the sign is not stored.
  for (const double sign : {1.0, -1.0}) {
    SCOPED_TRACE(sign);
    const std::vector<double> b = {0, 0, 15 * sign, 10 * sign};
    RowStore* s = store(4, 3);
    const BlockMark mark;
    double g = -1.0;
    EXPECT_FALSE(rowstore_fill(b.data(), 3, s, &g));
    EXPECT_TRUE(mark.balanced());
    EXPECT_EQ(s->nextrow, 4);
    EXPECT_EQ(g, 10.0);
    const Dense u = rows_of(s, 3);
    const Dense want = {{}, {0, 0, 0, 1}, {0, 0, 1, 0}, {0, 1, 0, 0}};
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) EXPECT_EQ(u[i][j], want[i][j]) << "U(" << i << ", " << j << ")";
  }
}

// Each allocation refused in turn (the registry, the work rows' records,
// the blocks of their arrays and the weights): false, nothing stored and
// every block given back; past the last allocation the call succeeds.
TEST_F(RowFill, RefusedWorkObjectsStoreNothing) {
  const std::vector<double> a = {0, 6, 10, 15};
  for (int source = 0; source < 2; ++source) {
    bool reached = false;
    for (long k = 1; k <= 40 && !reached; ++k) {
      SCOPED_TRACE(testing::Message() << (source == 0 ? "small request " : "block request ") << k);
      RowStore* s = store(64, 3);
      const BlockMark mark;
      const long small = pools_kit::log().small_calls;
      const std::size_t blocks = pools_kit::log().block_bytes.size();
      if (source == 0)
        pools_kit::refuse_small(k);
      else
        pools_kit::refuse_block(k);
      const bool ok = rowstore_fill(a.data(), 3, s);
      const bool refused = source == 0 ? pools_kit::log().small_calls - small >= k
                                       : static_cast<long>(pools_kit::log().block_bytes.size() - blocks) >= k;
      pools_kit::refuse_small(0);
      pools_kit::refuse_block(0);
      EXPECT_TRUE(mark.balanced(source == 1 && refused ? 1 : 0));
      if (refused) {
        EXPECT_FALSE(ok);
        EXPECT_TRUE(rowstore_isempty(s));
      } else {
        EXPECT_TRUE(ok);
        EXPECT_EQ(s->nextrow, 4);
        reached = true;
      }
    }
    EXPECT_TRUE(reached);
  }
}

}  // namespace
