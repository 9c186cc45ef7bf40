// The plain HC, T1 and SP separators on tableau rows set by hand over
// continuous columns at 0: the cases of each type, and every candidate of a
// three-row fixture against the coefficient rule applied independently to
// the facets of its set (no Gray updates).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/cuts/rowobj.h"
#include "engine/cuts/sepcut.h"
#include "engine/separators/mrframe.h"
#include "engine/separators/mrplain.h"
#include "engine/separators/tabsep.h"
#include "engine/sepobjects/mrobj.h"
#include "tests/engine/separators/mrframe_kit.h"

namespace {

using namespace orbe;
using mrkit::Coefs;
using mrkit::Facet;

std::vector<Coefs> g_seen;  // every candidate before finishing, in order

class PlainMultiRow : public mrkit::PairSetTest {
 protected:
  void SetUp() override {
    mrkit::PairSetTest::SetUp();
    g_seen.clear();
    xmrobs = [](const CutRow* out) { g_seen.push_back(mrkit::coefs(out)); };
    mtrgoobj_create(mgr, hc, 4);
    mtrt1obj_create(mgr, t1, 4);
    mtrspobj_create(mgr, sp, 4);
    ASSERT_TRUE(hc != nullptr && t1 != nullptr && sp != nullptr);
  }
  void TearDown() override {
    xmrobs = nullptr;
    if (mgr != nullptr) {
      mtrspobj_destroy(mgr, sp);
      mtrt1obj_destroy(mgr, t1);
      mtrgoobj_destroy(mgr, hc);
    }
    mrkit::PairSetTest::TearDown();
  }
  Coefs result() const { return mrkit::coefs(cut->cut); }
  MtrgoObj* hc = nullptr;
  Mtrt1Obj* t1 = nullptr;
  MtrspObj* sp = nullptr;
};

// The sign vectors of a Gray walk over k rows in the order visited, as
// bits: position i flips at step t when t has i - 1 trailing zero bits.
std::vector<std::vector<int>> gray_bits(int k) {
  std::vector<std::vector<int>> out{std::vector<int>(k, 0)};
  for (int t = 1; t < (1 << k); ++t) {
    std::vector<int> b = out.back();
    int i = 0;
    while (((t >> i) & 1) == 0) ++i;
    b[i] ^= 1;
    out.push_back(b);
  }
  return out;
}

std::vector<Facet> hc_facets(int k) {
  std::vector<Facet> f;
  for (const auto& b : gray_bits(k)) {
    Facet x{std::vector<double>(k), 0.5 * k};
    for (int i = 0; i < k; ++i) x.c[i] = b[i] ? 1.0 : -1.0;
    f.push_back(x);
  }
  return f;
}

std::vector<Facet> t1_facets(const std::vector<int>& b) {
  const int k = static_cast<int>(b.size());
  std::vector<Facet> f{{std::vector<double>(k), 0.5 * k}};
  for (int i = 0; i < k; ++i) {
    f[0].c[i] = b[i] ? 1.0 : -1.0;
    Facet u{std::vector<double>(k, 0.0), 0.5};
    u.c[i] = -f[0].c[i];
    f.push_back(u);
  }
  return f;
}

// The split of s.z between k/2 - 1 and k/2 (bit 1 is -1) as its two
// facets, or none when the LP point is not strictly inside by tol.
std::vector<Facet> sp_facets(const std::vector<int>& b, const std::vector<double>& sigma, double tol) {
  const int k = static_cast<int>(b.size());
  Facet up{std::vector<double>(k), 0.5 * k}, down{std::vector<double>(k), 1.0 - 0.5 * k};
  double beta = 0.5 * k;
  for (int i = 0; i < k; ++i) {
    up.c[i] = b[i] ? -1.0 : 1.0;
    down.c[i] = -up.c[i];
    beta -= up.c[i] * sigma[i];
  }
  if (!(beta > tol && 1.0 - beta > tol)) return {};
  return {up, down};
}

TEST_F(PlainMultiRow, TheCasesOfEachType) {
  // HC, sigma (0, 0) and unit rows: beta 1 for every sign vector, the cut y1 + y2 >= 1.
  add(0.0, {{y(1), 1.0}});
  add(0.0, {{y(2), 1.0}});
  xmrhc(hc, set, cut, 2, 1);
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(mrkit::differ(g_seen[0], {{y(1), 1.0}, {y(2), 1.0}}), "");
  EXPECT_EQ(mrkit::differ(result(), {{y(1), -1.0}, {y(2), -1.0}}), "");
  EXPECT_EQ(sepcut_rhs(cut), -1.0);

  // SP with f = (0.3, 0.4): beta 1.3, 0.9, 0.7, 1.1 in Gray order; only
  // 0.9 and 0.7 are tried, and the deeper (0.7) is the cut.
  rspair_init(set);
  sepcut_init(cut);
  g_seen.clear();
  add(-0.2, {{y(1), 1.0}});
  add(-0.1, {{y(2), 1.0}});
  xmrsp(sp, set, cut, 2, 1);
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(mrkit::differ(g_seen[0], {{y(1), 1.0 / 0.1}, {y(2), 1.0 / 0.9}}), "");
  EXPECT_EQ(mrkit::differ(g_seen[1], {{y(1), 1.0 / 0.3}, {y(2), 1.0 / 0.3}}), "");
  EXPECT_EQ(mrkit::differ(result(), {{y(1), -1.0 / 0.3}, {y(2), -1.0 / 0.3}}), "");

  // T1 with k = 2: a triangle per sign vector, four candidates, the deepest
  // survives; a column that cancels in the combined row still gets a
  // coefficient from a unit facet.
  rspair_init(set);
  sepcut_init(cut);
  g_seen.clear();
  const std::vector<Coefs> rows = {{{y(1), 1.0}, {y(3), 0.5}, {y(4), -0.3}}, {{y(2), 1.0}, {y(3), 0.5}}};
  const std::vector<double> sigma = {0.2, -0.35};
  for (int i = 0; i < 2; ++i) add(sigma[i], rows[i]);
  xmrt1(t1, set, cut, 2, 1);
  ASSERT_EQ(g_seen.size(), 4u);
  double best = 0.0;
  Coefs deepest;
  const auto bits = gray_bits(2);
  for (int t = 0; t < 4; ++t) {
    const Coefs want = mrkit::psi(rows, sigma, t1_facets(bits[t]));
    EXPECT_EQ(mrkit::differ(g_seen[t], want), "") << "candidate " << t + 1;
    double sq = 0.0;
    for (const auto& [j, v] : want) sq += v * v;
    if (1.0 / std::sqrt(sq) > best) {
      best = 1.0 / std::sqrt(sq);
      deepest = want;
    }
  }
  // All -1 first: s = (-1, -1), y3 cancels nowhere, y3's -s(i) a > 0 on both rows.
  EXPECT_GT(g_seen[0].count(y(3)), 0u);
  EXPECT_EQ(mrkit::differ(result(), mrkit::finished(deepest)), "");
}

// k = 3, rows with mixed signs and a column in one row only: each
// candidate of HC (one), T1 (eight) and SP (those whose split holds the
// point) equals the independent rule over its set's facets.
TEST_F(PlainMultiRow, EveryCandidateOfThreeRowsFollowsTheRule) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int trial = 0; trial < 5; ++trial) {
    SCOPED_TRACE(trial);
    rspair_init(set);
    std::vector<Coefs> rows(3);
    std::vector<double> sigma(3);
    for (int i = 0; i < 3; ++i) {
      for (int k = 1; k <= 8; ++k)
        if ((k + i + trial) % 3 != 0) rows[i][y(k)] = u(gen);
      sigma[i] = 0.45 * u(gen);
      add(sigma[i], rows[i]);
    }
    const auto bits = gray_bits(3);

    g_seen.clear();
    sepcut_init(cut);
    xmrhc(hc, set, cut, 3, 1);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(mrkit::differ(g_seen[0], mrkit::psi(rows, sigma, hc_facets(3))), "");

    g_seen.clear();
    sepcut_init(cut);
    xmrt1(t1, set, cut, 3, 1);
    ASSERT_EQ(g_seen.size(), 8u);
    for (int t = 0; t < 8; ++t)
      EXPECT_EQ(mrkit::differ(g_seen[t], mrkit::psi(rows, sigma, t1_facets(bits[t]))), "") << "T1 candidate " << t;

    g_seen.clear();
    sepcut_init(cut);
    xmrsp(sp, set, cut, 3, 1);
    std::size_t n = 0;
    for (int t = 0; t < 8; ++t) {
      const std::vector<Facet> f = sp_facets(bits[t], sigma, 0.001);
      if (f.empty()) continue;
      ASSERT_LT(n, g_seen.size());
      EXPECT_EQ(mrkit::differ(g_seen[n], mrkit::psi(rows, sigma, f)), "") << "SP vector " << t;
      ++n;
    }
    EXPECT_EQ(n, g_seen.size());
  }
}

