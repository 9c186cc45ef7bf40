// Moving waiting nodes to the node file: which nodes go by each strategy, the
// partition cases, the disk budget, the compression of the file, failed
// transfers and the old set-up's generation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/memory.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/mip/nodefile.h"
#include "engine/mip/nodesel.h"
#include "engine/mip/nodetable.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"
#include "tests/engine/mip/mip_kit.h"
#include "tests/engine/mip/nodefile_kit.h"

namespace {

using namespace orbe;

constexpr double kRec = 512.0 / 1048576.0;  // megabytes of one record

// The ids in the order they were moved (oldest node of the file first).
std::vector<int> moved_order() {
  std::vector<int> v = ndfkit::ids();
  std::reverse(v.begin(), v.end());
  return v;
}

// Five nodes whose order differs by every rule (bound, infeasibility, estimate):
// slots 2 and 3 share the largest bound.
void five_nodes(ndfkit::Table& t) {
  t.add(4.0, 0.5, 9.0, 10);
  t.add(7.0, 0.1, 1.0, 10);
  t.add(7.0, 2.0, 3.0, 10);
  t.add(1.0, 3.0, 5.0, 10);
  t.add(2.0, 1.0, 7.0, 10);
}

struct RuleCase {
  const char* name;
  int nodse;
  int nints;
  bool small_gap;        // tree gap below 5 %
  int active;            // nodac
  int no_infeasibility;  // slot whose infeasibility is 0 (0: none)
  std::vector<int> order;
};

TEST(NodeFileMove, EachRuleMovesTheWorstNodesFirst) {
  const RuleCase cases[] = {
      {"largest bound, lower slot among equals", 1, 1, false, 0, 0, {2, 3, 1}},
      {"negative strategy by its magnitude", -1, 1, false, 0, 0, {2, 3, 1}},
      {"largest infeasibility", 2, 1, false, 0, 0, {4, 3, 5}},
      {"smallest distance per infeasibility", 3, 1, false, 0, 0, {4, 5, 3}},
      {"3 without a solution is 2", 3, 0, false, 0, 0, {4, 3, 5}},
      {"bound plus weighted infeasibility", 4, 1, false, 0, 0, {3, 2, 4}},
      {"largest estimate", 5, 1, false, 0, 0, {1, 5, 4}},
      {"estimate only with infeasibility", 5, 1, false, 0, 1, {5, 4, 3}},
      {"6 on a large gap is 5", 6, 1, false, 0, 0, {1, 5, 4}},
      {"6 on a small gap is 1", 6, 1, true, 0, 0, {2, 3, 1}},
      {"6 without a solution is 2", 6, 0, false, 0, 0, {4, 3, 5}},
      {"7 is 5", 7, 1, true, 0, 0, {1, 5, 4}},
      {"the active node stays", 1, 1, false, 2, 0, {3, 1, 5}},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    ndfkit::fresh();
    ndfkit::Table t(20, 1000);
    five_nodes(t);
    xnodse = c.nodse;
    xnints = c.nints;
    xifwgt = 2.0;
    if (c.small_gap) {
      xzubnd = 100.0;
      xzlbnd = 99.0;
    }
    nodac = c.active;
    if (c.no_infeasibility) xnodif[c.no_infeasibility] = 0.0;
    int k = 3;
    xworno(k);
    ASSERT_EQ(xrtcod, 0) << xertyp;
    EXPECT_EQ(moved_order(), c.order);
    // Moved nodes are erased from the table; the others keep their marks off.
    for (int s = 1; s <= 5; ++s) {
      const bool moved = std::find(c.order.begin(), c.order.end(), s) != c.order.end();
      EXPECT_EQ(xnodrc[s] < 0, moved) << "slot " << s;
    }
    EXPECT_EQ(nodac, c.active);
  }
}

TEST(NodeFileMove, OnlyNodesBeatingTheStartValueAndFewerThanAskedAreFine) {
  ndfkit::fresh();
  ndfkit::Table t(20, 1000);
  t.add(-1e20, 1.0, 0.0, 5);  // never beats the start value of rule 1
  t.add(3.0, 1.0, 0.0, 5);
  int k = 5;
  xworno(k);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(moved_order(), std::vector<int>{2});
  EXPECT_GT(xnodrc[1], 0);
  // Nothing eligible: nothing written, no summary.
  xoutlv = 2;
  orbe_test::captured().clear();
  xworno(k);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xndfnn, 1);
  EXPECT_TRUE(mipkit::lines_with("nodes to disk").empty());
  // A strategy the file does not rank fails once a node is to be chosen.
  t.add(5.0, 1.0, 0.0, 5);
  xnodse = 0;
  xworno(k);
  EXPECT_EQ(xrtcod, 2);
  EXPECT_EQ(xertyp, 764);
}

