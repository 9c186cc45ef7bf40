/*
 * Supplies the pool tests with their block and small allocations and checks the structure of pools
 * from outside. The installed sources work on file-wide state: a log, one refusal countdown for
 * each kind of request, and an optional arena that decides where a block lands. PoolsTest resets
 * this state around a test, so a refusal armed in one test does not reach the next. manager_ok
 * walks the buckets and hands each pool, with the held chunks of its size, to pool_ok; both
 * collect their findings as text, so one failure can report several broken rules.
 */
#include "tests/engine/pools/pools_kit.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <random>
#include <sstream>

#include "platform/runtime/alloc.h"

namespace pools_kit {

namespace {

using orbe::Handle;
using orbe::ObjectPool;
using orbe::PoolBlock;
using orbe::PoolEntry;

SourceLog g_log;
long g_block_refuse = 0;  // countdown to the refused block request
long g_small_refuse = 0;

// Slot s, counted from 0, begins at base + s * slot. A null base means there is no arena and
// blocks come from std::malloc.
struct Arena {
  char* base = nullptr;
  std::size_t slot = 0;
  std::vector<int> order;  // free slots, taken from the back
  std::size_t nslot = 0;
} g_arena;

bool in_arena(void* p) {
  auto* c = static_cast<char*>(p);
  return g_arena.base != nullptr && c >= g_arena.base && c < g_arena.base + g_arena.slot * g_arena.nslot;
}

void* block_source(std::size_t bytes) {
  g_log.block_bytes.push_back(bytes);
  // The request is already logged, so refused ones count too. With a countdown of 2 the first
  // request lowers it to 1 and passes, the second reaches 0 and is refused, and 0 leaves later
  // requests alone.
  if (g_block_refuse > 0 && --g_block_refuse == 0) return nullptr;
  if (g_arena.base == nullptr) return std::malloc(bytes);
  if (bytes > g_arena.slot || g_arena.order.empty()) return nullptr;
  const int s = g_arena.order.back();
  g_arena.order.pop_back();
  return g_arena.base + static_cast<std::size_t>(s) * g_arena.slot;
}

void block_release(void* p) {
  ++g_log.block_frees;
  // Blocks handed out before the arena was set up lie outside it and must go back to std::free.
  if (!in_arena(p)) {
    std::free(p);
    return;
  }
  // A freed slot goes to a random place of the free order.
  const int s = static_cast<int>((static_cast<char*>(p) - g_arena.base) / g_arena.slot);
  // The place follows from the number of frees, so a run can be repeated: on the 5th free with 3
  // slots in the list, 5 % 4 = 1 puts the slot second. The + 1 allows the end as a place and
  // avoids a modulo by zero when the list is empty.
  g_arena.order.insert(g_arena.order.begin() + (g_log.block_frees % (g_arena.order.size() + 1)), s);
}

void* small_source(std::size_t bytes) {
  ++g_log.small_calls;
  if (g_small_refuse > 0 && --g_small_refuse == 0) return nullptr;
  return std::malloc(bytes);
}

// Arena blocks must be released before this: afterwards in_arena no longer knows them, and
// block_release would pass them to std::free.
void drop_arena() {
  std::free(g_arena.base);
  g_arena = Arena{};
}

}  // namespace

const SourceLog& log() { return g_log; }

void install_sources() {
  g_log = SourceLog{};
  g_block_refuse = g_small_refuse = 0;
  rt::set_block_source(block_source, block_release);
  rt::set_small_source(small_source, nullptr);
}

void refuse_block(long k) { g_block_refuse = k; }
void refuse_small(long k) { g_small_refuse = k; }

void use_shuffled_arena(int slots, std::size_t slot_bytes, unsigned seed) {
  drop_arena();
  // Rounding up to a multiple of 16 keeps every slot as aligned as the base, as the 8-byte check
  // in pool_ok needs; 100 bytes become 115 / 16 * 16 = 112.
  g_arena.slot = (slot_bytes + 15) / 16 * 16;
  g_arena.nslot = static_cast<std::size_t>(slots);
  g_arena.base = static_cast<char*>(std::malloc(g_arena.slot * g_arena.nslot));
  g_arena.order.resize(g_arena.nslot);
  std::iota(g_arena.order.begin(), g_arena.order.end(), 0);
  std::shuffle(g_arena.order.begin(), g_arena.order.end(), std::mt19937(seed));
}

void PoolsTest::SetUp() {
  rt::set_alloc_ceiling(0);
  install_sources();
}

// Derived fixtures delete their manager or registry before calling this, while the sources and the
// arena its blocks came from still exist.
void PoolsTest::TearDown() {
  rt::set_alloc_ceiling(0);
  rt::set_block_source(nullptr, nullptr);
  rt::set_small_source(nullptr, nullptr);
  g_block_refuse = g_small_refuse = 0;
  drop_arena();
}

std::vector<std::int32_t> block_sizes(const ObjectPool* pool) {
  std::vector<std::int32_t> k;
  for (std::int32_t i = 1; i <= pool->nblock; ++i) k.push_back(pool->table[i]->nchunk);
  return k;
}

testing::AssertionResult pool_ok(const ObjectPool* pool, const std::set<Handle>& inuse) {
  std::ostringstream bad;
  // The header size is measured on the first block, and the loop below then holds every block to
  // the same distance.
  const std::int64_t header = pool->nblock > 0 ? pool->table[1]->first - orbe::xhb4t8(pool->table[1]) : 0;
  // The chunk a handle names: its block and index, or null when it is none.
  auto locate = [&](Handle h) -> const PoolBlock* {
    const PoolBlock* b = orbe::xplfbk(pool, h);
    // An address inside a block counts only at a whole number of chunks from first: with csize 12,
    // offset 24 is a chunk and offset 20 is not.
    if (b == nullptr || (h - b->first) % pool->csize != 0) return nullptr;
    return b;
  };
  // 1. The table: sorted, indexed, consistent headers, blocks apart.
  if (pool->nblock > pool->tcap) bad << "block count " << pool->nblock << " above capacity " << pool->tcap << "; ";
  std::int64_t total = 0;
  for (std::int32_t i = 1; i <= pool->nblock; ++i) {
    const PoolBlock* b = pool->table[i];
    // The later passes dereference every table slot, so a null one ends the check at once.
    if (b == nullptr) {
      bad << "slot " << i << " empty; ";
      return testing::AssertionFailure() << bad.str();
    }
    if (b->tindex != i) bad << "slot " << i << " has index " << b->tindex << "; ";
    if (b->owner != pool) bad << "slot " << i << " has another owner; ";
    if (b->first != orbe::xhb4t8(b) + header) bad << "slot " << i << " first is not after its header; ";
    if (b->first % 8 != 0) bad << "slot " << i << " first not 8-byte aligned; ";
    if (b->end != b->first + b->nchunk * pool->csize) bad << "slot " << i << " end wrong; ";
    // The previous end is compared with this block's header, not its first chunk, so an overlap
    // with the header is found too.
    if (i > 1 && pool->table[i - 1]->end > orbe::xhb4t8(b)) bad << "slots " << i - 1 << ", " << i << " unsorted or overlapping; ";
    total += b->nchunk;
  }
  for (std::int32_t i = pool->nblock + 1; i <= pool->tcap; ++i)
    if (pool->table[i] != nullptr) bad << "slot " << i << " past the count is used; ";
  if (total != pool->total) bad << "total " << pool->total << " but blocks hold " << total << "; ";
  // 2. Each chunk in exactly one state.
  std::set<Handle> seen;
  // All three passes share one set, so a chunk that is both free and in use, or on two lists, is
  // reported.
  auto enter = [&](Handle h, const char* where) {
    if (!seen.insert(h).second) bad << "chunk " << h << " twice (" << where << "); ";
  };
  std::int64_t n = 0;
  // The bound ends the walk after at most total + 1 entries, even if the list runs in a circle.
  for (const PoolEntry* e = pool->freel; e != nullptr && n <= total; e = e->next, ++n) {
    if (locate(e->addr) == nullptr) bad << "pool-list entry " << e->addr << " is no chunk; ";
    enter(e->addr, "pool list");
  }
  if (n != pool->plfree) bad << "pool list holds " << n << ", count " << pool->plfree << "; ";
  std::int64_t blfree = 0;
  std::set<const PoolBlock*> with_entries;
  for (std::int32_t i = 1; i <= pool->nblock; ++i) {
    const PoolBlock* b = pool->table[i];
    std::int64_t m = 0;
    for (const PoolEntry* e = b->freel; e != nullptr && m <= b->nchunk; e = e->next, ++m) {
      if (locate(e->addr) != b) bad << "block-list entry " << e->addr << " outside its block; ";
      enter(e->addr, "block list");
    }
    if (m != b->nfree) bad << "block " << i << " list holds " << m << ", count " << b->nfree << "; ";
    if (m > 0) with_entries.insert(b);
    blfree += m;
  }
  if (blfree != pool->blfree) bad << "block lists hold " << blfree << ", count " << pool->blfree << "; ";
  for (Handle h : inuse) {
    if (locate(h) == nullptr) bad << "chunk in use " << h << " is no chunk of the pool; ";
    enter(h, "in use");
  }
  // As no chunk may appear twice, matching the sum with the total also shows that none is lost.
  if (static_cast<std::int64_t>(inuse.size()) + pool->plfree + pool->blfree != pool->total)
    bad << "in use " << inuse.size() << " + free " << pool->plfree << " + " << pool->blfree << " != total " << pool->total
        << "; ";
  // 3. The partly-free list: doubly linked, exactly the blocks with entries.
  std::set<const PoolBlock*> listed;
  const PoolBlock* prev = nullptr;
  for (const PoolBlock* b = pool->partly; b != nullptr && listed.size() <= static_cast<std::size_t>(pool->nblock);
       b = b->next) {
    if (b->prev != prev) bad << "partly-free list back link broken; ";
    listed.insert(b);
    prev = b;
  }
  // Comparing the sets finds both a block with free entries that is not listed and a listed block
  // without any.
  if (listed != with_entries) bad << "partly-free list holds " << listed.size() << " blocks, " << with_entries.size()
                                  << " have entries; ";
  const std::string s = bad.str();
  if (s.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << s;
}

testing::AssertionResult manager_ok(const orbe::SizeClassManager* mgr, const std::map<Handle, std::int64_t>& inuse) {
  std::ostringstream bad;
  std::map<std::int64_t, std::set<Handle>> by_size;
  std::int64_t sum = 0;
  for (const auto& [h, s] : inuse) {
    by_size[s].insert(h);
    sum += s;
  }
  if (orbe::xmmuse(mgr) != sum) bad << "bytes in use " << orbe::xmmuse(mgr) << ", model " << sum << "; ";
  std::vector<std::pair<std::int64_t, std::int64_t>> spans;  // [header, end) of every block
  std::set<std::int64_t> sizes;
  for (int b = 1; b <= orbe::kMmBuckets; ++b) {
    for (const ObjectPool* p = mgr->bucket[b]; p != nullptr; p = p->nextpool) {
      // Buckets count from 1, so a size that is a multiple of kMmBuckets belongs in bucket 1.
      if (p->csize % orbe::kMmBuckets + 1 != b) bad << "pool of " << p->csize << " in bucket " << b << "; ";
      if (!sizes.insert(p->csize).second) bad << "two pools of " << p->csize << "; ";
      auto it = by_size.find(p->csize);
      // A pool may have no chunk in use; it is then checked against an empty set.
      const std::set<Handle> none;
      const testing::AssertionResult r = pool_ok(p, it == by_size.end() ? none : it->second);
      if (!r) bad << "pool of " << p->csize << ": " << r.message();
      for (std::int32_t i = 1; i <= p->nblock; ++i) spans.emplace_back(orbe::xhb4t8(p->table[i]), p->table[i]->end);
    }
  }
  for (const auto& [s, hs] : by_size)
    if (!sizes.count(s)) bad << hs.size() << " chunks of " << s << " without a pool; ";
  // Once sorted by header address, comparing neighbours is enough to find an overlap between any
  // blocks, even of different pools.
  std::sort(spans.begin(), spans.end());
  for (std::size_t i = 1; i < spans.size(); ++i)
    if (spans[i - 1].second > spans[i].first) bad << "blocks overlap; ";
  const std::string s = bad.str();
  if (s.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << s;
}

}  // namespace pools_kit
