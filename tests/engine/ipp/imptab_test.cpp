// The implication table's accessors on the integer blocks of a small model:
// the two sides of a column, the sign rule of an implied fixing, a
// conditional bound as listed, the first position behind the clique
// members and the capacity, and the empty table.
#include <gtest/gtest.h>

#include "engine/core/blocks.h"
#include "engine/core/params.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/mipblocks.h"
#include "engine/separators/sepstate.h"
#include "tests/engine/ipp/ipp_kit.h"

namespace {

using namespace orbe;

class ImplicationTable : public testing::Test {
 protected:
  void SetUp() override {
    lpkit::start();
    lpkit::DenseLp lp(1, 4);
    lp.row(1, -lpkit::kInf, 3, {1, 1, 1, 1});
    for (int j = 1; j <= 4; ++j) {
      lp.type[j] = 1;
      lp.ub[j] = j <= 3 ? 1 : 5;
    }
    ASSERT_EQ(ippkit::load(lp), 0);
  }
};

TEST_F(ImplicationTable, SidesOfAColumnAndTheEmptyTable) {
  ximemp();
  for (int j = 1; j <= xn; ++j) {
    EXPECT_LT(ximsd1(j).last, ximsd1(j).first);
    EXPECT_LT(ximsd0(j).last, ximsd0(j).first);
  }
  EXPECT_EQ(ximlst(), 0);
  // Behind two clique members: column 1 probed with two consequences at
  // one and one at zero, the others not probed.
  xclqfl = 2;
  EXPECT_EQ(ximfst(), 3);
  for (int j = 1; j <= xn + 1; ++j) ximpt1[j] = 3;
  for (int j = 1; j <= xn; ++j) ximpt0[j] = 3;
  ximpt0[1] = 5;
  for (int j = 2; j <= xn + 1; ++j) ximpt1[j] = 6;
  for (int j = 2; j <= xn; ++j) ximpt0[j] = 6;
  EXPECT_EQ(ximsd1(1).first, 3);
  EXPECT_EQ(ximsd1(1).last, 4);
  EXPECT_EQ(ximsd0(1).first, 5);
  EXPECT_EQ(ximsd0(1).last, 5);
  for (int j = 2; j <= xn; ++j) {
    EXPECT_LT(ximsd1(j).last, ximsd1(j).first);
    EXPECT_LT(ximsd0(j).last, ximsd0(j).first);
  }
  EXPECT_EQ(ximlst(), 5);
  // Positions behind the members and within xmximp.
  xmximp = 10;
  EXPECT_FALSE(ximfit(2));
  EXPECT_TRUE(ximfit(3));
  EXPECT_TRUE(ximfit(10));
  EXPECT_FALSE(ximfit(11));
}

TEST_F(ImplicationTable, EntriesByTheSignRuleAndAsListed) {
  // Column 2 fixed with its upper bound lowered (status 1), column 3 with
  // its lower bound raised (status 2), column 4 a general integer whose
  // bounds a probe tightened to [1, 3].
  xlb[2] = xub[2] = 0.0;
  xjstat[2] = 1;
  xlb[3] = xub[3] = 1.0;
  xjstat[3] = 2;
  xlb[4] = 1.0;
  xub[4] = 3.0;
  ximfix(1, 2);
  ximfix(2, 3);
  ximcbd(3, 4);
  ximcbd(4, -4);
  const ImpEntry e1 = ximent(1), e2 = ximent(2), e3 = ximent(3), e4 = ximent(4);
  EXPECT_EQ(xclar[1], -2);
  EXPECT_EQ(e1.col, 2);
  EXPECT_FALSE(e1.upper);
  EXPECT_EQ(e1.value, 0.0);
  EXPECT_EQ(e1.kind, kImpFixing);
  EXPECT_EQ(xclar[2], 3);
  EXPECT_TRUE(e2.upper);
  EXPECT_EQ(e2.value, 1.0);
  EXPECT_EQ(e2.kind, kImpFixing);
  EXPECT_EQ(xclar[3], 4);
  EXPECT_TRUE(e3.upper);
  EXPECT_EQ(e3.value, 3.0);
  EXPECT_EQ(e3.kind, kImpBound);
  EXPECT_EQ(xclar[4], -4);
  EXPECT_FALSE(e4.upper);
  EXPECT_EQ(e4.value, 1.0);
  EXPECT_EQ(e4.kind, kImpBound);
}

}  // namespace
