// The host allocator: zero-filled blocks recorded by start address, so that
// the host can tell its own memory from any other, hand a block to an array,
// free temporary blocks at the end of a host call and refuse above a ceiling.
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/zendra/hoststate.h"

namespace zendra::detail {

namespace {

bool within_ceiling(std::size_t extra) {
  State& s = state();
  return s.ceiling == 0 || (s.bytes_in_use <= s.ceiling && extra <= s.ceiling - s.bytes_in_use);
}

}  // namespace

char* block_alloc(std::size_t bytes, zvArray* owner) {
  State& s = state();
  // 1. Every block holds at least one byte, so a handed-out address is never null.
  std::size_t n = bytes == 0 ? 1 : bytes;
  if (!within_ceiling(n)) return nullptr;
  char* p = static_cast<char*>(std::calloc(1, n));
  if (!p) return nullptr;
  // 2. Record it; a registry that cannot grow refuses the block.
  try {
    s.blocks.emplace(p, Block{n, owner, s.depth, false});
  } catch (...) {
    std::free(p);
    return nullptr;
  }
  s.bytes_in_use += n;
  return p;
}

Block* find_block(const void* p) {
  State& s = state();
  auto it = s.blocks.find(static_cast<const char*>(p));
  return it == s.blocks.end() ? nullptr : &it->second;
}

bool block_covers(const void* p, std::size_t bytes) {
  State& s = state();
  const char* c = static_cast<const char*>(p);
  auto it = s.blocks.upper_bound(c);
  if (it == s.blocks.begin()) return false;
  --it;
  std::size_t offset = static_cast<std::size_t>(c - it->first);
  return offset <= it->second.bytes && bytes <= it->second.bytes - offset;
}

char* block_resize(char* p, std::size_t bytes) {
  State& s = state();
  auto it = s.blocks.find(p);
  if (it == s.blocks.end()) return nullptr;
  Block old = it->second;
  std::size_t n = bytes == 0 ? 1 : bytes;
  if (n > old.bytes && !within_ceiling(n - old.bytes)) return nullptr;
  // 1. A new zero-filled block takes the contents, so growth reads as zeros.
  char* q = static_cast<char*>(std::calloc(1, n));
  if (!q) return nullptr;
  try {
    s.blocks.emplace(q, Block{n, old.owner, old.frame, old.persistent});
  } catch (...) {
    std::free(q);
    return nullptr;
  }
  std::memcpy(q, p, old.bytes < n ? old.bytes : n);
  s.bytes_in_use += n;
  // 2. The owner's data address follows the block.
  if (zvArray* a = old.owner) {
    if (a->pr == p) a->pr = q;
    if (a->pi == p) a->pi = q;
    if (reinterpret_cast<char*>(a->ir) == p) a->ir = reinterpret_cast<zvIndex*>(q);
    if (reinterpret_cast<char*>(a->jc) == p) a->jc = reinterpret_cast<zvIndex*>(q);
  }
  block_free(p);
  return q;
}

void block_free(const void* p) {
  State& s = state();
  auto it = s.blocks.find(static_cast<const char*>(p));
  if (it == s.blocks.end()) return;
  s.bytes_in_use -= it->second.bytes;
  std::free(const_cast<char*>(it->first));
  s.blocks.erase(it);
}

}  // namespace zendra::detail

using namespace zendra::detail;

void* zvCalloc(std::size_t n, std::size_t size) {
  if (size != 0 && n > std::numeric_limits<std::size_t>::max() / size) return nullptr;
  return block_alloc(n * size, nullptr);
}

void* zvRealloc(void* p, std::size_t size) {
  if (!p) return zvCalloc(1, size);
  if (!find_block(p)) {
    note_fault("zvRealloc: the address was not handed out by the host allocator");
    return nullptr;
  }
  return block_resize(static_cast<char*>(p), size);
}

void zvFree(void* p) noexcept {
  if (!p) return;
  Block* b = find_block(p);
  if (!b) {
    note_fault("zvFree: the address was not handed out by the host allocator");
    return;
  }
  if (b->owner) {
    note_fault("zvFree: the block is the data of a live array; it stays with the array");
    return;
  }
  block_free(p);
}

void zvMakeMemoryPersistent(void* p) {
  Block* b = p ? find_block(p) : nullptr;
  if (!b) zendra::raise("zendra:notHostMemory", "zvMakeMemoryPersistent: the address was not handed out by the host allocator.");
  b->persistent = true;
}
