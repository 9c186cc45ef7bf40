#include "engine/presolve/kaldr/storage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/runtime/alloc.h"

namespace orbe {

namespace {

bool over_ceiling(std::size_t bytes) {
  const std::size_t ceiling = rt::alloc_ceiling();
  return ceiling != 0 && bytes > ceiling;
}

void* heap_alloc(void*, std::size_t bytes) { return over_ceiling(bytes) ? nullptr : std::malloc(bytes); }
void* heap_resize(void*, void* raw, std::size_t bytes) {
  return over_ceiling(bytes) ? nullptr : std::realloc(raw, bytes);
}
void heap_release(void*, void* raw) { std::free(raw); }

// First 32-byte aligned address at or after `raw`.
void* align32(void* raw) {
  const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(raw);
  return reinterpret_cast<void*>((a + 31) & ~static_cast<std::uintptr_t>(31));
}

std::size_t offset_of(const void* data, const void* raw) {
  return static_cast<std::size_t>(static_cast<const char*>(data) - static_cast<const char*>(raw));
}

bool is_borrowed(const ArrayDesc& d) { return d.raw == nullptr && d.data != nullptr; }

// Bytes of an owned block of `count` elements: the elements plus the room
// for aligning them.
std::size_t block_bytes(const ArrayDesc& d, std::int64_t count) {
  return static_cast<std::size_t>(count) * static_cast<std::size_t>(d.elsize) + 31;
}

}  // namespace

Allocator system_allocator() { return Allocator{heap_alloc, heap_resize, heap_release, nullptr}; }

// Allocates the descriptor's count of elements anew.
void arralloc(ArrayDesc& d, const Allocator& mem) {
  if (is_borrowed(d)) return;
  if (d.raw != nullptr) mem.release(mem.self, d.raw);
  d.raw = d.data = nullptr;
  void* raw = d.count >= 0 && d.elsize > 0 ? mem.alloc(mem.self, block_bytes(d, d.count)) : nullptr;
  if (raw == nullptr) {
    d.count = 0;
    return;
  }
  d.raw = raw;
  d.data = align32(raw);
}

// Releases owned storage.
void arrfree(ArrayDesc& d, const Allocator& mem) {
  if (is_borrowed(d)) return;
  if (d.raw != nullptr) mem.release(mem.self, d.raw);
  d.raw = d.data = nullptr;
  d.count = 0;
}

// Changes the capacity of owned storage, keeping its leading elements.
void arrresize(ArrayDesc& d, std::int32_t newcount, const Allocator& mem) {
  // 1. Borrowed storage never changes; an empty descriptor allocates.
  if (is_borrowed(d)) return;
  if (d.raw == nullptr) {
    d.count = newcount;
    arralloc(d, mem);
    return;
  }
  if (newcount == d.count || newcount < 0) return;
  // 2. Reallocate; on refusal the old block and count stay.
  const std::size_t old_offset = offset_of(d.data, d.raw);
  void* raw = mem.resize(mem.self, d.raw, block_bytes(d, newcount));
  if (raw == nullptr) return;
  // 3. The kept bytes start at the old offset into the new block: move them
  //    to its aligned address when that offset differs (the ranges overlap).
  void* data = align32(raw);
  if (offset_of(data, raw) != old_offset) {
    const std::int32_t kept = newcount < d.count ? newcount : d.count;
    std::memmove(data, static_cast<char*>(raw) + old_offset,
                 static_cast<std::size_t>(kept) * static_cast<std::size_t>(d.elsize));
  }
  d.raw = raw;
  d.data = data;
  d.count = newcount;
}

// Allocates an aligned block; the caller frees the allocation.
void* amalloc(std::size_t size, void** raw_slot) {
  void* raw = size <= SIZE_MAX - 31 ? heap_alloc(nullptr, size + 31) : nullptr;
  if (raw_slot == nullptr) return raw;
  *raw_slot = raw;
  return raw == nullptr ? nullptr : align32(raw);
}

}  // namespace orbe
