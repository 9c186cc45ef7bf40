// engine/lu/lusing2.cpp — the renumbering with the column copy of the second
// LU variant: spare slots behind the columns of the copy.
#include <algorithm>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/lufac.h"
#include "engine/lu/lufac2.h"
#include "engine/lu/lufile.h"

namespace orbe {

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

}  // namespace orbe