TEST(NodeFileMove, ANodeWithoutRecordEndsTheMove) {
  ndfkit::fresh();
  ndfkit::Table t(20, 1000);
  t.add(4.0, 1.0, 0.0, 10);
  t.add(5.0, 1.0, 0.0, 10);
  xnodle[2] = 0;
  xoutlv = 2;
  int k = 2;
  xworno(k);
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xertyp, 2023);
  EXPECT_EQ(xndfnn, 0);
  EXPECT_GT(xnodrc[1], 0);
  EXPECT_TRUE(mipkit::lines_with("nodes to disk").empty());
  // A record reaching past the save area is refused the same way.
  xnodle[2] = 1000;
  int n = 2;
  xwrino(n);
  EXPECT_EQ(xertyp, 2023);
}

TEST(NodeFileMove, PartitionCases) {
  struct Case {
    int k;
    std::vector<int> order;  // ids moved
    bool lower_erased;       // the lower node moved is erased by the sweep
  };
  // Lower slots 1-3 (ids 1-3), upper slots 20 and 19 (ids 4 and 5); rule 1.
  const Case cases[] = {{1, {5}, false}, {2, {5, 4}, false}, {3, {5, 4, 2}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    ndfkit::fresh();
    ndfkit::Table t(20, 1000);
    t.add(1.0, 1.0, 0.0, 4);
    t.add(6.0, 1.0, 0.0, 4);
    t.add(2.0, 1.0, 0.0, 4);
    t.add_upper(8.0, 1.0, 0.0, 4);  // slot 20, the active node
    t.add_upper(9.0, 1.0, 0.0, 4);  // slot 19
    xparnd = 1;
    nodac = 20;
    xoutlv = 2;
    int k = c.k;
    xworno(k);
    ASSERT_EQ(xrtcod, 0);
    EXPECT_EQ(moved_order(), c.order);
    // k < u: the better upper node (the active one) stays; otherwise the
    // whole upper partition goes, the active node with it.
    EXPECT_EQ(nodac, c.k == 1 ? 20 : 0);
    EXPECT_EQ(xnodrc[20] < 0, c.k >= 2);
    EXPECT_LT(xnodrc[19], 0);
    EXPECT_EQ(xnodrc[2] < 0, c.lower_erased);
    EXPECT_EQ(xnodif[2] < 0, c.lower_erased);
    EXPECT_GT(xnodrc[1], 0);
    EXPECT_GT(xnodrc[3], 0);
    // The summary in its columns.
    const std::vector<std::string> l = mipkit::lines_with("nodes to disk");
    ASSERT_EQ(l.size(), 1u);
    // Each number starts in the last column of the text before it.
    EXPECT_EQ(l[0], " - nodes to disk:" + mipkit::rjust(std::to_string(c.order.size()), 5) +
                        " nodes in tree file:" + mipkit::rjust(std::to_string(c.order.size()), 10) +
                        "  size [MB]:  " + rt::edit_f(xndfsz, 10, 4));
  }
}

TEST(NodeFileMove, BudgetStopsTheMoveWithMessage9) {
  // Nothing fits: the compression finds nothing, no node is written.
  ndfkit::fresh();
  ndfkit::Table t(20, 1000);
  t.add(4.0, 1.0, 0.0, 10);
  t.add(5.0, 1.0, 0.0, 10);
  xmxdsk = 0.0;
  int k = 2;
  xworno(k);
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 9);
  EXPECT_EQ(xndfnn, 0);
  EXPECT_GT(xnodrc[1], 0);
  EXPECT_GT(xnodrc[2], 0);
  EXPECT_GT(xnodif[1], 0.0);

  // Room for one node of two records besides the file header: the second
  // stops the move, the first stays moved.
  ndfkit::fresh();
  ndfkit::Table t2(20, 1000);
  t2.add(4.0, 1.0, 0.0, 10);
  t2.add(5.0, 1.0, 0.0, 10);
  xmxdsk = 3 * kRec;
  xoutlv = 2;
  xworno(k);
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 9);
  EXPECT_EQ(moved_order(), std::vector<int>{2});
  EXPECT_LT(xnodrc[2], 0);
  EXPECT_GT(xnodrc[1], 0);
  EXPECT_EQ(mipkit::lines_with("nodes to disk").size(), 1u);
}

