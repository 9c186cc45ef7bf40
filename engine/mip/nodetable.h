// engine/mip/nodetable.h — the node table: one allocation outside the work
// memory (the node table area) holding per slot the bound, infeasibility,
// record start, record length, branching column, child status and estimate
// of a waiting branching, and the node save area in which the records lie.
//
// Slots xnodlo .. xnnode form the lower partition, xnodup .. xmaxno the upper
// one; node records lie in xnodei from word xnsabs + 1 to word xnodpt, above
// the root LP snapshot in words 1 .. xnsabs (engine/mip/nodes.h).
#pragma once

#include <cstdint>

namespace orbe {

// ---- the node table area: one allocation outside the work memory (xacbab) ----
inline double* xnodfc = nullptr;        // per slot: bound (LP value of the parent)
inline double* xnodif = nullptr;        // per slot: integer infeasibility of the parent's LP solution
inline std::int32_t* xnodrc = nullptr;  // per slot: first word of the record in xnodei (negative: erased)
inline std::int32_t* xnodei = nullptr;  // node save area, xmaxni 32-bit words
inline std::int32_t* xnodbj = nullptr;  // per slot: signed branching column
inline std::int16_t* xnodst = nullptr;  // per slot: child status (1 both waiting, -1 one taken, 0 both taken)
inline std::int32_t* xnodle = nullptr;  // per slot: record length in words
inline double* xnodem = nullptr;        // per slot: node estimate
inline int xrecmx = 0;                  // reserve of the node save area in words: the longest node record
inline double xntsav = -0.1;            // slot count the next allocation starts from (-0.1 while none is held)
// The allocation count xntcnt and the size word xntsiz (megabytes; -1 asks for a
// release) of the area's slot are words of the LU memory (engine/lu/lumem.h).

// ---- the node table in use: partitions, save area, the child in hand ----
inline int xnnode = 0;         // last slot of the lower partition (xnodlo - 1 when it is empty)
inline int xnodlo = 1;         // first slot of the lower partition (above 1 while a dive keeps the nodes below)
inline int xnodup = 0;         // first slot of the upper partition (xmaxno + 1 when empty; set by the search)
inline int nodac = 0;          // slot of the node whose child is in hand (0 or -1: none)
inline int xnodpt = 0;         // last word of the node save area in use
inline int xntver = 0;         // bumped by every change of the table's slots other than a node stored or
                               // erased one at a time (the node pick's index is rebuilt: engine/mip/nodepick.h)

// Allocates the node table area for xntsav slots (taken from xmaxno when not
// positive), shrinking by 0.7 per refusal: 0020 below 5 slots, 0019 at the
// 50th refusal (xmemmb, xmaxno and xmaxni show the size tried). With xntsiz
// -1 it only releases what is held and resets xntcnt, xntsiz, xrtcod, xertyp
// and xntsav (-0.1). A call while an area is held releases it and starts
// again from the slot count reached.
void xacbab();
// The record reserve of xacbab by itself: xrecmx, the longest node record in
// 32-bit words, from the model counts, the model class and xpcfrw.
void xrecsz();
// An older record reserve rule (only when xnodse is not 0).
void xrecs0();

namespace nodetab {

// Gives the pages of the node save area that hold neither a waiting node's
// record nor the root snapshot back to the system, once the save area in use
// has grown by `step` words since the last time or shrunk by as many below
// the highest word written (a packing): the records of nodes that are gone
// stay in the area until a compression packs it, and nothing reads them
// again. Nothing but the memory the process holds changes. Returns the bytes
// given back.
std::int64_t give_back(std::int64_t step = std::int64_t{1} << 20);

}  // namespace nodetab

}  // namespace orbe
