// engine/pools/handles.h — blocks of 8-byte words known through handles.
//
// A handle is a block's (or a pool chunk's) start address held in a signed
// 64-bit integer: the address widened without sign, so every live handle is
// greater than 0; 0 stands for no block. A block of n bytes holds
// w(n) = n / 8 + 1 words (division toward zero), always more than n bytes,
// and is aligned to 8. The block keeps no header: its owner remembers n and
// passes it again to every operation that needs the length.
//
// Blocks come from the runtime's plain allocation under its ceiling. A refusal
// (or a byte size that does not fit) shows only as the handle 0: nothing here
// writes a message or sets xrtcod.
#pragma once

#include <cstdint>

namespace orbe {

using Handle = std::int64_t;  // address of a block or chunk; 0 for none

// Words of a block of n bytes: n / 8 + 1 (0 or less for n <= -8).
inline std::int64_t xhbwrd(std::int64_t n) { return n / 8 + 1; }

// New block of n bytes, contents undefined; 0 when refused.
Handle xhbalc(std::int64_t n);
// Moves the block h (made with nold bytes) to a new block of nnew bytes,
// keeping the first min(w(nold), w(nnew)) words, and frees h. On refusal it
// returns 0 and h stays live with its contents.
Handle xhbgrw(Handle h, std::int64_t nold, std::int64_t nnew);
// Copies w(n) words from src to dst bit for bit (nothing for n <= -8).
void xhbcpy(Handle dst, Handle src, std::int64_t n);
// Returns the block to the allocator; 0 is ignored.
void xhbfre(Handle h);
// New block of n bytes holding a copy of w(n) words of h; 0 when refused.
Handle xhbdup(Handle h, std::int64_t n);
// Sets the w(n) words of the block to zero.
void xhbclr(Handle h, std::int64_t n);

// The address a handle holds, and the handle form of an address.
inline void* xhb8t4(Handle h) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(h)); }
inline Handle xhb4t8(const void* p) { return static_cast<Handle>(reinterpret_cast<std::uintptr_t>(p)); }

}  // namespace orbe
