// engine/core/memory.h — the work-memory block: its size, its allocation and
// the layout of the model-input phase.
//
// The block is one allocation of 8-byte elements per model load, numbered
// 1..xmelem; one spare element in front of element 1 keeps every 1-based
// address variable inside the allocation. Sizes and counts are computed in
// 64 bits before they are checked, and the limits stay those of the engine:
// at most 2000 MB, at least 10000 elements, every maximum dimension a 32-bit
// count. Failures end with xrtcod 1 and message 0019 (figure in xmemmb).
#pragma once

namespace orbe {

// ---- memory figures (megabytes unless said otherwise) ----
inline int xmbreq = 0;          // requirement computed from the model ("min. memory required")
inline int xmbrq2 = 0;          // the same figure ("ideal memory")
inline int xmbeff = 0;          // size requested from the allocator
inline int xmemmb = 0;          // figure shown by message 0019
inline int xmelem = 0;          // elements of the allocated block (not megabytes)
inline double* xmbase = nullptr;  // element 1 of the block; null when no block is allocated

// Sizes, allocates and lays out the block for a new model (counts xm, xn,
// xnzero and the integer counts set). Result in xrtcod.
void xalmem();
// Block size to request in MB (0 after a failure); sets the maxima and the figures.
int xmemrq();
// Sets the maximum dimensions of the layout from the model counts and settings.
void xmaxdm();
// Opens the log when due and allocates a block of `size` MB (600 when below 1).
void xalblk(int& size);
// Mode 0: allocates xmreal MB, releasing an old block first; any other mode
// only releases.
void xalloc(int mode);
// Lays out the blocks of the model-input phase and resets the model.
void xdfptr();
// The model reset of xdfptr on its own.
void xrsmod();
// Releases the block: xmbase null, ximrst -1.
void xfrmem();

// ---- size limits of the work-memory layout (set by the memory sizing) ----
inline int xmmax = 400;     // row capacity of the layout (rows plus the reserve for added rows)
inline int xnmax = 250;     // column capacity of the layout
inline int xjmax = 0;       // variable capacity, xmmax + xnmax (set by the memory sizing; not reset)
inline int xnzmax = 0;      // nonzero capacity of the constraint matrix (memory sizing; not reset)
inline int xnenmx = 0;      // capacity of the element area of the LU file (memory sizing; not reset)
inline int xrcmax = 0;      // capacity of the row and column name store in characters (not reset)
inline int xmxeta = 0;      // capacity of the eta directory (enlarged by xbnlim; not reset)
inline int xmaxni = 0;      // words of the node save area of branch-and-cut (enlarged by xbnlim; not reset)
inline int xblkmx = 240;    // entries of the block table xblktb
inline int xclqsz = 100000; // clique-table capacity, xmximp / 5 at registration
inline int xmreal = 0;       // size of the work-memory block in MB from xvirtm (0: computed from the model)

// ---- the second allocation slot: the node table of the search, or the
//      memory of the equation solver (the two never coexist) ----
inline int xntsiz = 0;             // size in MB of the area held in the slot; -1 asks for its release
inline int xntcnt = 0;             // allocations made in the slot since its last release
inline double* xaldsc = nullptr;   // equation solver's memory: element 1 at xaldsc[1]; null when none is held

}  // namespace orbe
