// engine/pools/objpool.h — pools that hand out chunks of one fixed size.
//
// A pool carves its chunks from blocks (handle blocks holding a block header
// and k chunks) whose chunk counts grow geometrically. Chunks given back wait
// on the pool free list, last in first out; compaction moves them to their
// blocks' own free lists and releases blocks that are wholly free. Free chunks
// are tracked by separate entries: the pool never writes into chunk memory,
// so a chunk taken again holds what its last user wrote.
//
// Every chunk of every block is in exactly one state: in use, on the pool free
// list or on its own block's free list; total chunks = in use + both free
// counts. A block is on the partly-free list exactly when its own list is not
// empty; the block table is sorted by first-chunk address and each block's
// table index equals its slot.
//
// The bookkeeping (headers, entries, the block table) comes from the runtime's
// small allocation. When such an allocation is refused the operation falls
// back without harm: a take returns 0 and leaves the pool as it was (except
// the last block size), a give-back whose entry cannot be made leaves its
// chunk counted as in use until the pool's blocks are released.
//
// Single-threaded and not re-entrant, like all of the pooled memory.
#pragma once

#include <cstdint>

#include "engine/pools/handles.h"
#include "platform/runtime/alloc.h"

namespace orbe {

struct ObjectPool;

// Free-list entry: one per free chunk, outside chunk memory.
struct PoolEntry {
  std::int64_t addr;  // chunk address in handle form
  PoolEntry* next;    // next entry of the same list
};

// Header at the start of each block; chunk i (from 0) starts at first + i * chunk size.
struct PoolBlock {
  std::int64_t first;   // address of chunk 0, the byte after the header
  std::int64_t end;     // first + k * chunk size (exclusive)
  PoolEntry* freel;     // the block's own free list
  PoolBlock* next;      // neighbours on the partly-free list; null when not listed
  PoolBlock* prev;
  ObjectPool* owner;    // the pool
  std::int32_t nchunk;  // chunks in the block (k)
  std::int32_t nfree;   // entries on its own free list
  std::int32_t tindex;  // 1-based slot in the block table
};

struct ObjectPool {
  PoolEntry* freel;      // pool free list (last given back first)
  PoolBlock** table;     // block table, slots 1..tcap, sorted by first address
  PoolBlock* partly;     // first block whose own free list is not empty
  ObjectPool* nextpool;  // next pool of the same manager bucket
  std::int64_t csize;    // chunk size in bytes
  std::int32_t tcap;     // slots of the block table (0 before the first block)
  std::int32_t nblock;   // blocks in the table
  std::int32_t lastk;    // chunk count chosen for the most recent block
  std::int32_t total;    // chunks of all blocks
  std::int32_t plfree;   // entries on the pool free list
  std::int32_t blfree;   // entries on all blocks' own lists
  std::int32_t initk;    // initial chunks per block
  std::int32_t factor;   // compaction factor; negative: never compact on give-back
};

// Rounds a byte count to a chunk size: 4 below 4, else the next multiple of 4.
void xplrnd(std::int64_t& n);

// New pool without blocks; null when the header is refused or csize < 1.
ObjectPool* xplnew(std::int64_t csize, std::int32_t initk, std::int32_t factor);
// Takes a chunk; 0 when a new block was needed and could not be made.
Handle xplget(ObjectPool* pool);
// Gives a chunk of this pool back; compacts when much lies free.
void xplput(ObjectPool* pool, Handle h);
// Compacts: releases everything when nothing is in use, else returns free
// chunks to their blocks and releases wholly free blocks but the last.
void xplcmp(ObjectPool* pool);
// Releases blocks, entries, table and header; the reference becomes null.
// Chunks still in use die with their blocks. A null reference is left alone.
void xpldel(ObjectPool*& pool);

// Further operations of the pool.
void xplclr(ObjectPool* pool);                   // releases all blocks and entries, keeps pool and table
void xplclz(ObjectPool* pool);                   // xplclr; a null pool is left alone
void xpldlz(ObjectPool*& pool);                  // xpldel; a null pool is left alone
ObjectPool* xplnwr(std::int64_t& csize, std::int32_t initk, std::int32_t factor);  // rounds, then xplnew
Handle xplgtf(ObjectPool* pool, Handle src, std::int64_t n);  // takes, then copies min(n, chunk size) bytes of src
void xplptz(ObjectPool* pool, Handle h);         // xplput; a handle <= 0 is ignored
bool xplvcs(std::int64_t csize);                 // at least 4 and a multiple of 4
bool xplbha(const PoolBlock* b, std::int64_t addr);           // first <= addr < end
PoolBlock* xplfbk(const ObjectPool* pool, std::int64_t addr);  // block holding addr; null when none
bool xplhbk(const ObjectPool* pool);             // the pool has blocks
bool xplgrw(ObjectPool* pool);                   // adds one block; false when refused
Handle xplbtk(ObjectPool* pool, PoolBlock* b);   // takes from b's own list; 0 when it is empty
void xplbgv(ObjectPool* pool, PoolBlock* b, Handle h);  // puts a chunk on b's own list
void xpllnk(ObjectPool* pool, PoolBlock* b);     // links b at the head of the partly-free list
void xplulk(ObjectPool* pool, PoolBlock* b);     // unlinks b from the partly-free list
std::int32_t xplrmt(ObjectPool* pool, PoolBlock* b);  // removes b from the table; returns its chunk count
void xplrbk(ObjectPool* pool, PoolBlock* b);     // releases b, wholly free or not
// Frees a small allocation of the pooled memory; the reference becomes null.
template <class T>
void xplrrf(T*& ref) {
  rt::small_free(ref);
  ref = nullptr;
}
inline Handle xpltak(ObjectPool* pool) { return xplget(pool); }  // second name of xplget
inline void xplsqz(ObjectPool* pool) { xplcmp(pool); }           // second name of xplcmp

}  // namespace orbe
