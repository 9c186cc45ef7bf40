// The cut pool's duplicate and parallel filters: their edge cases, and both
// filters against brute force over seeded pools (pairwise comparisons of
// the stored rows by the same rules).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/params.h"
#include "engine/cuts/cpool.h"
#include "engine/cuts/rowstore.h"
#include "tests/engine/cuts/cpool_kit.h"
#include "tests/engine/mip/mip_kit.h"

namespace {

using namespace orbe;
using cpkit::Entries;
using cpkit::Row;

class PoolFilters : public cpkit::PoolTest {
 protected:
  void dup() {
    rowstore_transp(pool->rows->rows, pool->rows->transposed);
    xcpdup(pool);
  }
  std::set<int> survivors() const {
    std::set<int> s;
    for (int r = 1; r < pool->rows->rows->nextrow; ++r)
      if (rowset_len(pool->rows, r) > 0) s.insert(r);
    return s;
  }
  std::map<std::pair<int, int>, int> matrix(const ArrayView<Int4, 1>& m) const {
    std::map<std::pair<int, int>, int> e;
    for (int f = 1; f <= 26; ++f)
      for (int g = 1; g <= 26; ++g)
        if (cpool_fxf(pool, m, f, g) != 0) e[{f, g}] = cpool_fxf(pool, m, f, g);
    return e;
  }
};

TEST_F(PoolFilters, DuplicatesKeepTheTighterCut) {
  // x, y, z are the integer columns 1, 2, 3 of the small MIP; the pool
  // stores the first pair's 2x + 4y <= 6 as x + 2y <= 3.
  struct Case {
    const char* what;
    Entries a;
    double ra;
    Entries b;
    double rb;
    int deleted;  // 0 none, 1 the first, 2 the second
  };
  const std::vector<Case> cases = {
      {"rho 3 against 2", {{1, 2}, {2, 4}}, 6, {{1, 1}, {2, 2}}, 2, 1},
      {"rho 1 against 2, negative", {{1, -1}, {2, -2}}, -1, {{1, -2}, {2, -4}}, -3, 1},
      {"mixed signs", {{1, 1}, {2, 2}}, 3, {{1, -1}, {2, -2}}, -1, 0},
      {"identical, positive", {{1, 1}, {2, 3}}, 4, {{1, 1}, {2, 3}}, 4, 2},
      {"identical, negative", {{1, -1}, {2, -2}}, -1, {{1, -1}, {2, -2}}, -1, 1},
      {"other supports", {{1, 1}, {2, 1}}, 1, {{1, 1}, {2, 1}, {3, 1}}, 1, 0},
      {"other ratios", {{1, 1}, {2, 2}}, 3, {{1, 1}, {2, 3}}, 3, 0},
      {"listed in another order", {{2, 4}, {1, 2}}, 6, {{1, 1}, {2, 2}}, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(ready(mipkit::small_mip(), 200, 20));
    ASSERT_TRUE(offer(c.a, c.ra, 4));
    ASSERT_TRUE(offer(c.b, c.rb, 7));
    ASSERT_EQ(pool->accepted, 2);
    dup();
    const std::set<int> want = c.deleted == 0 ? std::set<int>{1, 2} : std::set<int>{3 - c.deleted};
    EXPECT_EQ(survivors(), want);
    EXPECT_EQ(pool->dupremoved, c.deleted == 0 ? 0 : 1);
    EXPECT_EQ(pool->nactive - 1, static_cast<int>(want.size()));
    std::map<std::pair<int, int>, int> m;
    if (c.deleted == 1) m[{4, 7}] = 1;
    if (c.deleted == 2) m[{7, 4}] = 1;
    EXPECT_EQ(matrix(pool->dupmat), m);
    // A deleted cut leaves the live part of the active list.
    for (int r : live()) EXPECT_GT(rowset_len(pool->rows, r), 0);
  }
}

TEST_F(PoolFilters, ALoneStarterLeavesTheSearchAtOnce) {
  ASSERT_TRUE(ready(mipkit::small_mip(), 200, 20));
  ASSERT_TRUE(offer({{1, 1}, {2, 2}}, 3, 1));
  ASSERT_TRUE(offer({{2, 1}, {3, 2}}, 3, 1));
  ASSERT_TRUE(offer({{2, 1}, {3, 2}}, 4, 1));
  dup();
  EXPECT_EQ(pool->cls(1), -1);  // alone in its first column
  EXPECT_GT(pool->cls(2), 0);   // a class with row 3, which is the weaker
  EXPECT_EQ(pool->cls(3), -1);
  EXPECT_EQ(survivors(), (std::set<int>{1, 2}));
}

// The rows of the pool as brute force sees them.
struct Stored {
  std::vector<int> cols;
  std::vector<double> vals;
  double rhs;
  int family;
};

// Same columns and, column by column, the same ratio to the first coefficient.
bool same_class(const Stored& a, const Stored& b) {
  if (a.cols != b.cols) return false;
  for (std::size_t k = 0; k < a.cols.size(); ++k)
    if (std::fabs((a.vals[k] / a.vals[0]) * (b.vals[0] / b.vals[k]) - 1.0) > 1e-9) return false;
  return true;
}

TEST_F(PoolFilters, DuplicateFilterAgainstPairwiseComparisons) {
  std::mt19937 gen(4242);
  std::uniform_real_distribution<double> mag(0.3, 3.0), fac(0.2, 5.0), shift(-1.0, 1.0);
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(ready(mipkit::small_mip(), 4000, 400));
    // Bases over random supports of the structural columns, each with
    // copies scaled by positive and negative factors, near copies and cuts
    // of the same support with other ratios.
    std::vector<std::pair<Entries, double>> cuts;
    for (int b = 0; b < 6; ++b) {
      Entries base;
      for (int j = 1; j <= 5; ++j)
        if (gen() % 2 == 0) base.emplace_back(j, (gen() % 2 ? 1 : -1) * mag(gen));
      if (base.empty()) base.emplace_back(1 + static_cast<int>(gen() % 5), mag(gen));
      const double rhs = 3.0 * shift(gen);
      cuts.emplace_back(base, rhs);
      for (int c = 0; c < 4; ++c) {
        Entries e = base;
        const double f = (gen() % 3 == 0 ? -1.0 : 1.0) * fac(gen);
        const int kind = static_cast<int>(gen() % 4);
        for (auto& [j, v] : e) v *= f;
        if (kind == 1) e[gen() % e.size()].second *= 1.0 + 1e-8;  // near copy
        if (kind == 2)
          for (auto& [j, v] : e) v = (gen() % 2 ? 1 : -1) * mag(gen);  // other ratios
        std::shuffle(e.begin(), e.end(), gen);
        cuts.emplace_back(e, f * (rhs + (gen() % 3 == 0 ? 0.0 : shift(gen))));
      }
    }
    std::shuffle(cuts.begin(), cuts.end(), gen);
    for (const auto& [e, rhs] : cuts) ASSERT_TRUE(offer(e, rhs, 1 + static_cast<int>(gen() % 26)));
    const int rows = pool->rows->rows->nextrow - 1;
    ASSERT_EQ(rows, static_cast<int>(cuts.size()));
    std::vector<Stored> s(static_cast<std::size_t>(rows) + 1);
    for (int r = 1; r <= rows; ++r) {
      for (const auto& [j, v] : row(r)) {
        s[r].cols.push_back(j);
        s[r].vals.push_back(v);
      }
      s[r].rhs = rhs(r);
      s[r].family = pool->family(r);
    }
    // Brute force: rows in order, each against the later ones of its class.
    std::vector<char> gone(static_cast<std::size_t>(rows) + 1, 0);
    std::map<std::pair<int, int>, int> m;
    int removed = 0;
    for (int i = 1; i <= rows; ++i) {
      for (int j = i + 1; j <= rows && !gone[i]; ++j) {
        if (gone[j] || !same_class(s[i], s[j])) continue;
        const double fi = s[i].vals[0], fj = s[j].vals[0];
        const double ri = s[i].rhs / fi, rj = s[j].rhs / fj;
        int d;
        if (fi > 0 && fj > 0)
          d = rj >= ri ? j : i;
        else if (fi < 0 && fj < 0)
          d = rj >= ri ? i : j;
        else
          continue;
        gone[d] = 1;
        ++m[{s[d].family, s[d == i ? j : i].family}];
        ++removed;
      }
    }
    dup();
    std::set<int> want;
    for (int r = 1; r <= rows; ++r)
      if (!gone[r]) want.insert(r);
    EXPECT_EQ(survivors(), want);
    EXPECT_EQ(pool->dupremoved, removed);
    EXPECT_EQ(matrix(pool->dupmat), m);
    EXPECT_EQ(pool->nactive - 1, static_cast<int>(want.size()));
    const std::vector<int> l = live();
    EXPECT_EQ(std::set<int>(l.begin(), l.end()), want);
    EXPECT_GT(removed, 3);
  }
}

// ---- the parallel filter ----

TEST_F(PoolFilters, ParallelCutsGoByCosineAndScore) {
  // r = (1, 3, 3, 9) has norm 10, q = (1, 1, 1, 1) norm 2: against the unit
  // cuts on column 1 or 2 they give cosines 0.1, 0.3 and 0.5 exactly.
  struct Case {
    const char* what;
    Entries first;
    Entries second;
    double score;     // of the second cut; the first scores 1.0, the best
    int age1, age2;   // 1: in the LP
    bool deleted;     // the second cut
  };
  const Entries r = {{1, 1}, {2, 3}, {3, 3}, {4, 9}}, q = {{1, 1}, {2, 1}, {3, 1}, {4, 1}};
  const std::vector<Case> cases = {
      {"cos 0.3, strong", r, {{2, 1}}, 0.95, 0, 0, false},
      {"cos 0.3, weak", r, {{2, 1}}, 0.9, 0, 0, true},
      {"cos 0.5, strong", q, {{1, 1}}, 0.95, 0, 0, true},
      {"cos 0.1, weak", r, {{1, 1}}, 0.5, 0, 0, false},
      {"the first in the LP", r, {{2, 1}}, 0.5, 1, 0, false},
      {"the second in the LP", r, {{2, 1}}, 0.5, 0, 1, false},
      {"orthogonal", {{1, 1}}, {{2, 1}}, 0.1, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(ready(mipkit::small_mip(), 200, 20));
    ASSERT_TRUE(offer(c.first, 10.0, 3));
    ASSERT_TRUE(offer(c.second, 10.0, 8));
    pool->score(1) = 1.0;
    pool->score(2) = c.score;
    pool->age(1) = c.age1;
    pool->age(2) = c.age2;
    pool->best = 1.0;
    xcppar(pool);
    EXPECT_EQ(rowset_len(pool->rows, 2) == 0, c.deleted);
    EXPECT_GT(rowset_len(pool->rows, 1), 0);
    EXPECT_EQ(pool->parremoved, c.deleted ? 1 : 0);
    EXPECT_EQ(cpool_fxf(pool, pool->parmat, 8, 3), c.deleted ? 1 : 0);
    EXPECT_EQ(pool->nactive, c.deleted ? 2 : 3);
  }
}

TEST_F(PoolFilters, ParallelFilterAgainstBruteForceCosines) {
  std::mt19937 gen(99);
  std::uniform_real_distribution<double> coef(-2.0, 2.0), sc(-1.0, 1.0);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(ready(mipkit::small_mip(), 4000, 200));
    const int n = 40;
    for (int t = 0; t < n; ++t) {
      Entries e;
      for (int j = 1; j <= 5; ++j)
        if (gen() % 3 != 0) e.emplace_back(j, coef(gen));
      if (e.empty()) e.emplace_back(1 + static_cast<int>(gen() % 5), 1.0);
      ASSERT_TRUE(offer(e, 1.0, 1 + static_cast<int>(gen() % 26)));
    }
    // Scores, ages and the list sorted by score, as the selection leaves them.
    for (int r = 1; r <= n; ++r) {
      pool->score(r) = sc(gen);
      pool->age(r) = gen() % 5 == 0 ? 1 : -static_cast<int>(gen() % 3);
    }
    std::sort(pool->active.data, pool->active.data + n, [&](int a, int b) { return pool->score(a) > pool->score(b); });
    pool->best = pool->score(pool->active(1));
    // Brute force over dense rows.
    std::vector<std::vector<double>> a(n + 1, std::vector<double>(6, 0.0));
    for (int r = 1; r <= n; ++r)
      for (const auto& [j, v] : row(r)) a[r][j] = v;
    const auto norm = [&](int r) {
      double s = 0.0;
      for (double v : a[r]) s += v * v;
      return std::sqrt(s);
    };
    const std::vector<int> order = live();
    std::vector<char> gone(n + 1, 0);
    std::map<std::pair<int, int>, int> m;
    for (std::size_t k = 0; k < order.size(); ++k) {
      const int r = order[k];
      if (pool->age(r) > 0 || gone[r]) continue;
      for (std::size_t l = k + 1; l < order.size(); ++l) {
        const int s = order[l];
        if (pool->age(s) > 0 || gone[s]) continue;
        double dot = 0.0;
        for (int j = 1; j <= 5; ++j) dot += a[r][j] * a[s][j];
        const double cos = std::fabs(dot) / (norm(r) * norm(s));
        if (cos > 0.1 && (pool->score(s) <= 0.9 * pool->best || cos >= 0.5)) {
          gone[s] = 1;
          ++m[{pool->family(s), pool->family(r)}];
        }
      }
    }
    std::vector<int> want;
    for (int r : order)
      if (!gone[r]) want.push_back(r);
    xcppar(pool);
    EXPECT_EQ(live(), want);  // the survivors in their order
    EXPECT_EQ(matrix(pool->parmat), m);
    EXPECT_EQ(pool->parremoved, static_cast<int>(order.size() - want.size()));
  }
}

}  // namespace
