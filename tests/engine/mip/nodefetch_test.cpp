// Fetching a stored node: round trips from the store to either child over
// sizes, model classes, record sections, scaling, branching kinds and fetch
// paths, against the state at storing as the record keeps it; the branching
// change of one child by column kind, sign and prior state; sets and clique
// rows; the node pick; dropped children; the undo of bound changes; the
// table's consistency test; the clique check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/io/triplet.h"
#include "engine/ipp/ippstate.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/mip/branch.h"
#include "engine/mip/ipinit.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/pseudocost.h"
#include "engine/mip/strategy.h"
#include "engine/separators/sepstate.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/mip/bound_kit.h"
#include "tests/engine/mip/mip_kit.h"
#include "tests/engine/mip/node_kit.h"
#include "tests/engine/mip/phase_kit.h"

namespace {

using namespace orbe;
using lpkit::kInf;

constexpr std::int32_t kBits = kKeyFree | kKeyFixed;

class NodeFetch : public ::testing::Test {
 protected:
  void SetUp() override { lpkit::start(); }
  void TearDown() override { nodekit::close_table(); }
  // The small MIP at its root with an empty table.
  void open(int cls = 1, int nodse = 3) {
    ASSERT_EQ(boundkit::node(mipkit::small_mip()), 0);
    xmodcl = cls;
    xpcfrw = xpcsec = 0;
    xnodse = nodse;
    ASSERT_EQ(nodekit::open_table(), 0);
    nodekit::set_basis({6, 7, 8}, {});
  }
  // Stores a node branching on j (value v).
  static void store(int j, int v = 0) {
    xjbrvar = j;
    xbrval = v;
    xptnod();
    ASSERT_EQ(xrtcod, 0) << xertyp;
  }
  // Fetches after a node that ended with `last`.
  static void fetch(int last) {
    xrtcod = last;
    xgetnd();
  }
};

// ---- round trips ----

enum class Kind { kBinary, kGeneral };
// First child by a depth-first pop; second child depth-first (after the
// first child by continuation); second child as the sibling in best-first
// search, with its basis.
enum class Path { kFirstPop, kDepthSecond, kSibling };

struct Trip {
  const char* what;
  int n;
  int cls, gistr;
  bool sections, scaled;
  Kind kind;
  Path path;
};

// The k-th column of kind `kind` (j mod 5: 0 continuous, 1 integer, else
// binary) counted from the last column down.
int from_top(int n, int kind, int k) {
  for (int j = n; j >= 1; --j) {
    const int r = j % 5;
    const int of = r == 0 ? 0 : r == 1 ? 1 : 2;
    if (of == kind && --k == 0) return j;
  }
  return 0;
}

void round_trip(const Trip& t) {
  SCOPED_TRACE(t.what);
  lpkit::start();
  ASSERT_EQ(boundkit::node(nodekit::wide_mip(t.n)), 0);
  const int ba = from_top(t.n, 2, 1), bb = from_top(t.n, 2, 2), bc = from_top(t.n, 2, 3);
  const int g = from_top(t.n, 1, 1), c = from_top(t.n, 0, 1);
  ASSERT_TRUE(ba && bb && bc && g && c);
  // Scaling: the integer column's values by 3 (stored scaled, recorded in
  // its own units).
  const double u = t.scaled ? 3.0 : 1.0;
  if (t.scaled) {
    xscflg = 2;
    for (int v = 1; v <= xj; ++v) xdscal[v] = 1.0;
    xdscal[g] = u;
    xub[g] *= u;
    boundkit::take_root();
  }
  xmodcl = t.cls;
  xgistr = t.gistr;
  xpcfrw = xpcsec = t.sections ? 1 : 0;
  xnodse = t.path == Path::kSibling ? 3 : 0;
  ASSERT_EQ(nodekit::open_table(), 0);
  // The node: x_g on [1, 7], x_ba fixed at 1 by branching, x_bb at 0 by
  // propagation, x_c <= 2.5; a basis of its own.
  boundkit::set_upper(g, 7 * u);
  boundkit::set_lower(g, 1 * u);
  boundkit::fix(ba, 1.0);
  nodekit::fix_propagated(bb, false);
  boundkit::set_upper(c, 2.5);
  nodekit::set_basis({c, g, xn + 2}, {ba, xn + 1});
  const int j = t.kind == Kind::kBinary ? -bc : g;
  const int v = 3;
  xerre1 = 0.4;
  xlpobj = 5.0;
  xfrsum = 0.4;
  xnfrac = 1;
  xlink[1] = std::abs(j);
  xfrac[1] = 0.4;
  const nodekit::State at_store = nodekit::take();
  const std::vector<int> listed = boundkit::undo_list();
  xjbrvar = j;
  xbrval = v;
  xptnod();
  ASSERT_EQ(xrtcod, 0) << xertyp;
  const bool part3 = t.cls == 3 || t.cls == 4 || t.gistr == 1;
  if (part3) {
    // The bound changes in the column's own units, after the header words.
    const int at = 1 + (t.sections ? 1 : 0) + (t.kind == Kind::kBinary ? 0 : 1);
    ASSERT_EQ(xnodei[at], 2);
    EXPECT_EQ(xnodei[at + 1], g);
    double b;
    std::memcpy(&b, &xnodei[at + 2], sizeof b);
    EXPECT_EQ(b, 7.0);
    EXPECT_EQ(xnodei[at + 4], -g);
  }
  // The subtree changes everything again.
  const auto disturb = [&] {
    nodekit::fix_propagated(bc, true);
    boundkit::set_upper(c, 1.0);
    boundkit::set_upper(g, 6 * u);
    nodekit::set_basis({ba, bb, xn + 3}, {c});
    xlufdm = 0;
  };
  int child = 1;
  switch (t.path) {
    case Path::kFirstPop:
      disturb();
      xrtcod = 7;
      xgetnd();
      break;
    case Path::kDepthSecond:
      xrtcod = 0;
      xgetnd();
      ASSERT_EQ(xrtcod, 0);
      disturb();
      xrtcod = 7;
      xgetnd();
      child = -1;
      break;
    case Path::kSibling:
      nodac = 1;
      xnodst[1] = -1;
      disturb();
      xrtcod = 0;
      xgetnd();
      child = -1;
      break;
  }
  ASSERT_EQ(xrtcod, 0) << xertyp;
  const nodekit::State got = nodekit::take();
  // What the record keeps, on the root state.
  const boundkit::Columns& root = boundkit::root();
  nodekit::State want = got;
  for (int k = 1; k <= xn; ++k) {
    want.lb[k] = root.lb[k];
    want.ub[k] = root.ub[k];
    want.jstat[k] = root.jstat[k];
    want.key[k] = root.key[k] & kBits;
  }
  for (int k : listed) {
    const std::int32_t key = at_store.key[k];
    if ((key & kKeyFixed) && (key & (kKeyInteger | kKeySos))) {
      want.lb[k] = want.ub[k] = at_store.lb[k];
      want.jstat[k] = at_store.jstat[k] == 2 || at_store.jstat[k] == 3 ? 3 : 4;
      want.key[k] = kKeyFixed;
    } else if (part3 && (key & kKeyInteger) && !(key & kKeyBinary)) {
      want.lb[k] = at_store.lb[k];
      want.ub[k] = at_store.ub[k];
      want.key[k] = 0;
    }
  }
  // The child's branching: the negative child (status * code < 0) takes a
  // binary to its upper bound, a general integer to x <= v.
  const int a = std::abs(j);
  const bool negative = child * j < 0;
  if (t.kind == Kind::kBinary) {
    want.lb[a] = want.ub[a] = negative ? 1.0 : 0.0;
    want.jstat[a] = negative ? 3 : 4;
    want.key[a] = kKeyFixed;
  } else {
    (negative ? want.ub[a] : want.lb[a]) = (negative ? v : v + 1.0) * u;
    want.key[a] = 0;
  }
  for (int k = 1; k <= xn; ++k) {
    SCOPED_TRACE(k);
    EXPECT_DOUBLE_EQ(got.lb[k], want.lb[k]);
    EXPECT_DOUBLE_EQ(got.ub[k], want.ub[k]);
    EXPECT_EQ(got.jstat[k], want.jstat[k]);
    EXPECT_EQ(got.key[k] & kBits, want.key[k]);
  }
  EXPECT_TRUE(boundkit::lists_clean());
  // The basis: the node's own for a jump, else the one in hand.
  if (t.path == Path::kSibling) {
    EXPECT_EQ(got.basic, at_store.basic);
    EXPECT_EQ(got.upper, at_store.upper);
    EXPECT_EQ(got.head, at_store.basic);
    EXPECT_EQ(xlufdm, 1);
  } else {
    EXPECT_EQ(got.basic, (std::vector<int>{bb, ba, xn + 3}));  // bb < ba
    EXPECT_EQ(got.upper, std::vector<int>{c});
    EXPECT_EQ(xlufdm, 0);
  }
  EXPECT_EQ(xnchg, child * j);
  EXPECT_EQ(nodac, 1);
  if (t.sections) {
    EXPECT_FLOAT_EQ(static_cast<float>(xndfrc), 0.4f);
  }
  // A second child exhausts the slot.
  EXPECT_EQ(xnodrc[1] < 0, child == -1);
  nodekit::close_table();
}

TEST_F(NodeFetch, RoundTrips) {
  const Trip trips[] = {
      {"5 columns, class 3, binary, first child", 5, 3, 0, false, false, Kind::kBinary, Path::kFirstPop},
      {"5 columns, class 3, general, second child with its basis", 5, 3, 0, true, false, Kind::kGeneral,
       Path::kSibling},
      {"5 columns, class 1, binary, second child depth-first", 5, 1, 0, true, false, Kind::kBinary,
       Path::kDepthSecond},
      {"5 columns, class 1, general: its bounds are not kept", 5, 1, 0, false, false, Kind::kGeneral,
       Path::kFirstPop},
      {"5 columns, class 1 with xgistr 1, general", 5, 1, 1, false, false, Kind::kGeneral, Path::kSibling},
      {"5 columns, class 3, scaled, general, first child", 5, 3, 0, true, true, Kind::kGeneral, Path::kFirstPop},
      {"5 columns, class 4, scaled, general, second child", 5, 4, 0, false, true, Kind::kGeneral, Path::kSibling},
      {"32767 columns, class 3, binary, first child", 32767, 3, 0, true, false, Kind::kBinary, Path::kFirstPop},
      {"32767 columns, class 3, general, second child", 32767, 3, 0, false, false, Kind::kGeneral,
       Path::kSibling},
      {"32768 columns, class 3, binary, second child", 32768, 3, 0, false, false, Kind::kBinary, Path::kSibling},
      {"32768 columns, class 3, scaled, general, depth-first", 32768, 3, 0, true, true, Kind::kGeneral,
       Path::kDepthSecond},
  };
  for (const Trip& t : trips) round_trip(t);
}

TEST_F(NodeFetch, DepthFirstContinuationAppliesOnlyTheBranching) {
  // The node just stored is continued from the bounds and the basis in hand:
  // changes made since the store (not in any record) stay.
  open(3, 0);
  boundkit::set_upper(4, 5);
  store(-4, 2);
  boundkit::set_upper(5, 3.0);  // continuous: a record would not keep it
  nodekit::set_basis({1, 2, 3}, {4});
  const nodekit::State before = nodekit::take();
  xlufdm = 0;
  fetch(0);
  ASSERT_EQ(xrtcod, 0);
  const nodekit::State got = nodekit::take();
  EXPECT_EQ(got.ub[5], 3.0);
  EXPECT_EQ(got.ub[4], 2.0);  // the first child of -4: x4 <= 2
  EXPECT_EQ(got.lb[4], before.lb[4]);
  EXPECT_EQ(got.basic, before.basic);
  EXPECT_EQ(got.upper, before.upper);
  EXPECT_EQ(xlufdm, 0);
  EXPECT_EQ(xnnode, 1);  // not popped
  EXPECT_EQ(xnodst[1], -1);
  EXPECT_TRUE(boundkit::lists_clean());
}

// ---- the branching change of one child ----

TEST_F(NodeFetch, BranchingChangeByKindSignAndPriorState) {
  struct Case {
    const char* what;
    std::function<void()> before;  // kinds and the column's prior state
    int j, v, s, flag, nodse;
    int rc;
    int col;
    double lb, ub;
    int jstat;
    std::int32_t bits;  // free and fixed bits after
    int bdinc;
  };
  const auto none = [] {};
  const auto semi = [] {
    xkey[5] |= kKeySemiCont;
    xsowsc[5] = 2.5;
  };
  const auto semi_int = [] {
    xkey[4] = (xkey[4] | kKeySemiInt) & ~kKeyBinary;
    xsowsc[4] = 4;
  };
  const auto scaled = [] {
    xscflg = 2;
    xdscal[4] = 2.0;
    xub[4] = xubsav[4] = 14.0;
  };
  const Case cases[] = {
      {"binary, negative child: at its upper bound", none, -2, 0, 1, 1, 3, 0, 2, 1, 1, 3, kKeyFixed, 0},
      {"binary, positive child: at its lower bound", none, -2, 0, -1, 1, 3, 0, 2, 0, 0, 4, kKeyFixed, 0},
      {"binary already fixed", [] { nodekit::fix_propagated(2, false); }, 2, 0, 1, 1, 3, -1, 2, 0, 0, 1,
       kKeyFixed, 0},
      {"general, negative child: x <= v", none, 4, 3, -1, 1, 3, 0, 4, 0, 3, -2, 0, 0},
      {"general, positive child: x >= v + 1", none, 4, 3, 1, 1, 3, 0, 4, 4, 7, -2, 0, 0},
      {"general, x >= 7 meets the upper bound", none, 4, 6, 1, 1, 3, 0, 4, 7, 7, 3, kKeyFixed, 0},
      {"general, x <= 0 meets the lower bound", none, 4, 0, -1, 1, 3, 0, 4, 0, 0, 4, kKeyFixed, 0},
      {"general, x >= 8 crosses the upper bound 7: an empty child", none, 4, 7, 1, 1, 3, -2, 4, 0, 7, -2, 0, 0},
      {"general, x <= -1 crosses the lower bound 0: an empty child", none, 4, -1, -1, 1, 3, -2, 4, 0, 7, -2, 0,
       0},
      {"general, scaled", scaled, 4, 3, 1, 1, 3, 0, 4, 8, 14, -2, 0, 0},
      {"general, on the list already", [] { boundkit::set_upper(4, 5); }, 4, 3, 1, 1, 3, 0, 4, 4, 5, -2, 0, 0},
      {"semicontinuous, negative child: x <= 0", semi, -5, 0, 1, 1, 3, 0, 5, 0, 0, 4, kKeyFixed, 0},
      {"semicontinuous, positive child: x >= its threshold", semi, 5, 0, 1, 1, 3, 0, 5, 2.5, kInf, -1, 0, 0},
      {"semi-integer below its threshold splits", semi_int, 4, 2, 1, 1, 3, 0, 4, 4, 7, -2, 0, 0},
      {"semi-integer at its threshold branches", semi_int, 4, 4, 1, 1, 3, 0, 4, 5, 7, -2, 0, 0},
      {"a logical stays", none, 6, 0, 1, 1, 3, 0, 6, 0, 0, 0, 0, 0},
      {"depth-first continuation lists the column", none, 4, 3, 1, 0, 0, 0, 4, 4, 7, -2, 0, 1},
      {"depth-first with a restore lists nothing", none, 4, 3, 1, 1, 0, 0, 4, 4, 7, -2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lpkit::start();
    open();
    c.before();
    const boundkit::Columns prior = boundkit::columns();
    const int pushed_before = xnjstk;
    const int prior_mark = c.col <= xn ? xmarkj[c.col] : 1;
    const double lb6 = xlb[6], ub6 = xub[6];
    // A change list left from before goes with its marks.
    xbdinc = 1;
    xmipwo[1] = 1;
    xmipmk[1] = 3;
    int j = c.j, v = c.v, s = c.s, flag = c.flag;
    xnodse = c.nodse;
    xapbrn(j, v, s, flag);
    EXPECT_EQ(xrtcod, c.rc);
    EXPECT_EQ(xmipmk[1], 0);
    if (c.col == 6) {
      EXPECT_EQ(xlb[6], lb6);
      EXPECT_EQ(xub[6], ub6);
      EXPECT_EQ(xnjstk, 0);
      EXPECT_EQ(xbdinc, 0);
      nodekit::close_table();
      continue;
    }
    const int k = c.col;
    EXPECT_EQ(xlb[k], c.lb);
    EXPECT_EQ(xub[k], c.ub);
    EXPECT_EQ(xjstat[k], c.jstat);
    EXPECT_EQ(xkey[k] & kBits, c.bits);
    if (c.rc == 0) {
      // On the list once, with the status it had before its first push.
      const std::vector<int> list = boundkit::undo_list();
      EXPECT_EQ(std::count(list.begin(), list.end(), k), 1);
      EXPECT_EQ(xnjstk, std::max(pushed_before, 1));
      EXPECT_EQ(xmarkj[k], static_cast<std::int16_t>(prior_mark == 1 ? prior.jstat[k] : prior_mark));
      EXPECT_EQ(xbdinc, c.bdinc);
      if (c.bdinc == 1) {
        EXPECT_EQ(xmipwo[1], k);
      }
    } else {
      EXPECT_EQ(xnjstk, pushed_before);
    }
    nodekit::close_table();
  }
}

TEST_F(NodeFetch, CliqueRowBranching) {
  // Row 1 of the small MIP holds columns 1 .. 4; its code is n + m + q + 1.
  // Splits and fixings by position in the row-wise copy (p0 .. p3).
  struct Case {
    const char* what;
    int split, s;  // split: a position, or -c for column c outside the row
    std::function<void(int)> before;  // given the split column
    int rc;
    std::vector<int> low, up;  // positions fixed at their lower and upper bounds
  };
  const auto none = [](int) {};
  const Case cases[] = {
      {"negative child: the columns before the split", 2, 1, none, 0, {0, 1}, {}},
      {"positive child: the split and after it", 2, -1, none, 0, {2, 3}, {}},
      {"status -2: the split alone at its upper bound", 2, -2, none, 0, {}, {2}},
      {"a split carrying bit 0x20 keeps its predecessor free", 2, 1, [](int c) { xkey[c] |= kKeyS2; }, 0, {0}, {}},
      {"nothing left to fix", 0, 1, none, -2, {}, {}},
      {"a split fixed already", 2, 1, [](int c) { nodekit::fix_propagated(c, false); }, -1, {}, {}},
      {"a split outside the row", -5, 1, none, -2, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lpkit::start();
    open();
    ASSERT_EQ(xrentr[1], 4);
    std::vector<int> order;
    for (int k = 0; k < 4; ++k) order.push_back(xja[xirp[1] + k]);
    const int split = c.split >= 0 ? order[c.split] : -c.split;
    c.before(split);
    const boundkit::Columns prior = boundkit::columns();
    xbrspl = split;
    int j = -(xn + xm + xnsose + 1), v = 0, s = c.s, flag = 1;
    xapbrn(j, v, s, flag);
    EXPECT_EQ(xrtcod, c.rc);
    for (int p = 0; p < 4; ++p) {
      SCOPED_TRACE(p);
      const int k = order[p];
      const bool low = std::find(c.low.begin(), c.low.end(), p) != c.low.end();
      const bool up = std::find(c.up.begin(), c.up.end(), p) != c.up.end();
      if (low || up) {
        EXPECT_EQ(xjstat[k], up ? 3 : 4);
        EXPECT_EQ(xlb[k], up ? prior.ub[k] : prior.lb[k]);
        EXPECT_EQ(xub[k], xlb[k]);
        EXPECT_EQ(xkey[k] & kBits, kKeyFixed);
      } else {
        EXPECT_EQ(xjstat[k], prior.jstat[k]);
        EXPECT_EQ(xub[k], prior.ub[k]);
      }
    }
    nodekit::close_table();
  }
}

// The model of the set tests (phase kit): a .. g (1 .. 7), S1 {a, b, c},
// S2 {d, e, f, g}; g has no entry and is fixed at the root.
void open_sets(int nodse) {
  ASSERT_EQ(phasekit::read_sets_model(), 0) << xertyp;
  ASSERT_EQ(phasekit::ready(false), 0);
  xipini(xmbase);
  ASSERT_EQ(xertyp, 0);
  xlotst = 0;
  xmodcl = 1;
  xpcfrw = xpcsec = 0;
  xnodse = nodse;
  ASSERT_EQ(nodekit::open_table(), 0);
  boundkit::take_root();
  nodekit::set_basis({xn + 1}, {});
}

TEST_F(NodeFetch, SetBranchingRoundTrip) {
  // A node with c fixed at its lower bound branches on S2 split at f (code
  // -(n + m + 2)): the first child fixes d (e, f's predecessor, stays free:
  // f carries the S2 bit), the second f (g is fixed at the root).
  for (const int second : {0, 1}) {
    SCOPED_TRACE(second);
    open_sets(second ? 3 : 0);
    ASSERT_NE(xkey[6] & kKeyS2, 0);
    boundkit::fix(3, xlb[3]);
    xbrspl = 0;
    store(-(xn + xm + 2), 6);
    if (second) {
      nodac = 1;
      xnodst[1] = -1;
    }
    boundkit::fix(1, xlb[1]);  // the subtree's own change
    fetch(7);
    ASSERT_EQ(xrtcod, 0) << xertyp;
    EXPECT_EQ(xbrspl, 6);
    const std::vector<int> fixed = second ? std::vector<int>{3, 6} : std::vector<int>{3, 4};
    for (int k = 1; k <= 6; ++k) {
      SCOPED_TRACE(k);
      const bool f = std::find(fixed.begin(), fixed.end(), k) != fixed.end();
      EXPECT_EQ(xjstat[k], f ? 4 : -1);
      EXPECT_EQ(xub[k] == xlb[k], f);
    }
    EXPECT_TRUE(boundkit::lists_clean());
    nodekit::close_table();
  }
}

TEST_F(NodeFetch, ASetBranchingThatFixesNothingIsDropped) {
  // Split at e: the first child would fix d, but e keeps its predecessor
  // free, so it fixes nothing and is dropped; the sibling (e and f fixed)
  // is fetched in its place, also with node bound reduction on.
  for (const int lotst : {0, 1}) {
    SCOPED_TRACE(lotst);
    open_sets(0);
    xlotst = lotst;
    store(-(xn + xm + 2), 5);
    fetch(0);
    ASSERT_EQ(xrtcod, 0) << xertyp;
    EXPECT_EQ(xnchg, xn + xm + 2);
    for (int k = 4; k <= 6; ++k) EXPECT_EQ(xjstat[k], k == 4 ? -1 : 4) << k;
    EXPECT_LT(xnodrc[1], 0);
    nodekit::close_table();
  }
}

// ---- the node pick ----

TEST_F(NodeFetch, PickTakesTheSiblingAgain) {
  open();
  store(4, 3);
  xerre1 = 0.0;
  nodac = 1;
  xnodst[1] = -1;
  for (int i = 1; i <= xm; ++i) xwork[i] = 5;
  xlufdm = 0;
  int cursor = 0, restore = 0, j = 0, status = 0, value = 0;
  xrtcod = 8;  // an integral node: the row states go
  xgtnod(cursor, restore, j, status, value);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(nodac, 1);
  EXPECT_EQ(restore, 1);
  EXPECT_EQ(j, 4);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(cursor, 2);
  EXPECT_EQ(xnodst[1], 0);
  EXPECT_EQ(xnchg, -4);
  EXPECT_EQ(xlufdm, 0);
  for (int i = 1; i <= xm; ++i) EXPECT_EQ(xwork[i], 0);
  // A slot whose first child is still waiting is a jump: the selection
  // chooses (the only node), on fresh factors.
  xnodst[1] = 1;
  xrtcod = 0;
  xgtnod(cursor, restore, j, status, value);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(nodac, 1);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(xlufdm, 1);
}

TEST_F(NodeFetch, PickReadsTheHeaderWords) {
  // With fraction words: the fraction into xndfrc; a binary column has no
  // value word, a set's value word is its split member.
  open(1, 0);
  xpcfrw = 1;
  xerre1 = 0.375;
  xbrspl = 0;
  store(-2, 1);  // binary: record = fraction word, fixings, basis
  store(xn + xm + 1, 4);
  int cursor = 0, restore = 0, j = 0, status = 0, value = -1;
  xrtcod = 0;
  xgtnod(cursor, restore, j, status, value);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(j, xn + xm + 1);
  EXPECT_EQ(xbrspl, 4);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(cursor, xnodrc[2] + 2);
  EXPECT_DOUBLE_EQ(xndfrc, 0.375);
  // Popping past the erased top: the binary's record has no value word.
  int top = 2;
  xernod(top);
  xrtcod = 7;
  xgtnod(cursor, restore, j, status, value);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(nodac, 1);
  EXPECT_EQ(j, -2);
  EXPECT_EQ(cursor, 2);
}

TEST_F(NodeFetch, DepthFirstPopDropsErasedSlots) {
  open(1, 0);
  for (int k = 1; k <= 4; ++k) store(4, k);
  for (int s : {3, 4}) xernod(s);
  int cursor = 0, restore = 0, j = 0, status = 0, value = 0;
  xrtcod = 7;
  xgtnod(cursor, restore, j, status, value);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(nodac, 2);
  EXPECT_EQ(xnnode, 1);
  EXPECT_EQ(xnodpt, xnodrc[2]);  // cut back to the record taken
  EXPECT_EQ(value, 2);
  EXPECT_EQ(restore, 1);
  // Everything erased: no node left.
  for (int slot : {1, 2}) xernod(slot);
  xnnode = 2;
  xrtcod = 7;
  xgtnod(cursor, restore, j, status, value);
  EXPECT_EQ(xrtcod, 10);
  EXPECT_EQ(xnnode, 0);
  EXPECT_EQ(xnodpt, 1);
}

TEST_F(NodeFetch, ErasedTopAfterAStoreIsAnError) {
  open(1, 0);
  store(4, 1);
  int top = xnnode;
  xernod(top);
  xoutlv = 3;
  fetch(0);
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xertyp, 2027);
  EXPECT_EQ(mipkit::lines_with("error in lifo node selection").size(), 1u);
  EXPECT_EQ(mipkit::lines_with(" - xgetnd: rc ert j").size(), 1u);
  // A branching code out of range.
  xnodrc[1] = -xnodrc[1];
  xnodbj[1] = 0;
  fetch(0);
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xertyp, 2027);
}

// ---- dropped children ----

TEST_F(NodeFetch, ImpossibleAndEmptyChildren) {
  // x2 fixed at 1 by the node; row 3 (3 x1 + 4 x2 + 5 x3 + x4 + x5 <= 8)
  // then leaves no room for x3 = 1.
  struct Case {
    const char* what;
    int j, lotst;
    std::function<void()> after_store;
    int rc;
    double x3;     // x3's bounds after (both)
    bool erased;   // the slot after
  };
  const auto none = [] {};
  const Case cases[] = {
      {"x3 = 1 first, not propagated", -3, 0, none, 0, 1.0, false},
      {"x3 = 1 first, empty: the sibling x3 = 0 follows", -3, 1, none, 0, 0.0, true},
      {"x3 = 1 second, empty: the slot goes", 3, 1, none, 10, -1, true},
      {"x3 fixed since: both children go", -3, 1, [] { nodekit::fix_propagated(3, false); }, 10, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lpkit::start();
    open(1, 0);
    boundkit::fix(2, 1.0);
    store(c.j);
    xlotst = c.lotst;
    c.after_store();
    fetch(0);
    if (c.rc == 10 && c.j == 3) {
      // The first child x3 = 0 was fine; its sibling is empty.
      ASSERT_EQ(xrtcod, 0);
      fetch(7);
    }
    EXPECT_EQ(xrtcod, c.rc);
    if (c.rc == 0) {
      EXPECT_EQ(xlb[3], c.x3);
      EXPECT_EQ(xub[3], c.x3);
      EXPECT_EQ(xjstat[2], 3);
    }
    EXPECT_EQ(xnodrc[1] < 0, c.erased);
    nodekit::close_table();
  }
}

// ---- undoing bound changes ----

TEST_F(NodeFetch, UndoDownToADepth) {
  lpkit::DenseLp lp = mipkit::small_mip();
  lp.lb[5] = -kInf;  // x5 free: its free bit comes back
  ASSERT_EQ(boundkit::node(lp), 0);
  ASSERT_EQ(nodekit::open_table(), 0);
  boundkit::set_upper(5, 2.0);
  boundkit::fix(1, 1.0);
  boundkit::set_upper(4, 3);
  const boundkit::Columns mid = boundkit::columns();
  int depth = 3;
  xrstbd(depth);  // at the list's depth: nothing
  EXPECT_EQ(xnjstk, 3);
  depth = 7;
  xrstbd(depth);  // beyond it: nothing either
  EXPECT_EQ(xnjstk, 3);
  EXPECT_EQ(boundkit::columns().ub, mid.ub);
  depth = 1;
  xrstbd(depth);
  EXPECT_EQ(xnjstk, 1);
  EXPECT_EQ(xub[4], 7.0);
  EXPECT_EQ(xjstat[1], 0);
  EXPECT_EQ(xkey[1] & kKeyFixed, 0);
  EXPECT_EQ(xmarkj[1], 1);
  EXPECT_EQ(xub[5], 2.0);
  depth = 0;
  xrstbd(depth);
  EXPECT_EQ(xub[5], kInf);
  EXPECT_NE(xkey[5] & kKeyFree, 0);
  EXPECT_TRUE(boundkit::lists_clean());
}

TEST_F(NodeFetch, PermanentFixingsOfTheSetUpStay) {
  // Without root processing the set-up counts its fixed 0-1 columns on the
  // undo list (xmarkj 1) while xnfix stays 0: a restore leaves them fixed.
  open(1, 0);
  for (int k : {1, 2}) {
    xjstck[++xnjstk] = k;
    xub[k] = xlb[k] = xubsav[k] = xlbsav[k] = k == 1 ? 0.0 : 1.0;
    xjstat[k] = k;
    xkey[k] |= kKeyFixed;
  }
  boundkit::take_root();
  boundkit::set_upper(4, 3);
  store(-3);
  fetch(7);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xjstat[1], 1);
  EXPECT_EQ(xjstat[2], 2);
  EXPECT_NE(xkey[2] & kKeyFixed, 0);
  EXPECT_EQ(xnjstk, 3);  // the two, then x3 of the child
  EXPECT_EQ(xjstck[1], 1);
  EXPECT_EQ(xjstck[2], 2);
  EXPECT_EQ(xub[4], 7.0);
  int depth = 0;
  xrstbd(depth);
  EXPECT_EQ(xnjstk, 2);
  EXPECT_EQ(xjstat[2], 2);
}

// ---- consistency of the table ----

TEST_F(NodeFetch, ConsistencyTestFindsTheFirstBadSlot) {
  struct Case {
    const char* what;
    std::function<void()> spoil;
    int msg;
  };
  const Case cases[] = {
      {"a sound table", [] {}, 0},
      {"no branching column", [] { xnodbj[2] = 0; }, 2047},
      {"a branching column beyond xn", [] { xnodbj[2] = -6; }, 2047},
      {"beyond xn with rule 7", [] { xnodbj[2] = 6, xbrheu = 7; }, 0},
      {"beyond xn from a triplet model", [] { xnodbj[2] = 6, xndwrd = 1; }, 0},
      {"a child status of 2", [] { xnodst[2] = 2; }, 2048},
      {"a record start past the area", [] { xnodrc[2] = xmaxni + 1; }, 2049},
      {"a record start of 0", [] { xnodrc[2] = 0; }, 2049},
      {"a record of one word", [] { xnodle[2] = 1; }, 2050},
      {"an erased record past the area", [] { xnodrc[2] = -(xmaxni - 2), xnodle[2] = 4; }, 2050},
      {"a record ending on the last word", [] { xnodrc[2] = xmaxni - 3, xnodle[2] = 4; }, 0},
      {"the first of two bad slots", [] { xnodst[2] = 3, xnodbj[3] = 0; }, 2048},
      {"an upper slot, not partitioned", [] { xnodup = xmaxno, xnodbj[xmaxno] = 0; }, 0},
      {"an upper slot, partitioned", [] { xnodup = xmaxno, xnodbj[xmaxno] = 0, xparnd = 1; }, 2047},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lpkit::start();
    open();
    for (int k = 1; k <= 3; ++k) store(4, k);
    c.spoil();
    xtstnt();
    EXPECT_EQ(xrtcod, c.msg == 0 ? 0 : 6);
    EXPECT_EQ(xertyp, c.msg);
    nodekit::close_table();
  }
  // The fetch runs it at xdebug 1.
  lpkit::start();
  open(1, 0);
  store(4, 1);
  xnodst[1] = 5;
  xdebug = 1;
  fetch(0);
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xertyp, 2048);
}

