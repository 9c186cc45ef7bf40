#include "engine/core/namehash.h"

#include <algorithm>
#include <cstring>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/memview.h"
#include "platform/runtime/alloc.h"

namespace orbe {

void xhstab() {
  xrhtab = xluval ? as_ints(xluval) : nullptr;
  xchtab = xlucol ? as_ints(xlucol) : nullptr;
}

// Clears both name-hash tables.
void xclhsh() {
  // 1. Empty slots hold 0 in both words. The tables are sized by the LU
  //    file's room, far beyond the names of most models: the pages of a
  //    table that were never touched are left as they are (they read as
  //    zero), so a clear costs what earlier names and factors used of it.
  const int l = std::max(xlenlu, 0);
  xhstab();
  const std::size_t bytes = 2 * static_cast<std::size_t>(l) * sizeof(std::int32_t);
  if (xrhtab) rt::large_zero(xrhtab + 1, bytes);
  if (xchtab) rt::large_zero(xchtab + 1, bytes);
  // 2. Home slots 1..modulus; overflow slots are handed out downwards from l.
  xrhmod = 4 * (l / 4) - 1;
  xchmod = xrhmod;
  xrhnxt = l + 1;
  xchnxt = l + 1;
}

void xhscmt(int rows, int cols) {
  // A name's home slot lies anywhere in its table, so the names fall on
  // pages at random, and a page's first name costs a fault (the search
  // touches its home slot for writing first, see mpshash). Committing pages
  // in one call costs about four fifths of a fault per page: from two names
  // per page of table on, when nearly every page would be faulted in, the
  // whole table is committed in one call instead.
  const int l = std::max(xlenlu, 0);
  xhstab();
  const std::size_t bytes = 2 * static_cast<std::size_t>(l) * sizeof(std::int32_t);
  const auto dense = [bytes](int names) {
    return names > 0 && static_cast<std::size_t>(names) * 2048 >= bytes;
  };
  // The tables lie in the work block, whose allocation starts at the spare
  // element in front of element 1.
  void* const block = xmbase != nullptr ? xmbase - 1 : nullptr;
  if (xrhtab && dense(rows)) rt::large_commit(block, xrhtab + 1, bytes);
  if (xchtab && dense(cols)) rt::large_commit(block, xchtab + 1, bytes);
}

std::int32_t xhskey(const char* name, int len) {
  std::uint32_t h = 0;
  for (int p = 0; p < len; p += 4) {
    unsigned char w[4] = {' ', ' ', ' ', ' '};
    std::memcpy(w, name + p, static_cast<std::size_t>(std::min(4, len - p)));
    h ^= static_cast<std::uint32_t>(w[0]) | static_cast<std::uint32_t>(w[1]) << 8 |
         static_cast<std::uint32_t>(w[2]) << 16 | static_cast<std::uint32_t>(w[3]) << 24;
  }
  return static_cast<std::int32_t>(h);
}

int xhshom(std::int32_t key, int mod) {
  // The remainder takes the dividend's sign; its magnitude is the slot offset.
  const std::int32_t r = key % mod;
  return (r < 0 ? -r : r) + 1;
}

}  // namespace orbe
