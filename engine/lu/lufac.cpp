// engine/lu/lufac.cpp — the factorization driver, the variant drivers, the
// prefactorization of both variants and the final pivot order.
#include "engine/lu/lufac.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/lufac2.h"
#include "engine/lu/lufile.h"
#include "engine/lu/luorder.h"
#include "engine/lu/lumem.h"
#include "engine/lu/lustat.h"
#include "engine/lu/luwork.h"
#include "engine/lu/reinv.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

// Writes the basis head xh(1..xm) to the log as one list-directed record
// behind a line naming it, for the analysis of a failed factorization. (The
// restart basis file's unit would take it into a restart file the run has
// open, or into a file of its own that nobody named.)
void dump_head() {
  if (xoutlv < 1) return;
  std::vector<rt::Item> items;
  items.reserve(static_cast<std::size_t>(xm));
  for (int k = 1; k <= xm; ++k) items.emplace_back(static_cast<int>(xh[k]));
  xlogln(" - xlufac: basis head of the failed factorization");
  xlogln(rt::list_directed(items));
}

// Steps 2 to 9 of one attempt of the classic or (`spare`) the second
// variant. Returns false when the attempt ends without the mapping of its
// message number (a singular matrix in lgs mode).
bool phases(bool spare, double t0) {
  // 2. Prefactorization.
  spare ? xprfac2() : xprfac();
  if (xertyp != 0) return true;
  // 3. Triangular phase.
  spare ? xtrian2() : xtrian();
  if (xertyp != 0) return true;
  // 4. Nucleus: 1 means no acceptable pivot is left and the rest is singular.
  if (xpivsq < xm) {
    xcntls();
    spare ? xnucls2() : xnucls();
    if (xertyp >= 10) {
      dump_head();
      return true;
    }
    if (xertyp == 1) xertyp = 0;
    if (xertyp != 0) return true;
  }
  // 5.-7. Final pivot order.
  xcmclr();
  if (xertyp != 0) {
    dump_head();
    return true;
  }
  // 8. Singular columns: an error in lgs mode, else replaced by logicals.
  if (xnsgcl > 0) {
    if (xlpmip < 0) {
      xrtcod = 5;
      xertyp = 650;
      return false;
    }
    spare ? xsgrep2() : xsgrep();
    ++xnsgbs;
    if (xertyp != 0) return true;
  }
  // 9. Close the eta directory.
  xlutot = xnentu + xnentl;
  xneta = xnleta;
  xetptr[xnleta + 1] = xlenlu - xnentl;
  xnlfac = xnentl;
  xnufac = xnentu;
  xlutim = lu::seconds() - t0;
  return true;
}

// One factorization attempt of the classic or (`spare`) the second variant.
void attempt(bool spare) {
  // 1. Normalise the settings.
  const double t0 = lu::seconds();
  xdropf = std::min(std::fabs(xdropf), 1e-7);
  xpivlu = std::fabs(xpivlu);
  if (xpivlu >= 1.0) xpivlu = 0.999999;
  xpivlu = std::max(xpivlu, 0.0001);
  xtrial = xtrial == INT32_MIN ? INT32_MAX : std::abs(xtrial);
  if (xtrial == 0) xtrial = 1;
  xlumax = std::fabs(xlumax);
  xtolsg = xdropf / 10000.0;
  ++xnfact;
  xrtcod = 0;
  xertyp = 0;
  if (spare) xpndlo = 0;
  // 2.-9.
  const bool map = phases(spare, t0);
  if (spare) {
    // xwork is scratch of the second variant's phases: cleared on every exit.
    for (int i = 1; i <= xm; ++i) xwork[i] = 0;
    xpndlo = 0;
  }
  if (!map) return;
  // 10. Message number to return code.
  switch (xertyp) {
    case 0: xrtcod = 0; break;
    case 5: xrtcod = 1; break;
    case 11: xrtcod = 4; break;
    default: xrtcod = 6; break;
  }
}

