#include "engine/core/model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/fnames.h"
#include "engine/core/layout.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/messages.h"
#include "engine/core/memview.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/io/mpsread.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

using i64 = std::int64_t;
constexpr i64 kI32Max = std::numeric_limits<std::int32_t>::max();

bool log_open() { return xlogop == 1; }

// An input error: return code 2, the message and its one value.
void input_error(int message, int value) {
  xrtcod = 2;
  xertyp = message;
  xerin1 = value;
}

// An element that cannot be stored: the message names its position, its row
// and its column (the index out of range among them).
void element_error(int message, int pos, int row, int col) {
  input_error(message, pos);
  xerin2 = row;
  xerin3 = col;
}

// The exit of the array entries: model unit closed, exit trace.
void finish_input() {
  rt::close(xmpsun);
  xopmps = 0;
  if (xoutlv >= 2 && log_open()) {
    xlogfm("(A,3I12,2I3)", {"   xptmod m n nz rc ert", xm, xn, xnzero, xrtcod, xertyp});
  }
}

// Entry trace with the previous layout's limits.
void entry_trace(const char* label, double infinity) {
  if (xoutlv >= 2 && log_open()) xlogfm("(A,3I12,D12.2)", {label, xmmax, xnmax, xnzmax, infinity});
}

// A bound at or beyond the input's infinity becomes xinf with its sign.
double upper_bound(double v, double inf) { return v >= inf ? xinf : v; }
double lower_bound(double v, double inf) { return v <= -inf ? -xinf : v; }

// Counts taken from the type codes before the memory is sized.
struct TypeCounts {
  int mxj = 0, nbinv = 0, ntyp3 = 0, ntyp4 = 0, nsos = 0, negty = 0;
};

// Counting pass over the type codes of columns 1..n.
TypeCounts count_types(int n, const std::int32_t* type, const double* lb, const double* ub) {
  TypeCounts t;
  int last = 0;  // last nonzero code seen: a run of one negative code is one set
  for (int j = 1; j <= n; ++j) {
    const int code = type[j];
    if (code == 0) continue;
    ++t.mxj;
    if (code == 1 && lb[j] >= 0 && ub[j] <= 1) ++t.nbinv;
    if (code == 3 || code == 4) ++t.ntyp3;
    if (code == 4) ++t.ntyp4;
    if (code < 0) {
      ++t.nbinv;
      t.negty = 1;
      if (code != last) ++t.nsos;
    }
    last = code;
  }
  return t;
}

void store_counts(int m, int n, int nz, const TypeCounts& t) {
  xm = m;
  xn = n;
  xj = static_cast<int>(std::min<i64>(static_cast<i64>(m) + n, kI32Max));
  xnzero = std::max(nz, 0);
  xmxj = t.mxj;
  xnbinv = t.nbinv;
  xntyp3 = t.ntyp3;
  xntyp4 = t.ntyp4;
  xnsos = t.nsos;
  xnegty = t.negty;
  xnsets = 0;
  xnspc1 = 0;
  xnspc2 = 0;
  xnsos1 = 0;
  xnsos2 = 0;
  xnsos3 = 0;
  xnsosv = 0;
}

// Column j (1-based in the stored model) from its given data. A
// semicontinuous column (code 3) and a semi-integer one (code 4) take the
// status bits the model file's reader gives them, the semi-integer one the
// integer bit too, and keep their threshold in xsowsc(j), where the search
// and the reports look for it; `k` counts them. `host` selects the rules of
// xlomod, else those of xptmod. Returns false after an input error.
bool store_column(int j, int code, double lb, double ub, double c, double cospi, double inf, bool host, int& k) {
  // A bound that is not a number has no order; bounds in the wrong order,
  // unless the code is above 5.
  if (std::isnan(lb) || std::isnan(ub)) {
    input_error(433, j);
    return false;
  }
  if (!(lb <= ub) && code <= 5) {
    xbdcrs(false, j, 0);
    return false;
  }
  xkey[j] = 0;
  xcost[j] = c;
  xlb[j] = lower_bound(lb, inf);
  xub[j] = upper_bound(ub, inf);
  xcospi[j] = cospi;
  xlpdj[j] = code;
  if (code == 3 || code == 4) {
    ++k;
    xkey[j] |= code == 3 ? kKeySemiCont : kKeySemiInt | kKeyInteger;
    if (xlb[j] < 0) {
      input_error(62, j);
      return false;
    }
    double threshold;
    if (code == 3) {
      threshold = xlb[j] < xtolin ? xtolin : xlb[j];
    } else {
      threshold = xlb[j] <= 1 ? 1.0 : std::trunc(xlb[j]);
    }
    xsowsc[j] = threshold;
    xlb[j] = 0.0;
  } else if (host) {
    if (code != 0) xkey[j] |= kKeyInteger;
    if (code == 5 && (xcospi[j] > xub[j] || xlb[j] > xcospi[j])) {
      input_error(61, j);
      return false;
    }
  } else if (code == 1) {
    xkey[j] |= kKeyBinary | kKeyInteger;
  } else if (code == 2) {
    xkey[j] |= kKeyInteger;
  }
  return true;
}

