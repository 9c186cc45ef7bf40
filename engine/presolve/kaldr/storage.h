// engine/presolve/kaldr/storage.h — the column file and the row file of the
// presolve package: the descriptor through which the aggregator reaches the
// arrays, its memory routines, the two compressions and the index heap sort.
//
// Column file: `rowind` (row index) and `colval` (value) of capacity colcap;
// column j owns the slots colstart[j] .. colstart[j + 1] - 1, its active part
// is colbeg[j] .. colend[j], its removed entries sit behind it. Row file:
// `colind` (column index) of capacity rowcap, row i at rowbeg[i] .. rowend[i];
// the pass loop keeps the value of row-file slot k in colval slot nz + 1 + k.
//
// The aggregator's working layout of the column file: slots 1 .. L - 1 hold
// the removed entries, slot L stays free, the active columns follow at
// colbeg[j] with lengths in the end array, in a linked list that follows
// their order in the file, then a free gap, then the top region from `top`
// to colcap - 1 holding the records of the eliminations (slot colcap is never
// used). Lists end with a link 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/presolve/kaldr/context.h"

namespace orbe {

// An array the aggregator addresses: owned storage (raw set, data its first
// 32-byte aligned address) or borrowed storage (raw null, data set: an array
// of the engine's that is never freed, moved or resized). data is the address
// of the first element.
struct ArrayDesc {
  void* raw = nullptr;       // the owned allocation, or null
  void* data = nullptr;      // the storage (32-byte aligned when owned)
  std::int32_t count = 0;    // capacity in elements
  std::int32_t elsize = 0;   // bytes per element: 4 for indices, 8 for values
};

// The allocator behind owned storage, with realloc semantics for `resize`
// (the first bytes of the old block are kept; null on refusal, the old block
// then unchanged). `self` is handed to every call.
struct Allocator {
  void* (*alloc)(void* self, std::size_t bytes);
  void* (*resize)(void* self, void* raw, std::size_t bytes);
  void (*release)(void* self, void* raw);
  void* self;
};
// The process's heap; requests above the runtime's allocation ceiling
// (rt::set_alloc_ceiling) are refused.
Allocator system_allocator();

// Owned or empty descriptor: frees the old storage and allocates
// count * elsize + 31 bytes; on refusal raw, data and count become 0.
// Borrowed storage stays as it is.
void arralloc(ArrayDesc& d, const Allocator& mem = system_allocator());
// Frees owned storage and clears raw, data and count; borrowed storage stays.
void arrfree(ArrayDesc& d, const Allocator& mem = system_allocator());
// Empty descriptor: count := newcount and allocate. Owned storage with a
// different count: grows or shrinks it keeping the first min(count, newcount)
// elements (moved when the block's alignment offset changes); count changes
// only when that succeeded. Borrowed storage: no effect. The caller compares
// count with what it asked for.
void arrresize(ArrayDesc& d, std::int32_t newcount, const Allocator& mem = system_allocator());
// Allocates size + 31 bytes from the process's heap: with `raw_slot`, stores
// the allocation there and returns its first 32-byte aligned address;
// without, returns the allocation itself; null on refusal. Released with
// std::free on the allocation.
void* amalloc(std::size_t size, void** raw_slot);

// Packs the active columns of the working layout towards slot L + 1 in list
// order (from `first` along `next`) and grows both descriptors when fewer
// than `need` slots stay free below the top region, or always when `flag` is
// positive on entry. Growth to need + trunc(1.5 * colcap) moves the top
// region up by the growth d and adds d to the begin of the `nrec` eliminated
// columns `elimcols` and the row begin of the eliminated rows `elimrows`;
// then colcap and top follow. `flag` ends 0, or -2 when the store cannot
// grow (the file is packed then, its capacity unchanged); `nfree` is the
// number of free slots between the packed columns and the top region.
void CCOMPRESS(PresolveContext& ctx, std::int32_t need, std::int32_t& colcap, std::int32_t& nfree,
               std::int32_t& top, std::int32_t& L, std::int32_t* colbeg, const std::int32_t* collen,
               std::int32_t& first, const std::int32_t* next, ArrayDesc& rowind, ArrayDesc& colval,
               std::int32_t nrec, const std::int32_t* elimcols, std::int32_t* rowbeg,
               const std::int32_t* elimrows, std::int32_t& flag);
// Packs the rows of the row file from slot 1 in list order and grows the
// descriptor to need + trunc(3 * rowcap) when fewer than `need` slots stay
// free, or always when `flag` is positive. rowcap takes the new value before
// the resize (and keeps it when the growth fails with flag -2).
void RCOMPRESS(PresolveContext& ctx, std::int32_t need, std::int32_t& rowcap, std::int32_t& nfree,
               std::int32_t* rowbeg, const std::int32_t* rowlen, std::int32_t first, const std::int32_t* next,
               ArrayDesc& colind, std::int32_t& flag);

// Sorts list[1..count] in place so that key[list[i]] ascends, by heap sort:
// a child is chosen over its left sibling only when its key is strictly
// larger, and moves up only when strictly larger than the sifted entry, so
// equal keys come out in the order these rules give (callers rely on it).
void heapsrt(std::int32_t count, std::int32_t* list, const std::int32_t* key);

}  // namespace orbe
