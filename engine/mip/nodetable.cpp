// The node table area: one allocation outside the work memory holding the
// per-slot arrays of the node table and the node save area, and the reserve
// of the longest node record.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/memview.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/lumem.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/nodes.h"
#include "engine/mip/strategy.h"
#include "platform/runtime/alloc.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

using i64 = std::int64_t;

constexpr int kTries = 50;               // refused allocations before message 0019
constexpr double kShrink = 0.7;          // slot factor after a refusal
constexpr double kMinSlots = 5.0;        // below this message 0020
constexpr double kMaxWords = 2147000000.0;  // cap of the node save area in words

// The allocation: one spare element, then elements 1..T. Null while none is held.
double* g_area = nullptr;

// The save area's use between two give-backs: xnodpt then, and the highest
// word written since.
struct Use {
  std::int64_t mark = 0, high = 0;
};
Use g_use;

int clamp32(i64 v) {
  return static_cast<int>(std::clamp<i64>(v, std::numeric_limits<std::int32_t>::min(),
                                          std::numeric_limits<std::int32_t>::max()));
}

void clear_arrays() {
  xnodfc = xnodif = xnodem = nullptr;
  xnodrc = xnodei = xnodbj = xnodle = nullptr;
  xnodst = nullptr;
}

// Releases the area when one is held; the arrays lose their addresses.
void release() {
  if (g_area != nullptr) rt::large_free(g_area);
  g_area = nullptr;
  g_use = Use{};
  clear_arrays();
}

// Lays the arrays out in the area of `total` elements for `slots` slots and
// `words` words of the node save area; the elements they need.
i64 lay_out(i64 slots, i64 words, i64 total) {
  const i64 half = slots / 2 + 1;
  const i64 need = 3 * slots + 4 * half + words / 2 + 1;
  if (need > total) return need;
  double* e = g_area + 1;  // element 1 of the area
  xnodfc = base1<double>(e);
  e += slots;
  xnodif = base1<double>(e);
  e += slots;
  xnodrc = base1<std::int32_t>(e);
  e += half;
  xnodei = base1<std::int32_t>(e);
  e += words / 2 + 1;
  xnodbj = base1<std::int32_t>(e);
  e += half;
  xnodst = base1<std::int16_t>(e);
  e += half;
  xnodle = base1<std::int32_t>(e);
  e += half;
  xnodem = base1<double>(e);
  return need;
}

}  // namespace

// The reserve of the node save area: the longest node record in words.
void xrecsz() {
  const i64 n = static_cast<i64>(xn) + xadcol;
  // 1. Bit string of the basis: two bits per structural column, one per row.
  const i64 w = (2 * n + xm) / 32;
  // 2. Two column indices per word while xn fits 16 bits.
  i64 base = xn <= 32767 ? xn / 2 + w + 5 : static_cast<i64>(xn) + w + 4;
  // 3. Bound changes of the general integer columns.
  if (xmodcl == 3 || xmodcl == 4) base += 6 * (static_cast<i64>(xmxj) - xnbinv + xadcol);
  // 4. The fraction word and the pseudo-cost section.
  if (xnodse == 5 || xpcfrw == 1) base += 2 * (static_cast<i64>(xmxj) + xadcol) + 1;
  xrecmx = clamp32(base);
}

// The older reserve rule.
void xrecs0() {
  if (std::abs(xnodse) <= 0) return;
  const i64 w = (2 * static_cast<i64>(xn) + xadcol + xm) / 32;
  i64 base = xn <= 32767 ? xn / 2 + w + 7 : static_cast<i64>(xn) + w + 6;
  if (xmodcl >= 2) base += (xlotst == 2 || xlotst == 4) ? 8 * static_cast<i64>(xn) : 8 * (static_cast<i64>(xmxj) - xnbinv);
  if (xnodse == 5) base += xmxj + 1;
  xrecmx = clamp32(base);
}

