// Reading nodes back from the node file: the k best by each rule, the nodes
// given up on the way, the room in the table, failed transfers, and a random
// run of writes, compressions and reloads against a model of the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/memory.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/mip/nodefile.h"
#include "engine/mip/nodesel.h"
#include "engine/mip/nodetable.h"
#include "platform/runtime/units.h"
#include "tests/engine/mip/mip_kit.h"
#include "tests/engine/mip/nodefile_kit.h"

namespace {

using namespace orbe;

constexpr double kRec = 512.0 / 1048576.0;

struct Spec {
  double bound, infeas = 1.0, estimate = 0.0;
  int len = 10;
};

// Writes the nodes in the order given (the last one is the newest of the
// file) and empties the table, as its compression would.
void to_file(ndfkit::Table& t, const std::vector<Spec>& nodes) {
  if (xndfst != 1) xopnof();
  ASSERT_EQ(xrtcod, 0);
  for (const Spec& n : nodes) {
    int s = t.add(n.bound, n.infeas, n.estimate, n.len);
    xwrino(s);
    ASSERT_EQ(xrtcod, 0);
  }
  t.clear_lower();
}

std::vector<double> table_bounds() {
  std::vector<double> b;
  for (int s = 1; s <= xnnode; ++s) b.push_back(xnodfc[s]);
  return b;
}

std::vector<double> file_bounds() {
  std::vector<double> b;
  for (const ndfkit::Node& n : ndfkit::scan()) b.push_back(n.bound);
  return b;
}

TEST(NodeFileRead, TheKBestComeBackBestFirst) {
  struct Case {
    const char* name;
    std::vector<double> written;  // bounds, oldest first
    int k;
    std::vector<double> back;
    std::vector<double> stay;     // the file afterwards, newest first
    double bd;                    // xndfbd afterwards
  };
  const Case cases[] = {
      {"fewer nodes than k: all, no heap", {3.0, 1.0, 2.0}, 10, {1.0, 2.0, 3.0}, {}, 1e20},
      {"k = 1: one heap slot, no sentinel", {5.0, 2.0, 7.0, 3.0}, 1, {2.0}, {3.0, 7.0, 5.0}, 3.0},
      {"k = 2: the sentinel beside", {5.0, 2.0, 7.0, 3.0}, 2, {2.0, 3.0}, {7.0, 5.0}, 5.0},
      {"k smallest of more", {8.0, 6.0, 1.0, 4.0, 9.0, 2.0}, 3, {1.0, 2.0, 4.0}, {9.0, 6.0, 8.0}, 6.0},
      {"the newest read back", {5.0, 7.0, 1.0}, 1, {1.0}, {7.0, 5.0}, 5.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ndfkit::fresh();
    ndfkit::Table t(20, 2000);
    std::vector<Spec> specs;
    for (double b : c.written) specs.push_back({b});
    to_file(t, specs);
    const int records = xndfnx - 2;
    xoutlv = 2;
    int k = c.k;
    xreano(k);
    ASSERT_EQ(xrtcod, 0) << xertyp;
    EXPECT_EQ(k, c.k);
    EXPECT_EQ(table_bounds(), c.back);
    EXPECT_EQ(file_bounds(), c.stay);
    EXPECT_EQ(xndfnn, static_cast<int>(c.stay.size()));
    EXPECT_DOUBLE_EQ(xndfbd, c.bd);
    EXPECT_DOUBLE_EQ(xzlbnd, c.back.front());
    EXPECT_DOUBLE_EQ(xndfmb, 2 * kRec * c.stay.size());
    EXPECT_EQ(nodac, 0);
    // Live nodes with their own words, infeasibility positive again.
    for (int s = 1; s <= xnnode; ++s) {
      EXPECT_EQ(t.words(s), ndfkit::Table::words_of(xnodbj[s], 10));
      EXPECT_GT(xnodif[s], 0.0);
      EXPECT_EQ(xnodle[s], 10);
      EXPECT_EQ(xnodst[s], 1);
    }
    EXPECT_EQ(xnodpt, 10 * xnnode);
    // The records of the nodes read back are free.
    EXPECT_EQ(static_cast<int>(ndfkit::free_records().size()), 2 * xnnode);
    EXPECT_EQ(static_cast<int>(ndfkit::free_records().size() + 2 * c.stay.size()), records);
    if (c.k == 2) {  // the sentinel's slot, never read back
      EXPECT_EQ(xnodrc[20], -1);
      EXPECT_EQ(xnodfc[20], -1e20);
    }
    const std::vector<std::string> l = mipkit::lines_with("nodes from node file");
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0], " - nodes from node file: " + std::to_string(c.back.size()));
  }
}

