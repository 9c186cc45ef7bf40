// Storing cuts in the cut pool: the statistics of offered cuts against sums
// worked out here, the cuts dropped as useless, the strengthening (valid
// over every point of a box, its quality data read back from the stored
// row), the space with its one compression against a model of the active
// list, and the classic separators' hand-off from the staging area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/cuts/cpool.h"
#include "engine/cuts/rowstore.h"
#include "engine/mip/cutpool.h"
#include "engine/presolve/lpprep.h"
#include "engine/simplex/lpaccess.h"
#include "tests/engine/cuts/cpool_kit.h"
#include "tests/engine/mip/mip_kit.h"

namespace {

using namespace orbe;
using cpkit::Entries;
using cpkit::Row;
constexpr double kInf = lpkit::kInf;

// max x1 + x2 + x3 + x4 over binaries x1, x2, an integer x3 on [0, 5] and a
// continuous x4 on [0, 10], in seven rows that each list all four columns:
// a cut over all four columns is too dense for the pool (28 entries against
// 6 xn = 24), one over three is not (21).
lpkit::DenseLp seven_rows() {
  lpkit::DenseLp lp(7, 4);
  for (int i = 1; i <= 7; ++i) lp.row(i, -kInf, 10 + i, {1.0 + i % 3, 2.0, 1.0 + i % 2, 1.0 + (i + 1) % 3});
  lp.c = {0, 1, 1, 1, 1};
  lp.ub = {0, 1, 1, 5, 10};
  lp.type = {0, 1, 1, 1, 0};
  lp.maximise = true;
  return lp;
}

// What the statistics of one family should hold after the cuts offered.
struct Expected {
  int offered = 0, accepted = 0, nzsum = 0;
  double vsum = 0.0, vprod = 1.0, dsum = 0.0, dprod = 1.0, cmean = 0.0, cgeo = 0.0, imean = 0.0, igeo = 0.0;
  void offer(const Entries& e, double rhs) {
    double act = 0.0, sq = 0.0;
    double sum[2] = {0, 0}, prod[2] = {1, 1};
    int n[2] = {0, 0};
    for (const auto& [j, a] : e) {
      act += a * xgetx(j);
      sq += a * a;
      const int kind = xkyint(j) != 0 ? 1 : 0;
      sum[kind] += std::fabs(a);
      prod[kind] *= std::fabs(a);
      ++n[kind];
    }
    const double v = act - rhs, d = v / std::sqrt(sq);
    ++offered;
    nzsum += static_cast<int>(e.size());
    vsum += v;
    vprod *= v;
    dsum += d;
    dprod *= d;
    if (n[0] > 0) {
      cmean += sum[0] / n[0];
      cgeo += std::pow(prod[0], 1.0 / n[0]);
    }
    if (n[1] > 0) {
      imean += sum[1] / n[1];
      igeo += std::pow(prod[1], 1.0 / n[1]);
    }
  }
};

testing::AssertionResult same(double a, double b) {
  if (std::fabs(a - b) <= 1e-12 * std::max(1.0, std::fabs(b))) return testing::AssertionSuccess();
  return testing::AssertionFailure() << a << " against " << b;
}

testing::AssertionResult holds(const CutPool* p, int f, const Expected& e) {
  for (const CpStats& s : p->stats) {
    if (s.offered(f) != e.offered || s.accepted(f) != e.accepted || s.nzsum(f) != e.nzsum)
      return testing::AssertionFailure() << "family " << f << ": offered " << s.offered(f) << " accepted "
                                         << s.accepted(f) << " entries " << s.nzsum(f);
    for (const auto& [got, want] :
         {std::pair{s.vsum(f), e.vsum}, {s.vprod(f), e.vprod}, {s.dsum(f), e.dsum}, {s.dprod(f), e.dprod},
          {s.cmean(f), e.cmean}, {s.cgeo(f), e.cgeo}, {s.imean(f), e.imean}, {s.igeo(f), e.igeo}}) {
      if (!same(got, want)) return testing::AssertionFailure() << got << " against " << want << " (family " << f << ")";
    }
  }
  return testing::AssertionSuccess();
}

class PoolStore : public cpkit::PoolTest {};

TEST_F(PoolStore, StatisticsOfOfferedCutsPerFamily) {
  // The root LP of the small MIP: x4 = 5, x5 = 3 (continuous), the rest 0.
  ASSERT_TRUE(ready(mipkit::small_mip(), 2000, 100));
  ASSERT_EQ(xkyint(5), 0);
  struct Case {
    const char* what;
    int family;
    Entries e;
    double rhs;
    bool stored;
  };
  const std::vector<Case> cases = {
      {"mixed", 4, {{1, 2.0}, {4, 1.5}, {5, -0.5}}, 4.0, true},
      {"integer columns only", 6, {{2, 3.0}, {4, 1.0}}, 2.0, true},
      {"not violated", 4, {{4, 1.0}, {5, 1.0}}, 10.0, true},
      {"rhs at infinity", 6, {{4, 1.0}, {1, 2.0}}, 1e20, false},
      {"a logical column", 4, {{4, 1.0}, {7, 1.0}}, 1.0, false},
      {"integer columns again", 6, {{1, 1.0}, {3, 2.0}, {4, -1.0}}, -6.0, true},
  };
  std::map<int, Expected> want;
  int offered = 0, accepted = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(offer(c.e, c.rhs, c.family));
    want[c.family].offer(c.e, c.rhs);
    if (c.stored) ++want[c.family].accepted;
    ++offered;
    accepted += c.stored ? 1 : 0;
    EXPECT_EQ(pool->offered, offered);
    EXPECT_EQ(pool->accepted, accepted);
    EXPECT_EQ(pool->newcuts, accepted);
    EXPECT_TRUE(holds(pool, c.family, want[c.family]));
    // The violation product changes its sign with a cut that is not violated.
    if (std::string(c.what) == "not violated") {
      EXPECT_LT(pool->stats[kCpPhase].vprod(4), 0.0);
    }
  }
  // Cuts of integer columns only add nothing to the continuous sums.
  EXPECT_EQ(pool->stats[kCpPhase].cmean(6), 0.0);
  EXPECT_EQ(pool->stats[kCpPhase].cgeo(6), 0.0);
  // Empty cuts and family ids the pool does not have: nothing counted, nothing stored.
  const std::int32_t rows = pool->rows->rows->nextrow;
  for (const auto& [e, family] : std::vector<std::pair<Entries, int>>{
           {{}, 4}, {{{4, 1.0}}, 0}, {{{4, 1.0}}, -1}, {{{4, 1.0}}, 27}, {{{4, 1.0}}, 1000}}) {
    EXPECT_TRUE(offer(e, 1.0, family)) << family;
    EXPECT_EQ(pool->offered, offered) << family;
    EXPECT_EQ(pool->rows->rows->nextrow, rows) << family;
  }
  for (int f = 1; f <= 26; ++f) {
    if (f == 4 || f == 6) continue;
    EXPECT_TRUE(holds(pool, f, Expected{})) << f;  // family 9 among them
  }
  EXPECT_EQ(pool->stats[kCpPhase].accepted(4) + pool->stats[kCpPhase].accepted(6), accepted);
}

