// engine/mip/nodepick.h — the ordered index of the lower partition by which
// node selection (xselnd) finds the node of its rule without visiting every
// slot.
//
// One balanced search tree per rule in use (the best-bound rule always, for
// the lower tree bound and the interleaved picks, and the selection's own
// rule) orders the candidates by (rule value, slot). A pick answers as one
// scan of the slots xnodlo .. xnnode in slot order would:
//   - a rule without a tie window takes the smallest value, the lowest slot
//     among equals: the first entry;
//   - with a tie window the scan can only end on a candidate linked to the
//     smallest value by a chain of values at most a window apart; when that
//     chain spans no more than one window from the smallest value, every
//     two of its members tie and the scan ends on the lowest slot of the
//     best bound among them (read from the tree's subtree bests); a longer
//     chain is scanned in slot order.
// The index follows the node store (nodepick::placed) and the erasure of a
// slot (nodepick::erased) one slot at a time; a node stored above the last
// slot it knows, a table cut back below it and a moved xnodlo are seen at the
// next pick; every other change of the table's slots (compression, node file
// moves and reads, estimate updates, a new table) bumps xntver, and the next
// pick rebuilds the index from the slots.
#pragma once

namespace orbe {

namespace nodepick {

struct Pick {
  int slot = 0;         // the chosen slot, 0 when no slot is a candidate
  int count = 0;        // candidates: every live slot for rules 1 and 4, else the live nodes at or below xzubnd
  double least = 0.0;   // smallest candidate bound (xinf when none)
};

// The candidate of rule s (1 .. 6, after the mapping of the strategy) among
// the live slots xnodlo .. xnnode, with the scan's tie windows and
// tie-breaks (engine/mip/nodesel.h).
Pick pick(int s);
// The node store filled `slot` (of the lower partition).
void placed(int slot);
// `slot` was erased (xnodrc negative).
void erased(int slot);
// Releases the index (engine start).
void clear();

// The tie window of rule s and which bound wins a tie (-1 the smaller, +1
// the larger, 0: no window, strictly smaller values only).
struct Rule {
  double window;
  int tie;
};
Rule rule(int s);
// The value of slot i under rule s (smaller is better); one that compares
// with nothing (a division by zero, a node at the cut-off under rule 6)
// ranks last (+infinity).
double value(int s, int i);

// Picks whose tie window chain was scanned, and the members scanned.
struct Counts {
  long long picks = 0, rebuilds = 0, chains = 0, chained = 0;
};
const Counts& counts();
// A routine called after every pick with the rule and the answer (for tests
// that follow the picks of a whole search; nullptr: none). Kept by clear().
using Observer = void (*)(int s, const Pick& p);
void observe(Observer f);

}  // namespace nodepick

}  // namespace orbe
