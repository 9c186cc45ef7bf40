#include "engine/pools/objpool.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "platform/runtime/alloc.h"

namespace orbe {

namespace {

// Bytes of a block header: a multiple of 8, so chunk 0 is 8-byte aligned.
constexpr std::int64_t kHeader = (sizeof(PoolBlock) + 7) / 8 * 8;
constexpr std::int32_t kMaxChunks = 8192;  // chunks of one block at most
constexpr std::int32_t kCompactWait = 256;  // pool-list entries before a give-back compacts

PoolEntry* new_entry(std::int64_t addr, PoolEntry* next) {
  auto* e = static_cast<PoolEntry*>(rt::small_alloc(sizeof(PoolEntry)));
  if (e != nullptr) *e = PoolEntry{addr, next};
  return e;
}

void free_entries(PoolEntry* e) {
  while (e != nullptr) {
    PoolEntry* next = e->next;
    rt::small_free(e);
    e = next;
  }
}

// Table slots 2 * capacity + 2 (2, 6, 14, 30, ...); false when refused.
bool grow_table(ObjectPool* pool) {
  const std::int64_t cap = 2 * static_cast<std::int64_t>(pool->tcap) + 2;
  if (cap > std::numeric_limits<std::int32_t>::max()) return false;
  auto** t = static_cast<PoolBlock**>(rt::small_alloc(static_cast<std::size_t>(cap + 1) * sizeof(PoolBlock*)));
  if (t == nullptr) return false;
  std::fill(t, t + cap + 1, nullptr);
  for (std::int32_t i = 1; i <= pool->nblock; ++i) t[i] = pool->table[i];
  rt::small_free(pool->table);
  pool->table = t;
  pool->tcap = static_cast<std::int32_t>(cap);
  return true;
}

// Enters b at the slot that keeps the table sorted; the table has room.
void register_block(ObjectPool* pool, PoolBlock* b) {
  // 1. Insertion position by halving the occupied range.
  std::int32_t lo = 1, hi = pool->nblock;
  while (lo <= hi) {
    const std::int32_t mid = (lo + hi) / 2;
    if (pool->table[mid]->first < b->first)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  // 2. Later blocks move up one slot, their indices following.
  for (std::int32_t i = pool->nblock; i >= lo; --i) {
    pool->table[i + 1] = pool->table[i];
    pool->table[i + 1]->tindex = i + 1;
  }
  pool->table[lo] = b;
  b->tindex = lo;
  ++pool->nblock;
  pool->total += b->nchunk;
}

// Step B2 of compaction for one block: its entries, its slot and its memory.
void drop_block(ObjectPool* pool, PoolBlock* b) {
  pool->blfree -= b->nfree;
  xplulk(pool, b);
  free_entries(b->freel);
  pool->total -= xplrmt(pool, b);
  xhbfre(xhb4t8(b));
}

// Full release (compaction case A): every block and entry; the table keeps
// its capacity, growth starts again from the initial chunks per block.
void release_all(ObjectPool* pool) {
  free_entries(pool->freel);
  for (std::int32_t i = 1; i <= pool->nblock; ++i) {
    free_entries(pool->table[i]->freel);
    xhbfre(xhb4t8(pool->table[i]));
  }
  for (std::int32_t i = 1; i <= pool->tcap; ++i) pool->table[i] = nullptr;
  pool->freel = nullptr;
  pool->partly = nullptr;
  pool->nblock = pool->lastk = pool->total = pool->plfree = pool->blfree = 0;
}

}  // namespace

void xplrnd(std::int64_t& n) {
  constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max() / 4 * 4;
  if (n < 4)
    n = 4;
  else if (n > kTop)
    n = kTop;  // no multiple of 4 above; a block of such chunks is refused anyway
  else
    n = (n + 3) / 4 * 4;
}

// Creates an empty pool.
ObjectPool* xplnew(std::int64_t csize, std::int32_t initk, std::int32_t factor) {
  if (csize < 1) return nullptr;
  auto* pool = static_cast<ObjectPool*>(rt::small_alloc(sizeof(ObjectPool)));
  if (pool == nullptr) return nullptr;
  *pool = ObjectPool{};
  pool->csize = csize;
  pool->initk = initk;
  pool->factor = factor;
  return pool;
}

// Adds one block: sizing, allocation, entries and registration.
bool xplgrw(ObjectPool* pool) {
  // 1. Chunk count: double the last block, at least 1 KB of chunks, at most
  //    1 MB of chunks and 8192 chunks, at least one chunk.
  const std::int64_t q = pool->nblock > 0 ? 2 * static_cast<std::int64_t>(pool->lastk) : pool->initk;
  std::int64_t k = std::max(1024 / pool->csize, q);
  k = std::min(k, 1048576 / pool->csize);
  k = std::min<std::int64_t>(k, kMaxChunks);
  if (k <= 0) k = 1;
  // 2. The last block size holds k before the allocation is tried.
  pool->lastk = static_cast<std::int32_t>(k);
  if (pool->csize > (std::numeric_limits<std::int64_t>::max() - kHeader) / k) return false;
  const Handle h = xhbalc(kHeader + k * pool->csize);
  if (h == 0) return false;
  // 3. Room in the table and one entry per chunk, chunk 0 first, in front of
  //    the pool free list; a refusal gives everything back.
  if (pool->nblock == pool->tcap && !grow_table(pool)) {
    xhbfre(h);
    return false;
  }
  const std::int64_t first = h + kHeader;
  PoolEntry* head = pool->freel;
  for (std::int64_t i = k - 1; i >= 0; --i) {
    PoolEntry* e = new_entry(first + i * pool->csize, head);
    if (e == nullptr) {
      for (PoolEntry* x = head; x != pool->freel;) {
        PoolEntry* next = x->next;
        rt::small_free(x);
        x = next;
      }
      xhbfre(h);
      return false;
    }
    head = e;
  }
  // 4. The header and its slot.
  auto* b = static_cast<PoolBlock*>(xhb8t4(h));
  *b = PoolBlock{first, first + k * pool->csize, nullptr, nullptr, nullptr, pool, static_cast<std::int32_t>(k), 0, 0};
  register_block(pool, b);
  pool->freel = head;
  pool->plfree += static_cast<std::int32_t>(k);
  return true;
}

// Takes a chunk.
Handle xplget(ObjectPool* pool) {
  for (;;) {
    // 1. The pool free list first.
    if (PoolEntry* e = pool->freel) {
      pool->freel = e->next;
      --pool->plfree;
      const Handle h = e->addr;
      rt::small_free(e);
      return h;
    }
    // 2. Then the first partly-free block.
    if (pool->partly != nullptr) return xplbtk(pool, pool->partly);
    // 3. Otherwise a new block, whose chunk 0 comes next.
    if (!xplgrw(pool)) return 0;
  }
}

Handle xplbtk(ObjectPool* pool, PoolBlock* b) {
  PoolEntry* e = b->freel;
  if (e == nullptr) return 0;
  b->freel = e->next;
  --b->nfree;
  --pool->blfree;
  if (b->freel == nullptr) xplulk(pool, b);
  const Handle h = e->addr;
  rt::small_free(e);
  return h;
}

// Gives a chunk back.
void xplput(ObjectPool* pool, Handle h) {
  // 1. An entry at the head of the pool free list; without one the chunk
  //    stays counted as in use.
  PoolEntry* e = new_entry(h, pool->freel);
  if (e == nullptr) return;
  pool->freel = e;
  ++pool->plfree;
  // 2. Compact when enough waits on the list and more lies free than
  //    `factor` average blocks hold.
  if (pool->factor >= 0 && pool->nblock >= 1 && pool->plfree >= kCompactWait) {
    const double nfree = static_cast<double>(static_cast<std::int64_t>(pool->plfree) + pool->blfree);
    if (nfree > static_cast<double>(pool->factor) * static_cast<double>(pool->total) / static_cast<double>(pool->nblock))
      xplcmp(pool);
  }
}

void xplptz(ObjectPool* pool, Handle h) {
  if (h > 0) xplput(pool, h);
}

// Compacts the pool.
void xplcmp(ObjectPool* pool) {
  // A. Nothing in use: release everything.
  if (static_cast<std::int64_t>(pool->plfree) + pool->blfree == pool->total) {
    release_all(pool);
    return;
  }
  // B1. Each pool-list entry moves to the list of the block holding it (an
  //     address no block holds was never this pool's: its entry is dropped).
  while (PoolEntry* e = pool->freel) {
    pool->freel = e->next;
    --pool->plfree;
    PoolBlock* b = xplfbk(pool, e->addr);
    if (b == nullptr) {
      rt::small_free(e);
      continue;
    }
    if (b->freel == nullptr) xpllnk(pool, b);
    e->next = b->freel;
    b->freel = e;
    ++b->nfree;
    ++pool->blfree;
  }
  // B2. Release wholly free blocks, never the last one.
  for (PoolBlock* b = pool->partly; b != nullptr && pool->nblock >= 2;) {
    PoolBlock* next = b->next;
    if (b->nfree == b->nchunk) drop_block(pool, b);
    b = next;
  }
}

void xpldel(ObjectPool*& pool) {
  if (pool == nullptr) return;
  release_all(pool);
  rt::small_free(pool->table);
  rt::small_free(pool);
  pool = nullptr;
}

void xplclr(ObjectPool* pool) { release_all(pool); }

void xplclz(ObjectPool* pool) {
  if (pool != nullptr) release_all(pool);
}

void xpldlz(ObjectPool*& pool) { xpldel(pool); }

ObjectPool* xplnwr(std::int64_t& csize, std::int32_t initk, std::int32_t factor) {
  xplrnd(csize);
  return xplnew(csize, initk, factor);
}

Handle xplgtf(ObjectPool* pool, Handle src, std::int64_t n) {
  const Handle h = xplget(pool);
  const std::int64_t bytes = std::min(n, pool->csize);
  if (h > 0 && bytes > 0) std::memcpy(xhb8t4(h), xhb8t4(src), static_cast<std::size_t>(bytes));
  return h;
}

bool xplvcs(std::int64_t csize) { return csize >= 4 && csize % 4 == 0; }

bool xplbha(const PoolBlock* b, std::int64_t addr) { return b->first <= addr && addr < b->end; }

// Binary search of the block table.
PoolBlock* xplfbk(const ObjectPool* pool, std::int64_t addr) {
  std::int32_t lo = 1, hi = pool->nblock;
  while (lo <= hi) {
    const std::int32_t mid = (lo + hi) / 2;
    PoolBlock* b = pool->table[mid];
    if (addr < b->first)
      hi = mid - 1;
    else if (addr < b->end)
      return b;
    else
      lo = mid + 1;
  }
  return nullptr;
}

bool xplhbk(const ObjectPool* pool) { return pool->nblock > 0; }

void xplbgv(ObjectPool* pool, PoolBlock* b, Handle h) {
  PoolEntry* e = new_entry(h, b->freel);
  if (e == nullptr) return;
  if (b->freel == nullptr) xpllnk(pool, b);
  b->freel = e;
  ++b->nfree;
  ++pool->blfree;
}

void xpllnk(ObjectPool* pool, PoolBlock* b) {
  b->prev = nullptr;
  b->next = pool->partly;
  if (pool->partly != nullptr) pool->partly->prev = b;
  pool->partly = b;
}

void xplulk(ObjectPool* pool, PoolBlock* b) {
  if (b->prev != nullptr)
    b->prev->next = b->next;
  else if (pool->partly == b)
    pool->partly = b->next;
  if (b->next != nullptr) b->next->prev = b->prev;
  b->next = b->prev = nullptr;
}

std::int32_t xplrmt(ObjectPool* pool, PoolBlock* b) {
  for (std::int32_t i = b->tindex; i < pool->nblock; ++i) {
    pool->table[i] = pool->table[i + 1];
    pool->table[i]->tindex = i;
  }
  pool->table[pool->nblock] = nullptr;
  --pool->nblock;
  return b->nchunk;
}

// Releases one block whatever its state. Its chunks that wait on the pool
// free list leave that list first, so no entry points into freed memory.
void xplrbk(ObjectPool* pool, PoolBlock* b) {
  for (PoolEntry** link = &pool->freel; *link != nullptr;) {
    PoolEntry* e = *link;
    if (xplbha(b, e->addr)) {
      *link = e->next;
      --pool->plfree;
      rt::small_free(e);
    } else {
      link = &e->next;
    }
  }
  drop_block(pool, b);
}

}  // namespace orbe