TEST_F(PoolStore, TooDenseCutsCountAsOfferedOnly) {
  ASSERT_TRUE(ready(seven_rows(), 2000, 100));
  Expected want;
  EXPECT_TRUE(offer({{1, 1.0}, {2, 1.0}, {3, 1.0}, {4, 1.0}}, 1.0, 5));
  want.offer({{1, 1.0}, {2, 1.0}, {3, 1.0}, {4, 1.0}}, 1.0);
  EXPECT_EQ(pool->accepted, 0);
  EXPECT_EQ(pool->rows->rows->nextrow, 1);
  EXPECT_TRUE(offer({{1, 1.0}, {2, 1.0}, {4, 1.0}}, 1.0, 5));
  want.offer({{1, 1.0}, {2, 1.0}, {4, 1.0}}, 1.0);
  ++want.accepted;
  EXPECT_TRUE(holds(pool, 5, want));
  EXPECT_EQ(pool->rows->rows->nextrow, 2);
}

TEST_F(PoolStore, StrengthenedCutsStayValidOverTheBox) {
  // Seeded random cuts over the small MIP's columns, offered at its root LP.
  // Every point of the box (binaries, x4 in 0..7, x5 on a grid of 1/8 over
  // [0, 4]) that satisfies the offered cut satisfies the row stored; its
  // quality data are those of the stored row.
  ASSERT_TRUE(ready(mipkit::small_mip(), 20000, 1000));
  std::vector<std::vector<double>> box;
  for (int a = 0; a <= 1; ++a)
    for (int b = 0; b <= 1; ++b)
      for (int c = 0; c <= 1; ++c)
        for (int d = 0; d <= 7; ++d)
          for (int g = 0; g <= 32; ++g) box.push_back({0.0, double(a), double(b), double(c), double(d), g / 8.0});
  std::mt19937 gen(20240605);
  const int dens[] = {1, 2, 3, 4, 6, 7, 12};
  int stored = 0, scaled = 0;
  for (int t = 0; t < 300; ++t) {
    Entries e;
    for (int j = 1; j <= 5; ++j) {
      if (gen() % 3 == 0) continue;
      const int num = static_cast<int>(gen() % 25) - 12;
      if (num == 0) continue;
      e.emplace_back(j, static_cast<double>(num) / dens[gen() % 7]);
    }
    if (e.empty()) continue;
    std::shuffle(e.begin(), e.end(), gen);
    const double b = static_cast<double>(static_cast<int>(gen() % 41) - 10) / dens[gen() % 7];
    const int r = pool->rows->rows->nextrow;
    ASSERT_TRUE(offer(e, b, 1 + static_cast<int>(gen() % 26)));
    if (pool->rows->rows->nextrow == r) continue;  // not stored
    ++stored;
    const Row a = row(r);
    const double br = rhs(r);
    const std::vector<int> cols = columns(r);
    EXPECT_TRUE(std::is_sorted(cols.begin(), cols.end())) << t;
    if (a.size() != e.size() || std::fabs(a.begin()->second - e.front().second) > 1e-9) ++scaled;
    Row offered(e.begin(), e.end());
    for (const std::vector<double>& x : box) {
      if (cpkit::activity(offered, x) > b + 1e-9) continue;
      ASSERT_LE(cpkit::activity(a, x), br + 1e-7 * (1.0 + std::fabs(br))) << "cut " << t;
    }
    // Quality data of the stored row.
    double sq = 0.0, logs = 0.0, dot = 0.0;
    int ints = 0;
    for (const auto& [j, v] : a) {
      sq += v * v;
      logs += std::log(std::fabs(v));
      dot += xgetc(j) * v;
      ints += xkyint(j) != 0 ? 1 : 0;
    }
    EXPECT_TRUE(same(pool->eunorm(r), std::sqrt(sq))) << t;
    EXPECT_TRUE(same(pool->pnorm(r), std::sqrt(sq))) << t;
    EXPECT_TRUE(same(pool->geomean(r), std::exp(2.0 * logs / a.size()))) << t;
    EXPECT_EQ(pool->intcnt(r), ints) << t;
    EXPECT_TRUE(same(pool->objpar(r), -dot / (std::sqrt(sq) * pool->objnorm))) << t;
    EXPECT_EQ(pool->age(r), 0);
    EXPECT_EQ(pool->score(r), 0.0);
    EXPECT_EQ(pool->active(r), r);
    EXPECT_EQ(pool->nactive, r + 1);
  }
  EXPECT_GT(stored, 150);
  EXPECT_GT(scaled, 50);  // the strengthening changed many of them
}

