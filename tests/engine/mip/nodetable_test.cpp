// The node table area: its size from the record reserve and the slot count,
// the shrinking under the platform's allocation ceiling, the release, and the
// record reserve rules.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/lumem.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/strategy.h"
#include "platform/runtime/alloc.h"
#include "tests/engine/mip/mip_kit.h"
#include "tests/support/pages_kit.h"

namespace {

using namespace orbe;

constexpr std::size_t kElement = sizeof(double);

class NodeTable : public ::testing::Test {
 protected:
  void SetUp() override {
    lpkit::start();
    // xrecmx 100: w = (2 * 170 + 10) / 32 = 10, 170 / 2 + 10 + 5 = 100.
    xn = 170;
    xm = 10;
    xadcol = 0;
    xmodcl = 1;
    xnodse = 3;
    xpcfrw = 0;
    xoutlv = 2;
  }
  void TearDown() override {
    rt::set_alloc_ceiling(0);
    xntsiz = -1;
    xacbab();
  }
};

std::string reduced(const char* slots) { return " - warning: node table size reduced to" + mipkit::rjust(slots, 12); }

TEST_F(NodeTable, SizeOfTheArea) {
  xmaxno = 10000;
  xacbab();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xertyp, 0);
  EXPECT_EQ(xrecmx, 100);
  EXPECT_EQ(xmaxni, 1000000);
  EXPECT_EQ(xmaxno, 10000);
  EXPECT_EQ(xntsiz, 6);  // 550100 elements
  EXPECT_EQ(xntcnt, 1);
  EXPECT_EQ(xntsav, 10000.0);
  EXPECT_EQ(mipkit::lines_with(" - node table can hold at least "),
            std::vector<std::string>{" - node table can hold at least     " + mipkit::rjust("10000", 7) +
                                     " nodes in main memory"});
  // The arrays one behind the other in the order of the area.
  const std::int64_t s = 10000, half = s / 2 + 1, w = 1000000 / 2 + 1;
  const char* e0 = reinterpret_cast<const char*>(&xnodfc[1]);
  const auto at = [&](const void* p) { return (reinterpret_cast<const char*>(p) - e0) / std::int64_t{kElement}; };
  EXPECT_EQ(at(&xnodif[1]), s);
  EXPECT_EQ(at(&xnodrc[1]), 2 * s);
  EXPECT_EQ(at(&xnodei[1]), 2 * s + half);
  EXPECT_EQ(at(&xnodbj[1]), 2 * s + half + w);
  EXPECT_EQ(at(&xnodst[1]), 2 * s + 2 * half + w);
  EXPECT_EQ(at(&xnodle[1]), 2 * s + 3 * half + w);
  EXPECT_EQ(at(&xnodem[1]), 2 * s + 4 * half + w);
  EXPECT_LE(at(&xnodem[1]) + s, 550100);
  // Every array over its extent, then read back.
  for (int k = 1; k <= s; ++k) {
    xnodfc[k] = k;
    xnodif[k] = -k;
    xnodrc[k] = 3 * k;
    xnodbj[k] = 5 * k;
    xnodst[k] = static_cast<std::int16_t>(k % 3 - 1);
    xnodle[k] = 7 * k;
    xnodem[k] = 0.5 * k;
  }
  for (int k = 1; k <= xmaxni; ++k) xnodei[k] = -k;
  int bad = 0;
  for (int k = 1; k <= s; ++k) {
    bad += xnodfc[k] != k || xnodif[k] != -k || xnodrc[k] != 3 * k || xnodbj[k] != 5 * k ||
           xnodst[k] != k % 3 - 1 || xnodle[k] != 7 * k || xnodem[k] != 0.5 * k;
  }
  for (int k = 1; k <= xmaxni; ++k) bad += xnodei[k] != -k;
  EXPECT_EQ(bad, 0);
}

TEST_F(NodeTable, ShrinksUnderTheCeiling) {
  xmaxno = 10000;
  rt::set_alloc_ceiling(220000 * kElement);
  xacbab();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(mipkit::lines_with("reduced"),
            (std::vector<std::string>{reduced("7000."), reduced("4900."), reduced("3430.")}));
  EXPECT_EQ(xmaxno, 3430);
  EXPECT_EQ(xmaxni, 343000);
  EXPECT_EQ(xntsiz, 3);  // 188750 elements
  xnodem[3430] = 1.5;
  // A call while the area is held starts from the slot count reached.
  rt::set_alloc_ceiling(0);
  xacbab();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xmaxno, 3430);
  EXPECT_EQ(xntcnt, 2);
  // Only a release makes the next one start from xmaxno again.
  xntsiz = -1;
  xacbab();
  EXPECT_EQ(xntsav, -0.1);
  xmaxno = 8000;
  xacbab();
  EXPECT_EQ(xmaxno, 8000);
  EXPECT_EQ(xntcnt, 1);
}

