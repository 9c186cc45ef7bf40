// The parts of a node record: the header words, the bound-change list, the
// fixing list and the basis bit string, written and read back.
#include "engine/mip/noderec.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/mip/branch.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodetable.h"

namespace orbe {

using noderec::Words;

namespace {

// A record names columns 1 .. xn only.
bool is_column(std::int64_t a) { return a >= 1 && a <= xn; }

// Columns of the undo list that the search pushed: above xnfix, with their
// saved status in xmarkj (a permanent fixing that the set-up listed keeps
// xmarkj 1 and is left out).
template <class F>
void for_pushed(F f) {
  for (int k = xnfix + 1; k <= xnjstk; ++k) {
    const int j = std::abs(xjstck[k]);
    if (is_column(j) && xmarkj[j] != 1) f(j);
  }
}

// The bound-change list takes the non-binary integer columns (any column
// with xsvcon 1) that the LP keeps.
bool bound_listed(int j) {
  if ((xkey[j] & kKeyBinary) || xstat[j] <= -2) return false;
  return (xkey[j] & kKeyInteger) || xsvcon == 1;
}

// The fixing list takes the fixed integer and set-member columns, +j at the
// upper side.
bool fixing_listed(int j) { return (xkey[j] & kKeyFixed) && (xkey[j] & (kKeyInteger | kKeySos)); }
int fixing_entry(int j) { return xjstat[j] == 2 || xjstat[j] == 3 ? j : -j; }

// Bits from the least significant one of each word on.
struct BitsOut {
  Words& w;
  std::uint32_t word = 0;
  int used = 0;
  bool put(bool bit) {
    if (bit) word |= 1u << used;
    if (++used < 32) return true;
    return flush();
  }
  bool flush() {
    if (used == 0) return true;
    const bool ok = w.put(static_cast<std::int32_t>(word));
    word = 0;
    used = 0;
    return ok;
  }
};

struct BitsIn {
  Words& w;
  std::uint32_t word = 0;
  int left = 0;
  bool get(bool& bit) {
    if (left == 0) {
      std::int32_t x;
      if (!w.get(x)) return false;
      word = static_cast<std::uint32_t>(x);
      left = 32;
    }
    bit = (word & 1u) != 0;
    word >>= 1;
    --left;
    return true;
  }
};

}  // namespace

// The fraction word and the branching value.
void xpthdr(int& pos) {
  Words w{pos, xmaxni, 2018};
  if (xpcfrw == 1 && !w.put(noderec::float_word(xerre1))) return;
  if (noderec::value_word(xjbrvar) && !w.put(xbrval)) return;
  pos = w.at;
}

// The bound-change list: a count, then per column one triple for a new upper
// and one for a new lower bound, each bound unscaled.
void xptbdc(int& pos) {
  Words w{pos, xmaxni, 2018};
  // A count word in the reserve keeps the list empty.
  if (static_cast<std::int64_t>(pos) + 1 > static_cast<std::int64_t>(xmaxni) - xrecmx) {
    if (w.put(0)) pos = w.at;
    return;
  }
  if (!w.put(0)) return;
  const int at_count = w.at;
  int count = 0;
  bool ok = true;
  const auto triple = [&](int col, double bound) {
    std::int32_t low, high;
    noderec::double_words(bound / noderec::unit(std::abs(col)), low, high);
    ok = ok && w.put(col) && w.put(low) && w.put(high);
    ++count;
  };
  for_pushed([&](int j) {
    if (!ok || !bound_listed(j)) return;
    if (std::fabs(xub[j] - xubsav[j]) > xtolin) triple(j, xub[j]);
    if (std::fabs(xlb[j] - xlbsav[j]) > xtolin) triple(-j, xlb[j]);
  });
  if (!ok) return;
  xnodei[at_count] = count;
  pos = w.at;
}

// The fixing list, in 16-bit halves while xn <= 32767: the count in the low
// half of the first word, each entry in the next half.
void xptfix(int& pos) {
  Words w{pos, xmaxni, 2018};
  int count = 0;
  for_pushed([&](int j) { count += fixing_listed(j) ? 1 : 0; });
  bool ok = true;
  if (!noderec::short_fixings()) {
    ok = w.put(count);
    for_pushed([&](int j) {
      if (ok && fixing_listed(j)) ok = w.put(fixing_entry(j));
    });
  } else {
    std::uint32_t word = static_cast<std::uint16_t>(count);
    bool high = true;  // the next entry goes to the high half of `word`
    for_pushed([&](int j) {
      if (!ok || !fixing_listed(j)) return;
      const std::uint32_t half = static_cast<std::uint16_t>(fixing_entry(j));
      if (high) {
        ok = w.put(static_cast<std::int32_t>(word | half << 16));
      } else {
        word = half;
      }
      high = !high;
    });
    if (ok && high) ok = w.put(static_cast<std::int32_t>(word));
  }
  if (ok) pos = w.at;
}

// The row count at word pos, then one bit for a basic variable and two for a
// nonbasic one (0, then 1 at its upper bound).
void xstolp(int& pos) {
  Words w{pos - 1, xmaxni, 2012};
  if (!w.put(xm)) return;
  BitsOut bits{w};
  int basic = 0;
  for (int v = 1; v <= xj; ++v) {
    const std::int32_t key = xkey[v];
    bool ok;
    if (key & kKeyBasic) {
      ++basic;
      ok = bits.put(true);
    } else {
      ok = bits.put(false) && bits.put((key & kKeyAtUpper) != 0);
    }
    if (!ok) return;
  }
  if (!bits.flush()) return;
  if (basic != xm) {
    xrtcod = 6;
    xertyp = 2010;
    return;
  }
  pos = w.at;
}

void xrenod(int& pos) {
  Words r{pos - 1, xmaxni, 2018};
  std::int32_t rows;
  if (!r.get(rows) || !noderec::read_basis(rows, r)) return;
  pos = r.at;
}

void xrenob(int& rows, int& pos) {
  Words r{pos - 1, xmaxni, 2018};
  if (!noderec::read_basis(rows, r)) return;
  pos = r.at + 1;
}

namespace noderec {

bool read_basis(int rows, Words& r) {
  if (rows < 0) return r.refuse();
  const std::int64_t entries = static_cast<std::int64_t>(rows) + xn;
  BitsIn bits{r};
  int basic = 0;
  for (std::int64_t v = 1; v <= entries; ++v) {
    bool bit, upper = false;
    if (!bits.get(bit) || (!bit && !bits.get(upper))) return false;
    // Rows the LP no longer has are read and passed over.
    if (v > xj) continue;
    std::int32_t key = xkey[v];
    if (!bit) {
      key = upper ? (key & ~kKeyBasic) | kKeyAtUpper : key & ~(kKeyBasic | kKeyAtUpper);
    } else if (basic < xm) {
      key = (key | kKeyBasic) & ~kKeyAtUpper;
      xh[++basic] = static_cast<std::int32_t>(v);
    } else {
      // One basic variable too many: nonbasic, at its upper bound when only
      // that bound is finite or its cost pulls it up.
      key &= ~(kKeyBasic | kKeyAtUpper);
      if (xub[v] < xinf && (xlb[v] <= -xinf || xcost[v] < 0.0)) key |= kKeyAtUpper;
    }
    xkey[v] = key;
  }
  // Rows added since the record was written: their logicals are basic.
  for (int k = basic + 1; k <= xm; ++k) {
    xh[k] = xn + k;
    xkey[xn + k] = (xkey[xn + k] | kKeyBasic) & ~kKeyAtUpper;
  }
  return true;
}

bool read_bound_changes(Words& r) {
  std::int32_t count;
  if (!r.get(count)) return false;
  if (count < 0) return r.refuse();
  for (std::int32_t k = 0; k < count; ++k) {
    std::int32_t col, low, high;
    if (!r.get(col) || !r.get(low) || !r.get(high)) return false;
    const std::int64_t a = code_size(col);
    if (!is_column(a)) return r.refuse();
    const int j = static_cast<int>(a);
    const double bound = words_double(low, high) * unit(j);
    if (col > 0) {
      xub[j] = bound;
    } else {
      xlb[j] = bound;
    }
    undo_push(j);
    if (xlb[j] > -xinf || xub[j] < xinf) xkey[j] &= ~kKeyFree;
  }
  return true;
}

bool read_fixings(Words& r) {
  const auto fix = [&r](std::int32_t e) {
    const std::int64_t a = code_size(e);
    if (!is_column(a)) return r.refuse();
    const int j = static_cast<int>(a);
    if (xjstat[j] <= 0) fix_branch(j, e > 0);
    return true;
  };
  std::int32_t word;
  if (!r.get(word)) return false;
  if (!short_fixings()) {
    if (word < 0) return r.refuse();
    for (std::int32_t k = 0; k < word; ++k) {
      std::int32_t e;
      if (!r.get(e) || !fix(e)) return false;
    }
    return true;
  }
  const int count = static_cast<std::int16_t>(word & 0xffff);
  if (count < 0) return r.refuse();
  // Entry k sits in half k: the high half of a word for odd k, the low half
  // of the next word for even k.
  for (int k = 1; k <= count; ++k) {
    if (k % 2 == 0 && !r.get(word)) return false;
    const auto half = static_cast<std::uint32_t>(word) >> (k % 2 == 1 ? 16 : 0);
    if (!fix(static_cast<std::int16_t>(half & 0xffffu))) return false;
  }
  return true;
}

}  // namespace noderec

}  // namespace orbe
