// Random sparse bases of both LU variants against the dense check: regular
// ones, bases made singular by construction (repaired with logicals) and
// near-singular ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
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
#include "engine/simplex/lpstate.h"
#include "tests/engine/lu/lu_kit.h"

using namespace orbe;
using lukit::Basis;

namespace {

// Status bits of xkey that the repair test checks: a variable that left loses kBasic and keeps
// kNoPrice only together with kFixed, while kAtUpper depends on its bounds and signed cost.
constexpr std::int32_t kBasic = 0x400000, kAtUpper = 0x800000, kNoPrice = 0x4000000, kFixed = 0x20000;

// Load options of the classic (0) or the second (2) LU variant, the update
// of the same variant.
lukit::LoadOptions variant(int nwluf) {
  lukit::LoadOptions o;
  o.nwluf = nwluf;
  o.nwluu = nwluf;
  return o;
}

// Factorizes the loaded basis and checks the outcome against the dense
// oracle: the repaired basis is regular, exactly m - rank(B) columns left,
// and the factors match it (with the storage orders of the second variant).
void factorize_and_check(const Basis& b) {
  const int m = b.model.m;
  // Taken from b.head before xlufac, because a repair changes the current head but not b. A basis
  // with m = 8 and rank 7 must therefore give xnsgcl = 1, and a regular one 0.
  const int rank = lukit::dense_rank(lukit::dense_basis(b.model, b.head));
  xlufac();
  ASSERT_EQ(xrtcod, 0) << "xertyp " << xertyp;
  EXPECT_EQ(xnsgcl, m - rank);
  EXPECT_EQ(lukit::check_factors(b.model), "");
  EXPECT_EQ(lukit::dense_rank(lukit::dense_basis(b.model, lukit::head_now())), m);
  if (xnwluf == 2) {
    EXPECT_EQ(lukit::check_storage_lists(), "");
  }
}

}  // namespace

TEST(LuRandom, RegularBasesPassTheDenseCheck) {
  for (int nwluf : {0, 2})
    for (std::uint32_t seed : {1u, 2u})
      for (int m : {5, 30, 120, 300})
        for (double density : {2.0 / m, 0.05, 0.25})
          for (double logicals : {0.0, 0.3, 0.7}) {
            SCOPED_TRACE(testing::Message() << "variant " << nwluf << " seed " << seed << " m " << m << " density "
                                            << density << " logicals " << logicals);
            // The variant is not part of the seed, so both variants factorize the same bases.
            Basis b = lukit::random_basis(seed * 1000 + m, m, density, logicals);
            lukit::load(b, variant(nwluf));
            ASSERT_EQ(xrtcod, 0);
            factorize_and_check(b);
            // A lower bound only, with the product truncated: 0.7 * 5 = 3.5 asks for at least 3
            // logicals.
            EXPECT_GE(xnlgbs, static_cast<int>(logicals * m));
          }
}