TEST(NodeFileRead, RanksByEachRule) {
  struct Case {
    int nodse;
    std::vector<double> back;  // bounds of the nodes read back, in order
  };
  // (bound, infeasibility, estimate); zbest 0, infeasibility weight 2.
  const std::vector<Spec> nodes = {{4.0, 0.5, 9.0}, {7.0, 0.1, 1.0}, {1.0, 3.0, 5.0}, {2.0, 1.0, 7.0}};
  const Case cases[] = {
      {1, {1.0, 2.0}},  // smallest bound
      {2, {7.0, 4.0}},  // smallest infeasibility
      {3, {7.0, 4.0}},  // largest distance per infeasibility: 70, 8
      {4, {2.0, 4.0}},  // bound + 2 infeasibility: 4, 5
      {5, {7.0, 1.0}},  // smallest estimate: 1, 5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nodse);
    ndfkit::fresh();
    ndfkit::Table t(20, 2000);
    to_file(t, nodes);
    xnodse = c.nodse;
    xifwgt = 2.0;
    int k = 2;
    xreano(k);
    ASSERT_EQ(xrtcod, 0);
    EXPECT_EQ(table_bounds(), c.back);
  }
}

TEST(NodeFileRead, NodesAtTheCutOffAreGivenUpOnTheWay) {
  ndfkit::fresh();
  ndfkit::Table t(20, 2000);
  to_file(t, {{5.0}, {2.0}, {7.0}, {3.0}});  // chain: 3, 7, 2, 5
  xzubnd = 4.0;
  int k = 1;
  xreano(k);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(table_bounds(), std::vector<double>{2.0});
  // 7 and 5 went to the free list; 3 is left, its previous past both.
  EXPECT_EQ(file_bounds(), std::vector<double>{3.0});
  EXPECT_EQ(ndfkit::node(xndfla).prev, 0);
  EXPECT_EQ(xndfnn, 1);
  EXPECT_DOUBLE_EQ(xndfbd, 3.0);
  EXPECT_EQ(ndfkit::free_records().size(), 6u);
}

TEST(NodeFileRead, KIsCutToTheFreeSlots) {
  ndfkit::fresh();
  ndfkit::Table t(6, 2000);
  to_file(t, {{5.0}, {2.0}, {7.0}, {3.0}, {4.0}});
  t.add(9.0, 1.0, 0.0, 10);
  t.add(8.0, 1.0, 0.0, 10);  // slots 1-2 in use: 7 - 2 - 2 = 3 free for the heap
  int k = 10;
  xreano(k);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(k, 3);
  EXPECT_EQ(table_bounds(), (std::vector<double>{9.0, 8.0, 2.0, 3.0, 4.0}));
  EXPECT_DOUBLE_EQ(xzlbnd, 2.0);
  EXPECT_DOUBLE_EQ(xndfbd, 5.0);
  // No free slot at all.
  k = 1;
  xnodup = xnnode + 2;
  xreano(k);
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xertyp, 2022);
}

TEST(NodeFileRead, ANodeThatDoesNotFitEndsTheReload) {
  ndfkit::fresh();
  ndfkit::Table t(20, 2000);
  to_file(t, {{4.0, 1.0, 0.0, 100}, {3.0, 1.0, 0.0, 100}, {2.0, 1.0, 0.0, 100}, {1.0, 1.0, 0.0, 100}});
  xmaxni = 250;  // two records of 100 words
  int k = 4;
  xreano(k);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(table_bounds(), (std::vector<double>{1.0, 2.0}));
  EXPECT_EQ(file_bounds(), (std::vector<double>{3.0, 4.0}));
  EXPECT_EQ(xndfnn, 2);
  EXPECT_DOUBLE_EQ(xndfbd, 3.0);
  EXPECT_EQ(xnodpt, 200);
}