// Logical of row i from the row activity bounds rl..ru.
bool store_row(int i, double rl, double ru, double inf) {
  const int v = xn + i;
  xkey[v] = 0;
  if (std::isnan(rl) || std::isnan(ru)) {
    input_error(434, i);
    return false;
  }
  if (!(rl <= ru)) {
    xbdcrs(true, i, 0);
    return false;
  }
  xlb[v] = lower_bound(-ru, inf);
  xub[v] = upper_bound(-rl, inf);
  return true;
}

// Stores the matrix elements given in `format` behind position `kept` as
// (column, row, value) triplets, the columns offset by `col0`; elements of
// magnitude at most xdropm are dropped. An element that is not a number
// (0435) or whose row (0436) or column (0437) index is out of range is named
// by its position, row and column. With `starts`, the column-wise form also
// writes xjcp. Returns false after an input error.
bool store_elements(int format, int m, int n, int nz, std::int32_t* rows, std::int32_t* cols, const double* values,
                    int col0, int& kept, bool starts, const char* drop_label) {
  const auto put = [&](int pos, int row, int col) {
    const double v = values[pos];
    if (std::isnan(v)) {
      element_error(435, pos, row, col);
      return false;
    }
    if (std::fabs(v) <= xdropm) {
      if (xoutlv >= 3 && log_open()) xlogln(rt::list_directed({drop_label, pos, row, col, v}));
      return true;
    }
    ++kept;
    xcoli[kept] = col0 + col;
    xia[kept] = row;
    xa[kept] = v;
    return true;
  };
  if (format == 0) {
    // Triplets.
    for (int k = 1; k <= nz; ++k) {
      if (rows[k] < 1 || rows[k] > m) {
        element_error(436, k, rows[k], cols[k]);
        return false;
      }
      if (cols[k] < 1 || cols[k] > n) {
        element_error(437, k, rows[k], cols[k]);
        return false;
      }
      if (!put(k, rows[k], cols[k])) return false;
    }
    return true;
  }
  std::int32_t* ptr = format == 1 ? rows : cols;   // starts
  std::int32_t* idx = format == 1 ? cols : rows;   // indices
  const int lines = format == 1 ? m : n;
  const int limit = format == 1 ? n : m;
  ptr[lines + 1] = nz + 1;
  // The whole start array is checked before any element is read.
  if (ptr[1] < 1) {
    input_error(format == 1 ? 400 : 405, xm);
    return false;
  }
  for (int i = 1; i <= lines; ++i) {
    if (ptr[i + 1] < ptr[i]) {
      input_error(400, xm);
      return false;
    }
  }
  for (int i = 1; i <= lines; ++i) {
    if (starts) xjcp[col0 + i] = kept + 1;
    for (int k = ptr[i]; k < ptr[i + 1]; ++k) {
      const int row = format == 1 ? i : idx[k];
      const int col = format == 1 ? idx[k] : i;
      if (idx[k] < 1 || idx[k] > limit) {
        element_error(format == 1 ? 437 : 436, k, row, col);
        return false;
      }
      if (!put(k, row, col)) return false;
    }
  }
  if (starts) xjcp[col0 + lines + 1] = kept + 1;
  return true;
}

// What the two array entries take.
struct Load {
  bool host;  // xlomod (else xptmod)
  int format;
  double inf;
  int m, n, nz;
  std::int32_t* rows;
  std::int32_t* cols;
  const double* values;
  const double* lb;  // n entries (host) or n + m (rows behind the columns)
  const double* ub;
  const double* rl;  // host only
  const double* ru;
  const double* c;
  const std::int32_t* type;
  const double* cospi;  // host only
  int nsos;
};

