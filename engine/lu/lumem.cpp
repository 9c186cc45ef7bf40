// engine/lu/lumem.cpp — the separate LU allocation: growth, placement of the
// LU arrays, release at the end of an LP run and at engine close.
#include "engine/lu/lumem.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/memview.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/lufile.h"
#include "engine/lu/luorder.h"
#include "engine/lu/reinv.h"
#include "platform/runtime/alloc.h"
#include "platform/runtime/fmt.h"

namespace orbe {

namespace {

double* g_lublk = nullptr;      // separate LU allocation of xacluf (element 1 at g_lublk[0])
bool g_lists = false;           // the storage-order lists lie in it too
double* g_toggle = nullptr;     // one-element block of xlutgl

constexpr int kBlkLuval = 65, kBlkLucol = 66, kBlkColi = 67, kBlkRowi = 68, kBlkOffro = 77, kBlkOffco = 78;
constexpr int kBlkLists = 34;  // 34..39: xfspar, xiprer, xisucr, xfspac, xiprec, xisucc

void log_list(std::initializer_list<rt::Item> items) { xlogln(rt::list_directed(items)); }

// Address variable of work-memory block k, 1-based; null when not laid out.
template <class T>
T* work_block(int k) {
  const WorkBlock& b = xblktb[k];
  if (xmbase == nullptr || b.len <= 0 || b.start <= 0) return nullptr;
  return base1<T>(xmbase + (b.start - 1));
}

std::int32_t** list_vars[6] = {&xfspar, &xiprer, &xisucr, &xfspac, &xiprec, &xisucc};

// Points the entry arrays (and the lists, when they were moved) back at their
// work-memory blocks, or clears them when those are not laid out.
void point_at_work_blocks(bool lists) {
  xluval = work_block<double>(kBlkLuval);
  xlucol = work_block<double>(kBlkLucol);
  xcoli = work_block<std::int32_t>(kBlkColi);
  xrowi = work_block<std::int32_t>(kBlkRowi);
  xoffro = work_block<std::int32_t>(kBlkOffro);
  xoffco = work_block<std::int32_t>(kBlkOffco);
  xlenlu = xluval != nullptr ? xblktb[kBlkLuval].len : 0;
  if (lists)
    for (int u = 0; u < 6; ++u) *list_vars[u] = work_block<std::int32_t>(kBlkLists + u);
}

// Frees the separate allocation; the arrays that lay in it go back to the work memory.
void free_separate() {
  if (g_lublk == nullptr) return;
  rt::large_free(g_lublk);
  g_lublk = nullptr;
  point_at_work_blocks(g_lists);
  g_lists = false;
}

}  // namespace

// Grows the LU capacity and places the LU arrays in a new separate allocation.
void xacluf() {
  xlugrw = 0;
  const bool retry = xrtcod == 1 || xnrvsp > 20;
  const int nallu0 = xnallu, nwluf0 = xnwluf, nwluu0 = xnwluu, nenmx0 = xnenmx;
  // 1. Capacity, in 64 bits; a capacity beyond 32 bits is a failed allocation.
  const std::int64_t cap = static_cast<std::int64_t>(xnenmx) + xnenmx / 2;
  const bool fits32 = cap <= INT32_MAX;
  if (fits32) xnenmx = static_cast<int>(cap);
  if (retry) {
    xnwluf = 2;
    xnwluu = 2;
  }
  xnrvsp = 0;
  // 2. An allocation in place or a release request: none is replaced during
  //    the integer phase; a release request ends here.
  const bool held = g_lublk != nullptr || xnallu > 0;
  if (held || xmemlu == -1) {
    if (xbbphs != 0) {
      xrtcod = 0;
      return;
    }
    if (xmemlu == -1) {
      if (g_lublk != nullptr) {
        free_separate();
        if (xoutlv >= 3 && xlogop == 1) log_list({"- deallocate f"});
      }
      xnallu = 0;
      if (xoutlv >= 2 && xlogop == 1) log_list({"- deallocate LU memory"});
      xmemlu = 0;
      xrtcod = 0;
      return;
    }
  }
  // 3. Size in elements: 100 + 8 x capacity, and 3 x xmmax for the lists of
  //    the second variant.
  const bool lists = xnwluf >= 1 || xnwluu >= 1;
  if (lists) {
    xnwluf = 2;
    xnwluu = 2;
  }
  const std::int64_t size = 100 + 8 * cap + (lists ? 3 * static_cast<std::int64_t>(xmmax) : 0);
  double* blk = fits32 ? static_cast<double*>(rt::large_alloc(static_cast<std::size_t>(size) * 8)) : nullptr;
  // 4. Failure: the arrays stay where they are (an older allocation is kept).
  if (blk == nullptr) {
    xnallu = nallu0;
    xnwluf = nwluf0;
    xnwluu = nwluu0;
    if (retry || !fits32) xnenmx = nenmx0;
    if (xluinb == 1) {
      xrtcod = 0;
      return;
    }
    xrtcod = 1;
    xertyp = 19;
    xmemlu = static_cast<int>(size / 131072 + 1);
    if (xoutlv >= 2 && xlogop == 1) log_list({"- insufficient memory ", xmemlu, " [MB] missing"});
    return;
  }
  // 5. Success: the older allocation goes, the new one takes the arrays.
  if (g_lublk != nullptr) {
    rt::large_free(g_lublk);
    g_lublk = nullptr;
    if (xoutlv >= 3 && xlogop == 1) log_list({"- deallocate f"});
  }
  if (held) xnallu = 0;
  g_lublk = blk;
  ++xnallu;
  xmemlu = static_cast<int>(size / 131072 + 1);
  xlenlu = xnenmx;
  //    Block table of the allocation, from element 2 (element 1 stays spare).
  std::int64_t next = 2;
  auto take = [&next](std::int64_t len) {
    std::int64_t s = next;
    next += len;
    return s;
  };
  const std::int64_t ne = cap, ni = cap / 2 + 1;
  std::int64_t s_luval = take(ne), s_lucol = take(ne), s_coli = take(ni), s_rowi = take(ni), s_offro = take(ni),
               s_offco = take(ni);
  std::int64_t s_list[6] = {0, 0, 0, 0, 0, 0};
  if (lists) {
    if (xm > xmmax) xmmax = xm;
    for (int u = 0; u < 6; ++u) s_list[u] = take(xmmax / 2 + 3);
  }
  if (next - 1 > size) {
    xrtcod = 6;
    if (xoutlv >= 1 && xlogop == 1) log_list({"- xacluf: nlu sum", size, next - 1});
    return;
  }
  xluval = base1<double>(blk + (s_luval - 1));
  xlucol = base1<double>(blk + (s_lucol - 1));
  xcoli = base1<std::int32_t>(blk + (s_coli - 1));
  xrowi = base1<std::int32_t>(blk + (s_rowi - 1));
  xoffro = base1<std::int32_t>(blk + (s_offro - 1));
  xoffco = base1<std::int32_t>(blk + (s_offco - 1));
  for (int u = 0; u < 6; ++u) *list_vars[u] = lists ? base1<std::int32_t>(blk + (s_list[u] - 1)) : nullptr;
  g_lists = lists;
  xlugrw = 1;
  xrtcod = 0;
  // 6. Traces.
  if (xoutlv >= 3 && xlogop == 1) {
    log_list({"- LU memory [MB]", xmemlu, " xlenlu ", xlenlu});
    if (xbasnz > 0 && xnentu + xnentl > 0) log_list({"- basis nz", xbasnz, "  LU nz ", xnentu + xnentl});
  }
}

// Release at the end of an LP run.
void xacllp() {
  if (xmemlu != -1) {
    // The allocation branch of the same scheme, which no caller reaches.
    xacluf();
    return;
  }
  // 1. Counters and variants.
  xnrvsp = 0;
  xnwluf = 2;
  xnwluu = 2;
  // 2. This routine holds no allocation of its own: the LU arrays placed by
  //    xacluf stay where they are.
  // 3. Bookkeeping.
  xnallu = 0;
  if (xoutlv >= 2 && xlogop == 1) log_list({"- deallocate LU memory"});
  xmemlu = 0;
}

// Engine close: nothing of the LU memory outlives it.
void xlufre() {
  if (g_lublk != nullptr) {
    rt::large_free(g_lublk);
    g_lublk = nullptr;
    xluval = xlucol = nullptr;
    xcoli = xrowi = xoffro = xoffco = nullptr;
    if (g_lists)
      for (int u = 0; u < 6; ++u) *list_vars[u] = nullptr;
    g_lists = false;
    xlenlu = 0;
  }
  if (g_toggle != nullptr) {
    rt::large_free(g_toggle);
    g_toggle = nullptr;
  }
  lu::order_free();
  xnallu = 0;
  xmemlu = 0;
  xlugrw = 0;
}

// Older toggle of a one-element block.
void xlutgl() {
  if (g_toggle == nullptr) {
    g_toggle = static_cast<double*>(rt::large_alloc(sizeof(double)));
    if (g_toggle != nullptr) ++xnallu;
    return;
  }
  rt::large_free(g_toggle);
  g_toggle = nullptr;
  if (xoutlv >= 3 && xlogop == 1) log_list({"- deallocate f"});
  if (xnallu > 0) --xnallu;
}

}  // namespace orbe
