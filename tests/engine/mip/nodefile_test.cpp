// The node file itself: its records byte for byte, open, close and reopen
// with their failures, where the file lives and when it goes, pre-sizing,
// the restart from an existing file and the restore of a saved tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driver/engine_calls.h"
#include "engine/core/close.h"
#include "engine/core/files.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/progress.h"
#include "engine/core/retcode.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodefile.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/result.h"
#include "engine/simplex/lpsetup.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"
#include "tests/engine/mip/mip_kit.h"
#include "tests/engine/mip/nodefile_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;
namespace fs = std::filesystem;
using ndfkit::f64;
using ndfkit::i16;
using ndfkit::i32;

constexpr double kRec = 512.0 / 1048576.0;

// Pre-sizing on for 10 columns, 20 slots and 1000 words of save area: 21
// reserved records.
void presized() {
  xndfpa = 0;
  xn = 10;
  xmaxno = 20;
  xmaxni = 1000;
}

TEST(NodeFile, RecordsAreByteExact) {
  ndfkit::fresh();
  xfntre = "tree.bin";
  xopnof();
  ASSERT_EQ(xrtcod, 0);
  // Right after the open: the file header alone.
  EXPECT_EQ(xndfsz, 512.0 / 1048576.0);
  EXPECT_EQ(xndfnx, 2);
  EXPECT_EQ(xmemmb, 1);
  EXPECT_EQ(xndfwr, 127);
  ndfkit::Table t(10, 1000);
  int a = t.add(5.5, 0.25, 7.75, 127);
  int b = t.add(3.25, 0.5, -2.5, 128);
  xnodst[a] = -1;
  xwrino(a);
  xwrino(b);
  ASSERT_EQ(xrtcod, 0);
  ipsta = 4;
  xrtcod = 1;  // the run ended on a limit
  xertyp = 6;
  xclnof();
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 6);
  EXPECT_EQ(xndfst, 0);
  EXPECT_FALSE(rt::is_connected(xndfun));

  const std::vector<unsigned char> file = ndfkit::file_bytes("tree.bin");
  ASSERT_GE(file.size(), 7u * 512u);
  const auto rec = [&](int r) { return ndfkit::record_of(file, r); };
  // Record 1: the file header.
  const std::vector<unsigned char> h1 = rec(1);
  EXPECT_EQ(f64(h1, 0), 3.25);
  EXPECT_EQ(i32(h1, 8), 2);
  EXPECT_EQ(f64(h1, 12), 5 * kRec);
  EXPECT_EQ(i32(h1, 20), 7);
  EXPECT_EQ(i32(h1, 24), 0);
  EXPECT_EQ(i32(h1, 28), 6);
  EXPECT_EQ(f64(h1, 32), 6 * kRec);
  EXPECT_EQ(i32(h1, 40), 1);
  EXPECT_EQ(i32(h1, 44), 4);
  // The node of 127 words: one data record (2) and its header (3).
  const std::vector<unsigned char> ha = rec(3);
  EXPECT_EQ(i32(ha, 0), 2);
  EXPECT_EQ(i32(ha, 4), 2);
  EXPECT_EQ(i32(ha, 8), 0);
  EXPECT_EQ(i32(ha, 12), 127);
  EXPECT_EQ(f64(ha, 16), 5.5);
  EXPECT_EQ(f64(ha, 24), 0.25);
  EXPECT_EQ(i32(ha, 32), 1);
  EXPECT_EQ(i16(ha, 36), -1);
  EXPECT_EQ(i32(ha, 38), 127);
  EXPECT_EQ(f64(ha, 42), 7.75);
  const std::vector<unsigned char> da = rec(2);
  EXPECT_EQ(i32(da, 0), 0);
  for (int i = 0; i < 127; ++i) ASSERT_EQ(i32(da, 4 + 4 * i), 100000 + i) << i;
  // The node of 128 words: data records 4 and 5, header 6 naming the first
  // node as its previous.
  const std::vector<unsigned char> hb = rec(6);
  EXPECT_EQ(i32(hb, 0), 4);
  EXPECT_EQ(i32(hb, 4), 5);
  EXPECT_EQ(i32(hb, 8), 3);
  EXPECT_EQ(i32(hb, 12), 128);
  EXPECT_EQ(f64(hb, 16), 3.25);
  EXPECT_EQ(i32(hb, 32), 2);
  EXPECT_EQ(i16(hb, 36), 1);
  EXPECT_EQ(f64(hb, 42), -2.5);
  EXPECT_EQ(i32(rec(4), 0), 5);
  EXPECT_EQ(i32(rec(4), 4 + 4 * 126), 200126);
  EXPECT_EQ(i32(rec(5), 0), 0);
  EXPECT_EQ(i32(rec(5), 4), 200127);
}