// ---- routines beside the fetch ----

TEST_F(NodeFetch, CliqueCheckAndCliqueFixing) {
  open();
  // Two cliques of 9 members: none to branch on.
  xnclq = 2;
  xclrpt[1] = 1;
  xclrpt[2] = 10;
  xclrpt[3] = 19;
  xoutlv = 2;
  xbrheu = 7;
  xclqck();
  EXPECT_EQ(xbrheu, 3);
  EXPECT_EQ(xnodes, -1);
  EXPECT_EQ(mipkit::lines_with(" - no cliques to branch -> xbrheu = 3").size(), 1u);
  xclrpt[3] = 20;
  xbrheu = 7;
  xclqck();
  EXPECT_EQ(xbrheu, 7);
  EXPECT_EQ(xnodes, 0);
  // Clique {-1, 2, 3}: forward up to 3 fixes x1 at its upper bound
  // (complemented) and x2 at its lower one; backward up to 2 fixes x3 only.
  xnclq = 1;
  xclrpt[1] = 1;
  xclrpt[2] = 4;
  xclar[1] = -1;
  xclar[2] = 2;
  xclar[3] = 3;
  int c = 1, mode = 1, split = 3, count = 0;
  xfxclq(c, mode, split, count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(xjstat[1], 3);
  EXPECT_EQ(xlb[1], 1.0);
  EXPECT_EQ(xjstat[2], 4);
  EXPECT_EQ(xjstat[3], 0);
  int depth = 0;
  xrstbd(depth);
  mode = -1;
  split = 2;
  xfxclq(c, mode, split, count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(xjstat[3], 4);
  EXPECT_EQ(xjstat[1], 0);
}

TEST_F(NodeFetch, OlderPseudoCostUpdate) {
  open();
  xlpobj = 4.0;
  // Best-first: column and fraction before the record of slot nodac + 1.
  nodac = 1;
  xnodfc[1] = 2.0;
  xnodrc[2] = 10;
  xnodei[7] = -3;
  std::int32_t w;
  const float f = 0.25f;
  std::memcpy(&w, &f, sizeof w);
  xnodei[6] = w;
  xpcold();
  EXPECT_FLOAT_EQ(xpcl[3], 2.0f / 0.25f);
  EXPECT_EQ(xpcinl[3], 0);
  // Depth-first: beside the column's undo-list position.
  xnodse = 0;
  xnchg = 4;
  xpcold();
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xertyp, 2047);
  xrtcod = xertyp = 0;
  boundkit::set_upper(4, 5);
  xnodei[1] = w;
  const float parent = 3.0f;
  std::memcpy(&w, &parent, sizeof w);
  xnodei[1 + xn] = w;
  xpcold();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_FLOAT_EQ(xpcu[4], 1.0f / 0.75f);
  xclrer();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xertyp, 0);
}

}  // namespace
