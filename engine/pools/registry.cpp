#include "engine/pools/registry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>

#include "platform/runtime/alloc.h"

namespace orbe {

namespace {

// The size sequence up to its largest value below 2^31 (102 values).
constexpr int kSeqLen = 102;
constexpr std::array<std::int64_t, kSeqLen> kSeq = [] {
  std::array<std::int64_t, kSeqLen> s{};
  s[0] = 4;
  for (int k = 1; k < kSeqLen; ++k) s[k] = static_cast<std::int64_t>(static_cast<double>(s[k - 1]) * 1.2 + 4);
  return s;
}();
static_assert(kSeq[kSeqLen - 1] == kRgMaxSize, "the size sequence ends at its largest value below 2^31");

// Slot of h, searched from the top slot in use downward; 0 when none holds it.
std::int32_t find_slot(const AllocRegistry* reg, Handle h) {
  for (std::int32_t k = reg->next - 1; k >= 1; --k)
    if (reg->handle[k] == h) return k;
  return 0;
}

// Marks slot k free and lowers the next slot over the free slots below it.
void release_slot(AllocRegistry* reg, std::int32_t k) {
  reg->inuse[k] = 0;
  while (reg->next - 1 >= 1 && reg->inuse[reg->next - 1] == 0) --reg->next;
}

// Makes slot k's block hold at least r bytes, keeping its contents; returns
// its handle. A block whose resize is refused is freed (handle 0); a size
// beyond the sequence is a refusal that leaves capacity 0.
Handle fit_slot(AllocRegistry* reg, std::int32_t k, std::int64_t r) {
  if (reg->cap[k] >= r) return reg->handle[k];
  const std::int64_t s = xrgrnd(r);
  const Handle old = reg->handle[k];
  Handle h = 0;
  if (s > 0) h = old != 0 ? xhbgrw(old, reg->cap[k], s) : xhbalc(s);
  if (h == 0) xhbfre(old);
  reg->handle[k] = h;
  reg->cap[k] = std::max<std::int64_t>(s, 0);
  return h;
}

// Tables of c slots holding the old entries; false when refused.
bool grow_tables(AllocRegistry* reg, std::int32_t c) {
  const std::size_t n = static_cast<std::size_t>(c) + 1;
  auto* handle = static_cast<Handle*>(rt::small_alloc(n * sizeof(Handle)));
  auto* cap = static_cast<std::int64_t*>(rt::small_alloc(n * sizeof(std::int64_t)));
  auto* inuse = static_cast<std::int32_t*>(rt::small_alloc(n * sizeof(std::int32_t)));
  if (handle == nullptr || cap == nullptr || inuse == nullptr) {
    rt::small_free(handle);
    rt::small_free(cap);
    rt::small_free(inuse);
    return false;
  }
  for (std::int32_t k = 0; k <= c; ++k) {
    const bool old = k >= 1 && k <= reg->nslot;
    handle[k] = old ? reg->handle[k] : 0;
    cap[k] = old ? reg->cap[k] : 0;
    inuse[k] = old ? reg->inuse[k] : 0;
  }
  rt::small_free(reg->handle);
  rt::small_free(reg->cap);
  rt::small_free(reg->inuse);
  reg->handle = handle;
  reg->cap = cap;
  reg->inuse = inuse;
  reg->nslot = c;
  return true;
}

// Gives the block behind a view back to its slot and makes the view absent.
template <class T>
void release_view(AllocRegistry* reg, ArrayView<T, 1>& a) {
  if (!a.associated) return;
  if (const std::int32_t k = find_slot(reg, xhb4t8(a.data))) release_slot(reg, k);
  xavclr(a);
}

// Requests `count` elements of T and views them; false when refused.
template <class T>
bool request_view(AllocRegistry* reg, ArrayView<T, 1>& a, std::int64_t count) {
  const Handle h = xrgget(reg, count * static_cast<std::int64_t>(sizeof(T)));
  if (h == 0) return false;
  xavset(a, xhb8t4(h), Shape<1>{static_cast<std::int32_t>(count)});
  return true;
}

}  // namespace

std::int64_t xrgrnd(std::int64_t r) {
  if (r > kRgMaxSize) return -1;
  return *std::lower_bound(kSeq.begin(), kSeq.end(), r);
}

std::int64_t xrgsiz(std::int64_t start, double factor, std::int64_t target) {
  if (factor == 1.0) return std::max(start, target);
  if (start >= target) return start;
  constexpr double kTop = 9.2e18;  // below 2^63: every value under it converts exactly enough
  std::int64_t x = start;
  while (x < target) {
    const double next = static_cast<double>(x) * factor + static_cast<double>(start);
    if (!(next < kTop) || static_cast<std::int64_t>(next) <= x) return target;
    x = static_cast<std::int64_t>(next);
  }
  return x;
}

void xrgnew(AllocRegistry*& reg) {
  reg = static_cast<AllocRegistry*>(rt::small_alloc(sizeof(AllocRegistry)));
  if (reg != nullptr) *reg = AllocRegistry{nullptr, nullptr, nullptr, 0, 1};
}

// Request of r bytes in the next slot.
Handle xrgget(AllocRegistry* reg, std::int64_t r) {
  // 1. The tables grow to the sequence value at or above the slot.
  const std::int32_t slot = reg->next;
  if (slot > reg->nslot) {
    const std::int64_t c = xrgrnd(slot);
    if (c < 0 || !grow_tables(reg, static_cast<std::int32_t>(c))) return 0;
  }
  // 2. The slot's block as it was when large enough, else a block of the
  //    rounded size (the old one resized with its contents).
  const Handle h = fit_slot(reg, slot, r);
  reg->inuse[slot] = 1;
  reg->next = slot + 1;
  return h;
}

std::int32_t xrgrel(AllocRegistry* reg, Handle& h) {
  if (const std::int32_t k = find_slot(reg, h)) {
    release_slot(reg, k);
    h = 0;
  }
  return reg->next;
}

Handle xrggrw(AllocRegistry* reg, Handle h, std::int64_t r) {
  const std::int32_t k = find_slot(reg, h);
  return k != 0 ? fit_slot(reg, k, r) : 0;
}

// Duplicates a block over its whole capacity.
Handle xrgdup(AllocRegistry* reg, Handle h) {
  const std::int32_t k = find_slot(reg, h);
  if (k == 0 || h == 0) return 0;
  const std::int64_t c = reg->cap[k];
  const Handle g = xrgget(reg, c);
  if (g != 0) xhbcpy(g, h, c);
  return g;
}

void xrgclr(AllocRegistry* reg) {
  for (std::int32_t k = 1; k <= reg->nslot; ++k) {
    xhbfre(reg->handle[k]);
    reg->handle[k] = 0;
    reg->cap[k] = 0;
    reg->inuse[k] = 0;
  }
  reg->next = 1;
}

void xrgdel(AllocRegistry*& reg) {
  if (reg == nullptr) return;
  xrgclr(reg);
  rt::small_free(reg->handle);
  rt::small_free(reg->cap);
  rt::small_free(reg->inuse);
  rt::small_free(reg);
  reg = nullptr;
}

// Builds a work vector.
void xwvnew(AllocRegistry* reg, SparseRow*& rec, std::int32_t n, bool omitv, bool omiti, bool omitm) {
  // 1. The record, all arrays absent, count 0.
  void* mem = rt::small_alloc(sizeof(SparseRow));
  rec = mem != nullptr ? new (mem) SparseRow{} : nullptr;
  if (rec == nullptr) return;
  // 2.-4. Values, index list, markers; each only while nothing failed.
  bool ok = omitv || request_view(reg, rec->val, n);
  ok = ok && (omiti || request_view(reg, rec->ind, n));
  ok = ok && (omitm || request_view(reg, rec->mark, n));
  if (ok && rec->mark.associated) std::fill(rec->mark.data, rec->mark.data + std::max(n, 0), 0);
  // 5. A wanted array not obtained: give back what was.
  if (!ok) xwvdel(reg, rec);
}

void xwvdel(AllocRegistry* reg, SparseRow*& rec) {
  if (rec == nullptr) return;
  release_view(reg, rec->val);
  release_view(reg, rec->ind);
  release_view(reg, rec->mark);
  rt::small_free(rec);
  rec = nullptr;
}

// Builds a work object.
void xwonew(AllocRegistry* reg, RowStore*& rec, std::int32_t n, std::int32_t m, bool omitv, bool omitc) {
  // 1. The record.
  void* mem = rt::small_alloc(sizeof(RowStore));
  rec = mem != nullptr ? new (mem) RowStore{} : nullptr;
  if (rec == nullptr) return;
  // 2.-5. Values, column indices, row starts (m + 1), row lengths (only
  //       after the row starts); each only while nothing failed.
  bool ok = omitv || request_view(reg, rec->val, n);
  ok = ok && (omitc || request_view(reg, rec->col, n));
  ok = ok && static_cast<std::int64_t>(m) + 1 <= std::numeric_limits<std::int32_t>::max() &&
       request_view(reg, rec->start, static_cast<std::int64_t>(m) + 1);
  ok = ok && request_view(reg, rec->len, m);
  // 6. An empty store, or none.
  if (!ok) {
    xwodel(reg, rec);
    return;
  }
  if (rec->start.extent[0] >= 1) rec->start(1) = 1;
  rec->nextrow = 1;
  rec->nextpos = 1;
}

void xwodel(AllocRegistry* reg, RowStore*& rec) {
  if (rec == nullptr) return;
  release_view(reg, rec->val);
  release_view(reg, rec->col);
  release_view(reg, rec->start);
  release_view(reg, rec->len);
  rt::small_free(rec);
  rec = nullptr;
}

}  // namespace orbe
