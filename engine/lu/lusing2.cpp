// engine/lu/lusing2.cpp — repair of a singular basis, the renumbering with the
// column copy and the consistency test of the second LU variant.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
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

// Replaces every column left unpivoted (steps xm - xnsgcl + 1 .. xm) by the
// logical of the unpivoted row paired with it at the same step; each such
// row becomes the unit row of its logical at the end of the row file.
void xsgrep2() {
  lu::Links C = lu::cols();
  const lu::Order ro = lu::row_order();
  const int first = xm - xnsgcl + 1;
  // 1. The unpivoted columns leave every row; the freed slots become spare slots.
  for (int i = 1; i <= xm; ++i) {
    int q = xrstrt[i];
    while (q < xrstrt[i] + xnentr[i]) {
      if (C.step(xcoli[q]) >= first) {
        lu::row_remove_at(i, q);
        ++xfspar[i];
        --xnentu;
      } else {
        ++q;
      }
    }
  }
  // 2. Room for the replaced rows with their spare slots behind the row file.
  if (xlenlu - xnentl <= xnentu + xnsgcl) {
    xertyp = 5;
    return;
  }
  const std::int64_t need = static_cast<std::int64_t>(xnsgcl) * (1 + xfraro);
  if (!lu::rows_below(xlenlu - xnentl, need)) return;
  //    A leaving variable that also stands at another position of the head
  //    stays basic there: its status word is left alone.
  std::vector<std::int32_t> leaving;
  leaving.reserve(static_cast<std::size_t>(xnsgcl));
  for (int p = first; p <= xm; ++p) leaving.push_back(xh[xpivco[p]]);
  std::sort(leaving.begin(), leaving.end());
  std::vector<std::int32_t> twice;
  for (int p = 1; p < first; ++p) {
    int j = xh[xpivco[p]];
    if (std::binary_search(leaving.begin(), leaving.end(), j)) twice.push_back(j);
  }
  std::sort(twice.begin(), twice.end());
  // 3. Each pair (row r, column k): row r becomes the unit row of the
  //    entering logical, placed at the first free position as the last row
  //    of the storage order; the structural leaves at a bound.
  for (int p = first; p <= xm; ++p) {
    int r = xpivro[p], k = xpivco[p];
    int j = xh[k];
    xnentu -= xnentr[r];
    lu::leave_order(ro, xfspar, r, xnentr[r]);
    ro.append(r);
    xrstrt[r] = xnewro;
    xcoli[xnewro] = k;
    xluval[xnewro] = 1.0;
    xnentr[r] = 1;
    xfspar[r] = xfraro;
    xnewro += 1 + xfraro;
    if (!std::binary_search(twice.begin(), twice.end(), j)) {
      std::int32_t key = xkey[j] & ~(kKeyBasic | kKeyAtUpper);
      if ((key & kKeyFixed) == 0) key &= ~kKeyNoPrice;
      if (xub[j] < xinf && (xlb[j] <= -xinf || xsense * xcost[j] < 0.0)) key |= kKeyAtUpper;
      xkey[j] = key;
      xx[j] = xbxx[k];
    }
    if (xoutlv >= 3) xlogfm("(1X,A,I10,F20.5)", {"- singular matrix - col removed from basis", j, xx[j]});
    int lg = xn + r;
    if (xkey[lg] & kKeyBasic) {
      xertyp = 1222;
      return;
    }
    xh[k] = lg;
    xx[lg] = 0.0;
    xkey[lg] = (xkey[lg] | kKeyBasic | kKeyNoPrice) & ~kKeyAtUpper;
  }
  // 4. The unit rows count in U.
  xnentu += xnsgcl;
}