TEST(NodeFile, FailedOpenAndCloseTransfers) {
  struct Case {
    const char* name;
    int skip;  // transfers after the start of the step
    int step;  // 0 open, 1 close, 2 reopen
    int ert;
    bool open_after;
  };
  const Case cases[] = {
      {"open of a new file", 0, 0, 32, false},
      {"file header of the close", 0, 1, 13, true},
      {"close", 1, 1, 35, true},
      {"close of the reopen", 0, 2, 35, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ndfkit::fresh();
    xfntre = "tree.bin";
    if (c.step > 0) xopnof();
    rt::fail_operation_after(xndfun, c.skip);
    xoutlv = 3;
    if (c.step == 0) xopnof();
    if (c.step == 1) xclnof();
    if (c.step == 2) xreope();
    EXPECT_EQ(xrtcod, 3);
    EXPECT_EQ(xertyp, c.ert);
    EXPECT_EQ(xerunt, 24);
    EXPECT_EQ(xerfil, "tree.bin");
    EXPECT_EQ(rt::is_connected(xndfun), c.open_after);
    EXPECT_EQ(xndfst, c.open_after ? 1 : 0);
  }
  // The trace of the last one in its columns.
  const std::vector<std::string> l = mipkit::lines_with("xreope:");
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0], " - xreope: rc ert " + std::string(11, ' ') + "       3      35");
}

// Where the file lives and which closes remove it: each case in a folder of
// its own, with the temporary directory inside it.
TEST(NodeFile, LifetimeOfTheFile) {
  enum Name { kBlank, kNamed, kExisting };
  enum Close { kClnof, kReope, kNewlp, kStart, kShutdown };
  const char* const names[] = {"blank", "named", "existing"};
  const char* const closes[] = {"xclnof", "xreope", "xnewlp", "engine start", "engine shutdown"};
  const std::string tmpdir_before = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  for (int n = kBlank; n <= kExisting; ++n) {
    for (int c = kClnof; c <= kShutdown; ++c) {
      SCOPED_TRACE(std::string(names[n]) + " / " + closes[c]);
      const fs::path dir = orbe_test::work_dir() / ("life_" + std::to_string(n) + "_" + std::to_string(c));
      const fs::path tmp = dir / "tmp";
      fs::create_directories(tmp);
      ::setenv("TMPDIR", tmp.c_str(), 1);
      const std::string path = (dir / "tree.bin").string();
      if (n == kExisting) orbe_test::write_file(path, "the caller's own file\n");
      ndfkit::fresh();
      if (n != kBlank) xfntre = path;
      ndfkit::Table t(10, 1000);
      t.add(2.0, 1.0, 0.0, 20);
      t.add(1.0, 1.0, 0.0, 20);
      int k = 1;
      xworno(k);
      ASSERT_EQ(xrtcod, 0);
      const std::string connected = rt::connected_name(xndfun);
      if (n == kBlank) {
        EXPECT_EQ(fs::path(connected).parent_path(), tmp);
        EXPECT_FALSE(fs::exists(path));
      } else {
        EXPECT_EQ(connected, path);
      }
      switch (c) {
        case kClnof: xclnof(); break;
        case kReope: xreope(); break;
        case kNewlp: xnewlp(); break;
        case kStart: xinit(); break;
        case kShutdown: xclose(); break;
      }
      set_progress_sink(nullptr);
      EXPECT_FALSE(rt::is_connected(xndfun));
      if (c != kShutdown) {  // after a shutdown the next start resets it
        EXPECT_EQ(xndfst, 0);
      }
      const bool kept = n == kExisting || (n == kNamed && c <= kNewlp);
      EXPECT_EQ(fs::exists(path), kept);
      EXPECT_TRUE(fs::is_empty(tmp));
      if (n != kBlank && c == kClnof) {
        // The file header holds the final counts.
        const std::vector<unsigned char> h = ndfkit::record_of(ndfkit::file_bytes(path), 1);
        ASSERT_FALSE(h.empty());
        EXPECT_EQ(i32(h, 8), 1);
        EXPECT_EQ(i32(h, 28), 3);
      }
    }
  }
  if (tmpdir_before.empty()) {
    ::unsetenv("TMPDIR");
  } else {
    ::setenv("TMPDIR", tmpdir_before.c_str(), 1);
  }
}

