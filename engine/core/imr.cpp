#include "engine/core/imr.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/core/blocks.h"
#include "engine/core/checks.h"
#include "engine/core/files.h"
#include "engine/core/fnames.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/memview.h"
#include "engine/core/model.h"
#include "engine/core/names.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/lufile.h"
#include "engine/mip/mipblocks.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

// A free-format trace line on the open log at output level `level` and above.
void trace(int level, std::initializer_list<rt::Item> items) {
  if (xoutlv >= level && xlogop == 1) xlogln(rt::list_directed(items));
}

// Address variable of block k of the table: index 1 is its first element;
// null when the block is not laid out or no work memory exists.
template <class T>
T* block_address(int k) {
  const WorkBlock& b = xblktb[k];
  if (xmbase == nullptr || b.start < 1 || b.len < 1) return nullptr;
  return base1<T>(xmbase + (b.start - 1));
}

// True when the name store exists and names are kept.
bool names_kept() { return xstorn > 0 && xrcnam != nullptr && xrcptr != nullptr && xrnptr != nullptr; }

// Message 0128: row i repeated within a column at entry position p, with the
// row's name when names are kept.
void duplicate_row(int i, int p) {
  xrtcod = 3;
  xertyp = 128;
  xerin1 = i;
  xerin2 = p;
  xernam.blank();
  if (names_kept()) {
    int status = 0;
    xgtnam(i, xernam, status, xrnptr, xrnlen, xrcnam);
  }
}

// An error of the column form: the message with one integer value.
void column_error(int rc, int message, int value) {
  xrtcod = rc;
  xertyp = message;
  xerin1 = value;
}

// Index, start and length of the names in starts/lengths(1..count), to the
// debug unit.
void dump_names(const std::int32_t* starts, const std::int32_t* lengths, int first, int count) {
  for (int k = 1; k <= count; ++k) rt::write_list(xdebun, {first + k - 1, starts[k], lengths[k]});
}

}  // namespace

// Builds the internal model after a host load.
void xgnimr() {
  // 1. Addresses of the model arrays from the block table.
  xrnptr = block_address<std::int32_t>(30);
  xrnlen = block_address<std::int32_t>(31);
  xlb = block_address<double>(3);
  xub = block_address<double>(4);
  xcost = block_address<double>(5);
  xjcp = block_address<std::int32_t>(6);
  xrcnam = block_address<char>(7);
  xrcptr = block_address<std::int32_t>(8);
  xrclen = block_address<std::int32_t>(9);
  xnenta = block_address<std::int32_t>(10);
  xx = block_address<double>(12);
  xkey = block_address<std::int32_t>(16);
  xlbold = block_address<double>(25);
  xubold = block_address<double>(26);
  xa = block_address<double>(48);
  xia = block_address<std::int32_t>(49);
  xrstrt = block_address<std::int32_t>(70);
  xcoli = block_address<std::int32_t>(67);
  xrowi = block_address<std::int32_t>(68);
  xluval = block_address<double>(65);
  // 2. Saved row data and names, then the sort. Without a work block there
  //    is nothing to build.
  if (xmbase == nullptr || xjcp == nullptr) {
    column_error(1, 23, 0);
  } else {
    xmover();
    if (xrtcod == 0) xasort();
    // 3. The model check.
    if (xrtcod == 0 && xchksw > 0) xchimr();
    if (xrtcod == 0) {
      // 4. Name-search statistics of a model read with names.
      if (xdebug > 0 && xinfor != 2) xnstat();
      // 5. The factorization starts afresh; the LU file has taken the blocks
      //    of the name-hash tables.
      xlufdm = 1;
      xmdflg = 0;
    }
  }
  // 6. Exit trace, also after a failure.
  trace(2, {"- xgnimr xrtcod ert ", xrtcod, xertyp});
}