// Renumbers the basis into pivot order and builds the column copy of U as
// the classic variant does, then gives every column of the copy
// min(xfraro, xfraco) spare slots in index order (fewer when the copy would
// reach the etas), and, for the classic update, marks every spare slot free.
void xgnuco2() {
  // 1.-6. Renumbering and packed column copy.
  xgnuco();
  if (xrtcod != 0) return;
  // Spare slots of the copy: as many as fit below the etas.
  xfraco = std::max(0, std::min(xfraro, xfraco));
  const std::int64_t limit = static_cast<std::int64_t>(xlenlu) - xnentl + 1;
  while (xfraco > 0 && 1 + static_cast<std::int64_t>(xnentu) + static_cast<std::int64_t>(xm) * xfraco >= limit)
    xfraco /= 2;
  //    Spread the columns from the last to the first, so that no entry is
  //    overwritten before it moves; the cross maps follow the entries.
  if (xfraco > 0) {
    for (int j = xm; j >= 1; --j) {
      const int from = xcstrt[j], to = from + (j - 1) * xfraco, n = xnentc[j];
      if (to == from) continue;
      for (int u = n - 1; u >= 0; --u) {
        xrowi[to + u] = xrowi[from + u];
        xlucol[to + u] = xlucol[from + u];
        xoffro[to + u] = xoffro[from + u];
        xoffco[xoffro[to + u]] = to + u;
      }
      xcstrt[j] = to;
    }
  }
  for (int j = 1; j <= xm; ++j) xfspac[j] = xfraco;
  xnewco = xm > 0 ? xcstrt[xm] + xnentc[xm] + xfraco : 1;
  lu::col_order().reset(xm);
  // The classic update finds free slots by index 0.
  if (xnwluu == 0) {
    for (int i = 1; i <= xm; ++i) {
      const int e = xrstrt[i] + xnentr[i];
      for (int q = e; q < e + xfspar[i]; ++q) xcoli[q] = 0;
    }
    for (int j = 1; j <= xm; ++j) {
      const int e = xcstrt[j] + xnentc[j];
      for (int q = e; q < e + xfspac[j]; ++q) xrowi[q] = 0;
    }
  }
}

// Consistency test of the row and column files of the active rows and
// columns, with xwork as the scratch mark; the first inconsistency ends it
// with rc 6.
void xtstlu2() {
  lu::Links R = lu::rows(), C = lu::cols();
  auto fail = [](int msg, int a, int b) {
    for (int i = 1; i <= xm; ++i) xwork[i] = 0;
    xrtcod = 6;
    xertyp = msg;
    xerin1 = a;
    xerin2 = b;
  };
  // 2.-3. Row file.
  rt::write_line(xdebun, rt::list_directed({" test row file - xnfact, xpivsq", xnfact, xpivsq}));
  for (int i = 1; i <= xm; ++i) {
    if (R.pivoted(i) || xnentr[i] <= 0) continue;
    for (int q = xrstrt[i]; q < xrstrt[i] + xnentr[i]; ++q) {
      int c = xcoli[q];
      if (c < 1 || c > xm) return fail(1251, i, c);
      if (xwork[c] == i) return fail(1252, i, c);
      xwork[c] = i;
      if (lu::absv(xluval[q]) <= xdropf) return fail(1253, i, c);
      if (lu::find_in_col(c, i, xnentc[c]) == 0) return fail(1255, i, c);
    }
  }
  for (int i = 1; i <= xm; ++i) xwork[i] = 0;
  // 4.-5. Column file.
  rt::write_line(xdebun, rt::list_directed({" test col file - xnfact, xpivsq", xnfact, xpivsq}));
  for (int k = 1; k <= xm; ++k) {
    if (C.pivoted(k) || xnentc[k] <= 0) continue;
    for (int q = xcstrt[k]; q < xcstrt[k] + xnentc[k]; ++q) {
      int r = xrowi[q];
      if (r < 1 || r > xm) return fail(1250, k, r);
      if (xwork[r] == k) return fail(1254, k, r);
      xwork[r] = k;
      if (lu::find_in_row(r, k) == 0) return fail(1256, k, r);
    }
  }
  for (int i = 1; i <= xm; ++i) xwork[i] = 0;
}

}  // namespace orbe