TEST(NodeFile, PreSizingReservesTheSavedTreeArea) {
  struct Case {
    int n, maxno, maxni;
    int records;
  };
  // 1727 / 512 + 2 ((4n - 1) / 512) + (maxno - 1) / 256 + 3 ((maxno - 1) / 64)
  //   + (3 maxno - 3) / 128 + (maxni - 1) / 128 + 11
  const Case cases[] = {{10, 20, 1000, 3 + 0 + 0 + 0 + 0 + 7 + 11},
                        {1000, 10000, 200000, 3 + 14 + 39 + 468 + 234 + 1562 + 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records);
    ndfkit::fresh();
    xndfpa = 0;
    xn = c.n;
    xmaxno = c.maxno;
    xmaxni = c.maxni;
    xopnof();
    ASSERT_EQ(xrtcod, 0);
    EXPECT_EQ(xmemmb, c.records);
    EXPECT_EQ(xndfnx, c.records + 1);
    EXPECT_EQ(xndfrs, c.records * kRec);
    EXPECT_EQ(xndfsz, c.records * kRec);
    EXPECT_EQ(xndfio, 1);
    // The unit's default file, extended to the reserved records.
    EXPECT_EQ(rt::connected_name(xndfun), "fort.24");
    EXPECT_EQ(rt::direct_records(xndfun), c.records);
    ndfkit::Table t(10, 1000);
    int s = t.add(1.0, 1.0, 0.0, 5);
    xwrino(s);
    EXPECT_EQ(ndfkit::node(xndfla).first, c.records + 1);
    xclnof();
    EXPECT_TRUE(rt::file_exists("fort.24"));
    fs::remove("fort.24");
  }
  // Too little disk, or an area that cannot be written: pre-sizing off, and
  // the line with the megabytes it needed.
  for (int fail : {0, 1}) {
    SCOPED_TRACE(fail);
    ndfkit::fresh();
    presized();
    xoutlv = 2;
    if (fail) rt::fail_operation_after(xndfun, 1);
    else xmxdsk = 0.001;
    xopnof();
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(xndfpa, -1);
    EXPECT_EQ(xmemmb, 1);
    EXPECT_EQ(xndfnx, 2);
    const std::vector<std::string> l = mipkit::lines_with("disk space too small");
    ASSERT_EQ(l.size(), 1u);
    const std::string text = " - disk space too small to save tree - need [MB]: ";
    EXPECT_EQ(l[0], text + std::string(59 - text.size(), ' ') + rt::edit_f(21 * kRec, 17, 2));
    xclnof();
  }
}

// A pre-sized named file with two nodes, closed with the run's status.
void saved_file(const std::string& name, int status) {
  ndfkit::fresh();
  xfntre = name;
  presized();
  ndfkit::Table t(20, 1000);
  t.add(4.0, 1.0, 0.0, 150);
  t.add(2.0, 1.0, 0.0, 30);
  int k = 2;
  xworno(k);
  ASSERT_EQ(xrtcod, 0);
  ipsta = status;
  xclnof();
  ASSERT_EQ(xrtcod, 0);
}