TEST(NodeFileMove, AfterACompressionThatGaveUpNodesTheNodeIsWrittenAboveTheLimit) {
  ndfkit::fresh();
  ndfkit::Table t(20, 1000);
  int a = t.add(10.0, 1.0, 0.0, 10);   // 2 records
  int b = t.add(1.0, 1.0, 0.0, 200);   // 3 records
  xmxdsk = 3.5 * kRec;
  xopnof();
  xwrino(a);
  ASSERT_EQ(xrtcod, 0);
  xzubnd = 8.0;  // a's bound reached the cut-off
  xwrino(b);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xndfnn, 1);
  EXPECT_DOUBLE_EQ(xndfmb, 3 * kRec);
  EXPECT_GT(xndfrs + xndfmb, xmxdsk);
  EXPECT_EQ(ndfkit::ids(), std::vector<int>{2});
}

TEST(NodeFileMove, CompressionOfAChainOfFour) {
  ndfkit::fresh();
  ndfkit::Table t(20, 2000);
  // Ids 1..4 written in order; 4 (newest) and 2 (middle) reach the cut-off.
  const double bounds[] = {1.0, 9.0, 2.0, 9.5};
  int lens[] = {5, 130, 300, 127};
  xopnof();
  for (int i = 0; i < 4; ++i) {
    int s = t.add(bounds[i], 1.0, 0.0, lens[i]);
    xwrino(s);
    ASSERT_EQ(xrtcod, 0);
  }
  const std::vector<ndfkit::Node> before = ndfkit::scan();  // newest first: ids 4 3 2 1
  ASSERT_EQ(before.size(), 4u);
  const int records = xndfnx - 2;
  xzubnd = 9.0;
  xoutlv = 2;
  xcomno();
  EXPECT_EQ(xrtcod, 0);
  // The newest went: xndfla moves on; the middle went: the kept newer node
  // (id 3) now names the oldest as its previous.
  EXPECT_EQ(xndfla, before[1].header);
  EXPECT_EQ(ndfkit::node(before[1].header).prev, before[3].header);
  EXPECT_EQ(ndfkit::ids(), (std::vector<int>{3, 1}));
  EXPECT_EQ(xndfnn, 2);
  // Given up: 2 + 3 records of id 4 and 2, found on the free list, which
  // with the kept nodes covers every record once.
  std::vector<int> all = ndfkit::free_records();
  EXPECT_EQ(all.size(), 2u + 3u);
  for (const ndfkit::Node& n : ndfkit::scan()) {
    all.push_back(n.header);
    all.insert(all.end(), n.records.begin(), n.records.end());
  }
  std::sort(all.begin(), all.end());
  std::vector<int> expect(records);
  for (int i = 0; i < records; ++i) expect[i] = i + 2;
  EXPECT_EQ(all, expect);
  EXPECT_DOUBLE_EQ(xndfmb, (2 + 4) * kRec);
  EXPECT_DOUBLE_EQ(xndfbd, 1.0);  // the compression leaves it
  const std::vector<std::string> l = mipkit::lines_with("node file compression");
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0], " - node file compression " + std::string(18, ' ') + "deleted nodes: " + std::string(8, ' ') +
                      mipkit::rjust("2", 10));
  // The same cut-off again: 2 at once, nothing read.
  const int io = xndfio;
  xcomno();
  EXPECT_EQ(xrtcod, 2);
  EXPECT_EQ(xndfio, io);
  // A new node takes free records before the file grows.
  const int nx = xndfnx;
  int s = t.add(3.0, 1.0, 0.0, 254);  // 2 data records and a header
  xwrino(s);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xndfnx, nx);
  EXPECT_EQ(ndfkit::node(xndfla).words, ndfkit::Table::words_of(5, 254));
}