// Allocates, re-allocates or releases the node table area.
void xacbab() {
  ++xntver;  // a new area, or none
  // 1. The slot count to start from, and the record reserve.
  if (xntsav <= 0) xntsav = xmaxno;
  xmaxno = clamp32(static_cast<i64>(xntsav));
  xrecsz();
  // 2. Release what is held; a release request ends here. Freeing memory
  //    cannot fail, so the release always reports 0.
  if (g_area != nullptr || xntcnt > 0 || xntsiz == -1) {
    release();
    if (xoutlv >= 3) xlogln(rt::list_directed({"- deallocate NT/NSA memory rc", 0}));
    if (xntsiz == -1) {
      xntcnt = 0;
      xntsiz = 0;
      xrtcod = 0;
      xertyp = 0;
      xntsav = -0.1;
      return;
    }
  }
  // 3. Tries, each 0.7 times smaller than the last.
  double words = 0.0;
  i64 total = 0;
  int megabytes = 0;
  for (int attempt = 1;; ++attempt) {
    words = std::min(static_cast<double>(xrecmx) * xntsav, kMaxWords);
    total = static_cast<i64>(5.0 * xntsav + 100.0 + 0.5 * words);
    megabytes = clamp32(static_cast<i64>(static_cast<double>(total) * 8.0 / 1048576.0 + 2.0));
    void* p = rt::large_alloc(static_cast<std::size_t>(std::max<i64>(total, 0) + 1) * sizeof(double));
    if (p != nullptr) {
      g_area = static_cast<double*>(p);
      break;
    }
    if (attempt == kTries) {
      xrtcod = 1;
      xertyp = 19;
      xmemmb = megabytes;
      xmaxno = clamp32(static_cast<i64>(xntsav));
      xmaxni = clamp32(static_cast<i64>(words));
      return;
    }
    xntsav *= kShrink;
    if (xoutlv >= 2) xlogfm("(A,F12.0)", {" - warning: node table size reduced to", xntsav});
    if (xntsav < kMinSlots) {
      xrtcod = 1;
      xertyp = 20;
      xmaxno = clamp32(static_cast<i64>(xntsav));
      xmaxni = clamp32(static_cast<i64>(words));
      return;
    }
  }
  // 4. Success: the sizes and the arrays in the order of the area.
  xmaxni = clamp32(static_cast<i64>(words));
  xntsiz = megabytes;
  xmaxno = clamp32(static_cast<i64>(xntsav));
  ++xntcnt;
  xertyp = 0;
  const i64 need = lay_out(xmaxno, xmaxni, total);
  if (need > total) {
    clear_arrays();
    if (xoutlv >= 2) xlogfm("(A,2I12)", {"system error in xacbab: sum nntnsa", need, total});
    xrtcod = 6;
  } else {
    xrtcod = 0;
  }
  // 5. What the table holds.
  if (xnewbb == 1 || xnodse != 0) {
    const i64 nodes = std::min<i64>(xrecmx > 0 ? xmaxni / xrecmx : xmaxno, xmaxno);
    if (xoutlv >= 2) xlogfm("(A,4X,I7,A)", {" - node table can hold at least ", nodes, " nodes in main memory"});
  }
  // 6. Debug figures.
  if (xdebug > 0) {
    rt::write_list(xdebun, {"node table and node save area [MB]", megabytes});
    rt::write_list(xdebun, {"r8 elements", total});
  }
}

namespace nodetab {

std::int64_t give_back(std::int64_t step) {
  if (g_area == nullptr || xnodei == nullptr || xnodrc == nullptr) return 0;
  Use& u = g_use;
  u.high = std::max<std::int64_t>(u.high, xnodpt);
  if (xnodpt < u.mark + step && u.high < static_cast<std::int64_t>(xnodpt) + step) return 0;
  // The records of the waiting nodes of both partitions, by their starts.
  std::vector<std::pair<std::int64_t, std::int64_t>> live;
  const auto take = [&live](int s) {
    if (xnodrc[s] > 0) live.emplace_back(xnodrc[s], static_cast<std::int64_t>(xnodrc[s]) + xnodle[s] - 1);
  };
  for (int s = 1; s <= xnnode; ++s) take(s);
  for (int s = std::max(xnodup, 1); s <= xmaxno; ++s) take(s);
  std::sort(live.begin(), live.end());
  // The words between them above the root snapshot, up to the highest one
  // written.
  std::int64_t given = 0, at = static_cast<std::int64_t>(xnsabs) + 1;
  const auto free_words = [&given](std::int64_t a, std::int64_t b) {
    if (b < a) return;
    given += static_cast<std::int64_t>(
        rt::large_release(g_area, &xnodei[a], static_cast<std::size_t>(b - a + 1) * sizeof(std::int32_t)));
  };
  for (const auto& [first, last] : live) {
    if (first > at) free_words(at, first - 1);
    at = std::max(at, last + 1);
  }
  free_words(at, std::min<std::int64_t>(u.high, xmaxni));
  u.mark = u.high = xnodpt;
  return given;
}

}  // namespace nodetab

}  // namespace orbe