// Steps 3 to 9 of a new model from arrays. False when the memory could not
// be had (the caller then skips the exit steps).
bool load_new(const Load& a) {
  // 3. Counts.
  store_counts(a.m, a.n, a.nz, TypeCounts{});
  // 4. Counting pass.
  const TypeCounts t = count_types(a.n, a.type, a.lb, a.ub);
  store_counts(a.m, a.n, a.nz, t);
  xnsose = a.host ? a.nsos : 0;
  // 5. Memory; its layout resets the counts, which are stored again.
  xalmem();
  if (xrtcod != 0) return false;
  store_counts(a.m, a.n, a.nz, t);
  xnsose = a.host ? a.nsos : 0;
  // 6. Columns.
  int k = 0;
  for (int j = 1; j <= xn; ++j) {
    const double cospi = a.host && a.cospi ? a.cospi[j] : 0.0;
    if (!store_column(j, a.type[j], a.lb[j], a.ub[j], a.c[j], cospi, a.inf, a.host, k)) return true;
  }
  xntyp3 = k;
  xnsosv = 0;
  // 7. Rows.
  for (int i = 1; i <= xm; ++i) {
    const double rl = a.host ? a.rl[i] : a.lb[xn + i];
    const double ru = a.host ? a.ru[i] : a.ub[xn + i];
    if (!store_row(i, rl, ru, a.inf)) return true;
  }
  // 8. Elements.
  int kept = 0;
  const char* drop = a.host ? "  xlomod: dropped pos" : "  xptmod: dropped pos";
  const bool starts = !a.host && a.format != 0 && a.format != 1;
  if (!store_elements(a.format, xm, xn, std::max(a.nz, 0), a.rows, a.cols, a.values, 0, kept, starts, drop)) {
    return true;
  }
  // 9. Stored as triplets, to be sorted.
  xnzero = kept;
  xpbndh = 0;
  ximrst = 3;
  xrtcod = 0;
  return true;
}

// Appends n columns (column-wise form) to a built model.
void load_append(const Load& a) {
  // 1. A built model with room for the columns and their elements.
  if (ximrst != 1) {
    xrtcod = 2;
    xertyp = 42;
    return;
  }
  const int n0 = xn;
  if (static_cast<i64>(n0) + a.n >= xnmax) {
    input_error(159, xnmax);
    return;
  }
  const int nz0 = xjcp[n0 + 1] - 1;
  if (static_cast<i64>(std::max(a.nz, 0)) + nz0 >= xnzmax) {
    input_error(156, xnzmax);
    return;
  }
  // 2. The logicals move up by n places.
  for (int i = xm; i >= 1; --i) {
    xlb[n0 + a.n + i] = xlb[n0 + i];
    xub[n0 + a.n + i] = xub[n0 + i];
    xkey[n0 + a.n + i] = xkey[n0 + i];
    xcost[n0 + a.n + i] = xcost[n0 + i];
  }
  const TypeCounts t = count_types(a.n, a.type, a.lb, a.ub);
  xn = n0 + a.n;
  xj = xm + xn;
  // 3. The new columns.
  int k = xntyp3;
  for (int j = 1; j <= a.n; ++j) {
    if (!store_column(n0 + j, a.type[j], a.lb[j], a.ub[j], a.c[j], 0.0, a.inf, false, k)) return;
  }
  xntyp3 = k;
  xmxj += t.mxj;
  xnbinv += t.nbinv;
  xntyp4 += t.ntyp4;
  xnsos += t.nsos;
  xnegty = std::max(xnegty, t.negty);
  // 4. The stored elements become triplets again, the new ones behind them.
  for (int j = 1; j <= n0; ++j) {
    for (int p = xjcp[j]; p < xjcp[j + 1]; ++p) xcoli[p] = j;
  }
  int kept = nz0;
  if (!store_elements(2, xm, a.n, std::max(a.nz, 0), a.rows, a.cols, a.values, n0, kept, true,
                      "  xptmod: dropped pos")) {
    return;
  }
  xnzero = kept;
  xpbndh = 0;
  ximrst = 3;
  xrtcod = 0;
}

