#include "engine/pools/manager.h"

#include <algorithm>
#include <cstring>

#include "platform/runtime/alloc.h"

namespace orbe {

namespace {

// Bucket of a rounded size: the non-negative remainder of all 64 bits.
int bucket_of(std::int64_t s) { return static_cast<int>(s % kMmBuckets) + 1; }

// The pool of the rounded size s, or null.
ObjectPool* find_pool(const SizeClassManager* mgr, std::int64_t s) {
  for (ObjectPool* p = mgr->bucket[bucket_of(s)]; p != nullptr; p = p->nextpool)
    if (p->csize == s) return p;
  return nullptr;
}

// The pool of the rounded size s, created at the end of its chain when
// missing; null when its header is refused.
ObjectPool* pool_for(SizeClassManager* mgr, std::int64_t s) {
  ObjectPool** link = &mgr->bucket[bucket_of(s)];
  for (; *link != nullptr; link = &(*link)->nextpool)
    if ((*link)->csize == s) return *link;
  *link = xplnew(s, mgr->initk, mgr->factor);
  return *link;
}

// Destroys every pool of every bucket.
void destroy_pools(SizeClassManager* mgr) {
  for (int b = 1; b <= kMmBuckets; ++b) {
    for (ObjectPool* p = mgr->bucket[b]; p != nullptr;) {
      ObjectPool* next = p->nextpool;
      p->nextpool = nullptr;
      xpldel(p);
      p = next;
    }
    mgr->bucket[b] = nullptr;
  }
  mgr->inuse = 0;
}

}  // namespace

SizeClassManager* xmmnew(std::int32_t initk, std::int32_t factor) {
  auto* mgr = static_cast<SizeClassManager*>(rt::small_alloc(sizeof(SizeClassManager)));
  if (mgr == nullptr) return nullptr;
  std::fill(mgr->bucket, mgr->bucket + kMmBuckets + 1, nullptr);
  mgr->held = 0;
  mgr->inuse = 0;
  mgr->initk = initk;
  mgr->factor = factor;
  return mgr;
}

// Takes a chunk of the size's class.
Handle xmmget(SizeClassManager* mgr, std::int64_t& size) {
  // 1. Find or create the pool of the rounded size (unless a test refuses
  //    this take).
  xplrnd(size);
  if (xmmrfc != nullptr && *xmmrfc > 0 && --*xmmrfc == 0) return 0;
  ObjectPool* pool = pool_for(mgr, size);
  if (pool == nullptr) return 0;
  // 2. Take a chunk; the blocks the take added count as held, only a taken
  //    chunk counts as in use.
  const std::int64_t before = pool->total;
  const Handle h = xplget(pool);
  mgr->held += (pool->total - before) * pool->csize;
  if (h != 0) mgr->inuse += size;
  return h;
}

Handle xmmget(SizeClassManager* mgr, std::int64_t& size, Handle src) {
  const Handle h = xmmget(mgr, size);
  if (h > 0 && src > 0) std::memcpy(xhb8t4(h), xhb8t4(src), static_cast<std::size_t>(size));
  return h;
}

void xmmput(SizeClassManager* mgr, Handle h, std::int64_t& size) {
  xplrnd(size);
  ObjectPool* pool = find_pool(mgr, size);
  if (pool == nullptr || h <= 0) return;  // no chunk: nothing to give back
  xplput(pool, h);
  mgr->inuse -= size;
}

// Moves an object to a chunk of another size class.
Handle xmmrsz(SizeClassManager* mgr, Handle h, std::int64_t& oldsize, std::int64_t& newsize) {
  // 1. Equal classes keep the chunk.
  xplrnd(oldsize);
  xplrnd(newsize);
  if (oldsize == newsize) return h;
  // 2. A chunk of the new size receives the common bytes.
  const Handle g = xmmget(mgr, newsize);
  if (h <= 0) return g;  // no old chunk: nothing to copy or give back
  if (g > 0) std::memcpy(xhb8t4(g), xhb8t4(h), static_cast<std::size_t>(std::min(oldsize, newsize)));
  // 3. The old chunk goes back whether or not the new one was taken.
  xmmput(mgr, h, oldsize);
  return g;
}

// Compacts every pool; pools left without blocks leave their chains.
void xmmcmp(SizeClassManager* mgr) {
  for (int b = 1; b <= kMmBuckets; ++b) {
    for (ObjectPool** link = &mgr->bucket[b]; *link != nullptr;) {
      ObjectPool* p = *link;
      xplcmp(p);
      if (xplhbk(p)) {
        link = &p->nextpool;
      } else {
        *link = p->nextpool;
        xpldel(p);
      }
    }
  }
}

void xmmclr(SizeClassManager* mgr) { destroy_pools(mgr); }

void xmmdel(SizeClassManager*& mgr) {
  if (mgr == nullptr) return;
  destroy_pools(mgr);
  rt::small_free(mgr);
  mgr = nullptr;
}

std::int64_t xmmuse(const SizeClassManager* mgr) { return mgr->inuse; }

// The first pool, in bucket order, one of whose blocks holds the chunk.
ObjectPool* xmmfnd(const SizeClassManager* mgr, Handle h) {
  for (int b = 1; b <= kMmBuckets; ++b)
    for (ObjectPool* p = mgr->bucket[b]; p != nullptr; p = p->nextpool)
      if (xplfbk(p, h) != nullptr) return p;
  return nullptr;
}

std::int64_t xmmsiz(const SizeClassManager* mgr, Handle h) {
  const ObjectPool* p = xmmfnd(mgr, h);
  return p != nullptr ? p->csize : 0;
}

}  // namespace orbe
