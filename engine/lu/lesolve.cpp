// engine/lu/lesolve.cpp — the lgs memory and the matrix input of the
// linear-equation-system solver, with its duplicate check.
#include "engine/lu/lesolve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/imr.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/memview.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/lesolvew.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lumem.h"
#include "platform/runtime/alloc.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

using i64 = std::int64_t;

double* g_block = nullptr;  // the lgs memory as allocated (element e at g_block[e], g_block[0] spare)
bool g_lgsmode = false;     // xlpmip holds the lgs mark set by xptmtx
int g_lpmip = 0;            // the value of xlpmip that xptmtx found

constexpr int kArrays = 30;

// One array of the lgs memory: its address variable (real or integer) and name.
struct LgsArray {
  const char* name;
  double** real;
  std::int32_t** integer;
};

// The arrays in layout order (block-table entries 1..30).
const LgsArray kLayout[kArrays] = {
    {"xjcp", nullptr, &xjcp},     {"xnenta", nullptr, &xnenta}, {"xx", &xx, nullptr},
    {"xkey", nullptr, &xkey},     {"xdscal", &xdscal, nullptr}, {"xinact", nullptr, &xinact},
    {"xbxx", &xbxx, nullptr},     {"xa", &xa, nullptr},         {"xia", nullptr, &xia},
    {"xy1", &xy1, nullptr},       {"xy2", &xy2, nullptr},       {"xh", nullptr, &xh},
    {"xchgst", nullptr, &xchgst}, {"xlink", nullptr, &xlink},   {"xwork", nullptr, &xwork},
    {"xluval", &xluval, nullptr}, {"xlucol", &xlucol, nullptr}, {"xcoli", nullptr, &xcoli},
    {"xrowi", nullptr, &xrowi},   {"xcstrt", nullptr, &xcstrt}, {"xrstrt", nullptr, &xrstrt},
    {"xnentc", nullptr, &xnentc}, {"xnentr", nullptr, &xnentr}, {"xpivro", nullptr, &xpivro},
    {"xpivco", nullptr, &xpivco}, {"xpvrow", nullptr, &xpvrow}, {"xetptr", nullptr, &xetptr},
    {"xoffro", nullptr, &xoffro}, {"xoffco", nullptr, &xoffco}, {"xblb", &xblb, nullptr},
};

// Lengths in 8-byte elements of the 30 arrays for the current dimensions;
// integer arrays take half an element per entry.
void array_lengths(i64 len[kArrays]) {
  const i64 m = xm, n = xn, j = xj, nz = xnzero, ne = xnenmx;
  const i64 t[kArrays] = {n / 2 + 2,  n / 2 + 1,  j,          j / 2 + 1,  j,          m / 2 + 1,  m,
                          nz + 1,     nz / 2 + 1, m,          m,          m / 2 + 1,  m / 2 + 1,  m / 2 + 1,
                          m / 2 + 1,  ne,         ne,         ne / 2 + 1, ne / 2 + 1, m / 2 + 2,  m / 2 + 2,
                          m / 2 + 2,  m / 2 + 2,  m / 2 + 1,  m / 2 + 1,  m / 2 + 1,  m / 2 + 500,
                          ne / 2 + 1, ne / 2 + 1, m};
  std::copy(t, t + kArrays, len);
}

// Size of the lgs memory in elements.
i64 block_size() {
  const i64 s = 100 * static_cast<i64>(xm) + 8 * static_cast<i64>(xn) + 12 * static_cast<i64>(xnzero) +
                4 * static_cast<i64>(xnenmx) + 2000;
  return std::max<i64>(s, 0);
}

// Megabytes of s elements, truncated.
i64 megabytes(i64 s) { return s / 131072; }

// Points the 30 address variables into the block (or clears them).
void point_arrays(double* block) {
  for (int k = 0; k < kArrays; ++k) {
    const LgsArray& a = kLayout[k];
    double* first = block == nullptr ? nullptr : block + xblktb[k + 1].start;
    if (a.real != nullptr) *a.real = first == nullptr ? nullptr : base1<double>(first);
    if (a.integer != nullptr) *a.integer = first == nullptr ? nullptr : base1<std::int32_t>(first);
  }
}