// Builds the internal model before a solve when it is not built yet.
void xbdimr() {
  // 1. Entry trace.
  trace(2, {"- xbdimr"});
  xrtcod = 0;
  // 2. Saved row data back after an LP reset.
  if (xpbndh < 0) xmover();
  if (xrtcod == 0) {
    if (ximrst == 3) {
      // 3. Triplets: sort and check the columns.
      int flag = 0;
      xiedit(flag);
    } else if (ximrst <= 0) {
      // 4. No model to build.
      column_error(1, 23, 0);
    }
  }
  // 5. A failure ends here.
  if (xrtcod != 0) {
    trace(2, {"  rc ert after xbimr", xrtcod, xertyp});
    return;
  }
  // 6. Compact; the file names follow the model file name.
  if (ximrst != 1) {
    xasort();
    if (xrtcod != 0) return;
    xfnams();
    xrtcod = 0;
  }
  // 7. The empty columns with their own bounds, before any LP set-up.
  if (xecset == 0 && xjcp != nullptr && xlb != nullptr && xub != nullptr) {
    xecbnd.clear();
    for (int j = 1; j <= xn; ++j)
      if (xjcp[j + 1] == xjcp[j]) xecbnd.push_back({j, xlb[j], xub[j]});
    xecset = 1;
  }
}

const EmptyColumn* xecfnd(int j) {
  if (xecset == 0) return nullptr;
  const auto it = std::lower_bound(xecbnd.begin(), xecbnd.end(), j,
                                   [](const EmptyColumn& e, int k) { return e.j < k; });
  return it != xecbnd.end() && it->j == j ? &*it : nullptr;
}

// Restores the saved row data and compresses the name store.
void xmover() {
  // 1. Success unless the compression fails.
  xrtcod = 0;
  // 2. After an LP reset the logicals get back their saved status words and
  //    bounds (only what the layout holds; without a block nothing is saved).
  if (xpbndh < 0 && xmbase != nullptr) {
    xpbndh = 0;
    for (int i = 1; i <= xm; ++i) {
      const int v = xn + i;
      if (xkey != nullptr && xrowst != nullptr) xkey[v] = xrowst[i];
      if (xlb != nullptr && xlbold != nullptr) xlb[v] = xlbold[i];
      if (xub != nullptr && xubold != nullptr) xub[v] = xubold[i];
    }
  }
  // 3.-4. Compression of the name store, with its debug lines.
  if (names_kept()) {
    const bool debug = xoutlv >= 4 && xlogop == 1;
    if (debug) {
      rt::write_list(xdebun, {"beg xmover xpbndh xm xn xj", xpbndh, xm, xn, xj});
      rt::write_list(xdebun, {"before xcompn"});
      dump_names(xrcptr, xrclen, 1, xn);
      dump_names(xrnptr, xrnlen, xn + 1, xm);
    }
    xcompn();
    if (debug) {
      rt::write_list(xdebun, {"after xcompn"});
      dump_names(xrcptr, xrclen, 1, xn + xm);
    }
  }
  if (xrtcod != 0) trace(2, {"- xmover rc ert", xrtcod, xertyp});
}

// Brings the model to the column form of state 2 and checks every column.
void xiedit(int& flag) {
  // 1. Entry trace.
  trace(2, {"- xiedit xinfor ximrst", xinfor, ximrst});
  flag = 0;
  xrtcod = 0;
  // 2. Triplets: sort into columns.
  if (ximrst == 3) {
    xtrsrt(xjcp, xia, xcoli, xa, xnenta);
    ximrst = 1;
  }
  // 3. Column form: active counts from the starts, unused tail cleared.
  if (ximrst == 1) {
    for (int j = 1; j <= xn; ++j) {
      xnenta[j] = xjcp[j + 1] - xjcp[j];
      if (xnenta[j] < 0) {
        flag = 1;
        column_error(1, 430, j);
        break;
      }
    }
    if (xrtcod == 0) {
      xnzero = xjcp[xn + 1] - 1;
      xnewco = xnzero;
      for (int p = xnzero + 1; p <= xnzmax; ++p) xia[p] = 0;
      ximrst = 2;
    }
  }
  if (xrtcod == 0) {
    if (ximrst == 2) {
      // 4. Every active entry: its row in range and not repeated in its
      //    column; the column index is written again.
      for (int i = 1; i <= xm; ++i) xrstrt[i] = 0;
      for (int j = 1; j <= xn && xrtcod == 0; ++j) {
        // An active count that does not fit the column's segment.
        if (xnenta[j] < 0 || xnenta[j] > xjcp[j + 1] - xjcp[j]) {
          flag = 1;
          column_error(1, 430, j);
          break;
        }
        const int end = xjcp[j] + xnenta[j];
        for (int p = xjcp[j]; p < end; ++p) {
          const int i = xia[p];
          if (i < 1 || i > xm) {
            flag = 3;
            column_error(3, 408, i);
            break;
          }
          if (xrstrt[i] >= j) {
            flag = 3;
            duplicate_row(i, p);
            break;
          }
          xrstrt[i] = j;
          xcoli[p] = j;
        }
      }
    } else {
      // 5. No model in column form.
      flag = 1;
      xrtcod = 1;
    }
  }
  // 6. Exit trace.
  trace(2, {"- xiedit ximrst rc ert", ximrst, xrtcod, xertyp});
}