TEST(LuRandom, SingularBasesAreRepairedWithLogicals) {
  enum Kind { kDuplicate, kEmptyColumn, kDependent, kEmptyRow, kLowRankBlock, kMixed };
  for (int nwluf : {0, 2})
    for (Kind kind : {kDuplicate, kEmptyColumn, kDependent, kEmptyRow, kLowRankBlock, kMixed})
      for (std::uint32_t seed : {3u, 4u, 5u})
        for (int m : {8, 60, 150}) {
          SCOPED_TRACE(testing::Message() << "variant " << nwluf << " kind " << kind << " seed " << seed << " m " << m);
          // Like the basis seed, this one leaves out the variant, so both variants meet the same
          // defects, bounds and fixed marks.
          std::mt19937 g(seed * 77 + m + kind);
          Basis b = lukit::random_basis(seed + 10 * m + kind, m, 0.08, 0.25);
          lukit::Model& md = b.model;
          auto structural_positions = [&] {
            std::vector<int> ks;
            for (int k = 1; k <= m; ++k)
              if (b.head[k] <= md.n) ks.push_back(k);
            std::shuffle(ks.begin(), ks.end(), g);
            return ks;
          };
          std::vector<int> ks = structural_positions();
          // The constructions below index up to ks[3]. The shuffled positions are distinct, so the
          // defects of kMixed land on different columns.
          ASSERT_GE(ks.size(), 4u);
          // Taking e by value copies a column of md.col before add_column works on the same model.
          // ks holds basis positions, not variable numbers, so it stays usable after a
          // replacement.
          auto replace = [&](int k, std::vector<std::pair<int, double>> e) { b.head[k] = b.add_column(std::move(e)); };
          if (kind == kDuplicate || kind == kMixed) replace(ks[0], md.col[b.head[ks[1]]]);
          if (kind == kEmptyColumn || kind == kMixed) replace(ks[2], {});
          if (kind == kDependent) {
            // 0.5 a + 2 b of two other basis columns.
            std::map<int, double> sum;
            // The map merges rows that both columns share and keeps them ascending: entries 4 and
            // 3 in one row give 0.5 * 4 + 2 * 3 = 8.
            for (auto [r, v] : md.col[b.head[ks[1]]]) sum[r] += 0.5 * v;
            for (auto [r, v] : md.col[b.head[ks[2]]]) sum[r] += 2.0 * v;
            replace(ks[0], std::vector<std::pair<int, double>>(sum.begin(), sum.end()));
          }
          if (kind == kEmptyRow || kind == kMixed) {
            // The row of a column's dominant entry (no logical carries it)
            // loses its entries in every column.
            auto& c3 = md.col[b.head[ks[3]]];
            int r = std::max_element(c3.begin(), c3.end(), [](auto& x, auto& y) {
                      return std::fabs(x.second) < std::fabs(y.second);
                    })->first;
            for (int j = 1; j <= md.n; ++j)
              md.col[j].erase(std::remove_if(md.col[j].begin(), md.col[j].end(), [r](auto& e) { return e.first == r; }),
                              md.col[j].end());
          }
          if (kind == kLowRankBlock) {
            // Three columns on the same two rows span only two dimensions.
            int r1 = 1 + static_cast<int>(g() % m), r2 = 1 + (r1 % m);
            for (int t = 0; t < 3; ++t)
              replace(ks[t], {{std::min(r1, r2), 1.0 + t}, {std::max(r1, r2), 2.0 - 0.7 * t}});
          }
          // Bounds, costs and fixed marks that exercise every branch of the status rule.
          const int nv = md.n + m;
          md.lb.assign(nv + 1, 0.0);
          md.ub.assign(nv + 1, 10.0);
          md.cost.assign(nv + 1, 0.0);
          for (int j = 1; j <= nv; ++j) {
            if (g() % 3 == 0) md.lb[j] = -1e30;
            if (g() % 3 == 0) md.ub[j] = 1e30;
            // The cast to int comes before the subtraction because g() is unsigned and 0 - 1 would
            // wrap; the costs are -1, 0 or 1.
            md.cost[j] = static_cast<double>(static_cast<int>(g() % 3) - 1);
          }
          lukit::load(b, variant(nwluf));
          ASSERT_EQ(xrtcod, 0);
          xsense = (seed % 2) ? 1.0 : -1.0;
          // Status words as the LP set-up leaves them: basic and fixed
          // variables are never pricing candidates.
          std::vector<int> fixed;
          // Marks fall on basic and nonbasic variables alike. A leaving variable thus shows
          // whether the repair clears kNoPrice when unfixed and keeps it when fixed.
          for (int j = 1; j <= nv; ++j) {
            if (g() % 4 == 0) {
              xkey[j] |= kFixed | kNoPrice;
              fixed.push_back(j);
            }
            if (xkey[j] & kBasic) xkey[j] |= kNoPrice;
          }
          const std::vector<int> old = b.head;
          factorize_and_check(b);
          // An ASSERT inside the helper returns only from the helper, so the test has to stop here
          // itself before it reads the repaired state.
          if (HasFatalFailure()) return;
          // The helper's count would also hold for a regular basis with 0 repairs; this makes sure
          // the construction really lowered the rank.
          ASSERT_GT(xnsgcl, 0);
          // Who left and who entered.
          std::vector<int> now = lukit::head_now();
          std::vector<int> in_now(nv + 1, 0), in_old(nv + 1, 0);
          for (int k = 1; k <= m; ++k) {
            in_now[now[k]] = 1;
            in_old[old[k]] = 1;
          }
          int left = 0, entered = 0;
          for (int k = 1; k <= m; ++k) {
            int j = old[k];
            if (in_now[j]) continue;
            ++left;
            std::int32_t key = xkey[j];
            bool fix = std::find(fixed.begin(), fixed.end(), j) != fixed.end();
            // Bounds of 1e30 count as infinite. With bounds -1e30 and 10 the variable goes to its
            // upper bound whatever its cost; with 0 and 10 it does so only for a negative signed
            // cost, such as cost 1 under xsense -1. Without a finite upper bound it never does.
            bool upper = md.ub[j] < 1e20 && (md.lb[j] <= -1e20 || xsense * md.cost[j] < 0.0);
            EXPECT_EQ(key & kBasic, 0) << j;
            EXPECT_EQ((key & kAtUpper) != 0, upper) << j;
            EXPECT_EQ((key & kNoPrice) != 0, fix) << j;
            EXPECT_EQ((key & kFixed) != 0, fix) << j;
            // The variable that left position 7 must read 107, so its value is not expected to
            // move to the bound its status names.
            EXPECT_DOUBLE_EQ(xx[j], 100.0 + k) << j;
          }
          for (int i = 1; i <= m; ++i) {
            int j = now[i];
            if (in_old[j]) continue;
            ++entered;
            ASSERT_GT(j, md.n) << "a structural entered";
            EXPECT_EQ(j, md.n + i) << "the logical of row " << j - md.n << " stands at position " << i;
            // kFixed is left out of the mask because the random marks also reach logicals, so an
            // entering one may carry it.
            EXPECT_EQ(xkey[j] & (kBasic | kNoPrice | kAtUpper), kBasic | kNoPrice);
            EXPECT_DOUBLE_EQ(xx[j], 0.0);
          }
          // Both counts match the repair count, so each column that left was replaced by one
          // logical.
          EXPECT_EQ(left, xnsgcl);
          EXPECT_EQ(entered, xnsgcl);
        }
}

