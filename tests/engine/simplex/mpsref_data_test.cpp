// The tests' own MPS reader against the engine's on every file of the public
// sets, and a fault planted into the model the engine read (the ranges of one
// row type taken with the wrong sign, as a reader with that fault would
// leave them) that the netlib road's check, working from the tests' own
// copy, finds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "tests/engine/simplex/netlib_kit.h"
#include "tests/support/mpsref_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(MpsReference, AgreesWithTheEnginesReaderOnEveryPublicFile) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  int files = 0, ranged = 0, constants = 0;
  for (const char* set : {"netlib", "miplib3"}) {
    for (const netlib::Instance& in : netlib::instances_of(set)) {
      SCOPED_TRACE(in.name);
      mpsref::Model f;
      ASSERT_EQ(mpsref::read(in.file, f), "");
      // The counts of the set's table.
      EXPECT_EQ(f.m, in.rows);
      EXPECT_EQ(f.n, in.columns);
      EXPECT_EQ(f.nonzeros(), in.nonzeros);
      // The engine's model, entry by entry.
      ASSERT_EQ(netlib::read(in, {"xlppre = -1", "xlpmip = 0"}), 0);
      const std::vector<std::string> d = netlib::differences(netlib::reference(in), netlib::snapshot());
      EXPECT_TRUE(d.empty()) << d.front();
      ++files;
      for (int i = 1; i <= f.m; ++i) ranged += f.ranged[i] ? 1 : 0;
      constants += f.objcn != 0.0 ? 1 : 0;
    }
  }
  EXPECT_EQ(files, 89);
  // The sets hold ranges and objective constants, so both were compared.
  EXPECT_GT(ranged, 0);
  EXPECT_GT(constants, 0);
}

TEST(MpsReference, ARangeSignFaultOfTheEnginesReadIsFoundByTheRoad) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  for (const char* name : {"boeing1", "nesm"}) {
    SCOPED_TRACE(name);
    const std::vector<netlib::Instance> set = netlib::instances({name});
    ASSERT_EQ(set.size(), 1u);
    const netlib::Instance& in = set[0];
    mpsref::Model f;
    ASSERT_EQ(mpsref::read(in.file, f), "");
    // The ranged row type with the most rows.
    int count[256] = {};
    for (int i = 1; i <= f.m; ++i)
      if (f.ranged[i] && f.range[i] != 0.0) ++count[static_cast<unsigned char>(f.row_type[i])];
    char type = 'L';
    for (char t : {'L', 'G', 'E'})
      if (count[static_cast<unsigned char>(t)] > count[static_cast<unsigned char>(type)]) type = t;
    ASSERT_GT(count[static_cast<unsigned char>(type)], 0);
    // Without the fault the road certifies the optimum.
    ASSERT_EQ(netlib::read(in, {"xlppre = -1"}), 0);
    netlib::Run r = netlib::solve();
    ASSERT_EQ(r.rc, 0);
    EXPECT_TRUE(netlib::check(netlib::reference(in), in.optimum).ok());
    // The fault: the ranges of that type reach to the other side of the
    // right-hand side (the logical takes minus the activity).
    ASSERT_EQ(netlib::read(in, {"xlppre = -1"}), 0);
    using namespace orbe;
    for (int i = 1; i <= f.m; ++i) {
      if (f.row_type[i] != type || !f.ranged[i] || f.range[i] == 0.0) continue;
      const double b = f.rhs[i], w = std::fabs(f.range[i]);
      double lo, up;  // the activity's bounds with the flipped sign
      if (type == 'L') {
        lo = b;
        up = b + w;
      } else if (type == 'G') {
        lo = b - w;
        up = b;
      } else {
        lo = f.range[i] < 0.0 ? b : b - w;
        up = f.range[i] < 0.0 ? b + w : b;
      }
      xlb[xn + i] = -up;
      xub[xn + i] = -lo;
    }
    const netlib::Model faulty = netlib::snapshot();
    r = netlib::solve();
    ASSERT_EQ(r.rc, 0);
    // A check from the engine's own copy passes the faulty answer; the
    // road's check from the tests' own reading does not.
    EXPECT_TRUE(netlib::check(faulty, std::nan("")).ok());
    const netlib::Check c = netlib::check(netlib::reference(in), in.optimum);
    EXPECT_FALSE(c.ok());
  }
}

}  // namespace
