// engine/lu/lufac2.cpp — the variant driver and the prefactorization of the
// second LU variant.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/settings.h"
#include "engine/lu/lufac.h"
#include "engine/lu/lufac2.h"
#include "engine/lu/lufile.h"
#include "engine/lu/luwork.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

// Writes the basis head xh(1..xm) as one list-directed record to the unit of
// the restart basis file, for the analysis of a failed factorization.
void dump_head2() {
  std::vector<rt::Item> items;
  items.reserve(static_cast<std::size_t>(xm));
  for (int k = 1; k <= xm; ++k) items.emplace_back(static_cast<int>(xh[k]));
  rt::write_line(xsavun, rt::list_directed(items));
}

// Steps 2 to 9 of one attempt. Returns false when the attempt ends without
// the mapping of its message number (a singular matrix in lgs mode).
bool phases2(double t0) {
  // 2. Prefactorization.
  xprfac2();
  if (xertyp != 0) return true;
  // 3. Triangular phase.
  xtrian2();
  if (xertyp != 0) return true;
  // 4. Count lists and nucleus; 1 means the rest is singular.
  if (xpivsq < xm) {
    xcntls();
    xnucls2();
    if (xertyp >= 10) {
      dump_head2();
      return true;
    }
    if (xertyp == 1) xertyp = 0;
    if (xertyp != 0) return true;
  }
  // 5.-7. Final pivot order.
  xcmclr();
  if (xertyp != 0) {
    dump_head2();
    return true;
  }
  // 8. Singular columns: an error in lgs mode, else replaced by logicals.
  if (xnsgcl > 0) {
    if (xlpmip < 0) {
      xrtcod = 5;
      xertyp = 650;
      return false;
    }
    xsgrep2();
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

}  // namespace

// One factorization attempt of the second variant.
void xfactr2() {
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
  xpndlo = 0;
  // 2.-9.
  const bool map = phases2(t0);
  // xwork is scratch of the phases: clear on every exit.
  for (int i = 1; i <= xm; ++i) xwork[i] = 0;
  xpndlo = 0;
  if (!map) return;
  // 10. Message number to return code.
  switch (xertyp) {
    case 0: xrtcod = 0; break;
    case 5: xrtcod = 1; break;
    case 11: xrtcod = 4; break;
    default: xrtcod = 6; break;
  }
}

// Builds the initial column file (basis positions in order) and row file
// (rows in order), each row and column followed by its spare slots, and the
// storage-order lists in index order.
void xprfac2() {
  lu::Links R = lu::rows(), C = lu::cols();
  // The storage-order lists live in blocks of their own that a layout
  // without the second variant leaves out: ask for room, so that the driver
  // places the LU arrays in a separate allocation that has them.
  if (xfspar == nullptr || xiprer == nullptr || xisucr == nullptr || xfspac == nullptr || xiprec == nullptr ||
      xisucc == nullptr) {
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
  //    the files with their spare slots must lie below the end of the arrays.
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
  const std::int64_t rowend = 1 + total + static_cast<std::int64_t>(xm) * std::max(0, xfraro);
  const std::int64_t colend = 1 + total + static_cast<std::int64_t>(xm) * std::max(0, xfraco);
  if (total > xlenlu || rowend >= xlenlu || colend >= xlenlu) {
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
    xfspac[k] = xfraco;
    pos += xfraco;
  }
  xnewco = pos;
  xbasnz = static_cast<int>(total);
  // 3. Row file by counting sort: each row's end (before its spare slots) as
  //    a running sum, then every entry placed one below its row's current
  //    start, so higher positions come first in a row.
  int run = 1;
  for (int i = 1; i <= xm; ++i) {
    run += xnentr[i];
    xrstrt[i] = run;
    xfspar[i] = xfraro;
    run += xfraro;
  }
  xnewro = run;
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
  //    Storage order: index order.
  lu::row_order().reset(xm);
  lu::col_order().reset(xm);
  // 4. Counters of the file.
  xnentl = xlufil = xnrjcl = xnleta = xnlfac = xnufac = xncanc = 0;
  xnentu = xbasnz;
  // 5. Room.
  if (xlenlu < xnentu || xlenlu <= xnewro || xlenlu <= xnewco) xertyp = 5;
}

}  // namespace orbe
