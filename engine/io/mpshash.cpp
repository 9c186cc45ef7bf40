// The MPS reader's search and insert on the row-name and column-name tables.
#include <algorithm>
#include <cstring>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/names.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/namehash.h"
#include "engine/io/mpsrec.h"
#include "platform/runtime/alloc.h"

namespace orbe {

namespace {

constexpr int kNameField = 255;

// A name as the tables take it: with fixed fields its 8 characters as they
// stand (blanks included), with free fields its characters without trailing
// blanks.
struct NameRef {
  const char* c;
  int len;
};

NameRef ref_of(const ftext<kNameField>& name) {
  return NameRef{name.c, xnwcon == 0 ? 8 : static_cast<int>(name.len())};
}

// The name's characters equal those of entry k of the name store.
bool same_stored(int k, NameRef name) {
  if (xrclen == nullptr || xrcptr == nullptr || k < 1 || xrclen[k] != name.len) return false;
  if (name.len == 0) return true;
  const int s = xrcptr[k];
  if (s < 1 || static_cast<long long>(s) + name.len - 1 > xrcmax) return false;
  return std::memcmp(xrcnam + s, name.c, static_cast<std::size_t>(name.len)) == 0;
}

// One of the two tables with its counters.
struct Side {
  bool rows;
  std::int32_t* slots;  // slot s: slots[2s - 1] entry, slots[2s] next slot
  int mod;
  int& next_free;
  int& searches;
  int& sum;
  int& longest;
};

std::uint32_t word_le(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Element of xx that holds the fixed-field name of entry k, 0 when k names
// nothing entered.
int fixed_slot(bool rows, int k) {
  if (rows) {
    const int i = k - xrnoff;
    return i >= 1 && i <= xm ? i : 0;
  }
  return k >= 1 && k <= xn ? xm + k : 0;
}

bool matches(bool rows, int k, NameRef name) {
  if (xnwcon == 0) {
    const int e = fixed_slot(rows, k);
    return e > 0 && std::memcmp(&xx[e], name.c, 8) == 0;
  }
  return same_stored(k, name);
}

// Stores the name as entry k of the name store (room checked by the caller).
void store_name(int k, NameRef name, int len) {
  xrcptr[k] = xrcfre + 1;
  xrclen[k] = len;
  if (len > 0) std::memcpy(xrcnam + xrcfre + 1, name.c, static_cast<std::size_t>(len));
  xrcfre += len;
}

// One search, with an insert when xhsmod is 2.
void search(Side t, NameRef name) {
  // 1. Count the search; key and home slot.
  ++t.searches;
  xhsidx = 0;
  xrtcod = 0;
  const bool insert = xhsmod == 2;
  const bool fixed = xnwcon == 0;
  const int len = name.len;
  const int l = std::max(xlenlu, 0);
  if (t.slots == nullptr || t.mod < 1 || t.mod > l) {
    // No table laid out: nothing is found and nothing can be entered.
    if (insert) xrtcod = -1;
    return;
  }
  const std::int32_t key = fixed ? xhsfky(name.c) : xhskey(name.c, len);
  int s = xhshom(key, t.mod);
  std::int32_t* slot = t.slots;
  // A name to enter mostly falls on a page no name used before.
  if (insert) rt::touch_for_write(&slot[2 * s - 1]);
  // 2.-3. An empty home slot, or the walk along the chain; the walk also ends
  //       at an empty slot, which then takes the name.
  bool link = false;
  if (slot[2 * s - 1] == 0) {
    t.sum += 1;
  } else {
    int c = 0;
    for (;;) {
      ++c;
      t.longest = std::max(t.longest, c);
      const int k = slot[2 * s - 1];
      if (k == 0) break;
      if (k > 0 && matches(t.rows, k, name)) {
        t.sum += c;
        xrtcod = 1;
        xhsidx = t.rows ? k - xrnoff : k;
        return;
      }
      const int next = slot[2 * s];
      if (next < 1 || next > l) {
        link = true;
        break;
      }
      s = next;
    }
    // 4. Not found.
    t.sum += c;
  }
  if (!insert) return;
  // 5. The limits come before a slot is taken, so that a refused name leaves
  //    the table as it was.
  if (t.rows ? xm >= xmmax : xn >= xnmax) {
    xrtcod = -2;
    return;
  }
  if (!fixed && (xrcptr == nullptr || xrclen == nullptr || static_cast<long long>(xrcfre) + len > xrcmax)) {
    xrtcod = -3;
    if (!t.rows) xertyp = 143;
    return;
  }
  if (link) {
    // An overflow slot: the next empty one downwards from the pointer.
    int q = t.next_free - 1;
    while (q >= 1 && slot[2 * q - 1] != 0) --q;
    if (q < 1) {
      xrtcod = -1;
      return;
    }
    t.next_free = q;
    slot[2 * s] = q;
    slot[2 * q] = 0;
    s = q;
  }
  // 6. Enter the new row or column.
  int k = 0;
  if (t.rows) {
    xhsidx = xm + 1;
    k = xrnoff + xm + 1;
    xm = xhsidx;
    if (fixed) std::memcpy(&xx[xhsidx], name.c, 8);
  } else {
    xhsidx = k = ++xn;
    if (fixed) std::memcpy(&xx[xm + xn], name.c, 8);
  }
  if (!fixed) store_name(k, name, len);
  slot[2 * s - 1] = k;
}

}  // namespace

std::int32_t xhsfky(const char* name8) {
  const auto* p = reinterpret_cast<const unsigned char*>(name8);
  const std::uint32_t lo = word_le(p), hi = word_le(p + 4);
  return static_cast<std::int32_t>(hi * hi + lo);
}

int xcmpnm(int k, const ftext<kNameField>& name) {
  return same_stored(k, NameRef{name.c, static_cast<int>(name.len())}) ? -1 : 0;
}

namespace {
Side row_side() { return Side{true, xrhtab, xrhmod, xrhnxt, xrsnum, xrssum, xrsmax}; }
Side col_side() { return Side{false, xchtab, xchmod, xchnxt, xcsnum, xcssum, xcsmax}; }
// A field of the current record as the tables take it.
NameRef ref_of_field(std::string_view field) {
  if (xnwcon == 0) return NameRef{field.data(), 8};
  const std::string_view n = mps::name_view(field);
  return NameRef{n.data(), static_cast<int>(n.size())};
}
}  // namespace

// Searches or enters a row name.
void xhsrow(const ftext<kNameField>& name) { search(row_side(), ref_of(name)); }

// Searches or enters a column name.
void xhscol(const ftext<kNameField>& name) { search(col_side(), ref_of(name)); }

void mps::hash_row(std::string_view field) { search(row_side(), ref_of_field(field)); }
void mps::hash_col(std::string_view field) { search(col_side(), ref_of_field(field)); }

}  // namespace orbe
