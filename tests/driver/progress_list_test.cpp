// The progress event list: appends, drops, coalescing, the node-line interval
// and refused allocations.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "driver/progress.h"
#include "engine/core/params.h"
#include "tests/driver/progress_kit.h"
#include "tests/support/test_support.h"

using namespace orbe;
using orbe_test::describe_list;

namespace {

// Gives each test a fresh engine and a null handle; a test calls xevnew itself. TearDown disarms
// the refused allocation first, so a test that stopped early cannot make a later one fail, and
// then frees the list, which may be null by then.
class ProgressList_ : public ::testing::Test {
 protected:
  void SetUp() override { orbe_test::fresh_engine(); }
  void TearDown() override {
    orbe_test::refuse_nothrow_allocation(0);
    xevfre(list);
  }
  ProgressList* list = nullptr;
};

using Ops = std::function<void(ProgressList*&)>;

// One case of the table: ops runs on a new, empty list, and left is what describe_list must then
// give.
struct Row {
  const char* name;
  Ops ops;
  std::vector<std::string> left;  // events that remain, in list order
};

// Short appenders for the table.
void cut(ProgressList* l, int fam, int pass, int add, double lp, double up = 20, double inc = 30) {
  // The generated and accepted counts derive from add: add = 3 gives gen=6 and acc=4, as in kCut5.
  xevcut(l, 0.5, fam, pass, 2 * add, add + 1, add, lp, up, inc);
}
void heu(ProgressList* l, int id, int nsol, double lo, double up = 20, double inc = 30) {
  xevheu(l, 0.25, id, nsol, lo, up, inc);
}
void nod(ProgressList* l, int nodes) { xevnod(l, 1.5, nodes, 2, 3.0, 4.0, 5.0, 0); }

// These lines match the appenders' fixed and default values: kCut5 is cut(l, 5, 1, 3, 10), kHeuR
// is heu(l, -1, 1, 1), and kNod7 is nod(l, 7). Change both together.
const char* kCut5 = "cut t=0.5 fam=5 pass=1 gen=6 acc=4 add=3 lp=10 up=20 inc=30";
const char* kHeuR = "heu t=0.25 id=-1 nsol=1 lo=1 up=20 inc=30";
const char* kNod7 = "nod t=1.5 nodes=7 nsols=2 lo=3 up=4 inc=5 new=0";
const char* kNod8 = "nod t=1.5 nodes=8 nsols=2 lo=3 up=4 inc=5 new=0";

TEST_F(ProgressList_, OperationsLeaveTheEventsOfTheTable) {
  const std::vector<Row> rows = {
      {"every kind appends at the end, arguments into their payload fields",
       [](ProgressList*& l) {
         xevrlp(l, 0.0, 42, -17.25);
         xevitr(l, 0.12, 15, 1234.5, 2, 1, 3, 0.5, 4, 0.000032);
         // The arguments run ineq, eq, vars, nnz, left, while the expected line prints vars first;
         // the values all differ, so a swap would show.
         xevlpp(l, 0.05, 10, 5, 20, -40, 300);
         cut(l, 5, 1, 3, 10);
         heu(l, -1, 1, 1);
         xevnod(l, 3.5, 120, 2, 40.0, 46.0, 45.0, -1);
       },
       {"rlp t=0 it=42 lp=-17.25", "itr t=0.12 lp=1234.5 pinf=0.5 dinf=3.2e-05 it=15 spx=2 ph=1 np=3 nd=4",
        "lpp t=0.05 vars=20 ineq=10 eq=5 nnz=-40 left=300", kCut5, kHeuR,
        "nod t=3.5 nodes=120 nsols=2 lo=40 up=46 inc=45 new=-1"}},
      {"a dropper removes every event of its kind and nothing else",
       [](ProgressList*& l) {
         // The cuts stand at the head, in the middle and at the end, so the dropper has to cope
         // with losing the event it started from.
         cut(l, 5, 1, 3, 10);
         nod(l, 7);
         cut(l, 6, 1, 1, 10);
         heu(l, -1, 1, 1);
         cut(l, 7, 1, 1, 10);
         xdlcut(l);
       },
       {kNod7, kHeuR}},
      {"dropping the head of three makes the second the head",
       [](ProgressList*& l) {
         heu(l, -1, 1, 1);
         nod(l, 7);
         nod(l, 8);
         xdlheu(l);
       },
       {kNod7, kNod8}},
      {"dropping every event empties the list",
       [](ProgressList*& l) {
         nod(l, 7);
         nod(l, 8);
         xdlnod(l);
         // The list is already empty here, so these three droppers also have to accept a list
         // without a head.
         xdlrlp(l);
         xdlitr(l);
         xdllpp(l);
       },
       {}},
      {"the other droppers each take their own kind",
       [](ProgressList*& l) {
         xevrlp(l, 0.0, 1, 2.0);
         xevitr(l, 0.0, 1, 2.0, 1, 0, 0, 0.0, 0, 0.0);
         xevlpp(l, 0.0, 1, 1, 1, 1, 1);
         nod(l, 7);
         xdlrlp(l);
         xdlitr(l);
         xdllpp(l);
       },
       {kNod7}},
      {"one family from two passes folds into the first event",
       [](ProgressList*& l) {
         // Times and counts add up (0.5 + 0.25 = 0.75, 6 + 8 = 14), lp takes the larger value and
         // up the smaller, and pass becomes -1 as the event no longer stands for one pass.
         xevcut(l, 0.5, 5, 1, 6, 4, 3, 10.0, 20.0, 30.0);
         xevcut(l, 0.25, 5, 2, 8, 5, 4, 12.5, 18.0, 30.0);
         xmgcut(l);
       },
       {"cut t=0.75 fam=5 pass=-1 gen=14 acc=9 add=7 lp=12.5 up=18 inc=30"}},
      {"families 3, 7, 3 give two events",
       [](ProgressList*& l) {
         // The third event folds past family 7 into the first. The best values come from different
         // events: lp=10 and up=20 from the first, inc=29 from the third.
         cut(l, 3, 1, 1, 10, 20, 31);
         cut(l, 7, 1, 2, 11);
         cut(l, 3, 1, 4, 9, 22, 29);
         xmgcut(l);
       },
       {"cut t=1 fam=3 pass=-1 gen=10 acc=7 add=5 lp=10 up=20 inc=29",
        "cut t=0.5 fam=7 pass=1 gen=4 acc=3 add=2 lp=11 up=20 inc=30"}},
      {"events split by another kind stay apart, also across the end of the list",
       [](ProgressList*& l) {
         // In the ring the last cut is followed by the head cut, yet those two must not fold. Only
         // the two side by side at the end do, giving gen 6 + 6 = 12.
         cut(l, 5, 1, 3, 10);
         heu(l, -1, 1, 1);
         cut(l, 5, 1, 3, 10);
         cut(l, 5, 1, 3, 10);
         xmgcut(l);
       },
       {kCut5, kHeuR, "cut t=1 fam=5 pass=-1 gen=12 acc=8 add=6 lp=10 up=20 inc=30"}},
      {"heuristics fold by id: nsol summed, lobnd largest, upbnd and incumbent smallest",
       [](ProgressList*& l) {
         // The leading node line makes the run of heuristics start after the head.
         nod(l, 7);
         heu(l, -1, 1, 1.0, 20, 30);
         heu(l, 2, 3, 5.0);
         heu(l, -1, 2, 4.0, 19, 28);
         xmgheu(l);
       },
       {kNod7, "heu t=0.5 id=-1 nsol=3 lo=4 up=19 inc=28", "heu t=0.25 id=2 nsol=3 lo=5 up=20 inc=30"}},
      {"coalescing one kind leaves the other alone",
       [](ProgressList*& l) {
         heu(l, -1, 1, 1);
         heu(l, -1, 1, 1);
         cut(l, 5, 1, 3, 10);
         cut(l, 5, 1, 3, 10);
         xmgheu(l);
         // There is no node event to fold, so the two cuts, which xmgcut would join, must remain
         // two.
         xevmrg(l, kEvNode);
       },
       {"heu t=0.5 id=-1 nsol=2 lo=1 up=20 inc=30", kCut5, kCut5}},
      {"a single event is left as it is",
       [](ProgressList*& l) {
         cut(l, 5, 1, 3, 10);
         xmgcut(l);
       },
       {kCut5}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row gets its own list. xevfre also nulls the handle, so TearDown does not free the list
    // a second time.
    xevnew(list);
    ASSERT_NE(list, nullptr);
    row.ops(list);
    EXPECT_EQ(describe_list(list), row.left);
    ASSERT_NE(list, nullptr);  // drops never free the header
    xevfre(list);
    EXPECT_EQ(list, nullptr);
  }
}

TEST_F(ProgressList_, NullHandleMakesEveryOperationANoOp) {
  ASSERT_EQ(list, nullptr);
  cut(list, 5, 1, 3, 10);
  heu(list, -1, 1, 1);
  nod(list, 7);
  xevrlp(list, 0.0, 1, 2.0);
  xevitr(list, 0.0, 1, 2.0, 1, 0, 0, 0.0, 0, 0.0);
  xevlpp(list, 0.0, 1, 1, 1, 1, 1);
  xdlcut(list);
  xdlnod(list);
  ProgressEvent* none = nullptr;
  EXPECT_EQ(xevdel(list, none), 0);
  EXPECT_EQ(xevmrg(list, kEvCutGen), 0);
  EXPECT_EQ(xevcnt(list), 0);
  EXPECT_EQ(xevlnd(list), 0);
  // With this LP time a real list would have an interval of 60 and node 1000000 would be due, so
  // the 0 below comes from the null handle alone.
  xlptim = 100.0;
  EXPECT_EQ(xnoddu(list, 1000000), 0);
  xevflu(list);
  xevfre(list);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(xevmax(), 50);
}

TEST_F(ProgressList_, NewListStartsFromItsTemplate) {
  xevnew(list);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->head, nullptr);
  EXPECT_EQ(list->nodlines, -1);
  EXPECT_EQ(list->itlines, -1);
  // nodeint stays -1 until the first xnoddu call computes it.
  EXPECT_EQ(list->nodeint, -1);
  EXPECT_EQ(list->lastnode, 0);
  EXPECT_EQ(list->maxnode, 0);
  EXPECT_EQ(xevcnt(list), 0);
  // An event and its removal leave a list that is empty but still there.
  nod(list, 3);
  // A lone event is its own neighbour on both sides.
  ProgressEvent* e = list->head;
  EXPECT_EQ(e->next, e);
  EXPECT_EQ(e->prev, e);
  // Yes is -1 and no is 0 in these functions, so a comparison with 1 would not work.
  EXPECT_EQ(xevknd(e, kEvNode), -1);
  EXPECT_EQ(xevknd(e, kEvCutGen), 0);
  // Removing the event also nulls the caller's pointer to it, and taking out the last one nulls
  // head.
  EXPECT_EQ(xevdel(list, e), -1);
  EXPECT_EQ(e, nullptr);
  EXPECT_EQ(list->head, nullptr);
}

// maxnode is the largest node count among events whose last argument is nonzero: 90 is passed over
// for its 0, 30 does not lower 40, and 55 counts with 1 just as 40 did with -1.
TEST_F(ProgressList_, MaxnodeFollowsOnlyNewIncumbents) {
  xevnew(list);
  xevnod(list, 0.0, 40, 1, 0.0, 1.0, 1.0, -1);
  xevnod(list, 0.0, 90, 1, 0.0, 1.0, 1.0, 0);
  EXPECT_EQ(list->maxnode, 40);
  xevnod(list, 0.0, 30, 1, 0.0, 1.0, 1.0, -1);
  EXPECT_EQ(list->maxnode, 40);
  xevnod(list, 0.0, 55, 1, 0.0, 1.0, 1.0, 1);
  EXPECT_EQ(list->maxnode, 55);
}

// The expected intervals equal 60 divided by a hundredth of the LP time rounded to three decimals,
// as a whole number from 1 to 10000: 7.0 gives 0.07 and 857, 0.65 gives 0.007 and 8571.
TEST_F(ProgressList_, NodeLineIntervalFollowsTheInitialLpTime) {
  struct Case {
    double lptim;
    int interval;
  };
  // 0.65 rounds its half away from zero (0.007); 2.05 gives 0.021 by the
  // constant 0.010000000000000009 and would give 0.020 (3000) by 0.01.
  const Case cases[] = {{0.0, 10000}, {0.6, 10000}, {-3.0, 10000}, {1.0, 6000}, {7.0, 857}, {100.0, 60},
                        {6000.0, 1},  {1e300, 1},   {0.65, 8571}, {2.05, 2857}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lptim);
    xlptim = c.lptim;
    xevnew(list);
    // This first query also computes nodeint. One node short of the interval is not due, the
    // interval itself is.
    EXPECT_EQ(xnoddu(list, c.interval - 1), 0);
    EXPECT_EQ(list->nodeint, c.interval);
    EXPECT_EQ(xnoddu(list, c.interval), -1);
    xevfre(list);
  }
  // Counted from lastnode, and computed once per list.
  xlptim = 100.0;
  xevnew(list);
  list->lastnode = 100;
  EXPECT_EQ(xnoddu(list, 159), 0);
  // Computed again from 0.0 the interval would be 10000 and node 160 not due; with the stored 60
  // it is due at 100 + 60 = 160.
  xlptim = 0.0;
  EXPECT_EQ(xnoddu(list, 160), -1);
  EXPECT_EQ(list->nodeint, 60);
}