// Builds the initial column file (basis positions in order) and the row file
// (rows in order, a counting sort) from the basis head. With `spare` (the
// second variant) every row and column is followed by its spare slots, the
// file ends are the first free positions and the storage-order lists start
// in index order; otherwise the files are packed and their ends are the last
// used positions.
void prefactorize(bool spare) {
  lu::Links R = lu::rows(), C = lu::cols();
  // The storage-order lists live in blocks of their own that a layout
  // without the second variant leaves out: ask for room, so that the driver
  // places the LU arrays in a separate allocation that has them.
  if (spare && (xfspar == nullptr || xiprer == nullptr || xisucr == nullptr || xfspac == nullptr ||
                xiprec == nullptr || xisucc == nullptr)) {
    xertyp = 5;
    return;
  }
  // 1. Counters, link pairs and counts.
  xnrmov = xncmov = xnremv = xncemv = 0;
  xpivsq = 0;
  for (int i = 1; i <= xm; ++i) {
    R.prev(i) = 0;
    C.prev(i) = 0;
    xnentr[i] = 0;
    xnentc[i] = 0;
  }
  xnlgbs = 0;
  // 2. Validate the head and count the entries before anything is placed;
  //    the files (with their spare slots) must lie below the end of the arrays.
  std::int64_t total = 0;
  for (int k = 1; k <= xm; ++k) {
    int j = xh[k];
    if (j < 1 || j > xj) {
      xertyp = 1201;
      xerin1 = k;
      xerin2 = j;
      return;
    }
    total += j > xn ? 1 : std::max(0, static_cast<int>(xnenta[j]));
  }
  bool fits = total < xlenlu;
  if (spare) {
    const std::int64_t rowend = 1 + total + static_cast<std::int64_t>(xm) * std::max(0, xfraro);
    const std::int64_t colend = 1 + total + static_cast<std::int64_t>(xm) * std::max(0, xfraco);
    fits = total <= xlenlu && rowend < xlenlu && colend < xlenlu;
  }
  if (!fits) {
    xbasnz = xnentu = static_cast<int>(std::min<std::int64_t>(total, INT32_MAX));
    xertyp = 5;
    return;
  }
  //    Column file in basis-position order; logicals go on the logical list.
  int pos = 1;
  for (int k = 1; k <= xm; ++k) {
    int j = xh[k];
    xcstrt[k] = pos;
    if (j > xn) {
      int r = j - xn;
      xrowi[pos++] = r;
      ++xnentr[r];
      xnentc[k] = 1;
      xpivro[++xnlgbs] = k;
    } else {
      int s = xjcp[j], n = std::max(0, static_cast<int>(xnenta[j]));
      for (int q = s; q < s + n; ++q) {
        int r = xia[q];
        xrowi[pos++] = r;
        ++xnentr[r];
      }
      xnentc[k] = n;
    }
    if (spare) {
      xfspac[k] = xfraco;
      pos += xfraco;
    }
  }
  if (spare) {
    xnewco = pos;
  } else {
    xcstrt[xm + 1] = pos;
  }
  xbasnz = static_cast<int>(total);
  // 3. Row file by counting sort: each row's end (before its spare slots) as
  //    a running sum, then every entry placed one below its row's current
  //    start, so higher positions come first in a row.
  int run = 1;
  for (int i = 1; i <= xm; ++i) {
    run += xnentr[i];
    xrstrt[i] = run;
    if (spare) {
      xfspar[i] = xfraro;
      run += xfraro;
    }
  }
  if (spare) xnewro = run;
  for (int k = 1; k <= xm; ++k) {
    int j = xh[k];
    if (j > xn) {
      int q = --xrstrt[j - xn];
      xcoli[q] = k;
      xluval[q] = 1.0;
    } else {
      int s = xjcp[j], n = std::max(0, static_cast<int>(xnenta[j]));
      for (int e = s; e < s + n; ++e) {
        int q = --xrstrt[xia[e]];
        xcoli[q] = k;
        xluval[q] = xa[e];
      }
    }
  }
  //    Storage order of the second variant: index order.
  if (spare) {
    lu::row_order().reset(xm);
    lu::col_order().reset(xm);
  }
  // 4. Counters of the file.
  xnentl = xlufil = xnrjcl = xnleta = xnlfac = xnufac = xncanc = 0;
  if (!spare) {
    xnewro = xbasnz;
    xrstrt[xm + 1] = xnewro + 1;
    xnewco = xnewro;
  }
  xnentu = xbasnz;
  // 5. Room.
  if (spare ? (xlenlu < xnentu || xlenlu <= xnewro || xlenlu <= xnewco) : xnentu >= xlenlu) xertyp = 5;
}

}  // namespace

