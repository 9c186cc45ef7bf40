// platform/runtime/alloc.h — large allocations that report refusal instead of
// throwing, with a ceiling tests can set to simulate a refusing system.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rt {

// Returns nullptr when the system refuses, the request passes the ceiling or
// it exceeds the physical memory and swap of the machine.
// The memory is zero-filled, and a page of a large block is committed only
// when it is first touched; release with large_free.
void* large_alloc(std::size_t bytes);
void large_free(void* p);
// Sets bytes at p to zero, p..p + bytes lying in a block of large_alloc (or
// other private memory of the process that no file backs). Pages of the
// range that were never touched stay untouched: the cost follows the pages
// in use, not the length.
void large_zero(void* p, std::size_t bytes);
// Commits the pages of p..p + bytes, a range inside the block of large_alloc
// that starts at `block`, in one call. Meant for memory that is to be
// touched at scattered places over its whole length, such as a hash table:
// one call instead of a fault or two per page (a page first read maps the
// shared zero page, which its first write replaces). The contents stay as
// they are; returns whether the pages were committed (never for a block
// from the heap, which is committed already).
bool large_commit(void* block, void* p, std::size_t bytes);
// Gives the whole pages of p..p + bytes, a range inside the block of
// large_alloc that starts at `block`, back to the system: they read as zero
// afterwards and are committed again when next written, so memory whose
// contents are no longer needed stops counting toward the process's memory.
// The ragged ends of the range keep their contents. Returns the bytes given
// back (0 for a block from the heap, whose pages stay as they are).
std::size_t large_release(void* block, void* p, std::size_t bytes);

// Makes the page that holds the 32-bit word at p memory of its own before
// the word is first read, without changing the word: a first read of a page
// never touched maps the shared zero page, which the first write then has
// to replace, two faults where a write-first access takes one. For a table
// whose slots are read and then written at scattered places.
inline void touch_for_write(std::int32_t* p) {
  // An atomic addition of zero: a write access that leaves the value.
  __atomic_fetch_add(p, 0, __ATOMIC_RELAXED);
}

// Whether a block of 1 MB or more is a mapping of its own, whose pages come
// into memory only when touched (not under the address checker, where every
// block comes from the heap).
bool large_blocks_mapped();

// Requests above `bytes` are refused (0: no ceiling). The ceiling holds for
// large_alloc and block_alloc alike.
void set_alloc_ceiling(std::size_t bytes);
std::size_t alloc_ceiling();

// Plain form for small and frequent blocks (the handle blocks of the pooled
// memory): uninitialised, aligned for any scalar type, no query of the
// system's memory size. Returns nullptr when the request passes the ceiling,
// when bytes is 0 or when the source refuses. Release with block_free.
void* block_alloc(std::size_t bytes);
void block_free(void* p);

// Bookkeeping records of the pooled memory (pool headers, free-list entries,
// block and slot tables, record headers): plain allocation outside the
// ceiling, nullptr when the source refuses. Release with small_free.
void* small_alloc(std::size_t bytes);
void small_free(void* p);

// Test hooks: where block_alloc and small_alloc take their memory from
// (nullptr for either function: the system allocator). The ceiling is applied
// before the source is asked. Replace a source only while no memory taken
// from the previous one is live, or let the new source delegate to the
// system allocator as the previous one did.
using AllocSource = void* (*)(std::size_t bytes);
using FreeSource = void (*)(void* p);
void set_block_source(AllocSource alloc, FreeSource release);
void set_small_source(AllocSource alloc, FreeSource release);

}  // namespace rt
