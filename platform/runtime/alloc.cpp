#include "platform/runtime/alloc.h"

#include <sys/sysinfo.h>

#include <cstdlib>

namespace rt {

namespace {

std::size_t g_ceiling = 0;

void* system_alloc(std::size_t bytes) { return std::malloc(bytes); }
void system_free(void* p) { std::free(p); }

AllocSource g_block_alloc = system_alloc;
FreeSource g_block_free = system_free;
AllocSource g_small_alloc = system_alloc;
FreeSource g_small_free = system_free;

// Physical memory and swap together: a request beyond it cannot be served,
// and refusing it here spares the process a later out-of-memory kill on a
// system that promises more than it has.
std::size_t system_limit() {
  struct sysinfo si;
  if (sysinfo(&si) != 0) return 0;
  unsigned long long total = (static_cast<unsigned long long>(si.totalram) + si.totalswap) * si.mem_unit;
  return static_cast<std::size_t>(total);
}

}  // namespace

void* large_alloc(std::size_t bytes) {
  if (bytes == 0) bytes = 1;
  if (g_ceiling != 0 && bytes > g_ceiling) return nullptr;
  std::size_t limit = system_limit();
  if (limit != 0 && bytes > limit) return nullptr;
  // Zero-filled: work vectors and marker arrays of a new block start clean
  // (large requests get fresh zero pages, so this costs nothing up front).
  return std::calloc(1, bytes);
}

void large_free(void* p) { std::free(p); }

void set_alloc_ceiling(std::size_t bytes) { g_ceiling = bytes; }
std::size_t alloc_ceiling() { return g_ceiling; }

void* block_alloc(std::size_t bytes) {
  if (bytes == 0) return nullptr;
  if (g_ceiling != 0 && bytes > g_ceiling) return nullptr;
  return g_block_alloc(bytes);
}

void block_free(void* p) {
  if (p != nullptr) g_block_free(p);
}

void* small_alloc(std::size_t bytes) { return g_small_alloc(bytes == 0 ? 1 : bytes); }

void small_free(void* p) {
  if (p != nullptr) g_small_free(p);
}

void set_block_source(AllocSource alloc, FreeSource release) {
  g_block_alloc = alloc ? alloc : system_alloc;
  g_block_free = release ? release : system_free;
}

void set_small_source(AllocSource alloc, FreeSource release) {
  g_small_alloc = alloc ? alloc : system_alloc;
  g_small_free = release ? release : system_free;
}

}  // namespace rt