TEST(NodeFileRead, NothingToReadAndUnknownRule) {
  ndfkit::fresh();
  ndfkit::Table t(20, 2000);
  int k = 3;
  xreano(k);
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 762);
  // An unknown rule: the node given up before it still counts.
  to_file(t, {{5.0}, {1.0}, {9.0}});  // chain 9, 1, 5
  xzubnd = 8.0;
  xnodse = 0;
  xoutlv = 2;
  xreano(k);
  EXPECT_EQ(xrtcod, 2);
  EXPECT_EQ(xertyp, 764);
  EXPECT_EQ(xerin1, 0);
  EXPECT_EQ(xndfnn, 2);
  EXPECT_EQ(mipkit::lines_with("nodes from node file").size(), 1u);
}

TEST(NodeFileRead, DamagedHeadersAreNeverRead) {
  ndfkit::fresh();
  ndfkit::Table t(20, 2000);
  to_file(t, {{5.0}, {1.0}});
  // The newest header claims an empty record.
  std::vector<unsigned char> h = ndfkit::record(xndfla);
  h[12] = h[13] = h[14] = h[15] = 0;
  ASSERT_EQ(rt::write_direct(xndfun, xndfla, h.data(), h.size()), rt::kOk);
  xoutlv = 2;
  int k = 2;
  xreano(k);
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xertyp, 2021);
  EXPECT_EQ(xnnode, 0);
  EXPECT_EQ(xndfnn, 2);
  EXPECT_TRUE(mipkit::lines_with("nodes from node file").empty());
}

