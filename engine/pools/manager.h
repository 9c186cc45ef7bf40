// engine/pools/manager.h — the size-class memory manager: small objects of any
// byte size served from one object pool per rounded size.
//
// A request for n bytes is served in the class of xplrnd(n) (a multiple of 4,
// at least 4). The pool of rounded size s lives in bucket (s mod 1013) + 1,
// the remainder of the 64-bit size; a bucket chains the pools of sizes that
// differ by multiples of 4052 bytes in order of first use. Sizes are passed
// by reference and rounded in place, so the caller sees the rounded size.
// Destroying the manager releases every object still taken from it.
//
// Two byte counts: the bytes handed out (rounded sizes of the chunks taken
// and not given back), and the bytes held in pool blocks, which every take
// raises by the blocks it made its pool add and nothing lowers.
//
// Single-threaded and not re-entrant, like the pools.
#pragma once

#include <cstdint>

#include "engine/pools/handles.h"
#include "engine/pools/objpool.h"

namespace orbe {

inline constexpr int kMmBuckets = 1013;  // buckets of a manager (an odd prime)

struct SizeClassManager {
  ObjectPool* bucket[kMmBuckets + 1];  // chains of pools, buckets 1..1013
  std::int64_t held;                   // bytes of the blocks its takes added to its pools (never lowered)
  std::int64_t inuse;                  // rounded bytes taken and not given back
  std::int32_t initk;                  // initial chunks per block of its pools
  std::int32_t factor;                 // compaction factor of its pools
};

// Test hook of the takes: while it points at a positive count, every take
// counts it down and the take that brings it to 0 is refused (0), whether or
// not a free chunk was at hand. Null outside the tests that set it.
inline std::int64_t* xmmrfc = nullptr;  // countdown to the take xmmget refuses (tests only; null: none)

// New empty manager; null when its header is refused.
SizeClassManager* xmmnew(std::int32_t initk, std::int32_t factor);
// Takes a chunk of size's class; 0 when the pool or its block is refused
// (a pool created just before stays in its bucket) or the countdown
// xmmrfc refuses it.
Handle xmmget(SizeClassManager* mgr, std::int64_t& size);
// The same, and fills the new chunk with the rounded size's bytes of src.
Handle xmmget(SizeClassManager* mgr, std::int64_t& size, Handle src);
// Gives a chunk back to its class's pool; nothing when the class has no pool
// or h is not a chunk (0 or less).
void xmmput(SizeClassManager* mgr, Handle h, std::int64_t& size);
// Moves an object to a chunk of the new size keeping its leading bytes; the
// old chunk is given back whatever happens, so on failure (0) its contents
// are lost. Equal rounded sizes return the old handle.
Handle xmmrsz(SizeClassManager* mgr, Handle h, std::int64_t& oldsize, std::int64_t& newsize);
// Compacts every pool and destroys the pools left without blocks.
void xmmcmp(SizeClassManager* mgr);
// Destroys every pool; the manager stays usable.
void xmmclr(SizeClassManager* mgr);
// Destroys every pool and the manager; the reference becomes null.
void xmmdel(SizeClassManager*& mgr);
// Bytes in use.
std::int64_t xmmuse(const SizeClassManager* mgr);
// The pool owning the chunk h (null when none), and its chunk size (0).
ObjectPool* xmmfnd(const SizeClassManager* mgr, Handle h);
std::int64_t xmmsiz(const SizeClassManager* mgr, Handle h);

}  // namespace orbe
