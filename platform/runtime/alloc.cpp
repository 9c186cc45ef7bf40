#include "platform/runtime/alloc.h"

#include <cstdlib>

namespace rt {

namespace {
std::size_t g_ceiling = 0;
}

void* large_alloc(std::size_t bytes) {
  if (bytes == 0) bytes = 1;
  if (g_ceiling != 0 && bytes > g_ceiling) return nullptr;
  return std::malloc(bytes);
}

void large_free(void* p) { std::free(p); }

void set_alloc_ceiling(std::size_t bytes) { g_ceiling = bytes; }
std::size_t alloc_ceiling() { return g_ceiling; }

}  // namespace rt
