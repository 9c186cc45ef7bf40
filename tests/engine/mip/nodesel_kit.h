// tests/engine/mip/nodesel_kit.h — node tables built by hand for the tests
// of node selection and compression: the kit holds the arrays and the save
// area, every node gets a record of its own words (word 1 its id, then
// id * 1000 + k), so that a node can be followed through moves and its
// record checked word for word.
//
// Typical use:
//
//   lpkit::start();
//   nodeselkit::open(20, 400);
//   int s = nodeselkit::add({9.0, 0.5, 9.5});   // lower partition
//   auto before = nodeselkit::held();
//   int mode = 0;
//   orbe::xcmnod(mode);
//   EXPECT_EQ(nodeselkit::held(), before);
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace nodeselkit {

// A table of `slots` slots and `words` words held by the kit, the address
// variables pointing into it, in the state of a search without partitioning:
// partitions empty (xnodup = xmaxno + 1), xnodlo 1, no node in hand, save
// area empty (xnodpt = xnsabs = 0), reserve `reserve`, no cut-off, no
// incumbent, xzlbnd 0, branch-and-cut phase, no dive, an empty node file,
// xcmpfl 1, an objective not known to be integral; `columns` columns (xn)
// with pseudo costs xpcl, xpcu at 0.
void open(int slots, int words, int reserve = 8, int columns = 0);
// The table's address variables back to none.
void close();

// A node to enter: bound, infeasibility, estimate and record length.
struct Node {
  double bound, inf, est;
  int len = 3;
};
// Enters a node in the lower partition (slot xnnode + 1) or the upper one
// (slot xnodup - 1), its record at xnodpt + 1; child status 1, branching
// column its id. Returns the slot.
int add(const Node& n, bool upper = false);
// Stores a node as the node store does (xptslt: the partition by its key),
// its record at xnodpt + 1. Returns its id.
int store(const Node& n);
// The id of slot s (the first word of its record).
int id(int s);

// A waiting node as the table holds it.
struct Held {
  double bound, inf, est;
  int bj, st;
  std::vector<std::int32_t> words;
  bool operator==(const Held&) const = default;
};
// The live nodes of both partitions by id.
std::map<int, Held> held();
// The words a node of id `id` and length `len` carries.
std::vector<std::int32_t> words_of(int id, int len);
// Every slot of both partitions is live and lies in its partition's range.
bool dense();
// The slot holding the node of id `id`, 0 when none does.
int slot_of(int id);

}  // namespace nodeselkit