// A failed transfer on the node file's unit, `skip` transfers after the call.
struct Failure {
  const char* name;
  int skip;
  int rc, ert;
  int io;  // transfers counted by the call
};

TEST(NodeFileMove, FailedWritesOfANode) {
  // Node of 128 words: 2 data records and a header; the probe after them.
  const Failure cases[] = {
      {"first data record, extending the file", 0, 1, 8, 1},
      {"second data record", 1, 1, 8, 2},
      {"header", 2, 1, 8, 3},
      {"probe past the end", 3, 1, 8, 4},
  };
  for (const Failure& c : cases) {
    SCOPED_TRACE(c.name);
    ndfkit::fresh();
    ndfkit::Table t(20, 1000);
    int s = t.add(5.0, 1.0, 0.0, 128);
    xopnof();
    ASSERT_EQ(xrtcod, 0);
    const int io = xndfio;
    rt::fail_operation_after(xndfun, c.skip);
    xwrino(s);
    EXPECT_EQ(xrtcod, c.rc);
    EXPECT_EQ(xertyp, c.ert);
    EXPECT_EQ(xndfio - io, c.io);
    EXPECT_EQ(xndfnn, 0);
    EXPECT_GT(xnodif[s], 0.0);
  }
}

TEST(NodeFileMove, FailedTransfersOnReusedRecords) {
  // The older of two nodes is given up: its 2 records (3, then 2) on the
  // free list, below the last record in use.
  const auto prepare = [](ndfkit::Table& t) {
    xopnof();
    for (double b : {9.0, 1.0}) {
      int s = t.add(b, 1.0, 0.0, 10);
      xwrino(s);
    }
    xzubnd = 8.0;
    xcomno();
    ASSERT_EQ(xrtcod, 0);
    ASSERT_EQ(ndfkit::free_records().size(), 2u);
  };
  {
    SCOPED_TRACE("a reused record that cannot be written");
    ndfkit::fresh();
    ndfkit::Table t(20, 1000);
    prepare(t);
    int s = t.add(1.0, 1.0, 0.0, 10);
    const int io = xndfio;
    rt::fail_operation_after(xndfun, 1);  // the link read succeeds, record 3 fails
    xwrino(s);
    EXPECT_EQ(xrtcod, 3);
    EXPECT_EQ(xertyp, 32);
    EXPECT_EQ(xerunt, 24);
    EXPECT_EQ(xndfio - io, 2);
    // In a move this ends at once: no summary, the node stays in the table.
    int k = 1;
    xoutlv = 2;
    rt::fail_operation_after(xndfun, 1);
    const int head = xndffr;
    ASSERT_GT(head, 0);
    xworno(k);
    EXPECT_EQ(xrtcod, 3);
    EXPECT_TRUE(mipkit::lines_with("nodes to disk").empty());
  }
  {
    SCOPED_TRACE("a free-list link that cannot be read");
    ndfkit::fresh();
    ndfkit::Table t(20, 1000);
    prepare(t);
    const int head = xndffr;
    int s = t.add(1.0, 1.0, 0.0, 10);
    const int io = xndfio;
    rt::fail_next_operation(xndfun);
    xwrino(s);
    EXPECT_EQ(xrtcod, 0);
    // The read counts; the head is still used, the rest of the list dropped.
    EXPECT_EQ(xndfio - io, 4);
    EXPECT_EQ(xndffr, 0);
    const ndfkit::Node n = ndfkit::node(xndfla);
    EXPECT_EQ(n.first, head);
    EXPECT_EQ(n.words, ndfkit::Table::words_of(3, 10));
  }
}

