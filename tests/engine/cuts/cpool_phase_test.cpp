// The integer phase's cut pool: built for root processing when asked for
// and possible, released at the phase's end however the phase ends (its
// records come from the small allocation, which the manager does not own).
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/cuts/cpool.h"
#include "engine/cuts/rowstore.h"
#include "engine/ipp/sepstage.h"
#include "engine/mip/cutpool.h"
#include "engine/mip/ipopt.h"
#include "platform/runtime/alloc.h"
#include "tests/engine/mip/mip_kit.h"
#include "tests/engine/mip/phase_kit.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;

// Small allocations made while the tracking source is installed and not
// freed, by address with their sizes.
std::map<void*, std::size_t>& live_small() {
  static std::map<void*, std::size_t> m;
  return m;
}
int& pool_records() {
  static int n = 0;
  return n;
}
void* track_alloc(std::size_t bytes) {
  void* p = std::malloc(bytes);
  if (p != nullptr) live_small()[p] = bytes;
  if (bytes == sizeof(CutPool)) ++pool_records();
  return p;
}
void track_free(void* p) {
  live_small().erase(p);
  std::free(p);
}

class PhasePool : public ::testing::Test {
 protected:
  void SetUp() override {
    live_small().clear();
    pool_records() = 0;
  }
  void TearDown() override {
    rt::set_small_source(nullptr, nullptr);
    rt::set_alloc_ceiling(0);
    lpkit::start();
  }
  // A first pass of root processing that fails at once.
  static void failing_row_classes() {
    xrtcod = 6;
    xertyp = 999;
  }
  // The integer phase of a MIP with a fractional root LP, root processing and the pool
  // on, ending in root processing's first pass; `ceiling` bounds the blocks (0: none) while the phase runs.
  void run_phase(std::size_t ceiling) {
    ASSERT_EQ(phasekit::prepare(phasekit::mixed_mip(), [] {
      xipsw1 = 1;
      xusepl = 1;
      xheutp = -1;
    }), 0);
    ASSERT_EQ(xipsw1, 1);
    xspcal.setrt = &failing_row_classes;
    rt::set_small_source(track_alloc, track_free);
    rt::set_alloc_ceiling(ceiling);
    xipopt(xmbase);
    rt::set_alloc_ceiling(0);
    rt::set_small_source(nullptr, nullptr);
  }
};

TEST_F(PhasePool, ThePoolIsBuiltForRootProcessingAndGoesAtTheEnd) {
  run_phase(0);
  // The phase ends in root processing.
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xertyp, 999);
  // The pool was built (its record taken) and the phase kept the pool on.
  EXPECT_EQ(pool_records(), 1);
  EXPECT_EQ(xusepl, 1);
  // Everything of the phase is gone: the manager, the pool, its scratch cut
  // and every record taken while the phase ran.
  EXPECT_EQ(xipmgr, nullptr);
  EXPECT_EQ(xcutpl, 0);
  EXPECT_EQ(xcpcut, 0);
  EXPECT_TRUE(live_small().empty()) << live_small().size() << " records left";
}

TEST_F(PhasePool, APoolThatCannotBeHadTurnsThePoolOff) {
  // No pool block can be had: every attempt fails and the phase goes on
  // without a pool.
  run_phase(16);
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xertyp, 999);
  EXPECT_EQ(xusepl, 0);
  EXPECT_EQ(xcutpl, 0);
  EXPECT_EQ(xcpcut, 0);
  EXPECT_EQ(xipmgr, nullptr);
  EXPECT_TRUE(live_small().empty()) << live_small().size() << " records left";
}

TEST(PhasePoolSequence, TheDriversStepsGiveThePoolItsScratchCut) {
  // The steps of the integer driver's start, as it makes the pool: limits,
  // construction in the phase's manager, start, scratch cut.
  ASSERT_EQ(phasekit::prepare(mipkit::small_mip()), 0);
  SizeClassManager* mgr = xmmnew(10, 5);
  ASSERT_NE(mgr, nullptr);
  std::int32_t k = 0, z = 0;
  xcplim(k, z);
  EXPECT_EQ(k, xnzero);
  Handle pool = 0;
  cpool_create(mgr, pool, z, k);
  ASSERT_NE(pool, 0);
  xcpini(pool);
  const Handle scratch = xcpscr(pool);
  ASSERT_NE(scratch, 0);
  EXPECT_EQ(static_cast<SeparatedCut*>(xhb8t4(scratch)), cpool_at(pool)->scratch);
  EXPECT_EQ(rowstore_rowcap(cpool_at(pool)->rows->rows), xnzero);
  cpool_destroy(mgr, pool);
  EXPECT_EQ(pool, 0);
  EXPECT_EQ(mgr->inuse, 0);
  xmmdel(mgr);
  lpkit::start();
}

}  // namespace