TEST(LuRandom, NearSingularBasesFactorizeOrAreRepaired) {
  for (int nwluf : {0, 2})
    for (std::uint32_t seed : {6u, 7u, 8u, 9u})
      for (int m : {10, 80}) {
        SCOPED_TRACE(testing::Message() << "variant " << nwluf);
        // A column equal to another up to 1e-9.
        {
          SCOPED_TRACE(testing::Message() << "near duplicate, seed " << seed << " m " << m);
          Basis b = lukit::random_basis(seed * 31 + m, m, 0.1, 0.2);
          std::vector<int> sk;
          for (int k = 1; k <= m; ++k)
            if (b.head[k] <= b.model.n) sk.push_back(k);
          ASSERT_GE(sk.size(), 2u);
          const int k1 = sk[0], k2 = sk[1];
          auto e = b.model.col[b.head[k1]];
          e.front().second += 1e-9;
          b.head[k2] = b.add_column(e);
          lukit::load(b, variant(nwluf));
          xlufac();
          ASSERT_EQ(xrtcod, 0);
          // Whether a difference of 1e-9 counts as singular is left open: no repair and one repair
          // both pass, but the factors must match the resulting basis.
          EXPECT_LE(xnsgcl, 1);
          EXPECT_EQ(lukit::check_factors(b.model), "");
        }
        // Column singletons just above and just below xtolsg (1e-16 here).
        for (double tiny : {3e-16, 5e-17}) {
          SCOPED_TRACE(testing::Message() << "tiny singleton " << tiny << ", seed " << seed << " m " << m);
          Basis b = lukit::random_basis(seed * 37 + m, m, 0.1, 0.2);
          int k = 0;
          for (int t = 1; t <= m && k == 0; ++t)
            if (b.head[t] <= b.model.n) k = t;
          int own = b.model.col[b.head[k]].front().first;
          b.head[k] = b.add_column({{own, tiny}});
          lukit::load(b, variant(nwluf));
          xlufac();
          // Giving up with message 11 is accepted only for a pivot of at most 1e-16: a pivot of
          // 5e-17 passes and one of 3e-16 fails. The factor checks are then skipped.
          if (xrtcod == 4) {
            EXPECT_EQ(xertyp, 11);
            EXPECT_LE(std::fabs(xpivot), 1e-16);
            continue;
          }
          ASSERT_EQ(xrtcod, 0);
          EXPECT_EQ(lukit::check_factors(b.model, 1e-9), "");
          // The threshold 1e-20 lies far below both tiny values, so a singleton of 3e-16 kept in
          // the basis can still count towards full rank.
          EXPECT_EQ(lukit::dense_rank(lukit::dense_basis(b.model, lukit::head_now()), 1e-20), m);
        }
      }
}
