// Selections on small MIPs at their root LP: a pool of hand-made cuts, each
// valid at every integer point of the model's box (its rhs the largest
// activity there), with weak and scaled copies. The first selection adds
// exactly the cuts that this test's own scoring and filters put at or above
// the threshold, as the model's new rows in score order; the LP value after
// is that of the enlarged LP solved apart and never passes the integer
// optimum; the cuts never added age out at the third selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/cuts/cpool.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/cuts/cpool_kit.h"
#include "tests/engine/cuts/cuts_kit.h"
#include "tests/engine/mip/ipopt_kit.h"
#include "tests/engine/mip/phase_kit.h"

namespace {

using namespace orbe;
using cpkit::Entries;
using cpkit::Row;
constexpr double kInf = lpkit::kInf;

// Four independent blocks, so that cuts on different blocks are
// orthogonal: three knapsacks over binaries, max 5a + 4b + 3c with weights
// (2, 3, 4) <= 6, (3, 2, 4) <= 7 and (4, 3, 2) <= 5.5, and two integers on
// [0, 5] with max 2y1 + y2 and 3y1 + 2y2 <= 7.5; every relaxation is
// fractional.
lpkit::DenseLp blocks() {
  lpkit::DenseLp lp(4, 11);
  lp.row(1, -kInf, 6, {2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0});
  lp.row(2, -kInf, 7, {0, 0, 0, 3, 2, 4, 0, 0, 0, 0, 0});
  lp.row(3, -kInf, 5.5, {0, 0, 0, 0, 0, 0, 4, 3, 2, 0, 0});
  lp.row(4, -kInf, 7.5, {0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 2});
  lp.c = {0, 5, 4, 3, 5, 4, 3, 5, 4, 3, 2, 1};
  lp.maximise = true;
  for (int j = 1; j <= 11; ++j) {
    lp.ub[j] = j <= 9 ? 1 : 5;
    lp.type[j] = 1;
  }
  return lp;
}

// The integer points of the box that satisfy every row.
std::vector<std::vector<double>> feasible_points(const lpkit::DenseLp& lp) {
  std::vector<int> lo(lp.n + 1), hi(lp.n + 1);
  for (int j = 1; j <= lp.n; ++j) {
    lo[j] = static_cast<int>(lp.lb[j]);
    hi[j] = static_cast<int>(lp.ub[j]);
  }
  std::vector<std::vector<double>> pts;
  cutkit::each_point(lo, hi, [&](const std::vector<double>& x) {
    for (int i = 1; i <= lp.m; ++i) {
      double s = 0.0;
      for (int j = 1; j <= lp.n; ++j) s += lp.at(i, j) * x[j];
      if (s > lp.ru[i] + 1e-9 || s < lp.rl[i] - 1e-9) return;
    }
    pts.push_back(x);
  });
  return pts;
}

struct Cut {
  Row a;
  double rhs = 0.0;
  int family = 0;
};

double norm(const Row& a) {
  double s = 0.0;
  for (const auto& [j, v] : a) s += v * v;
  return std::sqrt(s);
}

bool proportional(const Row& a, const Row& b) {
  if (a.size() != b.size()) return false;
  auto p = a.begin(), q = b.begin();
  const double fa = p->second, fb = q->second;
  for (; p != a.end(); ++p, ++q)
    if (p->first != q->first || std::fabs((p->second / fa) * (fb / q->second) - 1.0) > 1e-9) return false;
  return true;
}

double cosine(const Row& a, const Row& b) {
  double dot = 0.0;
  for (const auto& [j, v] : a) {
    const auto it = b.find(j);
    if (it != b.end()) dot += v * it->second;
  }
  return std::fabs(dot) / (norm(a) * norm(b));
}

// The lp with the rows added as a.x <= rhs.
lpkit::DenseLp enlarged(const lpkit::DenseLp& lp, const std::vector<std::pair<Row, double>>& rows) {
  lpkit::DenseLp big(lp.m + static_cast<int>(rows.size()), lp.n);
  big.c = lp.c;
  big.lb = lp.lb;
  big.ub = lp.ub;
  big.type = lp.type;
  big.maximise = lp.maximise;
  for (int i = 1; i <= lp.m; ++i) {
    std::vector<double> coef(lp.n);
    for (int j = 1; j <= lp.n; ++j) coef[j - 1] = lp.at(i, j);
    big.row(i, lp.rl[i], lp.ru[i], coef);
  }
  for (std::size_t k = 0; k < rows.size(); ++k) {
    std::vector<double> coef(lp.n, 0.0);
    for (const auto& [j, v] : rows[k].first) coef[j - 1] = v;
    big.row(lp.m + 1 + static_cast<int>(k), -kInf, rows[k].second, coef);
  }
  return big;
}

class PoolOnMips : public cpkit::PoolTest {
 protected:
  // `groups`: the first column of each block of columns, ascending.
  // At least `least` cuts added by the first selection, `aged` aged out.
  void run(const lpkit::DenseLp& lp, const std::vector<int>& groups, unsigned seed, std::size_t least, int aged) {
    const auto group_of = [&](int j) {
      int g = 0;
      while (g + 1 < static_cast<int>(groups.size()) && groups[g + 1] <= j) ++g;
      return g;
    };
    const mipcheck::Enumerated best = mipcheck::enumerate(lp);
    ASSERT_TRUE(best.found);
    const std::vector<std::vector<double>> pts = feasible_points(lp);
    ASSERT_FALSE(pts.empty());
    ASSERT_TRUE(ready(lp, 4000, 400));
    const int n = lp.n;
    std::vector<double> xlp(n + 1);
    for (int j = 1; j <= n; ++j) xlp[j] = xgetx(j);
    // Hand-made cuts: random integer coefficients, the rhs their largest
    // activity over the integer points (valid and tight), kept when the LP
    // point violates them or now and then when not; with copies scaled by 2
    // or 3, and weaker copies.
    std::mt19937 gen(seed);
    std::vector<std::pair<Entries, double>> offered;
    int violated = 0;
    while (offered.size() < 60) {
      // Random directions, and directions near the objective's (whose
      // tight cuts the LP point tends to violate).
      // Directions near the objective's over one block of columns (the
      // whole model when it has a single block), now and then any.
      Entries e;
      const bool near = gen() % 4 != 0;
      const int block = static_cast<int>(gen() % groups.size());
      for (int j = 1; j <= n; ++j) {
        if (near && group_of(j) != block) continue;
        const double cj = lp.maximise ? lp.c[j] : -lp.c[j];
        const int c = near ? static_cast<int>(cj) + static_cast<int>(gen() % 3) - 1 : static_cast<int>(gen() % 7) - 3;
        if (c != 0 && gen() % 4 != 0) e.emplace_back(j, c);
      }
      if (e.size() < 2) continue;
      double rhs = -1e30;
      for (const auto& x : pts) {
        double s = 0.0;
        for (const auto& [j, v] : e) s += v * x[j];
        rhs = std::max(rhs, s);
      }
      double act = 0.0;
      for (const auto& [j, v] : e) act += v * xlp[j];
      const bool viol = act > rhs + 1e-6;
      if (!viol && gen() % 4 != 0) continue;
      violated += viol ? 1 : 0;
      offered.emplace_back(e, rhs);
      if (gen() % 3 == 0) {
        Entries s = e;
        const double f = 2.0 + static_cast<double>(gen() % 2);
        for (auto& [j, v] : s) v *= f;
        std::shuffle(s.begin(), s.end(), gen);
        offered.emplace_back(s, f * rhs);
      }
      if (gen() % 3 == 0) offered.emplace_back(e, rhs + 1.0);
    }
    // Cuts that no point of the box comes near: never added.
    offered.emplace_back(Entries{{1, 1.0}, {2, 1.0}}, 100.0);
    offered.emplace_back(Entries{{3, 1.0}, {4, -1.0}}, 100.0);
    ASSERT_GT(violated, 5);
    for (const auto& [e, rhs] : offered) ASSERT_TRUE(offer(e, rhs, 1 + static_cast<int>(gen() % 26)));
    const int rows = pool->rows->rows->nextrow - 1;
    // Every stored row is still valid at every integer point.
    std::vector<Cut> cut(rows + 1);
    for (int r = 1; r <= rows; ++r) {
      cut[r] = Cut{row(r), rhs(r), pool->family(r)};
      for (const auto& x : pts) ASSERT_LE(cpkit::activity(cut[r].a, x), cut[r].rhs + 1e-9) << r;
    }
    // This test's own selection: duplicates by the rho rule, scores with the
    // default weights, the parallel filter over the score order, the
    // threshold of a first selection.
    std::vector<char> gone(rows + 1, 0);
    for (int i = 1; i <= rows; ++i) {
      for (int j = i + 1; j <= rows && !gone[i]; ++j) {
        if (gone[j] || !proportional(cut[i].a, cut[j].a)) continue;
        const double fi = cut[i].a.begin()->second, fj = cut[j].a.begin()->second;
        const double ri = cut[i].rhs / fi, rj = cut[j].rhs / fj;
        if (fi > 0 && fj > 0)
          gone[rj >= ri ? j : i] = 1;
        else if (fi < 0 && fj < 0)
          gone[rj >= ri ? i : j] = 1;
      }
    }
    double cnorm = 0.0;
    for (int j = 1; j <= n; ++j) cnorm += xgetc(j) * xgetc(j);
    cnorm = std::sqrt(cnorm);
    std::vector<double> score(rows + 1);
    std::vector<int> order;
    for (int r = 1; r <= rows; ++r) {
      double act = 0.0, ca = 0.0;
      int ints = 0;
      for (const auto& [j, v] : cut[r].a) {
        act += v * xlp[j];
        ca += xgetc(j) * v;
        ints += xkyint(j) != 0 ? 1 : 0;
      }
      const double eu = norm(cut[r].a);
      score[r] = (act - cut[r].rhs) / eu + 0.1 * (-ca / (eu * cnorm)) + 0.1 * ints / cut[r].a.size();
      if (!gone[r]) order.push_back(r);
    }
    std::sort(order.begin(), order.end(), [&](int a, int b) { return score[a] > score[b]; });
    for (std::size_t k = 1; k < order.size(); ++k) ASSERT_GT(score[order[k - 1]] - score[order[k]], 1e-9);
    const double top = score[order[0]];
    for (std::size_t k = 0; k < order.size(); ++k) {
      if (gone[order[k]]) continue;
      for (std::size_t l = k + 1; l < order.size(); ++l) {
        const int s = order[l];
        if (gone[s]) continue;
        const double cs = cosine(cut[order[k]].a, cut[s].a);
        if (cs > 0.1 && (score[s] <= 0.9 * top || cs >= 0.5)) gone[s] = 1;
      }
    }
    const double thresh = std::min(0.01, 0.5 * top);
    std::vector<std::pair<Row, double>> want;
    for (int r : order)
      if (!gone[r] && score[r] >= thresh) want.emplace_back(cut[r].a, cut[r].rhs);
    ASSERT_GE(want.size(), least);
    // The pool's selection.
    const int m0 = xm;
    const double before = xlpobj;
    xcpsel(pool);
    ASSERT_TRUE(xrtcod == 0 || xrtcod == 8 || xrtcod == 9) << xrtcod;
    EXPECT_DOUBLE_EQ(pool->thresh, thresh);
    const auto got = cpkit::model_rows(m0 + 1);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
      ASSERT_EQ(got[k].first.size(), want[k].first.size()) << k;
      for (const auto& [j, v] : want[k].first) EXPECT_NEAR(got[k].first.at(j), v, 1e-12 * std::fabs(v)) << k << " " << j;
      EXPECT_NEAR(got[k].second, want[k].second, 1e-12 * (1.0 + std::fabs(want[k].second))) << k;
    }
    // The LP with them, solved apart; never beyond the integer optimum.
    std::vector<std::pair<Row, double>> all = got;
    // In the user's sense; the LP bound never passes the integer optimum.
    const auto user = [&] { return lp.maximise ? -xlpobj : xlpobj; };
    const auto within = [&] { return lp.maximise ? user() >= best.value - 1e-9 : user() <= best.value + 1e-9; };
    EXPECT_GT(xlpobj, before);
    EXPECT_TRUE(within()) << user() << " against " << best.value;
    // Two more selections: what is added stays valid, and at the third every
    // cut never added has aged out.
    for (int sel = 2; sel <= 3; ++sel) {
      const int m1 = xm;
      xcpsel(pool);
      ASSERT_TRUE(xrtcod == 0 || xrtcod == 8 || xrtcod == 9) << xrtcod;
      const auto more = cpkit::model_rows(m1 + 1);
      all.insert(all.end(), more.begin(), more.end());
      EXPECT_TRUE(within()) << user() << " against " << best.value;
    }
    int live = 0;
    for (int r = 1; r <= rows; ++r) {
      if (rowset_len(pool->rows, r) == 0) continue;
      ++live;
      EXPECT_EQ(pool->age(r), 1) << r;
    }
    EXPECT_EQ(live, pool->nactive - 1);
    EXPECT_EQ(live, pool->added);
    EXPECT_EQ(pool->agedout, rows - pool->dupremoved - pool->parremoved - pool->added);
    EXPECT_GE(pool->agedout, aged);
    EXPECT_EQ(xm - m0, pool->added);
    const double final_lp = user();
    int status = -1;
    const double apart = phasekit::cold_optimum(enlarged(lp, all), &status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(final_lp, apart, 1e-6 * (1.0 + std::fabs(apart)));
  }
};

TEST_F(PoolOnMips, MixedMip) { run(phasekit::mixed_mip(), {1}, 3, 1, 1); }
TEST_F(PoolOnMips, IndependentBlocks) { run(blocks(), {1, 4, 7, 10}, 17, 3, 0); }

}  // namespace
