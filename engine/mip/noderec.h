// engine/mip/noderec.h — the words of node records for the routines that
// write and read them (engine/mip/nodes.h): a cursor over the node save area
// that refuses every word past its last allowed word, the float and double
// words, the record parts' readers, and the changes branching makes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/io/triplet.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/strategy.h"

namespace orbe::noderec {

// Words of the save area after word `at`, up to word `limit`: a word beyond
// it (or before word 1, or without a node table area) is neither written nor
// read, and fails with xrtcod 6 and message `msg`. `at` is the last word
// written or read.
struct Words {
  int at;
  int limit;
  int msg;
  bool open() const { return xnodei != nullptr && at >= 0 && at < limit; }
  bool put(std::int32_t w) {
    if (!open()) return refuse();
    xnodei[++at] = w;
    return true;
  }
  bool get(std::int32_t& w) {
    if (!open()) return refuse();
    w = xnodei[++at];
    return true;
  }
  bool refuse() {
    xrtcod = 6;
    xertyp = msg;
    return false;
  }
};

// A single-precision value as its 32 bits, and back.
inline std::int32_t float_word(double v) {
  const float f = static_cast<float>(v);
  std::int32_t w;
  std::memcpy(&w, &f, sizeof w);
  return w;
}
inline float word_float(std::int32_t w) {
  float f;
  std::memcpy(&f, &w, sizeof f);
  return f;
}
// A double as two words, the low-order 4 bytes first, and back.
inline void double_words(double v, std::int32_t& low, std::int32_t& high) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  low = static_cast<std::int32_t>(static_cast<std::uint32_t>(b & 0xffffffffu));
  high = static_cast<std::int32_t>(static_cast<std::uint32_t>(b >> 32));
}
inline double words_double(std::int32_t low, std::int32_t high) {
  const std::uint64_t b = static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32 |
                          static_cast<std::uint32_t>(low);
  double v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

// Magnitude of a branching code in 64 bits (a code read back may be any word).
inline std::int64_t code_size(int j) { return std::llabs(static_cast<long long>(j)); }
// A record carries a value word unless its branching column is a binary
// structural column; the writer and the node pick decide it alike.
inline bool value_word(int j) {
  const std::int64_t a = code_size(j);
  return !(a >= 1 && a <= static_cast<std::int64_t>(xm) + xn && (xkey[a] & kKeyBinary) != 0);
}
// Records carry the bound-change list (model classes 3 and 4, or xgistr 1).
inline bool bound_changes() { return xmodcl == 3 || xmodcl == 4 || xgistr == 1; }
// Fixing lists in 16-bit halves.
inline bool short_fixings() { return xn <= 32767; }
// Factor between column j's stored values and its own units.
inline double unit(int j) { return xscflg > 1 ? xdscal[j] : 1.0; }
// The last word of slot s's record that a reader may take.
inline int record_end(int s) {
  const std::int64_t end = std::llabs(static_cast<long long>(xnodrc[s])) + static_cast<std::int64_t>(xnodle[s]) - 1;
  return static_cast<int>(end < xmaxni ? end : xmaxni);
}

// Fixes column j by branching: at its upper bound (xjstat 3) or its lower
// bound (4), pushed on the undo list, fixed bit set, free bit cleared.
inline void fix_branch(int j, bool upper) {
  undo_push(j);
  if (upper) {
    xlb[j] = xub[j];
    xjstat[j] = 3;
  } else {
    xub[j] = xlb[j];
    xjstat[j] = 4;
  }
  xkey[j] = (xkey[j] | kKeyFixed) & ~kKeyFree;
}

// Drops the change list with the marks of its columns.
inline void drop_change_list() {
  for (int k = 1; k <= xbdinc; ++k) {
    const int j = xmipwo[k];
    if (j >= 1 && j <= xn) xmipmk[j] = 0;
  }
  xbdinc = 0;
}

// Readers of the record parts, from word r.at + 1 on; false (xrtcod 6, the
// message of r) for a word past the record or a column out of range.
// The bound-change list: each bound set (scaled), the column pushed, its
// free bit cleared once a bound is finite.
bool read_bound_changes(Words& r);
// The fixing list: every listed column with xjstat at most 0 fixed by
// branching (fix_branch).
bool read_fixings(Words& r);
// A basis bit string of `rows` rows plus xn variables (xrenod's rules).
bool read_basis(int rows, Words& r);

}  // namespace orbe::noderec
