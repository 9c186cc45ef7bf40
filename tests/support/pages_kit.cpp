/*
 * Rounds the range out to whole pages and counts those mincore reports as resident.
 */
#include "tests/support/pages_kit.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace orbe_test {

int resident_pages(const void* p, std::size_t bytes) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const auto a = reinterpret_cast<std::uintptr_t>(p) / page * page;
  // With 4096-byte pages, 10 bytes at address 4090 touch two pages: (4100 + 4095) / 4096 = 2.
  const std::size_t n = (reinterpret_cast<std::uintptr_t>(p) + bytes - a + page - 1) / page;
  std::vector<unsigned char> v(n);
  if (mincore(reinterpret_cast<void*>(a), n * page, v.data()) != 0) return -1;
  int c = 0;
  for (unsigned char b : v) c += b & 1;
  return c;
}

}  // namespace orbe_test