// Factorizes the basis of xh: makes room, runs the variant, retries after a
// space failure, writes the statistics page and renumbers into pivot order.
void xlufac() {
  // 1. Nothing to do after an earlier failure.
  if (xrtcod != 0) return;
  const double t0 = lu::seconds();
  lu::factored(false);
  // 2.-4. Attempts, each after making room when needed (also when a layout
  //       has left the entry arrays without memory). An attempt made after a
  //       call of xacluf that did not enlarge the memory is the last.
  bool last = false;
  for (;;) {
    if ((xluinb == 0 && xnallu == 0) || xluval == nullptr || xrtcod == 1 || xnrvsp > 20) {
      xacluf();
      if (xrtcod == 0 && xluval == nullptr) xrtcod = 1;  // still no memory for the entry arrays
      if (xrtcod != 0) {
        xertyp = 5;
        return;
      }
      last = (xlugrw == 0);
    }
    xrtcod = 0;
    xertyp = 0;
    if (xnwluf > 1) {
      xfactr2();
    } else {
      xfactr();
    }
    if (xrtcod != 1 && xertyp != 5) break;
    if (last) {
      xrtcod = 1;
      xertyp = 5;
      break;
    }
  }
  // 5. Time and statistics page; a failure of the attempt stands over one of the page.
  xlutim = lu::seconds() - t0;
  if (xoutlv >= 3) {
    const int rc = xrtcod, ert = xertyp;
    xstluf();
    if (rc != 0) {
      xrtcod = rc;
      xertyp = ert;
    }
  }
  // 6. Renumbering into pivot order, except in lgs mode.
  if (xrtcod == 0 && xlpmip >= 0) {
    if (xnwluf > 1) {
      xgnuco2();
    } else {
      xgnuco();
    }
  }
  // 7. In lgs mode the pivot order that the solves walk (the renumbering
  //    builds it otherwise).
  if (xrtcod == 0 && xlpmip < 0) lu::order_build();
  lu::factored(xrtcod == 0);
}

void xfactr() { attempt(false); }
void xfactr2() { attempt(true); }

void xprfac() { prefactorize(false); }
void xprfac2() { prefactorize(true); }

// Gives the rows and columns left unpivoted the last pivot steps (columns and
// rows each in index order, from step xm down), then fills the pivot order
// from the link pairs.
void xcmclr() {
  lu::Links R = lu::rows(), C = lu::cols();
  // 5. Unpivoted columns and rows.
  xertyp = 0;
  xnsgcl = 0;
  int nrows = 0;
  if (xpivsq < xm) {
    int p = xm;
    for (int k = 1; k <= xm; ++k) {
      if (C.prev(k) >= 0) {
        C.prev(k) = -(p--);
        ++xnsgcl;
      }
    }
    p = xm;
    for (int i = 1; i <= xm; ++i) {
      if (R.prev(i) >= 0) {
        R.prev(i) = -(p--);
        ++nrows;
      }
    }
    if (nrows != xnsgcl) {
      xertyp = 1216;
      return;
    }
    xpivsq = xm;
  }
  // 6. Pivot order from the link pairs.
  for (int i = 1; i <= xm; ++i) xpivro[R.step(i)] = i;
  for (int k = 1; k <= xm; ++k) {
    xpivco[C.step(k)] = k;
    xnentc[k] = 0;
  }
  // 7. Fill.
  xlufil = std::max(0, xnentu + xnentl - xbasnz);
}

}  // namespace orbe