TEST(NodeFileMove, FailedTransfersOfTheCompression) {
  // Chain of ids 3 (kept, newest), 2 (given up), 1 (kept).
  const Failure cases[] = {
      {"first header read", 0, 3, 31, 1},
      {"second header read", 1, 3, 31, 2},
      {"free-list write of the given-up node", 2, 3, 32, 3},
      {"rewrite of the kept newer node", 3, 3, 32, 4},
  };
  for (const Failure& c : cases) {
    SCOPED_TRACE(c.name);
    ndfkit::fresh();
    ndfkit::Table t(20, 1000);
    xopnof();
    for (double b : {1.0, 9.0, 2.0}) {
      int s = t.add(b, 1.0, 0.0, 10);
      xwrino(s);
    }
    xzubnd = 8.0;
    const int io = xndfio;
    const double mb = xndfmb;
    rt::fail_operation_after(xndfun, c.skip);
    xcomno();
    EXPECT_EQ(xrtcod, c.rc);
    EXPECT_EQ(xertyp, c.ert);
    EXPECT_EQ(xerunt, 24);
    EXPECT_EQ(xndfio - io, c.io);
    // The counts are not brought up to date.
    EXPECT_EQ(xndfnn, 3);
    EXPECT_DOUBLE_EQ(xndfmb, mb);
    EXPECT_EQ(xndfcu, xinf);
  }
}

TEST(NodeFileMove, DiskFullEndsTheMoveWithMessage8) {
  // Without pre-sizing the reopen leaves the file closed (a scratch file is
  // gone); the compression finds the cut-off unchanged or cannot read.
  struct Case {
    const char* name;
    double cutoff;  // xzubnd at the failure
    int ert;
  };
  const Case cases[] = {{"cut-off unchanged", 1e20, 8}, {"cut-off changed: the read fails", 50.0, 31}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ndfkit::fresh();
    ndfkit::Table t(20, 1000);
    for (double b : {1.0, 2.0, 3.0, 4.0}) t.add(b, 1.0, 0.0, 10);
    int k = 1;
    xworno(k);  // id 4 in the file
    ASSERT_EQ(xrtcod, 0);
    const std::string scratch = rt::connected_name(xndfun);
    ASSERT_TRUE(rt::is_connected(xndfun));
    EXPECT_FALSE(rt::file_exists(scratch));  // a scratch file never stands in its folder
    const int nn = xndfnn, nx = xndfnx, la = xndfla;
    xzubnd = c.cutoff;
    // The second node's header fails to extend the file.
    rt::fail_operation_after(xndfun, 1);
    k = 2;
    xworno(k);
    EXPECT_EQ(xrtcod, 1);
    EXPECT_EQ(xertyp, c.ert);
    // The message names the file the disk could not take.
    if (c.ert == 8) {
      EXPECT_EQ(xerfil.trimmed(), scratch + " (scratch file)");
    }
    // The counts as at the start of the move, the table as before it.
    EXPECT_EQ(xndfnn, nn);
    EXPECT_EQ(xndfnx, nx);
    EXPECT_EQ(xndfla, la);
    for (int s = 1; s <= 3; ++s) {
      EXPECT_GT(xnodrc[s], 0) << s;
      EXPECT_GT(xnodif[s], 0.0) << s;
    }
    EXPECT_EQ(xndfst, 0);
    EXPECT_FALSE(rt::is_connected(xndfun));
  }
}

TEST(NodeFileMove, DiskFullWithAReopenedFileMovesAgainAfterTheCompression) {
  // Pre-sized file, reopened after the failure; the compression gives up
  // the node that reached the cut-off and the move starts again.
  ndfkit::fresh();
  xfntre = "tree.bin";
  xndfpa = 0;
  xn = 10;
  xmaxni = 1000;
  ndfkit::Table t(20, 1000);
  xopnof();
  ASSERT_EQ(xmemmb, 21);
  int s = t.add(9.0, 1.0, 0.0, 10);
  xwrino(s);
  ASSERT_EQ(xrtcod, 0);
  xdenod(s);
  t.add(1.0, 1.0, 0.0, 10);
  t.add(2.0, 1.0, 0.0, 10);
  xzubnd = 8.0;
  rt::fail_operation_after(xndfun, 3);  // the second node's first data record
  int k = 2;
  xworno(k);
  EXPECT_EQ(xrtcod, 0) << xertyp;
  EXPECT_EQ(xndfst, 1);
  // Both nodes in the file (the first one written again), the old one gone.
  EXPECT_EQ(ndfkit::ids(), (std::vector<int>{2, 3}));
  EXPECT_EQ(xndfnn, 2);
  EXPECT_LT(xnodrc[2], 0);
  EXPECT_LT(xnodrc[3], 0);
  for (const ndfkit::Node& n : ndfkit::scan()) EXPECT_EQ(n.words, ndfkit::Table::words_of(n.column, 10));
}

