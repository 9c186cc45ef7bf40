#include "platform/runtime/alloc.h"

#include <sys/mman.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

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

// A large block is a mapping of its own from this size on: the system hands
// its pages out zero-filled and commits each one only when it is first
// touched, so a block costs what is used of it, however often blocks are
// taken and given back. (From the heap, a request the allocator serves
// with memory an earlier block used would be cleared in full.)
// Under the address checker every block comes from the heap, which it
// watches for accesses beyond a block's ends.
#if defined(__SANITIZE_ADDRESS__)
#define ORBE_ADDRESS_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORBE_ADDRESS_CHECK 1
#endif
#endif
#if defined(ORBE_ADDRESS_CHECK)
constexpr std::size_t kMapFrom = ~std::size_t{0};
#else
constexpr std::size_t kMapFrom = std::size_t{1} << 20;
#endif

// In front of every large block: how it was taken, and the mapping's length.
struct alignas(16) LargeHeader {
  std::size_t length;  // bytes of the mapping, header included (0: from the heap)
  std::size_t spare;
};

std::size_t page_bytes() {
  static const std::size_t page = [] {
    const long p = sysconf(_SC_PAGESIZE);
    return p > 0 ? static_cast<std::size_t>(p) : std::size_t{4096};
  }();
  return page;
}

}  // namespace

void* large_alloc(std::size_t bytes) {
  if (bytes == 0) bytes = 1;
  if (g_ceiling != 0 && bytes > g_ceiling) return nullptr;
  std::size_t limit = system_limit();
  if (limit != 0 && bytes > limit) return nullptr;
  // Zero-filled: work vectors and marker arrays of a new block start clean.
  const std::size_t total = bytes + sizeof(LargeHeader);
  if (total < bytes) return nullptr;
  void* base = nullptr;
  std::size_t mapped = 0;
  if (total >= kMapFrom) {
    void* m = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m != MAP_FAILED) {
      base = m;
      mapped = total;
    }
  }
  if (base == nullptr) base = std::calloc(1, total);
  if (base == nullptr) return nullptr;
  auto* h = static_cast<LargeHeader*>(base);
  h->length = mapped;
  h->spare = 0;
  return h + 1;
}

void large_free(void* p) {
  if (p == nullptr) return;
  LargeHeader* h = static_cast<LargeHeader*>(p) - 1;
  if (h->length != 0) {
    munmap(h, h->length);
  } else {
    std::free(h);
  }
}

void large_zero(void* p, std::size_t bytes) {
  if (p == nullptr || bytes == 0) return;
  char* const b = static_cast<char*>(p);
  const std::size_t page = page_bytes();
  // Whole pages inside the range; its ragged ends are cleared as they stand.
  const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(b);
  char* const lo = b + ((page - a % page) % page);
  char* const hi = b + bytes - (a + bytes) % page;
  if (bytes < 8 * page || hi <= lo) {
    std::memset(b, 0, bytes);
    return;
  }
  std::memset(b, 0, static_cast<std::size_t>(lo - b));
  std::memset(hi, 0, static_cast<std::size_t>(b + bytes - hi));
  const std::size_t n = static_cast<std::size_t>(hi - lo) / page;
  std::vector<unsigned char> resident(n);
  if (mincore(lo, static_cast<std::size_t>(hi - lo), resident.data()) != 0) {
    std::memset(lo, 0, static_cast<std::size_t>(hi - lo));
    return;
  }
  // A page in memory is cleared; one that is not was never touched (it
  // reads as zero) or was swapped out, and giving it back to the system
  // makes it read as zero either way without committing it.
  for (std::size_t i = 0; i < n;) {
    const bool in = (resident[i] & 1) != 0;
    std::size_t j = i + 1;
    while (j < n && ((resident[j] & 1) != 0) == in) ++j;
    char* const s = lo + i * page;
    const std::size_t len = (j - i) * page;
    if (in || madvise(s, len, MADV_DONTNEED) != 0) std::memset(s, 0, len);
    i = j;
  }
}

std::size_t large_release(void* block, void* p, std::size_t bytes) {
  if (block == nullptr || p == nullptr || bytes == 0) return 0;
  const LargeHeader* h = static_cast<const LargeHeader*>(block) - 1;
  if (h->length == 0) return 0;
  const std::uintptr_t m0 = reinterpret_cast<std::uintptr_t>(h);
  const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(p);
  if (a < m0 || a + bytes > m0 + h->length) return 0;
  // The pages wholly inside the range.
  const std::uintptr_t page = page_bytes();
  const std::uintptr_t p0 = (a + page - 1) & ~(page - 1);
  const std::uintptr_t p1 = (a + bytes) & ~(page - 1);
  if (p1 <= p0) return 0;
  if (madvise(reinterpret_cast<void*>(p0), p1 - p0, MADV_DONTNEED) != 0) return 0;
  return p1 - p0;
}

bool large_commit(void* block, void* p, std::size_t bytes) {
#if defined(ORBE_ADDRESS_CHECK) || !defined(MADV_POPULATE_WRITE)
  (void)block;
  (void)p;
  (void)bytes;
  return false;
#else
  if (block == nullptr || p == nullptr || bytes == 0) return false;
  const LargeHeader* h = static_cast<const LargeHeader*>(block) - 1;
  if (h->length == 0) return false;
  const std::uintptr_t m0 = reinterpret_cast<std::uintptr_t>(h);
  const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(p);
  if (a < m0 || a + bytes > m0 + h->length) return false;
  // The pages the range overlaps, all inside the mapping, committed writable
  // in one call.
  const std::uintptr_t page = page_bytes();
  const std::uintptr_t p0 = a & ~(page - 1);
  const std::uintptr_t p1 = (a + bytes + page - 1) & ~(page - 1);
  return madvise(reinterpret_cast<void*>(p0), p1 - p0, MADV_POPULATE_WRITE) == 0;
#endif
}

bool large_blocks_mapped() { return kMapFrom != ~std::size_t{0}; }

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
