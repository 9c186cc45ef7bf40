// engine/lu/lumem.h — the memory of the LU entry arrays.
//
// The entry arrays (xluval, xlucol, xcoli, xrowi, xoffro, xoffco) and, in the
// second variant, the six storage-order lists live either in their blocks of
// the work memory (xluinb = 1) or in one separate LU allocation with a block
// table of its own, made by xacluf when xluinb = 0 and whenever a
// factorization runs out of space. Their address variables are pointed there;
// the work-memory blocks are then unused. The separate allocation lives until
// xacluf replaces it by a larger one, a release request frees it, or the
// engine close frees it with xlufre.
#pragma once

namespace orbe {

inline int xlugrw = 0;  // 1 when the last xacluf call enlarged the LU memory (0: declined or failed)

// Grows the LU capacity xnenmx 1.5 times and places the entry arrays in a new
// separate allocation (xnallu, xmemlu, xlenlu and the address variables);
// after a failed attempt or more than 20 refactorizations for space it also
// switches both LU variants to 2. xrtcod 0 on success and when it declines
// (integer phase) or fails while the arrays live in the work memory; 1 with
// message 19 when the allocation fails otherwise; 6 on a layout failure.
// With xmemlu = -1 it only releases the separate allocation.
void xacluf();
// End of an LP run (xmemlu = -1): clears xnrvsp, switches both LU variants to
// 2, resets xnallu and xmemlu; the LU arrays stay usable where they are. Any
// other xmemlu runs the allocation of xacluf.
void xacllp();
// Engine close: frees the separate LU allocation (and the one-element block
// of xlutgl), clears the address variables that pointed into it, and resets
// xnallu and xmemlu. Safe to call at any time, also when nothing is held.
void xlufre();
// Unreached older toggle: allocates a one-element block (counted in xnallu)
// or, when one is held, releases it.
void xlutgl();

// ---- allocations ----
inline int xnallu = 0;         // number of LU-array allocations
inline int xmemlu = 0;         // LU memory request

}  // namespace orbe