TEST(NodeFileMove, MarksAndTheirUndo) {
  ndfkit::fresh();
  ndfkit::Table t(20, 1000);
  t.add(1.0, 1.0, 0.0, 3);
  t.add(2.0, 0.5, 0.0, 3);
  t.add_upper(3.0, 1.0, 0.0, 3);
  xparnd = 1;
  xnodif[2] = -0.5;  // written, still in the table
  xnodrc[20] = -xnodrc[20];
  xdelno();
  EXPECT_GT(xnodrc[1], 0);
  EXPECT_LT(xnodrc[2], 0);
  xrstno();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_DOUBLE_EQ(xnodif[2], 0.5);
  EXPECT_GT(xnodrc[20], 0);
  EXPECT_LT(xnodrc[2], 0);  // the lower partition's erased slots stay erased
  int zero = 1;
  xnodrc[zero] = 0;
  xdenod(zero);
  EXPECT_EQ(xnodrc[1], 0);
}

TEST(NodeFileMove, OldSetUpGeneration) {
  // Slots without lengths: a record runs to the next one's start; slot 1 is
  // never moved, the active node may be; headers of 32 bytes.
  ndfkit::fresh();
  ndfkit::Table t(20, 1000);
  t.add(9.0, 1.0, 0.0, 4);
  t.add(5.0, 2.0, 0.0, 6);
  t.add(7.0, 3.0, 0.0, 130);
  for (int s = 1; s <= 3; ++s) xnodle[s] = 0;
  nodac = 3;
  xopnof();
  int k = 5;
  xwornoo(k);
  ASSERT_EQ(xrtcod, 0);
  // No column in these headers: the nodes are told by their bounds.
  const auto moved_bounds = [] {
    std::vector<double> b;
    for (const ndfkit::Node& n : ndfkit::scan()) b.insert(b.begin(), n.bound);
    return b;
  };
  EXPECT_EQ(moved_bounds(), (std::vector<double>{7.0, 5.0}));
  EXPECT_EQ(nodac, 0);
  EXPECT_GT(xnodrc[1], 0);
  const std::vector<ndfkit::Node> f = ndfkit::scan();
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].len, 6);
  EXPECT_EQ(f[1].len, 130);
  EXPECT_EQ(f[1].words, ndfkit::Table::words_of(3, 130));
  // Only the first six fields: the rest of the record is not written.
  EXPECT_EQ(f[0].column, 0);
  EXPECT_DOUBLE_EQ(f[0].infeas, 2.0);

  // Strategy 5: the largest infeasibility, marked -1e50, swept by its mark.
  ndfkit::fresh();
  ndfkit::Table t2(20, 1000);
  t2.add(1.0, 1.0, 0.0, 4);
  t2.add(2.0, 2.0, 0.0, 4);
  t2.add(3.0, 3.0, 0.0, 4);
  t2.add(4.0, 0.5, 0.0, 4);
  xnodse = 5;
  xopnof();
  int n = 3;
  xwrinoo(n);
  EXPECT_DOUBLE_EQ(xnodif[3], -1e50);
  xdelnoo();
  EXPECT_LT(xnodrc[3], 0);
  k = 1;
  xwornoo(k);
  EXPECT_EQ(moved_bounds(), (std::vector<double>{3.0, 2.0}));
  // The reset makes infeasibilities positive again (with strategy 5 it
  // also recomputes the estimates).
  xnodse = 1;
  xnodif[4] = -0.5;
  xrstnoo();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_DOUBLE_EQ(xnodif[4], 0.5);
  xnodse = 6;
  xwornoo(k);
  EXPECT_EQ(xrtcod, 2);
  EXPECT_EQ(xertyp, 764);
}

}  // namespace