// Steps 1, 2 and 10 around a load.
void run_load(Load a, double& infinity, const char* trace) {
  // 1. Entry trace.
  entry_trace(trace, infinity);
  // 2. Dimensions.
  if (a.n < 1) {
    input_error(401, a.n);
    finish_input();
    return;
  }
  if (a.m < 1) {
    input_error(400, a.m);
    finish_input();
    return;
  }
  // 3. Infinity at least 1e10 (a NaN counts as too small), written back.
  if (!(infinity >= 1e10)) infinity = 1e10;
  a.inf = infinity;
  if (a.format >= 3 && !a.host) {
    load_append(a);
  } else if (!load_new(a)) {
    return;  // memory refused: no exit steps
  }
  // 10. Exit.
  finish_input();
}

}  // namespace

// Loads a new model from arrays.
void xlomod(int& format, double& infinity, int& m, int& n, int& nz, std::int32_t* rows, std::int32_t* cols,
            const double* values, const double* lb, const double* ub, const double* rl, const double* ru,
            const double* c, const std::int32_t* type, const double* cospi, int& nsos) {
  const Load a{true, format, 0.0, m, n, nz, rows, cols, values, lb, ub, rl, ru, c, type, cospi, nsos};
  run_load(a, infinity, " - xlomod mmax nmax nzmax inf");
}

// Loads a new model, or appends columns to a built one, from arrays.
void xptmod(int& format, double& infinity, int& m, int& n, int& nz, std::int32_t* rows, std::int32_t* cols,
            const double* values, const double* lb, const double* ub, const double* c, const std::int32_t* type) {
  const Load a{false, format, 0.0, m, n, nz, rows, cols, values, lb, ub, nullptr, nullptr, c, type, nullptr, 0};
  run_load(a, infinity, " - xptmod mmax nmax nzmax inf");
}

// Enters special ordered sets.
void xptsos(int& nsets, int& nmembers, const std::int32_t* members, const std::int32_t* starts,
            const double* weights, const std::int32_t* settypes, const std::int32_t* rowflags) {
  // 1. Counts.
  if (nmembers < 1) {
    input_error(401, nmembers);
    rt::close(xmpsun);
    return;
  }
  if (nsets < 1) {
    input_error(400, nsets);
    rt::close(xmpsun);
    return;
  }
  // The starts must run from 1 to nmembers + 1 without descending.
  if (starts[1] != 1 || starts[nsets + 1] != nmembers + 1) {
    input_error(400, nsets);
    rt::close(xmpsun);
    return;
  }
  for (int s = 1; s <= nsets; ++s) {
    if (starts[s + 1] < starts[s]) {
      input_error(400, nsets);
      rt::close(xmpsun);
      return;
    }
  }
  // 2. Blocks 40..43 behind every block laid out so far; the LP layout then
  //    starts behind them.
  i64 s0 = xbsize;
  for (int k = 1; k <= kBlockEntries; ++k) {
    if (xblktb[k].len > 0) s0 = std::max<i64>(s0, static_cast<i64>(xblktb[k].start) + xblktb[k].len);
  }
  const i64 len[4] = {static_cast<i64>(nsets) + 1, nmembers, nmembers, static_cast<i64>(xmmax) + nsets + 1};
  const i64 end = s0 + len[0] + len[1] + len[2] + len[3];
  if (end > xmelem) {
    xmemmb = static_cast<int>(std::min<i64>(static_cast<i64>(static_cast<double>(end) * 8.0 / 1048576.0) + 5,
                                            kI32Max));
    xrtcod = 1;
    xertyp = 19;
    xfresp = 0;
    return;
  }
  const WorkBlock old_rkey = xblktb[43];
  i64 s = s0;
  for (int b = 0; b < 4; ++b) {
    xblktb[40 + b].start = static_cast<int>(s);
    xblktb[40 + b].len = static_cast<int>(len[b]);
    xblktb[40 + b].name = block_name(40 + b);
    s += len[b];
  }
  // The row keys move with their block.
  if (xmbase && old_rkey.start > 0 && old_rkey.len > 0) {
    std::copy(xmbase + (old_rkey.start - 1), xmbase + (old_rkey.start - 1) + std::min<i64>(old_rkey.len, len[3]),
              xmbase + (xblktb[43].start - 1));
  }
  xbsize = static_cast<int>(end);
  xfresp = static_cast<int>(std::max<i64>(static_cast<i64>(xmelem) - end - 1, 0));
  xnsose = nsets;
  xnspc2 = nmembers;
  if (xdebug > 0) xprlay();
  xsoptr = base1<std::int32_t>(xmbase + (xblktb[40].start - 1));
  xsovar = base1<std::int32_t>(xmbase + (xblktb[41].start - 1));
  xsogew = base1<double>(xmbase + (xblktb[42].start - 1));
  xrkey = base1<std::int32_t>(xmbase + (xblktb[43].start - 1));
  // 3.-4. The sets.
  for (int k = 1; k <= nsets + 1; ++k) xsoptr[k] = starts[k];
  for (int k = 1; k <= nsets; ++k) {
    std::int32_t bit;
    switch (settypes[k]) {
      case 1: bit = kKeyS1; break;
      case 2: bit = kKeyS2; break;
      case 3: bit = kKeyBinary; break;
      default:
        input_error(401, settypes[k]);
        rt::close(xmpsun);
        return;
    }
    for (int p = starts[k]; p < starts[k + 1]; ++p) {
      const int j = members[p];
      if (j < 1 || j > xn) {
        input_error(401, xn);
        rt::close(xmpsun);
        return;
      }
      xsovar[p] = j;
      xsogew[p] = weights[p];
      xkey[j] |= kKeySos | bit;
    }
    if (rowflags[k] > 0 &&
        (static_cast<i64>(xm) + nsets >= xmmax || static_cast<i64>(xnzero) + nmembers >= xnzmax)) {
      xrtcod = 2;
      rt::close(xmpsun);
      return;
    }
  }
  // 5. Done.
  rt::close(xmpsun);
  xrtcod = 0;
}

