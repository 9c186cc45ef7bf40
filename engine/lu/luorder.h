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
//   - a Fenwick tree xordft over the slots counts the rows in front of a
//     slot, which gives the step of a row and the row of a step in O(log).
//
// After every successful factorization the order is rebuilt from xpivro
// (lu::order_build); from then on the update changes the order structure
// alone, and xpivro/xpivco keep the order of the last factorization. The
// solves walk the order structure.
#pragma once

#include <cstdint>
#include <vector>

namespace orbe {

// ---- the pivot order (rebuilt by every successful factorization, moved by the LU update) ----
inline std::vector<std::int32_t> xordrw;  // row of each order slot 1..xordln (0: free slot)
inline std::vector<std::int32_t> xordsl;  // order slot of each row 1..xm (slot(0) = 0: before every row)
inline std::vector<std::int32_t> xordft;  // Fenwick tree over the slots: rows in the slots it covers
inline int xordln = 0;                    // slots of the order (a power of two >= 2 (xm + 1); 0: no order built)
inline int xordrb = 0;                    // windows spread out again since the last build (a count)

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
// Moves row r to just behind row a (a = 0: to the front) in the order.
void move_after(int r, int a);
// Row a and row b change places in the order.
void swap_rows(int a, int b);

}  // namespace lu
}  // namespace orbe
