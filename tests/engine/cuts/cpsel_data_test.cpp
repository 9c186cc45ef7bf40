// The cut pool end to end on public MIPs at their root LP: the objective
// cut c.x >= z* (valid, z* the known optimum) and a looser multiple of it go
// in through xcpadd; one selection removes the looser one as a duplicate,
// appends the other as a row and re-solves to the LP value z*. On a model
// where the objective cut is too dense the pool stays empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/cuts/cpool.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/cuts/cpool_kit.h"
#include "tests/engine/mip/mip_kit.h"
#include "tests/engine/simplex/netlib_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;
using cpkit::Entries;

class PoolOnMiplib : public cpkit::PoolTest {
 protected:
  // -c.x <= -z*, its entries over the columns with a cost, times f.
  static Entries objective_cut(double f) {
    Entries e;
    for (int j = 1; j <= xn; ++j)
      if (xgetc(j) != 0.0) e.emplace_back(j, -f * xgetc(j));
    return e;
  }
};

TEST_F(PoolOnMiplib, TheObjectiveCutTakesTheLpToTheOptimum) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  const std::vector<netlib::Instance> set = netlib::instances_of("miplib3");
  for (const char* name : {"p0033", "lseu", "mod008"}) {
    SCOPED_TRACE(name);
    const auto in = std::find_if(set.begin(), set.end(), [&](const netlib::Instance& i) { return i.name == name; });
    ASSERT_NE(in, set.end());
    ASSERT_TRUE(ready_file(in->file.string(), 200000, 1000));
    const double z = in->optimum;
    ASSERT_LT(xlpobj, z - 1.0);  // the root LP lies below the optimum
    ASSERT_TRUE(offer(objective_cut(1.0), -z, 1));
    ASSERT_TRUE(offer(objective_cut(3.0), 3.0 * (10.0 - z), 6));  // c.x >= z* - 10
    ASSERT_EQ(pool->accepted, 2);
    const int m0 = xm;
    xcpsel(pool);
    EXPECT_TRUE(xrtcod == 0 || xrtcod == 8 || xrtcod == 9) << xrtcod;
    EXPECT_EQ(pool->dupremoved, 1);
    EXPECT_EQ(cpool_fxf(pool, pool->dupmat, 6, 1), 1);
    EXPECT_EQ(pool->added, 1);
    ASSERT_EQ(xm, m0 + 1);
    const auto rows = cpkit::model_rows(m0 + 1);
    EXPECT_EQ(rows[0].first.size(), objective_cut(1.0).size());
    EXPECT_NEAR(rows[0].second, -z, 1e-9 * z);
    EXPECT_NEAR(xlpobj, z, 1e-6 * std::fabs(z));
  }
}

TEST_F(PoolOnMiplib, ATooDenseObjectiveCutLeavesThePoolEmpty) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  const std::vector<netlib::Instance> all = netlib::instances_of("miplib3");
  const auto in = std::find_if(all.begin(), all.end(), [](const netlib::Instance& i) { return i.name == "stein27"; });
  ASSERT_NE(in, all.end());
  ASSERT_TRUE(ready_file(in->file.string(), 200000, 1000));
  const double lp = xlpobj;
  const int m0 = xm;
  ASSERT_TRUE(offer(objective_cut(1.0), -in->optimum, 1));
  EXPECT_EQ(pool->offered, 1);
  EXPECT_EQ(pool->accepted, 0);
  xoutlv = 2;
  orbe_test::captured().clear();
  xcpsel(pool);
  EXPECT_EQ(mipkit::lines_with("   cut pool: no cuts in cut pool, exiting").size(), 1u);
  EXPECT_EQ(pool->emptysel, 1);
  EXPECT_EQ(xm, m0);
  EXPECT_EQ(xlpobj, lp);
  EXPECT_EQ(xrtcod, 0);
}

}  // namespace