// Reads the model from the file named by xfnmps.
void xinmps() {
  xmdflg = 0;
  xpbndh = 0;
  xfnams();
  xconv();
  if (xrtcod != 0) return;
  xdim();
}

// Work-memory layout for a model read from a file.
void xdim() {
  // 1. Empty the block table.
  xfrind = 1;
  for (int k = 1; k <= kBlockEntries; ++k) {
    xblktb[k].len = 0;
    xblktb[k].start = 0;
  }
  xfresp = xmelem;
  // 2. The LP model blocks.
  xacmod();
  if (xrtcod != 0) {
    if (xoutlv >= 2 && log_open()) xlogln(rt::list_directed({"  rc ert after xacmod in xdim", xrtcod, xertyp}));
    return;
  }
  // 3. The reader's work blocks; the two name-hash tables take xnenmx slots.
  const i64 h = xmmax / 2, hz = xnzmax / 2;
  const struct {
    int k;
    i64 len;
  } work[] = {{52, xmmax}, {58, h + 1},   {65, xnenmx}, {66, xnenmx}, {67, hz + 1},
              {68, hz + 1}, {70, h + 1}, {112, xmmax}, {113, xmmax}, {130, h + 1}};
  i64 e = xbsize;
  for (const auto& b : work) {
    xblktb[b.k].start = static_cast<int>(std::min<i64>(e, kI32Max));
    xblktb[b.k].len = static_cast<int>(std::min<i64>(b.len, kI32Max));
    e += b.len;
  }
  xblktb[xipblk + 12].start = xblktb[112].start;
  xblktb[xipblk + 12].len = xblktb[112].len;
  xblktb[xipblk + 13].start = xblktb[113].start;
  xblktb[xipblk + 13].len = xblktb[113].len;
  xblktb[xipblk + 30].start = xblktb[130].start;
  xblktb[xipblk + 30].len = xblktb[130].len;
  // 4. They must fit.
  if (e > xmelem) {
    xrtcod = 1;
    xertyp = 19;
    xmemmb = static_cast<int>(std::min<i64>(static_cast<i64>(static_cast<double>(e) * 8.0 / 1048576.0 + 1), kI32Max));
    if (xoutlv >= 2 && log_open()) {
      xlogln("   insufficient memory for ORBE ");
      xlogln(rt::list_directed({"   increase xmreal to", xmemmb}));
    }
    return;
  }
  xrtcod = 0;
  xsetpm(xmbase);
  xbeto = base1<double>(xmbase + (xblktb[112].start - 1));
  xbetoi = base1<std::int32_t>(xmbase + (xblktb[113].start - 1));
}

}  // namespace orbe
