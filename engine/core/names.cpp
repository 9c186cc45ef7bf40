#include "engine/core/names.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/namehash.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "platform/runtime/alloc.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

constexpr int kNameMax = 64;

// One of the two tables with what its operations need.
struct Table {
  std::int32_t* slots;  // slot s: slots[2s - 1] number, slots[2s] next
  int mod;
  int& next_free;
  int& searches;
  int& sum;
  int& longest;
  std::int32_t* starts;  // start of the name of each number
  std::int32_t* lens;    // length of the name of each number
  int count;             // numbers in use (xm or xn)
  int cap;               // largest number the start and length arrays hold
};

Table row_table() {
  return Table{xrhtab, xrhmod, xrhnxt, xrsnum, xrssum, xrsmax, xrnptr, xrnlen, xm, xmmax};
}
Table col_table() {
  return Table{xchtab, xchmod, xchnxt, xcsnum, xcssum, xcsmax, xrcptr, xrclen, xn, xjmax};
}

// Stored name of number k equals name[0..n).
bool same_name(const Table& t, int k, const char* name, int n) {
  if (t.lens[k] != n) return false;
  if (n <= 0) return true;
  const int s = t.starts[k];
  if (s < 1 || static_cast<long long>(s) + n - 1 > xrcmax) return false;
  return std::memcmp(xrcnam + s, name, static_cast<std::size_t>(n)) == 0;
}

// Deletes number k (found in slot s): the slot keeps the chain going, and the
// numbers behind k move down by one.
void delete_entry(Table& t, int s, int k) {
  std::int32_t* slot = t.slots;
  slot[2 * s - 1] = slot[2 * s] != 0 ? -k : 0;
  const int l = std::max(xlenlu, 0);
  if (k < t.count) {
    for (int q = 1; q <= l; ++q) {
      if (slot[2 * q - 1] > k) --slot[2 * q - 1];
    }
    for (int i = k; i < t.count; ++i) {
      t.starts[i] = t.starts[i + 1];
      t.lens[i] = t.lens[i + 1];
    }
  }
  // The last place no longer names anything.
  if (t.count >= 1) t.lens[t.count] = 0;
}

// Writes number r into slot s; operation 2 also stores the name's characters.
void insert_into(Table& t, int s, int r, const char* name, int n, bool store) {
  t.slots[2 * s - 1] = r;
  if (!store) return;
  t.starts[r] = xrcfre + 1;
  t.lens[r] = n;
  if (n > 0) std::memcpy(xrcnam + xrcfre + 1, name, static_cast<std::size_t>(n));
  xrcfre += n;
}

// One operation xhsmod on table t.
void operate(Table t, const char* name_in, int length, int number) {
  // 1. Count the search; the name is read as at most 64 characters.
  ++t.searches;
  xhsidx = 0;
  xrtcod = 0;
  const int op = xhsmod;
  const int n = std::clamp(length, 0, kNameMax);
  char name[kNameMax];
  std::memset(name, ' ', sizeof name);
  if (n > 0) std::memcpy(name, name_in, static_cast<std::size_t>(n));
  const bool insert = op == kNameInsert || op == kNameRebuild;
  if (insert && (number < 1 || number > t.cap)) {
    // A number the start and length arrays cannot hold.
    xrtcod = 2;
    xertyp = &t.searches == &xrsnum ? 400 : 401;
    xerin1 = number;
    return;
  }
  if (t.slots == nullptr || t.mod < 1) {
    // No table laid out: nothing can be found and nothing entered.
    if (insert) {
      xrtcod = -1;
      xertyp = 129;
    }
    return;
  }
  // An insertion that copies the name needs room in the store first.
  const auto store_full = [&]() {
    if (op != kNameInsert) return false;
    if (static_cast<long long>(xrcfre) + n > xrcmax) xcompn();
    if (static_cast<long long>(xrcfre) + n > xrcmax) {
      xrtcod = -3;
      xertyp = 131;
      return true;
    }
    return false;
  };
  const int home = xhshom(xhskey(name, n), t.mod);
  std::int32_t* slot = t.slots;
  // 2. Empty home slot.
  if (slot[2 * home - 1] == 0) {
    t.sum += 1;
    if (!insert) return;
    if (store_full()) return;
    insert_into(t, home, number, name, n, op == kNameInsert);
    return;
  }
  // 3. Walk the chain.
  int s = home, c = 0;
  for (;;) {
    ++c;
    t.longest = std::max(t.longest, c);
    const int k = slot[2 * s - 1];
    if (k > 0 && k <= t.cap && same_name(t, k, name, n)) {
      // 4. Match.
      t.sum += c;
      if (op == kNameDelete) {
        delete_entry(t, s, k);
        xrtcod = 0;
      } else {
        xhsidx = k;
        xrtcod = 1;
      }
      return;
    }
    if (slot[2 * s] == 0) break;
    s = slot[2 * s];
  }
  t.sum += c;
  if (!insert) return;
  if (store_full()) return;
  // A chain that ends in a freed slot takes the name there.
  if (slot[2 * s - 1] == 0) {
    insert_into(t, s, number, name, n, op == kNameInsert);
    return;
  }
  // Overflow slot: the next empty one downwards from the pointer.
  int q = t.next_free - 1;
  while (q >= 1 && slot[2 * q - 1] != 0) --q;
  if (q < 1) {
    t.next_free = 0;
    xrtcod = -1;
    xertyp = 129;
    return;
  }
  t.next_free = q;
  slot[2 * s] = q;
  // 5. Insert.
  insert_into(t, q, number, name, n, op == kNameInsert);
}

}  // namespace