// The observer of the stores sees each cut the pool keeps, once, as the
// pool keeps it (scaled, rounded, columns ascending), with its family; the
// cuts dropped or refused it does not see.
struct Seen {
  Row a;
  double rhs;
  int family;
};
std::vector<Seen> g_seen;
void observe(const CutRow* c, int family) {
  g_seen.push_back({cutkit::entries(c->row), cutrow_rhs(c), family});
}

TEST_F(PoolStore, TheObserverSeesEveryStoredCutAsStored) {
  ASSERT_TRUE(ready(mipkit::small_mip(), 2000, 100));
  g_seen.clear();
  xcpobs = observe;
  struct Case {
    Entries e;
    double rhs;
    int family;
  };
  const std::vector<Case> cases = {
      {{{4, 1.5}, {1, 0.5}}, 2.5, 4},   // scaled to integers, columns sorted
      {{{4, 1.0}, {1, 2.0}}, 1e20, 6},  // no finite rhs: dropped
      {{{4, 1.0}, {7, 1.0}}, 1.0, 4},   // a logical column: dropped
      {{{2, 1.0}, {5, -0.3}}, 0.7, 6},
      {{{3, 1.0}}, 0.0, 27},            // a family the pool does not have
  };
  for (const Case& c : cases) EXPECT_TRUE(offer(c.e, c.rhs, c.family));
  xcpobs = nullptr;
  EXPECT_TRUE(offer({{1, 1.0}, {2, 1.0}}, 1.0, 3));  // not observed
  ASSERT_EQ(pool->accepted, 3);
  ASSERT_EQ(g_seen.size(), 2u);
  for (int r = 1; r <= 2; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(g_seen[r - 1].a, row(r));
    EXPECT_EQ(g_seen[r - 1].rhs, rhs(r));
    EXPECT_EQ(g_seen[r - 1].family, pool->family(r));
  }
  EXPECT_EQ(g_seen[0].a, (Row{{1, 1.0}, {4, 3.0}}));
  EXPECT_EQ(g_seen[0].rhs, 5.0);
  EXPECT_EQ(g_seen[1].family, 6);
}