// Frees the held block and the separate LU allocation that may have served
// its factorization; every address into them is cleared.
void free_block() {
  if (g_block == nullptr) return;
  rt::large_free(g_block);
  g_block = nullptr;
  xlufre();
  point_arrays(nullptr);
}

// Clears the block table, and with it every address variable of the work
// memory's blocks (the lgs memory holds none of them).
void clear_block_table() {
  for (int k = 1; k <= kBlockEntries; ++k) xblktb[k] = WorkBlock{};
  xsetpt(xmbase);
}

// Sets an input error of the matrix input.
void input_error(int number, int value) {
  xrtcod = 2;
  xertyp = number;
  xerin1 = value;
}

// Collects the entries of the input into xia (row), xcoli (column) and xa
// (value), dropping those of magnitude at most xdropm. Returns false after an
// input error.
bool collect(int form, int n, int nz, std::int32_t* irow, std::int32_t* jcol, const double* val) {
  int kept = 0;
  const auto put = [&](int pos, int row, int col) {
    const double v = val[pos];
    if (!std::isfinite(v)) {
      input_error(410, pos);
      return false;
    }
    if (std::fabs(v) <= xdropm) {
      if (xoutlv >= 3 && xlogop == 1) xlogln(rt::list_directed({"  xptmod: dropped pos", pos, row, col, v}));
      return true;
    }
    ++kept;
    xia[kept] = row;
    xcoli[kept] = col;
    xa[kept] = v;
    return true;
  };
  if (form == 0) {
    // Coordinate entries.
    for (int k = 1; k <= nz; ++k) {
      if (irow[k] < 1 || irow[k] > n) {
        input_error(400, irow[k]);
        return false;
      }
      if (jcol[k] < 1 || jcol[k] > n) {
        input_error(401, jcol[k]);
        return false;
      }
      if (!put(k, irow[k], jcol[k])) return false;
    }
  } else {
    // Row-wise (starts in irow, columns in jcol) or column-wise (starts in
    // jcol, rows in irow). A start beyond nz + 1 is out of order with the
    // last one, so no range is read before its end is known to be in place.
    const bool rows = form == 1;
    std::int32_t* ptr = rows ? irow : jcol;
    const std::int32_t* idx = rows ? jcol : irow;
    ptr[n + 1] = nz + 1;
    if (ptr[1] < 1) {
      input_error(rows ? 400 : 405, ptr[1]);
      xnzero = 0;
      return false;
    }
    for (int i = 1; i <= n; ++i) {
      if (ptr[i + 1] < ptr[i] || ptr[i + 1] > nz + 1) {
        input_error(400, ptr[i + 1]);
        return false;
      }
      for (int k = ptr[i]; k < ptr[i + 1]; ++k) {
        if (idx[k] < 1 || idx[k] > n) {
          input_error(rows ? 401 : 400, idx[k]);
          return false;
        }
        if (!(rows ? put(k, i, idx[k]) : put(k, idx[k], i))) return false;
      }
    }
  }
  xnzero = kept;
  return true;
}

// First two positions of entry (i, j) in the caller's input (0: not there).
void input_positions(int form, int n, int nz, std::int32_t* irow, std::int32_t* jcol, int i, int j, int& p1,
                     int& p2) {
  p1 = p2 = 0;
  int lo = 1, hi = nz;
  const std::int32_t* key = nullptr;  // index compared at each position of the range
  int want = 0;
  if (form == 0) {
    key = irow;
    want = i;
  } else if (form == 1) {
    irow[n + 1] = nz + 1;
    lo = irow[i];
    hi = irow[i + 1] - 1;
    key = jcol;
    want = j;
  } else {
    jcol[n + 1] = nz + 1;
    lo = jcol[j];
    hi = jcol[j + 1] - 1;
    key = irow;
    want = i;
  }
  for (int k = std::max(lo, 1); k <= std::min(hi, nz); ++k) {
    if (key[k] != want || (form == 0 && jcol[k] != j)) continue;
    if (p1 == 0) {
      p1 = k;
    } else {
      p2 = k;
      return;
    }
  }
}

