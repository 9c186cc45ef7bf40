#include "platform/runtime/alloc.h"

#include <sys/sysinfo.h>

#include <cstdlib>

namespace rt {

namespace {

std::size_t g_ceiling = 0;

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

}  // namespace rt
