// engine/lu/luorder.cpp — the pivot order as rows in slots with free slots
// between them, the slots in use counted by a bit array and a Fenwick tree
// over its words, and the spreading of a crowded window when a moved row
// finds no free slot at its new place.
#include "engine/lu/luorder.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/params.h"

namespace orbe {

namespace {

// Free slots looked at behind the new place of a moved row before the
// window around it is spread out instead.
constexpr int kScan = 16;

// Rows of a window being spread, in order (scratch of move_after).
std::vector<std::int32_t> g_window;

// Changes of the order not yet made in xorddn, in the order they were made
// (xordds of them): row r went from step p to just behind the row at step q
// (q = 0: to the front), or (r = 0) the rows at steps p and q changed
// places. The steps are those of the order before the change.
struct Change {
  int r, p, q;
};
constexpr int kChanges = 4;
Change g_changes[kChanges];

// Records a change, or gives up recording when the list is full: the
// array is then refilled from the slots at its next use.
inline bool recording() {
  if (xordds >= 0 && xordds < kChanges) return true;
  xordds = -1;
  return false;
}

inline int words() { return xordln >> 6; }

// Word w (0-based) of the bit array gains d rows.
void fen_add(int w, int d) {
  std::int32_t* const ft = xordft.data();
  const int n = words();
  for (int i = w + 1; i <= n; i += i & -i) ft[i] += d;
}

// Rows in the words 0..w-1.
int fen_prefix(int w) {
  const std::int32_t* const ft = xordft.data();
  int c = 0;
  for (int i = w; i > 0; i -= i & -i) c += ft[i];
  return c;
}

// Rows in the slots 1..s.
int rows_upto(int s) {
  if (s < 1) return 0;
  const int w = (s - 1) >> 6, b = (s - 1) & 63;
  const std::uint64_t mask = b == 63 ? ~std::uint64_t{0} : ((std::uint64_t{1} << (b + 1)) - 1);
  return fen_prefix(w) + std::popcount(xordbt[static_cast<std::size_t>(w)] & mask);
}

// The slot holding the k-th row (1 <= k <= the rows of the order).
int select_slot(int k) {
  const std::int32_t* const ft = xordft.data();
  const int n = words();
  int pos = 0;
  for (int step = n; step > 0; step >>= 1) {
    const int nx = pos + step;
    if (nx <= n && ft[nx] < k) {
      pos = nx;
      k -= ft[nx];
    }
  }
  // Word pos (0-based) holds it as its k-th bit in use.
  std::uint64_t x = xordbt[static_cast<std::size_t>(pos)];
  for (int u = 1; u < k; ++u) x &= x - 1;
  return (pos << 6) + std::countr_zero(x) + 1;
}

void take(int r, int s) {
  xordrw[static_cast<std::size_t>(s)] = r;
  xordsl[static_cast<std::size_t>(r)] = s;
  xordbt[static_cast<std::size_t>((s - 1) >> 6)] |= std::uint64_t{1} << ((s - 1) & 63);
  fen_add((s - 1) >> 6, 1);
}

void vacate(int s) {
  xordrw[static_cast<std::size_t>(s)] = 0;
  xordbt[static_cast<std::size_t>((s - 1) >> 6)] &= ~(std::uint64_t{1} << ((s - 1) & 63));
  fen_add((s - 1) >> 6, -1);
}

// Spreads the rows of the smallest aligned window around slot `base` whose
// fill with row r added stays within its threshold, r placed behind row a
// (first when a = 0). The threshold falls from 1 for a single slot to 1/2 for
// the whole slot array, which holds at most half as many rows as slots, so
// the whole array always qualifies.
void spread(int r, int a, int base) {
  int h = 0;
  while ((1 << h) < xordln) ++h;
  for (int j = 1; j <= h; ++j) {
    const int size = 1 << j;
    const int lo = (((base - 1) >> j) << j) + 1, hi = lo + size - 1;
    const int cnt = rows_upto(hi) - rows_upto(lo - 1) + 1;
    if (static_cast<std::int64_t>(cnt) * 2 * h > static_cast<std::int64_t>(size) * (2 * h - j)) continue;
    // The window's rows in order, r behind a, their slots emptied.
    g_window.clear();
    if (a == 0) g_window.push_back(r);
    for (int s = lo; s <= hi; ++s) {
      const int i = xordrw[static_cast<std::size_t>(s)];
      if (i == 0) continue;
      g_window.push_back(i);
      vacate(s);
      if (i == a) g_window.push_back(r);
    }
    // Evenly over the window, each row in the middle of its share.
    for (int u = 0; u < cnt; ++u) {
      const std::int64_t off = (2 * static_cast<std::int64_t>(u) + 1) * size / (2 * static_cast<std::int64_t>(cnt));
      take(g_window[static_cast<std::size_t>(u)], lo + static_cast<int>(off));
    }
    ++xordrb;
    return;
  }
}

}  // namespace

void lu::dense_refresh() {
  std::int32_t* const d = xorddn.data();
  if (xordds < 0) {
    int k = 0;
    walk_up(1, xordln, [&](int i) { d[++k] = i; });
    ++xordrf;
  } else {
    for (int u = 0; u < xordds; ++u) {
      const Change& c = g_changes[u];
      if (c.r == 0) {
        std::swap(d[c.p], d[c.q]);
      } else if (c.q > c.p) {
        std::memmove(d + c.p, d + c.p + 1, static_cast<std::size_t>(c.q - c.p) * sizeof *d);
        d[c.q] = c.r;
      } else {
        std::memmove(d + c.q + 2, d + c.q + 1, static_cast<std::size_t>(c.p - c.q - 1) * sizeof *d);
        d[c.q + 1] = c.r;
      }
    }
  }
  xordds = 0;
}

void lu::order_build() {
  const int m = xm > 0 ? xm : 0;
  int n = 64;
  while (n < 2 * (m + 1)) n <<= 1;
  xordln = n;
  xordrw.assign(static_cast<std::size_t>(n) + 1, 0);
  xordbt.assign(static_cast<std::size_t>(n >> 6), 0);
  xordft.assign(static_cast<std::size_t>(n >> 6) + 1, 0);
  xordsl.assign(static_cast<std::size_t>(m) + 2, 0);
  // Step k in slot k * gap: gap - 1 free slots behind every row.
  const int gap = n / (m + 1);
  std::int32_t* const ft = xordft.data();
  for (int k = 1; k <= m; ++k) {
    const int i = xpivro[k], s = k * gap;
    xordrw[static_cast<std::size_t>(s)] = i;
    xordsl[static_cast<std::size_t>(i)] = s;
    xordbt[static_cast<std::size_t>((s - 1) >> 6)] |= std::uint64_t{1} << ((s - 1) & 63);
    ++ft[((s - 1) >> 6) + 1];
  }
  xorddn.assign(static_cast<std::size_t>(m) + 1, 0);
  if (m > 0) std::memcpy(xorddn.data() + 1, xpivro + 1, static_cast<std::size_t>(m) * sizeof(std::int32_t));
  xordds = 0;
  xordrf = 0;
  // The Fenwick tree from the counts per word in one pass.
  const int w = n >> 6;
  for (int i = 1; i <= w; ++i) {
    const int p = i + (i & -i);
    if (p <= w) ft[p] += ft[i];
  }
  xordrb = 0;
}

void lu::order_free() {
  std::vector<std::int32_t>().swap(xordrw);
  std::vector<std::int32_t>().swap(xordsl);
  std::vector<std::uint64_t>().swap(xordbt);
  std::vector<std::int32_t>().swap(xordft);
  std::vector<std::int32_t>().swap(g_window);
  std::vector<std::int32_t>().swap(xorddn);
  xordln = 0;
  xordds = 0;
}

int lu::step_of(int i) { return rows_upto(slot(i)); }

int lu::row_at(int k) {
  if (k < 1 || xordln == 0 || k > fen_prefix(words())) return 0;
  return slot_row(select_slot(k));
}

void lu::move_after(int r, int a) {
  if (recording()) g_changes[xordds++] = Change{r, step_of(r), a == 0 ? 0 : step_of(a)};
  // 1. Row r leaves its slot.
  vacate(slot(r));
  // 2. A free slot behind a: the middle of the free run there (looked at up
  //    to kScan slots).
  const int sa = slot(a);
  int e = sa + 1;
  while (e <= xordln && e <= sa + kScan && xordrw[static_cast<std::size_t>(e)] == 0) ++e;
  const int free = e - sa - 1;
  if (free > 0) {
    take(r, sa + (free + 1) / 2);
    return;
  }
  // 3. None: the window around a is spread out with r behind a.
  spread(r, a, sa < 1 ? 1 : sa);
}

void lu::swap_rows(int a, int b) {
  const int sa = slot(a), sb = slot(b);
  if (recording()) g_changes[xordds++] = Change{0, rows_upto(sa), rows_upto(sb)};
  xordrw[static_cast<std::size_t>(sa)] = b;
  xordrw[static_cast<std::size_t>(sb)] = a;
  xordsl[static_cast<std::size_t>(a)] = sb;
  xordsl[static_cast<std::size_t>(b)] = sa;
}

}  // namespace orbe