TEST(NodeFile, RestartFromAnExistingFile) {
  saved_file("saved.tre", 3);
  const std::vector<unsigned char> good = ndfkit::file_bytes("saved.tre");
  ndfkit::fresh();
  xfntre = "saved.tre";
  xndfst = -1;
  xopnof();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xndfst, 1);
  EXPECT_EQ(xndfio, 1);
  EXPECT_EQ(xmemmb, 21);
  EXPECT_EQ(xndfnn, 2);
  EXPECT_EQ(ipsta, 3);
  EXPECT_EQ(xndfrs, 21 * kRec);
  EXPECT_EQ(xndfmb, 5 * kRec);
  // The file is usable: both nodes come back, whole.
  ndfkit::Table t(20, 1000);
  int k = 5;
  xreano(k);
  ASSERT_EQ(xrtcod, 0);
  ASSERT_EQ(xnnode, 2);
  EXPECT_EQ(t.words(1), ndfkit::Table::words_of(2, 30));
  EXPECT_EQ(t.words(2), ndfkit::Table::words_of(1, 150));
  xclnof();

  // The failures, each leaving the state negative.
  struct Case {
    const char* name;
    int offset, value;  // an int32 of record 1 to change (offset -1: none)
    double mxdsk;
    int ert;
  };
  const Case cases[] = {
      {"no such file", -2, 0, 10000.0, 30},
      {"an empty file", -3, 0, 10000.0, 31},
      {"written without pre-sizing", 40, 1, 10000.0, 759},
      {"next record beyond the file", 20, 9999, 10000.0, 759},
      {"more megabytes than allowed", -1, 0, 0.001, 763},
      {"the search had completed", 44, 0, 10000.0, 762},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove("restart.tre");
    if (c.offset == -3) {
      orbe_test::write_file("restart.tre", "");
    } else if (c.offset != -2) {
      std::vector<unsigned char> b = good;
      if (c.offset >= 0)
        for (int i = 0; i < 4; ++i) b[c.offset + i] = static_cast<unsigned char>(c.value >> (8 * i));
      std::ofstream(std::string("restart.tre"), std::ios::binary)
          .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    ndfkit::fresh();
    xfntre = "restart.tre";
    xmxdsk = c.mxdsk;
    xndfst = -1;
    xopnof();
    EXPECT_EQ(xrtcod, 2);
    EXPECT_EQ(xertyp, c.ert);
    EXPECT_EQ(xerunt, 24);
    EXPECT_LT(xndfst, 0);
    EXPECT_EQ(fs::exists("restart.tre"), c.offset != -2);
  }
}

TEST(NodeFile, ReopenOfAPreSizedFile) {
  saved_file("saved.tre", 3);
  ndfkit::fresh();
  xfntre = "saved.tre";
  xndfst = -1;
  xopnof();
  ASSERT_EQ(xrtcod, 0);
  xndfpa = 0;
  xreope();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xndfst, 1);
  EXPECT_EQ(rt::connected_name(xndfun), "saved.tre");
  EXPECT_EQ(ndfkit::scan().size(), 2u);
  // The reopen fails when the file has gone.
  fs::remove("saved.tre");
  xreope();
  EXPECT_EQ(xrtcod, 3);
  EXPECT_EQ(xertyp, 31);
  EXPECT_EQ(xndfst, 0);
}