// Brings the model to state 1: compaction of the column form, or the sort of
// the triplets.
void xasort() {
  // 1. A new factorization follows; row markers cleared.
  xrtcod = 0;
  xlufdm = 1;
  for (int i = 1; i <= xm; ++i) xrstrt[i] = 0;
  if (ximrst == 2) {
    // 2. Compaction into the copy area: tiny entries dropped, rows tested.
    int q = 1;
    int old_next = xjcp[1];
    for (int j = 1; j <= xn && xrtcod == 0; ++j) {
      const int old_start = old_next;
      old_next = xjcp[j + 1];
      const int active = xnenta[j];
      xjcp[j] = q;
      if (active < 0 || active > old_next - old_start) {
        column_error(3, 430, j);
        break;
      }
      for (int p = old_start; p < old_start + active; ++p) {
        const double v = xa[p];
        if (std::fabs(v) <= xdropm) {
          --xnenta[j];
          continue;
        }
        const int i = xia[p];
        if (i < 1 || i > xm) {
          column_error(3, 408, i);
          break;
        }
        if (xrstrt[i] >= j) {
          duplicate_row(i, p);
          break;
        }
        xrstrt[i] = j;
        xluval[q] = v;
        xrowi[q] = i;
        ++q;
      }
    }
    if (xrtcod == 0) {
      for (int p = 1; p < q; ++p) {
        xa[p] = xluval[p];
        xia[p] = xrowi[p];
      }
      xjcp[xn + 1] = q;
      xnzero = q - 1;
      xmdflg = 0;
      ximrst = 1;
    }
  } else if (ximrst == 3) {
    // 3. Triplets: dropping and duplicates were dealt with at input.
    xtrsrt(xjcp, xia, xcoli, xa, xnenta);
    ximrst = 1;
  }
  // 4. Exit trace.
  trace(3, {"- xasort imrst rc ert", ximrst, xrtcod, xertyp});
}

// Sorts triplets into column order in place.
void xtrsrt(std::int32_t* ptr, std::int32_t* rowidx, const std::int32_t* colidx, double* vals,
            std::int32_t* start) {
  const int n = xn, nz = xnzero;
  // 1. Entries per column.
  for (int j = 1; j <= n; ++j) ptr[j] = 0;
  for (int e = 1; e <= nz; ++e) ++ptr[colidx[e]];
  // 2. Starts, and ptr one past each column's end.
  int s = 1;
  for (int j = 1; j <= n; ++j) {
    start[j] = s;
    s += ptr[j];
    ptr[j] = s;
  }
  // 3. Triplets already in column order (a load by columns) stay as they
  //    are, so that each column keeps its entries in the order given.
  bool ordered = true;
  for (int e = 2; e <= nz && ordered; ++e) ordered = colidx[e - 1] <= colidx[e];
  if (ordered) {
    for (int j = 1; j <= n; ++j) ptr[j] = start[j];
    ptr[n + 1] = nz + 1;
    xrtcod = 0;
    return;
  }
  //    Cycles: each segment is filled from its end towards its start. A
  //    position not yet filled still holds the entry that stood there before
  //    the sort, so colidx at that position is the entry's column. The cycle
  //    that opens the hole at start(j) closes it when column j is complete.
  for (int j = 1; j <= n; ++j) {
    const int hole = start[j];
    if (hole == ptr[j]) continue;
    double v = vals[hole];
    std::int32_t r = rowidx[hole];
    int c = colidx[hole];
    for (;;) {
      const int p = --ptr[c];
      if (p == hole) {
        vals[p] = v;
        rowidx[p] = r;
        break;
      }
      const double tv = vals[p];
      const std::int32_t tr = rowidx[p];
      vals[p] = v;
      rowidx[p] = r;
      v = tv;
      r = tr;
      c = colidx[p];
    }
  }
  // 4. ptr now holds the starts too.
  ptr[n + 1] = nz + 1;
  // 5. Success.
  xrtcod = 0;
}

}  // namespace orbe