TEST_F(ProgressList_, RefusedMemoryDropsTheEventSilently) {
  xevnew(list);
  nod(list, 7);
  for (int n : {1, 2}) {  // the payload, then the event node
    SCOPED_TRACE(n);
    orbe_test::refuse_nothrow_allocation(n);
    // The last argument marks a new incumbent, so a successful append would raise maxnode to 99;
    // it must stay 0 when the event is lost.
    xevnod(list, 0.0, 99, 1, 0.0, 1.0, 1.0, -1);
    orbe_test::refuse_nothrow_allocation(0);
    EXPECT_EQ(describe_list(list), std::vector<std::string>{kNod7});
    EXPECT_EQ(list->maxnode, 0);
  }
  // A refused header leaves the handle null, and appending then does nothing.
  ProgressList* other = nullptr;
  orbe_test::refuse_nothrow_allocation(1);
  xevnew(other);
  orbe_test::refuse_nothrow_allocation(0);
  EXPECT_EQ(other, nullptr);
  nod(other, 7);
  EXPECT_EQ(xevcnt(other), 0);
}

TEST_F(ProgressList_, WantedEventsFollowDisplayLevelAndOutputFunction) {
  struct Case {
    int displ, outfn, lp, mi;
  };
  // In this table the LP's events are wanted at levels 3 and 4 and the integer phase's at 2 and 4.
  // A nonzero xoutfn adds the integer phase's at levels 0 and 3, but not the LP's at level 0.
  const Case cases[] = {{0, 0, 0, 0},  {1, 0, 0, 0},  {2, 0, 0, -1}, {3, 0, -1, 0},
                        {4, 0, -1, -1}, {0, 1, 0, -1}, {3, 3, -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "xdispl " << c.displ << " xoutfn " << c.outfn);
    xdispl = c.displ;
    xoutfn = c.outfn;
    EXPECT_EQ(xdsplp(), c.lp);
    EXPECT_EQ(xdspmi(), c.mi);
  }
  // A host side that shows the integer phase's events wants them whatever
  // the level; the LP's events still follow the level.
  static const ProgressSink program{nullptr, nullptr, true};
  // The sink is shared by the whole program, so the previous one is put back at the end; the
  // checks between are EXPECTs, which let the test go on to that line after a mismatch.
  const ProgressSink* before = progress_sink();
  set_progress_sink(&program);
  // The same settings as the first row of the table, where both answers were 0, so the -1 can only
  // come from the sink.
  xdispl = 0;
  xoutfn = 0;
  EXPECT_EQ(xdspmi(), -1);
  EXPECT_EQ(xdsplp(), 0);
  set_progress_sink(before);
}

}  // namespace