// A saved tree written into the reserved records by hand: engine state
// (records 2-5, its first word the undo list's length), the undo list, the
// column states, bounds, infeasibilities, record starts and the save area,
// one item from a record of its own, and the counts in the last reserved
// record.
class SavedTree : public ::testing::Test {
 protected:
  void SetUp() override {
    ndfkit::fresh();
    xfntre = "tree.sav";
    presized();
    xm = 2;
    xj = 12;
    xopnof();
    ASSERT_EQ(xmemmb, 21);
    xjstck = stack_.data();
    xjstat = stat_.data();
  }
  void TearDown() override {
    xjstck = xjstat = nullptr;
  }
  template <class T>
  void put(int rec, const std::vector<T>& v) {
    ASSERT_EQ(rt::write_direct(xndfun, rec, v.data(), v.size() * sizeof(T)), rt::kOk);
  }
  // The tree: undo list {3, 7}, three nodes of 10 words each.
  void write(int njstk, int nnode, int nodpt, int last = 21) {
    std::vector<std::int32_t> state(128, 0);
    state[0] = njstk;
    put(2, state);
    put(6, std::vector<std::int32_t>{3, 7});
    std::vector<std::int32_t> st(10);
    for (int i = 0; i < 10; ++i) st[i] = i % 3 - 1;
    put(7, st);
    put(8, std::vector<double>{1.5, 2.5, 3.5});
    put(9, std::vector<double>{0.5, 0.25, 0.125});
    put(10, std::vector<std::int32_t>{1, 11, 21});
    std::vector<std::int32_t> area(30);
    for (int i = 0; i < 30; ++i) area[i] = 1000 + i;
    put(11, area);
    put(last, std::vector<std::int32_t>{nnode, nodpt, 2});
  }
  std::vector<std::int32_t> stack_ = std::vector<std::int32_t>(11, 0);
  std::vector<std::int32_t> stat_ = std::vector<std::int32_t>(11, 0);
};

TEST_F(SavedTree, Restores) {
  ndfkit::Table t(20, 1000);
  write(2, 3, 30);
  xtbrst();
  ASSERT_EQ(xrtcod, 0) << xertyp;
  EXPECT_EQ(xnjstk, 2);
  EXPECT_EQ(xjstck[1], 3);
  EXPECT_EQ(xjstck[2], 7);
  EXPECT_EQ(xjstat[9], 1);
  EXPECT_EQ(xjstat[10], -1);
  EXPECT_EQ(xnnode, 3);
  EXPECT_EQ(xnodpt, 30);
  EXPECT_EQ(nodac, 2);
  EXPECT_EQ(xnodfc[3], 3.5);
  EXPECT_EQ(xnodif[2], 0.25);
  EXPECT_EQ(xnodrc[3], 21);
  EXPECT_EQ(xnodle[3], 10);
  EXPECT_EQ(xnodei[30], 1029);
  // A table full to its last slot sends that node to the file.
  write(2, 3, 30);
  xmaxno = 3;
  xtbrst();
  ASSERT_EQ(xrtcod, 0) << xertyp;
  EXPECT_EQ(xnnode, 2);
  EXPECT_EQ(xnodpt, 20);
  ASSERT_EQ(ndfkit::scan().size(), 1u);
  std::vector<std::int32_t> third(10);
  for (int i = 0; i < 10; ++i) third[i] = 1020 + i;
  EXPECT_EQ(ndfkit::node(xndfla).words, third);
}

TEST_F(SavedTree, CountsAreCheckedBeforeTheyAreRead) {
  ndfkit::Table t(20, 1000);
  struct Case {
    const char* name;
    int njstk, nnode, nodpt, last;
    int reads;  // records read before the check stops it
  };
  const Case cases[] = {
      {"undo list longer than the columns", 11, 3, 30, 21, 4},
      {"more nodes than slots", 2, 21, 30, 21, 7},
      {"more words than the save area", 2, 3, 1001, 21, 7},
      {"the area reaches the last reserved record", 2, 3, 30, 11, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.njstk, c.nnode, c.nodpt, c.last);
    xmemmb = c.last;
    const int io = xndfio;
    xtbrst();
    EXPECT_EQ(xrtcod, 6);
    EXPECT_EQ(xertyp, 2024);
    EXPECT_EQ(xnnode, 0);
    EXPECT_EQ(xndfio - io, c.reads);
    xmemmb = 21;
  }
  xmemmb = 1;
  xtbrst();
  EXPECT_EQ(xertyp, 2025);
}

}  // namespace
