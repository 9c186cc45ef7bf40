// The frame of the multi-row separators on a root LP whose continuous
// columns sit nonbasic at 0: the choice of rows (the fractional window, the
// count and the first row, rows running out, a free nonbasic column), the
// finishing of a candidate and the three acceptance rules.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/params.h"
#include "engine/cuts/rowobj.h"
#include "engine/cuts/rowset.h"
#include "engine/cuts/sepcut.h"
#include "engine/pools/manager.h"
#include "engine/separators/mrframe.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "engine/sepobjects/mrobj.h"
#include "tests/engine/separators/mrframe_kit.h"

namespace {

using namespace orbe;

class MultiRowFrameRules : public mrkit::PairSetTest {};

TEST_F(MultiRowFrameRules, RowSelection) {
  // Pairs 1..6 by their sigma; one entry each on a continuous column.
  const std::vector<double> sigma = {0.1, 0.4995, 0.49, -0.4995, -0.2, 0.0};
  for (double s : sigma) add(s, {{y(1), 1.0}});
  PooledArray<Int4, 1> list;
  xplari(mgr, list, 4);
  ASSERT_TRUE(list.associated);
  const struct {
    const char* what;
    int k0, s0;
    std::vector<int> want;
  } cases[] = {
      {"the first two; 0.4995 is within tol of 1/2, 0.49 is not", 2, 1, {1, 3}},
      {"three", 3, 1, {1, 3, 5}},
      {"three asked, two left", 3, 4, {5, 6}},
      {"three asked, one left", 3, 6, {}},
      {"a count below 2", 1, 1, {}},
      {"from the second on", 4, 2, {3, 5, 6}},
      {"a count above the room", 10, 1, {1, 3, 5, 6}},
      {"a first row below 1", 2, -3, {1, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::int32_t found = -1;
    const int k = mr_select(set, c.k0, c.s0, 0.001, list, found);
    std::vector<int> got;
    for (int i = 1; i <= k; ++i) got.push_back(list(i));
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(k, static_cast<int>(c.want.size()));
  }
  // The list form: every listed pair that qualifies, numbers outside the set skipped.
  const std::int32_t cand[] = {6, 2, 9, 5, 0, 3};
  std::int32_t found = 0;
  const int k = mr_listsel(set, cand, 6, 0.001, list, found);
  std::vector<int> got;
  for (int i = 1; i <= k; ++i) got.push_back(list(i));
  EXPECT_EQ(got, (std::vector<int>{6, 5, 3}));
  EXPECT_EQ(mr_listsel(set, cand, 1, 0.001, list, found), 0);
  xparel(mgr, list);
}

// A nonbasic column that is not at a finite bound moves both ways: a row
// with an entry there is never combined.
TEST_F(MultiRowFrameRules, ARowWithAFreeNonbasicColumnIsLeftOut) {
  const int j = y(2);
  ASSERT_EQ(xkybas(j), 0);
  ASSERT_EQ(xkyatu(j), 0);
  add(0.1, {{y(1), 1.0}});
  add(0.2, {{y(1), 0.5}, {j, 0.25}});
  add(-0.3, {{y(3), 1.0}});
  EXPECT_FALSE(mr_hasfree(set, 2));
  const double lb = xlb[j];
  xlb[j] = -xinf;
  EXPECT_TRUE(mr_hasfree(set, 2));
  EXPECT_FALSE(mr_hasfree(set, 1));
  PooledArray<Int4, 1> list;
  xplari(mgr, list, 3);
  std::int32_t found = 0;
  ASSERT_EQ(mr_select(set, 3, 1, 0.001, list, found), 2);
  EXPECT_EQ(list(1), 1);
  EXPECT_EQ(list(2), 3);
  xlb[j] = lb;
  EXPECT_EQ(mr_select(set, 3, 1, 0.001, list, found), 3);
  xparel(mgr, list);
}

// Finishing: the cut sum psi y >= 1 as -psi y <= -1 over the model's
// columns (here at lower bound 0, where complementing changes nothing).
TEST_F(MultiRowFrameRules, FinishingAndAcceptance) {
  CutRow* out = nullptr;
  cutrow_create(mgr, out, xj);
  ASSERT_NE(out, nullptr);
  // At lower bound 0: -2 y1 - 0.5 y3 <= -1.
  cutrow_set(out, y(1), 2.0);
  cutrow_set(out, y(3), 0.5);
  ASSERT_TRUE(mr_finish(out));
  EXPECT_EQ(mrkit::coefs(out), (mrkit::Coefs{{y(1), -2.0}, {y(3), -0.5}}));
  EXPECT_EQ(cutrow_rhs(out), -1.0);
  EXPECT_LE(cutrow_lhs(out), -1e20);
  cutrow_clear(out);
  // HC: copied whatever its depth; a rejected one arrives empty, both sides 0.
  cutrow_set(out, y(1), 1.0);
  cutrow_set(out, y(2), 1e7);  // dynamism 1e7: rejected by cleaning
  mr_keep_hc(out, cut);
  EXPECT_EQ(cutrow_nnz(out), 0);
  EXPECT_EQ(sepcut_nnz(cut), 0);
  EXPECT_EQ(sepcut_rhs(cut), 0.0);
  EXPECT_EQ(sepcut_lhs(cut), 0.0);
  cutrow_set(out, y(1), 4.0);
  mr_keep_hc(out, cut);
  EXPECT_EQ(mrkit::coefs(cut->cut), (mrkit::Coefs{{y(1), -4.0}}));
  EXPECT_EQ(sepcut_rhs(cut), -1.0);
  // The deepest of a call, the first of equals: distance 1/||psi|| here.
  sepcut_init(cut);
  double best = kMrMinDist;
  const struct {
    double a1, a2;
    bool taken;
  } offers[] = {{4.0, 0.0, true}, {3.0, 4.0, false}, {2.0, 0.0, true}, {0.0, 2.0, false}, {1e6, 0.0, false}};
  for (const auto& o : offers) {
    if (o.a1 != 0.0) cutrow_set(out, y(1), o.a1);
    if (o.a2 != 0.0) cutrow_set(out, y(2), o.a2);
    EXPECT_EQ(mr_keep_best(out, cut, best), o.taken) << o.a1 << " " << o.a2;
    EXPECT_EQ(cutrow_nnz(out), 0);
  }
  EXPECT_EQ(mrkit::coefs(cut->cut), (mrkit::Coefs{{y(1), -2.0}}));
  EXPECT_NEAR(best, 0.5, 1e-12);
  // One candidate deeper than 1e-5, or none.
  sepcut_init(cut);
  cutrow_set(out, y(1), 1e6);
  EXPECT_FALSE(mr_keep_once(out, cut));
  EXPECT_EQ(sepcut_nnz(cut), 0);
  cutrow_set(out, y(1), 1e4);
  EXPECT_TRUE(mr_keep_once(out, cut));
  EXPECT_EQ(mrkit::coefs(cut->cut), (mrkit::Coefs{{y(1), -1e4}}));
  cutrow_free(mgr, out);
}

}  // namespace