TEST_F(PoolStore, AGeometricMeasureOfALongCutDoesNotOverflow) {
  // 200 columns of a coefficient near 1e5: the product would overflow; the
  // geometric measure is the coefficient squared, the geometric mean the
  // coefficient.
  lpkit::DenseLp lp(1, 200);
  std::vector<double> coef(200, 1.0);
  lp.row(1, -kInf, 100, coef);
  lp.c.assign(201, 1.0);
  lp.c[0] = 0.0;
  for (int j = 1; j <= 200; ++j) {
    lp.ub[j] = 1.0;
    lp.type[j] = 1;
  }
  lp.maximise = true;
  ASSERT_TRUE(ready(lp, 2000, 100));
  Entries e;
  for (int j = 1; j <= 200; ++j) e.emplace_back(j, 1e5 + 0.5);
  ASSERT_TRUE(offer(e, 1e7, 10));
  ASSERT_EQ(pool->accepted, 1);
  const double a = row(1).begin()->second;  // as strengthened
  EXPECT_TRUE(same(pool->geomean(1), a * a));
  EXPECT_TRUE(same(pool->stats[kCpPhase].igeo(10), 1e5 + 0.5));
}

// ---- space ----

Row as_row(const Entries& e) { return Row(e.begin(), e.end()); }

class PoolSpace : public cpkit::PoolTest {
 protected:
  // A cut over integer columns with a coefficient 1 and an integral rhs,
  // which the strengthening leaves as it is.
  Entries cut(int seed_cols, int len) {
    Entries e;
    for (int k = 0; k < len; ++k) e.emplace_back(1 + (seed_cols + k) % 4, k == 0 ? 1.0 : 2.0 + k);
    return e;
  }
};

