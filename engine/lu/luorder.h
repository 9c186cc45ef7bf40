// engine/lu/luorder.h — the current pivot order of the LU file.
//
// A factorization leaves its pivot order in xpivro/xpivco (row of each step,
// step of each row). The LU update then moves one row from its step p to the
// last step t of the spike, which shifts every row between by one step; kept
// in those two arrays, that shift costs t - p writes per update. The order
// structure here holds the same order so that a move costs in proportion to
// the entries it changes:
//
//   - every row owns one slot of a slot array xordrw (0 marks a free slot),
//     its slot in xordsl; the rows lie in pivot order by slot, so two rows
//     compare by their slots in constant time and a walk over the order scans
//     the slot array (sequential memory, free slots skipped);
//   - the slot array has xordln slots, a power of two with at least twice as
//     many slots as rows, so free slots lie between the rows: a row moved
//     behind another takes a free slot after it, and where none is left the
//     smallest aligned window around the place whose fill stays below its
//     threshold (from 1 for single slots down to 1/2 for the whole array) is
//     spread out evenly again — amortized O(log^2) slots per move;
//   - a bit per slot (xordbt, 64 slots a word) marks the slots in use, and a
//     Fenwick tree xordft over the words counts the rows in front of a word,
//     which gives the step of a row and the row of a step in O(log) reads of
//     arrays 32 and 256 times smaller than the slot array.
//
// After every successful factorization the order is rebuilt from xpivro
// (lu::order_build); from then on the update changes the order structure
// alone, and xpivro/xpivco keep the order of the last factorization.
//
// The dense solves walk every step; for them the order is also kept as a
// plain array of rows by step (xorddn), brought up to date only when a dense
// walk asks for it (lu::dense_order): a move records its row and the steps
// it leaves and goes to (two counts of the tree), and the next dense walk
// replays the few recorded moves by shifting the array, or refills it from
// the slots when more were made. Its cost is that of one pass over the rows
// at most, taken by a walk over all of them, so the update keeps its cost
// and the hypersparse solves never pay for it.
#pragma once

#include <cstdint>
#include <vector>

namespace orbe {

// ---- the pivot order (rebuilt by every successful factorization, moved by the LU update) ----
inline std::vector<std::int32_t> xordrw;  // row of each order slot 1..xordln (0: free slot)
inline std::vector<std::int32_t> xordsl;  // order slot of each row 1..xm (slot(0) = 0: before every row)
inline std::vector<std::uint64_t> xordbt; // slots in use, a bit each: slot s is bit (s-1) % 64 of word (s-1) / 64
inline std::vector<std::int32_t> xordft;  // Fenwick tree over the words of xordbt (1..xordln / 64): rows in the words it covers
inline int xordln = 0;                    // slots of the order (a power of two >= 64 and >= 2 (xm + 1); 0: no order built)
inline int xordrb = 0;                    // windows spread out again since the last build (a count)
inline std::vector<std::int32_t> xorddn;  // row of each step 1..xm of the order, without free slots (current when xordds is 0)
inline int xordds = 0;                    // state of xorddn: 0 current, 1..4 moves recorded to replay, -1 to be refilled from the slots
inline int xordrf = 0;                    // refills of xorddn from the slots since the last build (a count)

namespace lu {

// Builds the order from the steps 1..xm of xpivro, the rows spread evenly
// over the slots.
void order_build();
// Releases the order's memory (no order afterwards).
void order_free();

// Slot of row i (0 for i = 0).
inline int slot(int i) { return xordsl[static_cast<std::size_t>(i)]; }
// Row in slot s (0: free).
inline int slot_row(int s) { return xordrw[static_cast<std::size_t>(s)]; }
// Step of row i in the current order (1..xm): the rows up to its slot.
int step_of(int i);
// Row at step k (1..xm) of the current order, 0 outside.
int row_at(int k);
// Slot of the row at step k, 0 for k < 1.
inline int step_slot(int k) { return k < 1 ? 0 : slot(row_at(k)); }
// Calls f(row) for the rows in the slots from..to (1 <= from), in order;
// the free slots are skipped by the bits in use, a word at a time.
template <class F>
inline void walk_up(int from, int to, F&& f) {
  if (to > xordln) to = xordln;
  if (from < 1) from = 1;
  if (from > to) return;
  const std::uint64_t* const bits = xordbt.data();
  const std::int32_t* const ord = xordrw.data();
  int w = (from - 1) >> 6;
  const int wl = (to - 1) >> 6;
  std::uint64_t x = bits[w] & (~std::uint64_t{0} << ((from - 1) & 63));
  for (;;) {
    if (w == wl) {
      const int b = (to - 1) & 63;
      if (b < 63) x &= (std::uint64_t{1} << (b + 1)) - 1;
    }
    const int base = (w << 6) + 1;
    while (x != 0) {
      const int b = __builtin_ctzll(x);
      x &= x - 1;
      f(static_cast<int>(ord[base + b]));
    }
    if (++w > wl) return;
    x = bits[w];
  }
}

// Calls f(row) for the rows in the slots from down to `to` (to >= 1), in
// reverse order.
template <class F>
inline void walk_down(int from, int to, F&& f) {
  if (from > xordln) from = xordln;
  if (to < 1) to = 1;
  if (from < to) return;
  const std::uint64_t* const bits = xordbt.data();
  const std::int32_t* const ord = xordrw.data();
  int w = (from - 1) >> 6;
  const int wl = (to - 1) >> 6;
  std::uint64_t x = bits[w];
  {
    const int b = (from - 1) & 63;
    if (b < 63) x &= (std::uint64_t{1} << (b + 1)) - 1;
  }
  for (;;) {
    if (w == wl) x &= ~std::uint64_t{0} << ((to - 1) & 63);
    const int base = (w << 6) + 1;
    while (x != 0) {
      const int b = 63 - __builtin_clzll(x);
      x &= ~(std::uint64_t{1} << b);
      f(static_cast<int>(ord[base + b]));
    }
    if (--w < wl) return;
    x = bits[w];
  }
}

// Moves row r to just behind row a (a = 0: to the front) in the order.
void move_after(int r, int a);
// Row a and row b change places in the order.
void swap_rows(int a, int b);

// Brings xorddn up to the current order.
void dense_refresh();
// The rows of the current order by step: element k (1..xm) is the row at
// step k.
inline const std::int32_t* dense_order() {
  if (xordds != 0) dense_refresh();
  return xorddn.data();
}

}  // namespace lu
}  // namespace orbe