TEST_F(NodeTable, RefusedBelowFiveSlotsOrAtTheFiftiethTry) {
  // Nothing can be had: the slots shrink until fewer than 5 are left.
  rt::set_alloc_ceiling(8);
  xmaxno = 10000;
  xacbab();
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 20);
  double slots = 10000, words = 0;
  int refusals = 0;
  for (;;) {
    words = 100 * slots;
    ++refusals;
    slots *= 0.7;
    if (slots < 5) break;
  }
  EXPECT_EQ(static_cast<int>(mipkit::lines_with("reduced").size()), refusals);
  EXPECT_EQ(xmaxno, static_cast<int>(slots));
  EXPECT_EQ(xmaxni, static_cast<int>(words));
  EXPECT_EQ(xntcnt, 0);
  EXPECT_EQ(xnodfc, nullptr);
  // From 2e8 slots the 50th refusal comes first: message 19 with the
  // megabytes of that try.
  xntsiz = -1;
  xacbab();
  xoutlv = 0;
  xmaxno = 200000000;
  xacbab();
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 19);
  slots = 200000000;
  for (int k = 1; k < 50; ++k) slots *= 0.7;
  words = std::min(100 * slots, 2147000000.0);
  const auto total = static_cast<std::int64_t>(5 * slots + 100 + 0.5 * words);
  EXPECT_EQ(xmemmb, static_cast<int>(static_cast<double>(total) * 8 / 1048576 + 2));
  EXPECT_EQ(xmaxno, static_cast<int>(slots));
  EXPECT_EQ(xmaxni, static_cast<int>(words));
}

TEST_F(NodeTable, ReleaseResetsAndFreesOnlyWhatIsHeld) {
  // Nothing held: the counters and the remembered size are reset all the same.
  xntcnt = 3;
  xntsiz = -1;
  xntsav = 77;
  xrtcod = 4;
  xertyp = 7;
  xoutlv = 3;
  xacbab();
  EXPECT_EQ(xntcnt, 0);
  EXPECT_EQ(xntsiz, 0);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xertyp, 0);
  EXPECT_EQ(xntsav, -0.1);
  EXPECT_EQ(mipkit::lines_with("deallocate"), std::vector<std::string>{" - deallocate NT/NSA memory rc 0"});
  // A re-allocation that fails after the first succeeded leaves xntcnt > 0
  // with nothing held; the release then frees nothing (a sanitizer build
  // catches a second free).
  xmaxno = 1000;
  xacbab();
  ASSERT_EQ(xntcnt, 1);
  rt::set_alloc_ceiling(8);
  xacbab();
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xntcnt, 1);
  EXPECT_EQ(xnodei, nullptr);
  xntsiz = -1;
  xacbab();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xntcnt, 0);
  xntsiz = -1;
  xacbab();
  EXPECT_EQ(xntcnt, 0);
}