TEST_F(PoolSpace, AStoreFullOfDeletedRowsCompressesOnce) {
  // 6 rows (5 cuts) of 40 positions (39 used at most).
  ASSERT_TRUE(ready(mipkit::small_mip(), 40, 6));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(offer(cut(i, 2), 3.0 + i, 1 + i));
  ASSERT_EQ(pool->rows->rows->nextrow, 6);
  for (int r : {1, 3, 4}) cpkit::delete_cut(pool, r);
  ASSERT_EQ(pool->nactive, 3);
  const double eu2 = pool->eunorm(2), eu5 = pool->eunorm(5);
  pool->score(2) = 0.7;
  pool->age(5) = -2;
  // The sixth cut finds no free row: one compression, live rows 2 and 5
  // become 1 and 2 with their data, the new cut is row 3.
  ASSERT_TRUE(offer(cut(2, 3), 9.0, 26));
  EXPECT_EQ(pool->compressions, 1);
  EXPECT_EQ(pool->rows->rows->nextrow, 4);
  EXPECT_EQ(pool->nactive, 4);
  EXPECT_EQ(live(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(row(1), as_row(cut(1, 2)));
  EXPECT_EQ(rhs(1), 4.0);
  EXPECT_EQ(pool->family(1), 2);
  EXPECT_EQ(pool->score(1), 0.7);
  EXPECT_EQ(pool->eunorm(1), eu2);
  EXPECT_EQ(row(2), as_row(cut(4, 2)));
  EXPECT_EQ(rhs(2), 7.0);
  EXPECT_EQ(pool->family(2), 5);
  EXPECT_EQ(pool->age(2), -2);
  EXPECT_EQ(pool->eunorm(2), eu5);
  EXPECT_EQ(row(3), as_row(cut(2, 3)));
  EXPECT_EQ(pool->family(3), 26);
  EXPECT_EQ(pool->rows->rows->nextpos, 2 + 2 + 3 + 1);
  // Full of live cuts: refused with its counter and its line.
  xoutlv = 2;
  orbe_test::captured().clear();
  ASSERT_TRUE(offer(cut(0, 1), 1.0, 3));
  ASSERT_TRUE(offer(cut(1, 1), 1.0, 3));
  EXPECT_FALSE(offer(cut(2, 1), 1.0, 3));
  EXPECT_EQ(pool->fullcuts, 1);
  EXPECT_EQ(pool->compressions, 2);
  EXPECT_EQ(mipkit::lines_with("cut pool: space").size(), 1u);
  EXPECT_EQ(mipkit::lines_with("   cut pool: space exhausted, maximum number of cuts reached").size(), 1u);
}

TEST_F(PoolSpace, NoRoomForTheEntriesRefusesUntilACutGoes) {
  ASSERT_TRUE(ready(mipkit::small_mip(), 12, 100));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(offer(cut(i, 3), 5.0, 6));
  ASSERT_EQ(pool->rows->rows->nextpos, 10);
  xoutlv = 2;
  orbe_test::captured().clear();
  EXPECT_FALSE(offer(cut(3, 3), 5.0, 6));
  EXPECT_EQ(pool->fullnz, 1);
  EXPECT_EQ(pool->fullcuts, 0);
  EXPECT_EQ(pool->compressions, 1);
  EXPECT_EQ(mipkit::lines_with("   cut pool: space exhausted, maximum number of nonzeros reached").size(), 1u);
  EXPECT_EQ(pool->accepted, 3);
  EXPECT_EQ(pool->stats[kCpPhase].offered(6), 4);
  cpkit::delete_cut(pool, 2);
  EXPECT_TRUE(offer(cut(3, 3), 5.0, 7));
  EXPECT_EQ(pool->compressions, 2);
  EXPECT_EQ(live(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(row(2), as_row(cut(2, 3)));
  EXPECT_EQ(row(3), as_row(cut(3, 3)));
  EXPECT_EQ(pool->family(3), 7);
  EXPECT_EQ(pool->rows->rows->nextpos, 10);
}

TEST_F(PoolSpace, RandomStoresAndDeletionsAgainstAModel) {
  constexpr int kRows = 8, kPositions = 30;
  ASSERT_TRUE(ready(mipkit::small_mip(), kPositions, kRows));
  struct Cut {
    Row a;
    double rhs;
    int family, age;
    double eunorm;
    bool deleted = false;
  };
  std::vector<Cut> model;  // by row number - 1
  int nextpos = 1, compressions = 0, fullcuts = 0, fullnz = 0;
  const auto compress = [&] {
    std::vector<Cut> kept;
    nextpos = 1;
    for (const Cut& c : model) {
      if (c.deleted) continue;
      kept.push_back(c);
      nextpos += static_cast<int>(c.a.size());
    }
    model = kept;
    ++compressions;
  };
  std::mt19937 gen(77);
  for (int t = 0; t < 600; ++t) {
    SCOPED_TRACE(t);
    std::vector<int> alive;
    for (int r = 1; r <= static_cast<int>(model.size()); ++r)
      if (!model[r - 1].deleted) alive.push_back(r);
    if (!alive.empty() && gen() % 3 == 0) {
      // The selection deletes a cut; another one has aged.
      const int r = alive[gen() % alive.size()];
      cpkit::delete_cut(pool, r);
      model[r - 1].deleted = true;
      const int s = alive[gen() % alive.size()];
      pool->age(s) = model[s - 1].age = -static_cast<int>(gen() % 3);
    } else {
      const int len = 1 + static_cast<int>(gen() % 4);
      const Entries e = cut(static_cast<int>(gen() % 4), len);
      const double b = static_cast<double>(gen() % 9);
      const int family = 1 + static_cast<int>(gen() % 26);
      int r = static_cast<int>(model.size()) + 1;
      bool fits = true;
      if (r >= kRows || nextpos + len > kPositions) {
        compress();
        r = static_cast<int>(model.size()) + 1;
        if (r >= kRows) {
          fits = false;
          ++fullcuts;
        } else if (nextpos + len > kPositions) {
          fits = false;
          ++fullnz;
        }
      }
      ASSERT_EQ(offer(e, b, family), fits);
      if (fits) {
        ASSERT_EQ(pool->active(r), r);
        double sq = 0.0;
        for (const auto& [j, v] : e) sq += v * v;
        model.push_back(Cut{Row(e.begin(), e.end()), b, family, 0, std::sqrt(sq)});
        nextpos += len;
      }
    }
    // The pool against the model.
    const RowStore* st = pool->rows->rows;
    ASSERT_EQ(st->nextrow, static_cast<int>(model.size()) + 1);
    ASSERT_EQ(st->nextpos, nextpos);
    ASSERT_EQ(pool->compressions, compressions);
    ASSERT_EQ(pool->fullcuts, fullcuts);
    ASSERT_EQ(pool->fullnz, fullnz);
    // Every row number once in the active list; as many live cuts as the
    // model has, a stored one at its own position.
    std::vector<int> want, got;
    for (int r = 1; r <= static_cast<int>(model.size()); ++r)
      if (!model[r - 1].deleted) want.push_back(r);
    std::vector<int> all(pool->active.data, pool->active.data + model.size());
    for (int r : all)
      if (rowset_len(pool->rows, r) > 0) got.push_back(r);
    std::sort(got.begin(), got.end());
    ASSERT_EQ(got, want);
    ASSERT_EQ(pool->nactive - 1, static_cast<int>(want.size()));
    std::sort(all.begin(), all.end());
    for (int k = 1; k <= static_cast<int>(model.size()); ++k) ASSERT_EQ(all[k - 1], k);
    for (int r : want) {
      const Cut& c = model[r - 1];
      ASSERT_EQ(row(r), c.a) << r;
      const std::vector<int> cols = columns(r);
      ASSERT_TRUE(std::is_sorted(cols.begin(), cols.end()));
      ASSERT_EQ(rhs(r), c.rhs);
      ASSERT_EQ(pool->family(r), c.family);
      ASSERT_EQ(pool->age(r), c.age);
      ASSERT_DOUBLE_EQ(pool->eunorm(r), c.eunorm);
    }
  }
  EXPECT_GT(compressions, 20);
  EXPECT_GT(fullcuts + fullnz, 5);
}

// ---- the classic separators' hand-off ----

class PoolHandOff : public cpkit::PoolTest {
 protected:
  void TearDown() override {
    xcutpl = 0;
    xcpcut = 0;
    cpkit::PoolTest::TearDown();
  }
  // Stages the entries (cut number, column, value) and the right-hand
  // sides, and makes the fixture's pool the phase's.
  void stage(const std::vector<std::tuple<int, int, double>>& entries, const std::vector<double>& rhs) {
    xnzstg = 0;
    for (const auto& [k, j, v] : entries) {
      ++xnzstg;
      xrowi[xnzstg] = k;
      xcoli[xnzstg] = j;
      xluval[xnzstg] = v;
    }
    for (std::size_t k = 0; k < rhs.size(); ++k) {
      xy2[k + 1] = rhs[k];
      xy1[k + 1] = -123.0;  // not read
    }
    xcutpl = xhb4t8(pool);
    xcpcut = xcpscr(xcutpl);
  }
  const std::vector<std::tuple<int, int, double>> kRuns = {{7, 1, 1.0}, {7, 4, 2.0}, {9, 2, 1.0},
                                                           {9, 3, 1.0}, {9, 4, 1.0}, {4, 4, 1.0}};
};

TEST_F(PoolHandOff, EachRunOfEqualCutNumbersIsOneCut) {
  for (const int entry_code : {0, 1}) {
    SCOPED_TRACE(entry_code);
    ASSERT_TRUE(ready(mipkit::small_mip(), 2000, 100));
    stage(kRuns, {3.0, 2.0, 6.0});
    xrtcod = entry_code;  // a caller may arrive with 1
    xcpadc(4);
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(xnzstg, 6);
    ASSERT_EQ(pool->accepted, 3);
    EXPECT_EQ(row(1), (Row{{1, 1.0}, {4, 2.0}}));
    EXPECT_EQ(row(2), (Row{{2, 1.0}, {3, 1.0}, {4, 1.0}}));
    EXPECT_EQ(row(3), (Row{{4, 1.0}}));
    for (int r = 1; r <= 3; ++r) {
      EXPECT_EQ(pool->family(r), 4);
      EXPECT_EQ(pool->rows->lhs(r), -xinf);
    }
    EXPECT_EQ(rhs(1), 3.0);
    EXPECT_EQ(rhs(2), 2.0);
    EXPECT_EQ(rhs(3), 6.0);
    EXPECT_EQ(pool->stats[kCpPhase].offered(4), 3);
    // The scratch cut is left clear.
    EXPECT_EQ(sepcut_nnz(pool->scratch), 0);
    EXPECT_EQ(sepcut_sep(pool->scratch), -1);
  }
}

TEST_F(PoolHandOff, ARefusalDropsTheRestAndLeavesNoCode) {
  // Two rows: one cut fits.
  ASSERT_TRUE(ready(mipkit::small_mip(), 2000, 2));
  stage(kRuns, {3.0, 2.0, 6.0});
  xrtcod = 0;
  xcpadc(3);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(pool->accepted, 1);
  EXPECT_EQ(pool->fullcuts, 1);
  EXPECT_EQ(pool->stats[kCpPhase].offered(3), 2);  // the third was never offered
  EXPECT_EQ(row(1), (Row{{1, 1.0}, {4, 2.0}}));
}

TEST_F(PoolHandOff, ARunBeyondTheScratchCutIsPassedOver) {
  ASSERT_TRUE(ready(mipkit::small_mip(), 2000, 100));
  stage({{1, 1, 1.0}, {2, 2, 1.0}, {2, xj + 1, 1.0}, {3, 3, 1.0}}, {1.0, 1.0, 1.0});
  xcpadc(2);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(pool->offered, 2);
  EXPECT_EQ(pool->accepted, 2);
  EXPECT_EQ(row(2), (Row{{3, 1.0}}));
  // Without a pool nothing is stored and no code is left.
  xcutpl = 0;
  xrtcod = 1;
  xcpadc(2);
  EXPECT_EQ(xrtcod, 0);
}

TEST_F(PoolHandOff, OneGivenCutGoesThroughTheScratchCut) {
  ASSERT_TRUE(ready(mipkit::small_mip(), 2000, 2));
  stage({}, {});
  const double a[] = {0.0, 2.0, 1.0};
  const std::int32_t col[] = {0, 4, 1};
  xrtcod = 0;
  xcpad1(a, col, 2, 5.0, 6);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(row(1), (Row{{1, 1.0}, {4, 2.0}}));
  EXPECT_EQ(rhs(1), 5.0);
  EXPECT_EQ(pool->family(1), 6);
  xcpad1(a, col, 2, 5.0, 6);
  EXPECT_EQ(xrtcod, 1);  // refused: the pool is full
  EXPECT_EQ(sepcut_nnz(pool->scratch), 0);
}

}  // namespace