void xinsrn(const char* name, int length, int number) { operate(row_table(), name, length, number); }

void xinscn(const char* name, int length, int number) { operate(col_table(), name, length, number); }

// Compresses the name store: names move down over the gaps left by deleted or
// replaced names, in the order of their starts.
void xcompn() {
  // 1. Debug lines.
  if (xoutlv >= 4 && xstorn > 0) {
    rt::write_list(xdebun, {"beg xcompn xm xn xrcfre xrcmax", xm, xn, xrcfre, xrcmax});
    rt::write_list(xdebun, {"in xcompn xrcptr xrclen"});
    for (int j = 1; j <= xn; ++j) rt::write_list(xdebun, {j, xrcptr[j], xrclen[j]});
    for (int i = 1; i <= xm; ++i) rt::write_list(xdebun, {i, xrnptr[i], xrnlen[i]});
  }
  // 2. Rows are entered behind the columns.
  const int count = xm + xn;
  xrchct = count;
  for (int i = 1; i <= xm; ++i) {
    xrcptr[xn + i] = xrnptr[i];
    xrclen[xn + i] = xrnlen[i];
  }
  // 3. Permutation by ascending start: Shell sort, increments 1, 4, 13, ...
  std::vector<std::int32_t> p(static_cast<std::size_t>(count) + 1);
  for (int k = 1; k <= count; ++k) p[k] = k;
  int h = 1;
  while (3 * h + 1 < count) h = 3 * h + 1;
  for (; h >= 1; h /= 3) {
    for (int i = h + 1; i <= count; ++i) {
      const std::int32_t t = p[i];
      const std::int32_t key = xrcptr[t];
      int j = i;
      while (j > h && key < xrcptr[p[j - h]]) {
        p[j] = p[j - h];
        j -= h;
      }
      p[j] = t;
    }
  }
  // 4. Verification at debug level.
  if (xdebug > 0) {
    for (int k = 2; k <= count; ++k) {
      if (xrcptr[p[k]] < xrcptr[p[k - 1]]) {
        xrtcod = 6;
        xertyp = 431;
        break;
      }
    }
    if (xoutlv >= 3) rt::write_list(xdebun, {"end xcompn rc ert", xrtcod, xertyp});
    if (xrtcod == 6) return;
  }
  // 5. Compaction: each name moves down to the next free position.
  long long q = 1;
  for (int k = 1; k <= count; ++k) {
    const int e = p[k];
    const int s = xrcptr[e];
    const int n = std::max(xrclen[e], 0);
    if (s < 1 || static_cast<long long>(s) + n - 1 > xrcmax) continue;  // not a name of the store
    if (s > q) {
      if (n > 0) std::memmove(xrcnam + q, xrcnam + s, static_cast<std::size_t>(n));
      xrcptr[e] = static_cast<std::int32_t>(q);
      q += n;
    } else {
      q = std::max<long long>(q, static_cast<long long>(s) + n);
    }
  }
  // 6. Rows recorded in both places.
  xrcfre = static_cast<int>(q - 1);
  for (int i = 1; i <= xm; ++i) xrnptr[i] = xrcptr[xn + i];
  xrtcod = 0;
}

// Copies the name of entry j into the buffer.
void xgtnam(int j, ftext<64>& buffer, int& status, const std::int32_t* starts, const std::int32_t* lengths,
            const char* store) {
  buffer.blank();
  if (j < 1 || j > xj) {
    status = 1;
    return;
  }
  status = 0;
  const int s = starts[j];
  const int n = std::min(lengths[j], kNameMax);
  if (n < 1 || s < 1 || static_cast<long long>(s) + n - 1 > xrcmax) return;
  std::memcpy(buffer.c, store + s, static_cast<std::size_t>(n));
}

// Clears both hash tables and all name counters.
void xrsnam() {
  xclhsh();
  // A fresh block holds whatever the allocator left: no variable has a name yet.
  auto clear = [](std::int32_t* a, int block) {
    const WorkBlock& b = xblktb[block];
    if (a != nullptr && b.len > 0) rt::large_zero(a + 1, static_cast<std::size_t>(b.len) * sizeof(double));
  };
  clear(xrcptr, 8);
  clear(xrclen, 9);
  clear(xrnptr, 30);
  clear(xrnlen, 31);
  xrssum = xcssum = 0;
  xrsnum = xcsnum = 0;
  xrchct = 0;
  xrcfre = 0;
  xrsmax = xcsmax = 1;
}

// Writes the name-search statistics to the debug unit.
void xnstat() {
  const double ravg = xrsnum > 0 ? static_cast<double>(xrssum) / xrsnum : 0.0;
  const double cavg = xcsnum > 0 ? static_cast<double>(xcssum) / xcsnum : 0.0;
  const char* ints = "(1X,A,T24,I10,T42,A,T65,I10)";
  int rc = rt::write_formatted(xdebun, ints, {"row names searched", xrssum, "col names searched", xcssum});
  if (rc == rt::kOk) {
    rc = rt::write_formatted(xdebun, "(1X,A,T24,F10.2,T42,A,T65,F10.2)",
                             {"avr. row search length", ravg, "avr. col search length", cavg});
  }
  if (rc == rt::kOk) {
    rc = rt::write_formatted(xdebun, ints, {"max. row search length", xrsmax, "max. col search length", xcsmax});
  }
  if (rc != rt::kOk) {
    xrtcod = 3;
    xertyp = 32;
    xerunt = xdebun;
    xerfil = xfndeb;
  }
}

}  // namespace orbe
