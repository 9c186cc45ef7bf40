#include "engine/pools/handles.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

#include "platform/runtime/alloc.h"

namespace orbe {

namespace {

// Byte size of w words, or 0 when it does not fit an allocation size.
std::size_t word_bytes(std::int64_t w) {
  constexpr std::int64_t kMaxWords = std::numeric_limits<std::int64_t>::max() / 8;
  if (w <= 0 || w > kMaxWords || static_cast<std::uint64_t>(w) > std::numeric_limits<std::size_t>::max() / 8)
    return 0;
  return static_cast<std::size_t>(w) * 8;
}

}  // namespace

// Allocates a block of n bytes.
Handle xhbalc(std::int64_t n) {
  // 1. w(n) words in 64 bits; a byte size that does not fit is a refusal.
  const std::size_t bytes = word_bytes(xhbwrd(n));
  if (bytes == 0) return 0;
  // 2. The plain allocation under the runtime's ceiling.
  return xhb4t8(rt::block_alloc(bytes));
}

// Resizes a block, keeping its leading words.
Handle xhbgrw(Handle h, std::int64_t nold, std::int64_t nnew) {
  // 1. A refused new block leaves the old one to the caller untouched.
  const Handle g = xhbalc(nnew);
  if (g == 0) return 0;
  // 2. Copy the common words and free the old block.
  const std::int64_t common = std::min(xhbwrd(nold), xhbwrd(nnew));
  if (common > 0) std::memcpy(xhb8t4(g), xhb8t4(h), static_cast<std::size_t>(common) * 8);
  xhbfre(h);
  return g;
}

// Copies w(n) words of raw bit patterns.
void xhbcpy(Handle dst, Handle src, std::int64_t n) {
  const std::int64_t w = xhbwrd(n);
  if (w > 0) std::memcpy(xhb8t4(dst), xhb8t4(src), static_cast<std::size_t>(w) * 8);
}

void xhbfre(Handle h) {
  if (h > 0) rt::block_free(xhb8t4(h));
}

// Duplicates a block of n bytes.
Handle xhbdup(Handle h, std::int64_t n) {
  const Handle g = xhbalc(n);
  if (g != 0) xhbcpy(g, h, n);
  return g;
}

// Clears the w(n) words of a block.
void xhbclr(Handle h, std::int64_t n) {
  const std::int64_t w = xhbwrd(n);
  if (w > 0) std::memset(xhb8t4(h), 0, static_cast<std::size_t>(w) * 8);
}

}  // namespace orbe