// An integer or a real edited into its field, without the blanks around it.
std::string plain(const std::string& field) {
  const std::size_t a = field.find_first_not_of(' ');
  if (a == std::string::npos) return std::string();
  return field.substr(a, field.find_last_not_of(' ') - a + 1);
}
std::string plain_int(int v) { return plain(rt::edit_i(v, 12)); }

}  // namespace

// Releases a held lgs memory; then sizes, allocates and lays out a new one.
void xlgmem() {
  // 1. Release: the held block (and the slot's words when only a release is asked).
  if (g_block != nullptr || xntcnt > 0 || xntsiz == -1) {
    free_block();
    if (xoutlv >= 2 && xlogop == 1) xlogln(rt::list_directed({"- deallocate lgs memory rc", 0}));
    xaldsc = nullptr;
    if (xntsiz == -1) {
      xntcnt = 0;
      xntsiz = 0;
      if (g_lgsmode) xlpmip = g_lpmip;
      g_lgsmode = false;
      xrtcod = 0;
      xertyp = 0;
      return;
    }
  }
  // 2. Size and allocation; the layout's starts are 32-bit element numbers.
  const i64 s = block_size();
  double* blk = nullptr;
  if (s <= INT32_MAX) blk = static_cast<double*>(rt::large_alloc(static_cast<std::size_t>(s + 1) * 8));
  if (blk == nullptr) {
    rt::write_list(rt::kStdoutUnit, {"not enough mem"});
    xmemmb = static_cast<int>(std::min<i64>(megabytes(s) + 1, INT32_MAX));
    xrtcod = 1;
    xertyp = 19;
    return;
  }
  // 3. Layout: the block table holds the 30 arrays alone, from element 1.
  clear_block_table();
  i64 len[kArrays];
  array_lengths(len);
  i64 next = 1;
  for (int k = 0; k < kArrays; ++k) {
    WorkBlock& b = xblktb[k + 1];
    b.len = static_cast<std::int32_t>(std::min<i64>(len[k], INT32_MAX));
    b.start = static_cast<std::int32_t>(std::min<i64>(next, INT32_MAX));
    b.name = kLayout[k].name;
    next += len[k];
  }
  // 4. The arrays must lie inside the block.
  if (next > s) {
    rt::write_list(rt::kStdoutUnit, {"sum nlgs", next, s});
    rt::large_free(blk);
    xrtcod = 6;
    xertyp = 19;
    return;
  }
  g_block = blk;
  xaldsc = blk;
  point_arrays(blk);
  xrtcod = 0;
  xertyp = 0;
  xntsiz = static_cast<int>(megabytes(s) + 2);
  ++xntcnt;
  // A new model and an empty LU file: unscaled, nothing pivoted.
  xscflg = 0;
  xpivsq = 0;
}

