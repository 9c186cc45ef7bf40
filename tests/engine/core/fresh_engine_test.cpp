// The tests' fresh engine: after a run that left memory, files, a capture
// and changed words behind, the engine is as a fresh process has it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/state.h"
#include "engine/io/mpsrec.h"
#include "engine/lu/luorder.h"
#include "platform/runtime/units.h"
#include "tests/engine/core/memory_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;

TEST(FreshEngine, LeavesNothingOfAnEarlierRunBehind) {
  // A run: a laid-out model in work memory, an open file, the log captured,
  // settings changed, and words that no engine start resets (the node save
  // area's size, the layout's counters, an engine vector) changed as well.
  orbe_test::fresh_memory();
  ASSERT_EQ(orbe_test::load_memory(20, 30, 90), 0);
  ASSERT_NE(xmbase, nullptr);
  ASSERT_EQ(rt::open(31, {"left.dat"}), rt::kOk);
  xoutlv = 3;
  xlppre = 2;
  xmaxni = 12345;
  mps::recdty = 3;
  xordrw.assign(50, 7);
  xrtcod = 6;

  orbe_test::fresh_engine();
  EXPECT_EQ(xmbase, nullptr);
  EXPECT_EQ(xmelem, 0);
  EXPECT_EQ(xbsize, 0);
  EXPECT_EQ(xfrind, 1);
  EXPECT_EQ(xblktb[1].len, 0);
  EXPECT_EQ(xjcp, nullptr);
  EXPECT_EQ(ximrst, -1);
  EXPECT_FALSE(rt::is_connected(31));
  EXPECT_EQ(xoutun, 7);  // the log unit's start value, no capture
  EXPECT_EQ(xoutlv, 2);
  EXPECT_EQ(xlppre, 0);
  EXPECT_EQ(xmaxni, 0);
  EXPECT_EQ(mps::recdty, mps::kRecLen);
  EXPECT_TRUE(xordrw.empty());
  EXPECT_EQ(xrtcod, 0);
  EXPECT_GT(orbe_test::start_word_count(), 500);
}

TEST(FreshEngine, CaptureIsTheKitsToAsk) {
  orbe_test::fresh_engine();
  orbe_test::capture_log();
  ASSERT_EQ(rt::write_line(rt::kStdoutUnit, "caught"), rt::kOk);
  EXPECT_EQ(orbe_test::captured(), std::vector<std::string>{"caught"});
  orbe_test::fresh_engine();
  EXPECT_NE(xoutun, rt::kStdoutUnit);
  orbe_test::captured().clear();
  testing::internal::CaptureStdout();
  ASSERT_EQ(rt::write_line(rt::kStdoutUnit, "not caught"), rt::kOk);
  rt::flush(rt::kStdoutUnit);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "not caught\n");
  EXPECT_TRUE(orbe_test::captured().empty());
}

}  // namespace