// Records of nodes gone give their pages back; the records of the waiting
// nodes of both partitions and the root snapshot keep every word, and the
// search's words do not change.
TEST_F(NodeTable, DeadRecordsGiveTheirPagesBack) {
  xmaxno = 10000;
  xacbab();
  ASSERT_EQ(xrtcod, 0);
  ASSERT_EQ(xmaxni, 1000000);
  const auto word = [](int s, int k) { return s * 1000 + k + 1; };
  // The snapshot in words 1 .. 500, then 300 records of 700 words, every
  // fourth one waiting (the last 20 of them in the upper partition).
  xnsabs = 500;
  for (int w = 1; w <= xnsabs; ++w) xnodei[w] = -w;
  int pos = xnsabs;
  xnnode = 0;
  xnodup = xmaxno + 1;
  for (int s = 1; s <= 300; ++s) {
    const int slot = s > 280 ? --xnodup : ++xnnode;
    xnodrc[slot] = pos + 1;
    xnodle[slot] = 700;
    for (int k = 0; k < 700; ++k) xnodei[pos + 1 + k] = word(s, k);
    pos += 700;
    if (s % 4 != 0) xnodrc[slot] = -xnodrc[slot];
  }
  xnodpt = pos;
  // Not yet grown by the step: nothing happens.
  EXPECT_EQ(nodetab::give_back(1 << 20), 0);
  const int before = orbe_test::resident_pages(&xnodei[1], static_cast<std::size_t>(pos) * 4);
  const std::int64_t given = nodetab::give_back(0);
  const int nodpt = xnodpt, nnode = xnnode;
  EXPECT_EQ(xnodpt, nodpt);
  EXPECT_EQ(xnnode, nnode);
  if (rt::large_blocks_mapped()) {
    // Three of four records of 2,800 bytes are gone: two whole pages of
    // every four records' three pages.
    EXPECT_GT(given, static_cast<std::int64_t>(pos) * 4 / 3);
    EXPECT_LE(orbe_test::resident_pages(&xnodei[1], static_cast<std::size_t>(pos) * 4),
              before - static_cast<int>(given / sysconf(_SC_PAGESIZE)));
  }
  for (int w = 1; w <= xnsabs; ++w) ASSERT_EQ(xnodei[w], -w);
  for (int s = 1; s <= 300; ++s) {
    const int slot = s > 280 ? xmaxno - (s - 281) : s;
    if (xnodrc[slot] <= 0) continue;
    for (int k = 0; k < 700; ++k) ASSERT_EQ(xnodei[xnodrc[slot] + k], word(s, k)) << "record " << s;
  }
  // After a packing that moved xnodpt down by a step, the words above it go
  // back as well; writing there again works as before.
  xnodpt = xnsabs + 1000;
  for (int s = 1; s <= xmaxno; ++s) xnodrc[s] = -std::abs(xnodrc[s]);
  xnodup = xmaxno + 1;
  xnnode = 0;
  EXPECT_EQ(nodetab::give_back(1 << 20), 0);
  if (rt::large_blocks_mapped()) {
    EXPECT_GT(nodetab::give_back(pos - xnodpt), 0);
    EXPECT_EQ(xnodei[(xnodpt + pos) / 2], 0);
  }
  for (int w = 1; w <= xnsabs; ++w) ASSERT_EQ(xnodei[w], -w);
  xnodei[pos] = 42;
  EXPECT_EQ(xnodei[pos], 42);
}

TEST_F(NodeTable, RecordReserve) {
  struct Case {
    const char* what;
    int n, m, adcol, mxj, nbinv, cls, nodse, pcfrw, recmx;
  };
  const Case cases[] = {
      {"two column indices per word", 170, 10, 0, 0, 0, 1, 3, 0, 100},
      {"last 16-bit width", 32767, 100, 0, 0, 0, 1, 3, 0, 16383 + (2 * 32767 + 100) / 32 + 5},
      {"32-bit indices from 32768", 32768, 100, 0, 0, 0, 1, 3, 0, 32768 + (2 * 32768 + 100) / 32 + 4},
      {"40000 columns", 40000, 10, 0, 0, 0, 2, 3, 0, 40000 + 80010 / 32 + 4},
      {"general integers", 170, 10, 2, 20, 5, 3, 3, 0, (2 * 172 + 10) / 32 + 85 + 5 + 6 * 17},
      {"estimates", 170, 10, 2, 20, 5, 4, 5, 0, (2 * 172 + 10) / 32 + 90 + 6 * 17 + 2 * 22 + 1},
      {"fraction word, mixed 0-1", 170, 10, 2, 20, 5, 2, 3, 1, (2 * 172 + 10) / 32 + 90 + 2 * 22 + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xn = c.n;
    xm = c.m;
    xadcol = c.adcol;
    xmxj = c.mxj;
    xnbinv = c.nbinv;
    xmodcl = c.cls;
    xnodse = c.nodse;
    xpcfrw = c.pcfrw;
    xrecsz();
    EXPECT_EQ(xrecmx, c.recmx);
  }
  // The older rule: nothing with depth-first search.
  xn = 170;
  xm = 10;
  xadcol = 0;
  xmxj = 20;
  xnbinv = 5;
  xmodcl = 3;
  xlotst = 1;
  xnodse = 0;
  xrecmx = -9;
  xrecs0();
  EXPECT_EQ(xrecmx, -9);
  xnodse = 5;
  xrecs0();
  EXPECT_EQ(xrecmx, 85 + 350 / 32 + 7 + 8 * 15 + 20 + 1);
  xnodse = 3;
  xlotst = 2;
  xrecs0();
  EXPECT_EQ(xrecmx, 85 + 350 / 32 + 7 + 8 * 170);
}

}  // namespace
