// engine/pools/registry.h — the allocation registry: a stack of reusable data
// blocks, and the work vectors and work objects built from its blocks.
//
// Every request takes the slot just above the highest slot in use; a release
// marks its slot free and the top of the stack falls back over the free slots
// below it. A freed slot keeps its block, so a request landing on it later
// gets the same block back, as it was left, when it is large enough, or the
// block resized with its contents kept. Block sizes and table lengths follow
// one size sequence, s(0) = 4, s(k+1) = trunc(1.2 s(k) + 4): 4, 8, 13, 19,
// 26, 35, ... up to 2 125 140 978, the largest value below 2^31.
//
// A slot is free without block, free with a cached block, in use with a
// block, or in use without block (a refused or empty request). A refused
// request keeps its slot in use with handle 0 until the registry is cleared
// or destroyed. Nothing here writes a message or sets xrtcod.
#pragma once

#include <cstdint>

#include "engine/cuts/rows.h"
#include "engine/pools/handles.h"

namespace orbe {

inline constexpr std::int64_t kRgMaxSize = 2125140978;  // largest value of the size sequence

struct AllocRegistry {
  Handle* handle;       // per slot (1..nslot): its block, 0 for none
  std::int64_t* cap;    // per slot: bytes its block was made with (a sequence value), 0 when unused
  std::int32_t* inuse;  // per slot: 1 from the request to the release, else 0
  std::int32_t nslot;   // length of the three tables (a sequence value or 0)
  std::int32_t next;    // slot the next request takes
};

// The first value of the size sequence that is at least r (4 for r <= 4);
// -1 when r is above kRgMaxSize.
std::int64_t xrgrnd(std::int64_t r);
// General size rule: with factor 1 the larger of start and target; with
// start >= target, start; otherwise x = start, x = trunc(x * factor + start)
// until x >= target. A sequence that stops growing (factor <= 1, start <= 0)
// or would overflow ends at target.
std::int64_t xrgsiz(std::int64_t start, double factor, std::int64_t target);

// New empty registry (no slots, next slot 1); null when refused.
void xrgnew(AllocRegistry*& reg);
// A block of at least r bytes in the next slot, now in use; 0 when refused,
// for r <= 0 on a slot without block, or when the tables cannot grow (then
// no slot is taken).
Handle xrgget(AllocRegistry* reg, std::int64_t r);
// Gives the block's slot back (found from the top down), sets h to 0 and
// returns the new next slot. A handle no slot holds changes nothing.
std::int32_t xrgrel(AllocRegistry* reg, Handle& h);
// The block of h's slot, resized to at least r bytes with its contents when
// it is smaller; 0 when the resize is refused (the old block is then freed).
Handle xrggrw(AllocRegistry* reg, Handle h, std::int64_t r);
// A copy of all words of h's block's capacity in a newly taken slot; 0 when refused.
Handle xrgdup(AllocRegistry* reg, Handle h);
// Frees every block and empties every slot; next slot 1; the tables stay.
void xrgclr(AllocRegistry* reg);
// Frees every block, the tables and the header; the reference becomes null.
void xrgdel(AllocRegistry*& reg);

// Work vector of n columns: value array, index list and marker array unless
// left out (omitv, omiti, omitm), markers 0, count 0. At the first wanted
// array not obtained every array obtained is given back and rec is null.
void xwvnew(AllocRegistry* reg, SparseRow*& rec, std::int32_t n, bool omitv = false, bool omiti = false,
            bool omitm = false);
// Gives the vector's arrays back and frees it; a null record is left alone.
void xwvdel(AllocRegistry* reg, SparseRow*& rec);
// Work object of n positions and m rows: value and column index arrays
// unless left out (omitv, omitc), row starts (m + 1) and row lengths (m);
// empty (start of row 1 = 1, next row 1, next position 1). At the first
// wanted array not obtained it is deleted and rec is null.
void xwonew(AllocRegistry* reg, RowStore*& rec, std::int32_t n, std::int32_t m, bool omitv = false,
            bool omitc = false);
// Gives the object's arrays back and frees it; a null record is left alone.
void xwodel(AllocRegistry* reg, RowStore*& rec);

}  // namespace orbe