TEST(NodeFileRead, FailedTransfers) {
  // Chain 1, 9, 5 (newest first), cut-off 8, k = 2: header 1, header 9, its
  // free-list write and the rewrite of 1, header 5; then 1 read back (header,
  // data, free-list write) and 5 (header, data, free-list write).
  struct Case {
    const char* name;
    int skip;
    int ert;
    int left;   // nodes that left the file
    int table;  // nodes in the table afterwards
  };
  const Case cases[] = {
      {"first header", 0, 31, 0, 0},        {"free-list write of the given-up node", 2, 32, 0, 0},
      {"rewrite of the kept newer node", 3, 32, 0, 0}, {"header after a node given up", 4, 31, 1, 0},
      {"data record of a chosen node", 6, 31, 1, 0},   {"free-list write of a node read back", 7, 32, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ndfkit::fresh();
    ndfkit::Table t(20, 2000);
    to_file(t, {{5.0}, {9.0}, {1.0}});
    xzubnd = 8.0;
    xoutlv = 2;
    rt::fail_operation_after(xndfun, c.skip);
    int k = 2;
    xreano(k);
    EXPECT_EQ(xrtcod, 2);
    EXPECT_EQ(xertyp, c.ert);
    EXPECT_EQ(xerunt, 24);
    EXPECT_EQ(xndfnn, 3 - c.left);
    EXPECT_EQ(xnnode, c.table);
    EXPECT_EQ(mipkit::lines_with("nodes from node file").size(), 1u);
    EXPECT_EQ(mipkit::lines_with("nodes from node file")[0], " - nodes from node file: " + std::to_string(c.left));
  }
  // The unlinking of a node whose newer neighbour stays: its rewrite fails,
  // the node stays in the file and out of the table.
  ndfkit::fresh();
  ndfkit::Table t(20, 2000);
  to_file(t, {{1.0}, {5.0}});
  // Headers 5, 1 and the root's again; header and data of 1; header of 5
  // and its rewrite, which fails.
  rt::fail_operation_after(xndfun, 6);
  int k = 1;
  xreano(k);
  EXPECT_EQ(xrtcod, 2);
  EXPECT_EQ(xertyp, 32);
  EXPECT_EQ(xnnode, 0);
  EXPECT_EQ(xndfnn, 2);
  EXPECT_EQ(file_bounds(), (std::vector<double>{5.0, 1.0}));
}

// A random run against a model of the nodes in the file.
TEST(NodeFileRead, RandomWritesCompressionsAndReloadsKeepTheFileWhole) {
  ndfkit::fresh();
  ndfkit::Table t(40, 20000);
  xopnof();
  ASSERT_EQ(xrtcod, 0);
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<double> bound(0.0, 100.0);
  std::uniform_int_distribution<int> len(1, 400), op(0, 9), kk(1, 6);
  struct Kept {
    double bound;
    int len;
  };
  std::map<int, Kept> model;  // id -> node
  int next_id = 0;
  const auto check = [&](int step) {
    SCOPED_TRACE(step);
    const std::vector<ndfkit::Node> file = ndfkit::scan();
    ASSERT_EQ(file.size(), model.size());
    EXPECT_EQ(xndfnn, static_cast<int>(model.size()));
    double mb = 0.0;
    std::vector<int> records = ndfkit::free_records();
    for (const ndfkit::Node& n : file) {
      ASSERT_EQ(model.count(n.column), 1u);
      const Kept& m = model[n.column];
      EXPECT_EQ(n.bound, m.bound);
      EXPECT_EQ(n.words, ndfkit::Table::words_of(n.column, m.len));
      mb += (n.records.size() + 1) * kRec;
      records.push_back(n.header);
      records.insert(records.end(), n.records.begin(), n.records.end());
    }
    EXPECT_DOUBLE_EQ(xndfmb, mb);
    // Chain and free list cover every record once.
    std::sort(records.begin(), records.end());
    std::vector<int> all(xndfnx - 2);
    for (int i = 0; i < xndfnx - 2; ++i) all[i] = i + 2;
    EXPECT_EQ(records, all);
  };
  int reloads = 0, compressions = 0, heaps = 0;
  for (int step = 0; step < 400; ++step) {
    const int o = op(rng);
    if (o < 6) {  // write a node
      const int l = len(rng);
      const double b = bound(rng);
      const int s = t.add(b, 1.0, 0.0, l);
      ++next_id;
      int n = s;
      xwrino(n);
      ASSERT_EQ(xrtcod, 0);
      model[next_id] = {b, l};
      t.clear_lower();
    } else if (o < 8) {  // a lower cut-off, then the compression
      xzubnd = std::min(xzubnd, 100.0) - 0.5;
      xcomno();
      ++compressions;
      for (auto it = model.begin(); it != model.end();)
        it = it->second.bound >= xzubnd ? model.erase(it) : std::next(it);
    } else if (xndfnn > 0) {  // reload into the empty table
      int k = kk(rng);
      std::vector<double> left;
      for (const auto& [id, m] : model)
        if (m.bound < xzubnd) left.push_back(m.bound);
      std::sort(left.begin(), left.end());
      const int met = xndfnn;
      xreano(k);
      ASSERT_EQ(xrtcod, 0);
      ++reloads;
      if (met > k) ++heaps;
      const int expect = std::min<int>(k, static_cast<int>(left.size()));
      ASSERT_EQ(xnnode, expect);
      for (int s = 1; s <= xnnode; ++s) {
        ASSERT_EQ(model.count(xnodbj[s]), 1u);
        EXPECT_EQ(xnodfc[s], left[s - 1]);
        EXPECT_EQ(t.words(s), ndfkit::Table::words_of(xnodbj[s], model[xnodbj[s]].len));
        model.erase(xnodbj[s]);
      }
      for (auto it = model.begin(); it != model.end();)
        it = it->second.bound >= xzubnd ? model.erase(it) : std::next(it);
      EXPECT_EQ(xndfbd, left.size() > static_cast<std::size_t>(expect) ? left[expect] : 1e20);
      t.clear_lower();
    }
    check(step);
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(reloads, 20);
  EXPECT_GT(compressions, 20);
  EXPECT_GT(heaps, 20);
}

}  // namespace