// Matrix input.
void xptmtx(int& form, int& n, int& nz, std::int32_t* irow, std::int32_t* jcol, const double* val) {
  // 1. Trace.
  if (xoutlv >= 2 && xlogop == 1) xlogfm("(A,3I12)", {" - xptmtx mmax nmax nzmax", xmmax, xnmax, xnzmax});
  // 2. Lgs mode for the factorization; the value found comes back at the
  //    release (a value in range is the caller's, even after an earlier input).
  if (xlpmip >= 0 || !g_lgsmode) g_lpmip = xlpmip;
  g_lgsmode = true;
  xlpmip = -1;
  bool ok = true;
  if (n < 1) {
    input_error(400, n);
    ok = false;
  }
  if (ok) {
    // 3. Dimensions and memory; a count of entries below 0 is an empty matrix.
    //    Counts that do not fit 32 bits saturate, so the sizing refuses them.
    const i64 entries = std::max(nz, 0);
    xm = xn = n;
    xj = static_cast<int>(std::min<i64>(2 * static_cast<i64>(n), INT32_MAX));
    xnzero = static_cast<int>(entries);
    // The LU file gets room for two entries at least: an empty one could
    // never be enlarged by the factorization's retries.
    xnenmx = static_cast<int>(std::min<i64>(std::max<i64>(2 * entries, 2), INT32_MAX));
    // A release request left in the size word is no request of this input.
    if (xntsiz == -1) xntsiz = 0;
    xlgmem();
    if (xrtcod != 0) return;
    for (int i = 1; i <= n; ++i) xkey[i] = 0;
    // 4. Entries.
    ok = collect(form, n, static_cast<int>(entries), irow, jcol, val);
  }
  if (ok) {
    // 5. Column form.
    xlenlu = xnenmx;
    xmxeta = n;
    xnzmax = xnzero;
    xtrsrt(xjcp, xia, xcoli, xa, xnenta);
    for (int j = 1; j <= n; ++j) xnenta[j] = xjcp[j + 1] - xjcp[j];
    ximrst = 3;
    xrtcod = 0;
    // 6. Duplicates.
    if (xchksw > 0) {
      xchmtx(form, n, nz, irow, jcol, val);
      if (xrtcod != 0) return;
    }
    // 7. Basis head: column i at basis position i.
    for (int i = 1; i <= n; ++i) {
      xh[i] = i;
      xinact[i] = 0;
    }
    // 8. Scaling.
    xlgscs();
  }
  // 9. The model input unit is closed; trace.
  rt::close(xmpsun);
  if (xoutlv >= 2 && xlogop == 1) xlogfm("(A,2I12,2I3)", {"   xptmtx m nz rc ert", xm, xnzero, xrtcod, xertyp});
}

// Duplicate check of the stored column form.
void xchmtx(int& form, int& n, int& nz, std::int32_t* irow, std::int32_t* jcol, const double* val) {
  // 1. Trace.
  if (xoutlv >= 2) xlogln(" - xchmtx: check matrix");
  // 2. A row met twice in one column.
  int i = 0, j = 0;
  xrtcod = 0;
  if (lgs::first_duplicate(xjcp, xia, as_ints(xx), xm, xm, i, j) != lgs::Scan::kDuplicate) return;
  // 3. Where the caller gave the entry.
  xerin1 = i;
  xerin2 = j;
  int p1 = 0, p2 = 0;
  input_positions(form, n, std::max(nz, 0), irow, jcol, i, j, p1, p2);
  // 4. The message lines, each value cut to its non-blank part.
  const double v = p1 > 0 ? val[p1] : 0.0;
  xline1 = "0407 duplicate element (i,j): (" + plain_int(i) + "," + plain_int(j) + ") a(i,j): " +
           plain(rt::edit_f(v, 15, 5));
  xline2 = "     positions in ia and ja: " + plain_int(p1) + " and " + plain_int(p2);
  // 5. Both lines on standard output too.
  rt::write_line(rt::kStdoutUnit, xline1.trimmed());
  rt::write_line(rt::kStdoutUnit, xline2.trimmed());
  xrtcod = 2;
  xertyp = 407;
}

lgs::Scan lgs::first_duplicate(const std::int32_t* jcp, const std::int32_t* ia, std::int32_t* mark, int ncols,
                               int nrows, int& i, int& j) {
  for (int r = 1; r <= nrows; ++r) mark[r] = 0;
  for (int c = 1; c <= ncols; ++c) {
    for (int q = jcp[c]; q < jcp[c + 1]; ++q) {
      const int r = ia[q];
      i = r;
      j = c;
      if (r < 1 || r > nrows) return Scan::kBadRow;
      if (mark[r] == c) return Scan::kDuplicate;
      mark[r] = c;
    }
  }
  i = j = 0;
  return Scan::kClean;
}

// Frees the lgs memory and what served it.
void xlgfre() {
  if (g_block == nullptr) return;
  free_block();
  xaldsc = nullptr;
  xntcnt = 0;
  xntsiz = 0;
  g_lgsmode = false;
}

void xrsles() {
  xlgfre();
  g_lgsmode = false;
}

}  // namespace orbe
