// tests/engine/ipp/ipp_kit.h — models for the tests of IP preprocessing: a
// dense model loaded as a MIP with the LP and the integer blocks laid out,
// the column file arranged as the integer side keeps it, a hand-made
// compaction, what the column file holds entry by entry, and seeded random
// models.
#pragma once

#include <random>
#include <vector>

#include "tests/engine/simplex/lp_kit.h"

namespace ippkit {

// Loads `lp` as a MIP (mip kit), puts it through the set-up check, lays out
// the LP blocks (with the dual's when `dual` is true) and the integer blocks,
// makes a slack basis with its status words and gives every column its
// branching status (0 for a 0-1 column, -2 another integer one, -1
// continuous). Row states come from the row limits. Returns xrtcod.
int load(const lpkit::DenseLp& lp, bool dual = false);

// The column file as the integer side keeps it, worked out here and not by the
// engine: in every column the entries of active rows (xinact >= 2) first,
// positive before negative (xjcm the first negative), the others behind;
// xnenta the active count.
void arrange_columns();

// A compaction by hand: the columns `removed` get xstat -3 and branching
// status 7; their entries and those of inactive rows move into a
// removed-entry file of xaoff entries in front, the other entries follow from
// xaoff + 1, arranged as above. A removed column keeps its xnenta over an
// empty range.
void compact(const std::vector<int>& removed);

// One stored entry: the other index (row of a column entry, column of a row
// entry) and the value.
struct Entry {
  int index;
  double value;
  bool operator<(const Entry& o) const { return index != o.index ? index < o.index : value < o.value; }
  bool operator==(const Entry& o) const { return index == o.index && value == o.value; }
};
using Lists = std::vector<std::vector<Entry>>;  // 1-based, sorted

// The entries of every column range xjcp(j) .. xjcp(j + 1) - 1 (rows), and
// their transpose (columns of every row); each list sorted.
Lists column_lists();
Lists transpose(const Lists& columns, int rows);

// Smallest and largest activity sum a.x - shift of the entries `row` (column,
// value) over the engine's current column bounds, columns of branching status
// 7 left out, with the numbers of infinite contributions; a side with a
// positive count is -xinf (+xinf).
struct Side {
  double value = 0.0;
  int inf = 0;
};
struct Range {
  Side lo, hi;
};
Range brute(const std::vector<Entry>& row, double shift);
// The entries of row i of the dense matrix.
std::vector<Entry> dense_row(const lpkit::DenseLp& lp, int i);
// Row i's activity bounds and counts equal `r` (values within 1e-9 relative).
void expect_activity(int i, const Range& r);

// m x n with about `density` of the coefficients nonzero, values from
// {+-1, +-2, +-3, +-0.5} (equal magnitudes on purpose), mixed row kinds
// (<=, >=, =, ranged, free) and column kinds, bounds of every kind
// (finite, one or both infinite, fixed).
lpkit::DenseLp random_lp(std::mt19937& gen, int m, int n, double density);

}  // namespace ippkit