// The entries choose their rows; the list entries take theirs from a list.
TEST_F(PlainMultiRow, EntriesAndListEntries) {
  add(0.1, {{y(1), 1.0}});
  add(0.4995, {{y(2), 1.0}});  // within tol of 1/2: never combined
  add(-0.2, {{y(3), 1.0}});
  add(0.3, {{y(4), 1.0}});
  // From pair 2 on: pairs 3 and 4.
  xmrhc(hc, set, cut, 2, 2);
  const Coefs r3 = {{y(3), 1.0}}, r4 = {{y(4), 1.0}}, r1 = {{y(1), 1.0}};
  EXPECT_EQ(mrkit::differ(result(), mrkit::finished(mrkit::psi({r3, r4}, {-0.2, 0.3}, hc_facets(2))), 1e-12), "");
  EXPECT_EQ(mrkit::differ(result(), {{y(3), -1.0 / 0.9}, {y(4), -2.0}}, 1e-12), "");
  // One pair left: no cut, the cut untouched.
  sepcut_init(cut);
  g_seen.clear();
  xmrt1(t1, set, cut, 3, 4);
  xmrsp(sp, set, cut, 2, 4);
  xmrhc(hc, set, cut, 1, 1);
  EXPECT_TRUE(g_seen.empty());
  EXPECT_EQ(sepcut_nnz(cut), 0);
  // The list {4, 2, 1}: pairs 4 and 1.
  const std::int32_t cand[] = {4, 2, 1};
  sepcut_init(cut);
  xmrhcl(hc, set, cut, cand, 3);
  EXPECT_EQ(mrkit::differ(result(), mrkit::finished(mrkit::psi({r4, r1}, {0.3, 0.1}, hc_facets(2))), 1e-12), "");
  sepcut_init(cut);
  g_seen.clear();
  xmrt1l(t1, set, cut, cand, 3);
  EXPECT_EQ(g_seen.size(), 4u);
  g_seen.clear();
  xmrspl(sp, set, cut, cand, 2);  // the list's first two: one qualifies
  EXPECT_TRUE(g_seen.empty());
}

}  // namespace
