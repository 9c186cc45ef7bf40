// tests/engine/mip/node_kit.h — the node table of a search for the tests of
// node records and the node fetch: a loaded model (bound kit) given its root
// bounds and a fresh table, the basis set by hand, the state a fetch
// restores taken as it stands, and the words of the save area.
//
// Typical use:
//
//   ASSERT_EQ(boundkit::node(lp), 0);   // root state
//   ASSERT_EQ(nodekit::open_table(), 0); // root bounds saved, empty table
//   boundkit::fix(1, 1.0);              // the node's own changes
//   nodekit::set_basis({4, 5, 7}, {1});
//   orbe::xjbrvar = -3;
//   orbe::xptnod();
//   auto kept = nodekit::take();
#pragma once

#include <cstdint>
#include <vector>

#include "tests/engine/mip/bound_kit.h"
#include "tests/engine/simplex/lp_kit.h"

namespace nodekit {

// After a model is loaded with its integer blocks in its root state: the
// root bounds xlbsav/xubsav of every variable taken from the current ones,
// pseudo costs and their counts 0, the node table area for `slots` slots
// (xacbab: xrecmx follows the settings made before) and the state of a new
// search: partitions empty (xnodup = xmaxno + 1), no node in hand, no root
// snapshot, no cut-off, xlfstp = xnodse, no partitioning, no node bound reduction at
// fetch, branch-and-cut phase, no dive, an empty fractional list, an
// objective not known to be integral. Returns xrtcod.
int open_table(int slots = 20);
// Releases the node table area.
void close_table();

// The basis: the variables `basic` (in xh in that order), `upper` nonbasic
// at their upper bound, every other variable nonbasic at its lower bound.
void set_basis(const std::vector<int>& basic, const std::vector<int>& upper);

// What a fetch restores, 1-based: per structural column bounds, xjstat,
// xkey and xmarkj; over all variables the basic ones and the nonbasic ones
// at their upper bound (both in increasing order), and xh(1 .. xm).
struct State : boundkit::Columns {
  std::vector<int> markj;
  std::vector<int> basic, upper, head;
};
State take();
// xkey bits of the basis of every variable (basic, at upper bound).
std::vector<std::int32_t> basis_bits();

// Words first .. last of the save area.
std::vector<std::int32_t> words(int first, int last);

// Fixes column j as node bound reduction does: pushed on the undo list, at
// its lower bound (xjstat 1) or its upper bound (2), fixed bit set, free bit
// cleared.
void fix_propagated(int j, bool upper);

// 3 rows over n columns of three kinds by j mod 5: 0 continuous on [0, 8],
// 1 integer on [0, 9], else binary; row 1 holds every column (<= 10 n),
// rows 2 and 3 the first and the last five (<= 100, >= -100).
lpkit::DenseLp wide_mip(int n);

}  // namespace nodekit
