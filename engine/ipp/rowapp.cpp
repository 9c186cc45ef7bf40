// Appending staged rows to the row-wise copy, and the name of an appended row.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/names.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/sorts.h"
#include "engine/ipp/activity.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/rowcopy.h"
#include "engine/presolve/lpprep.h"
#include "platform/runtime/fmt.h"

namespace orbe {

namespace {

// Sets up row xm as the staged row with limits lo .. up: its logical s basic
// in position xm, its state from the limits. Returns 0 or the message number
// of a failure (800, 804).
int start_row(double lo, double up) {
  const int r = xm, s = xn + xm;
  xrentr[r] = 0;
  xkey[s] = 0;
  xcost[s] = 0.0;
  xx[s] = 0.0;
  if (!(lo <= up)) return 804;  // crossed limits (a NaN limit included)
  xlb[s] = -up;
  xub[s] = -lo;
  const bool lo_inf = lo <= -xinf, up_inf = up >= xinf;
  if (lo_inf && up_inf) {
    xkey[s] |= kKeyFree;
    xinact[r] = 1;
  } else if (std::fabs(lo - up) <= xtolfx) {
    if (std::fabs(lo) >= xinf) return 800;
    xkey[s] |= kKeyFixed;
    xinact[r] = 4;
  } else if (up_inf) {
    xinact[r] = 3;
  } else if (lo_inf) {
    xinact[r] = 2;
  } else {
    xinact[r] = 2;
    xkey[s] |= kKeyRanged;
  }
  xh[r] = s;
  xstat[s] = 0;
  xkey[s] |= kKeyBasic;
  xdscal[s] = 1.0;
  xmrhs[r] = 0.0;
  xwork[r] = 0;
  return 0;
}

}  // namespace

// Appends the staged rows to the row-wise copy.
void xaprow() {
  const int m0 = xm;
  // 1. L: the last used position of the row-wise copy.
  int last = xirp[xm + 1] - 1;
  int row_start = last;  // last position used before the row being built
  int started = 0;       // staged rows started (the number of the current one)
  int prev = 0;          // staged row number of the previous entry (0: none yet)
  int nz = 0;            // nonzeros appended
  int code = 0;          // message number of a failure
  for (int k = 1; k <= xnzstg && code == 0; ++k) {
    const int r = xrowi[k];
    if (r != prev) {
      // 2. A new row.
      if (xm >= xmmax) {
        xrowfl = 1;
        break;
      }
      if (r != started + 1) {
        code = 801;
        break;
      }
      started = r;
      prev = r;
      ++xm;
      xirp[xm] = last + 1;
      row_start = last;
      code = start_row(xy1[r], xy2[r]);
      if (code != 0) break;
    } else if (started == 0) {
      // 3. An entry continuing a row that was never started.
      code = 802;
      break;
    }
    // 4. The entry.
    const double v = xluval[k];
    if (std::fabs(v) <= xdropm) continue;
    const int c = xcoli[k];
    if (c < 1 || c > xn) {
      code = 803;
      break;
    }
    if (xnzmax <= last + xaoff) {
      // No nonzero room: the row being built is dropped, its entries with it.
      --xm;
      if (xnzmax <= xaoff + row_start + 2) xrowfl = 1;
      nz -= last - row_start;
      last = row_start;
      break;
    }
    if (xstat[c] < -1) {
      code = 804;
      break;
    }
    ++last;
    xar[last] = v;
    xja[last] = c;
    ++nz;
  }
  if (code != 0) {
    // A failure leaves the model as it was: the rows started are dropped.
    xm = m0;
    xertyp = code;
    xrtcod = 6;
    if (xoutlv >= 3) xlogfm("(A,T30,4I8)", {" - xaprow: rc ert added m xnz", xrtcod, xertyp, 0, 0});
    return;
  }
  // 5. Finish: the staging limits cleared; the new rows sorted, with their
  //    activity bounds. A free row lists no valid entry, like any inactive row.
  for (int i = 1; i <= xm; ++i) {
    xy1[i] = 0.0;
    xy2[i] = 0.0;
  }
  if (xm > m0) {
    xj = xn + xm;
    xirp[xm + 1] = last + 1;
    for (int i = m0 + 1; i <= xm; ++i) {
      const int first = xirp[i], count = xirp[i + 1] - first;
      xsrtab(xar, xja, first, first + count - 1);
      xrentr[i] = xinact[i] > 1 ? count : 0;
      xacrow(i);
    }
  }
  // 6. Done; trace.
  xrtcod = 0;
  if (xoutlv >= 3) xlogfm("(A,T30,4I8)", {" - xaprow: rc ert added m xnz", xrtcod, xertyp, xm - m0, nz});
}

// Names the newest row "#nnnnnnn" in the name store.
void xparwn() {
  // 1. The number in seven digits, blanks written as "_".
  if (xm > 9999999 || xm < 0) {
    xertyp = 2042;
    xrtcod = 6;
    return;
  }
  char name[9];
  std::memcpy(name, "#_______", 8);
  for (int v = xm, p = 7; v > 0 && p >= 1; v /= 10, --p) name[p] = static_cast<char>('0' + v % 10);
  if (xm == 0) name[7] = '0';
  // 2. Room for eight characters.
  if (xrcnam == nullptr || xrnptr == nullptr || xrnlen == nullptr || static_cast<long long>(xrcfre) + 8 > xrcmax) {
    xertyp = 131;
    xrtcod = 1;
    return;
  }
  std::memcpy(xrcnam + xrcfre + 1, name, 8);
  xrnptr[xm] = xrcfre + 1;
  xrnlen[xm] = 8;
  xrcfre += 8;
  xrtcod = 0;
}

}  // namespace orbe
