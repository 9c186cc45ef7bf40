// engine/lu/lusing.cpp — repair of a singular basis and the consistency test
// of the files for both variants, and the renumbering into pivot order with
// the column copy of U (the second variant's spreading of it: lusing2.cpp).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/lufac.h"
#include "engine/lu/lufac2.h"
#include "engine/lu/lufile.h"
#include "engine/lu/luorder.h"
#include "engine/lu/luwork.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

// Replaces every column left unpivoted (steps xm - xnsgcl + 1 .. xm) by the
// logical of the unpivoted row paired with it at the same step; each such
// row becomes the unit row of its logical at the end of the row file. With
// `spare` (the second variant) freed slots become spare slots, the unit row
// is placed at the first free position with xfraro spare slots behind it and
// becomes the last row of the storage order; otherwise freed slots are
// marked free and the unit row is appended behind the last used position.
void replace_singular(bool spare) {
  lu::Links C = lu::cols();
  const lu::Order ro = lu::row_order();
  const int first = xm - xnsgcl + 1;
  // 1. The unpivoted columns leave every row (one pass over the row file).
  for (int i = 1; i <= xm; ++i) {
    int q = xrstrt[i];
    while (q < xrstrt[i] + xnentr[i]) {
      if (C.step(xcoli[q]) >= first) {
        lu::row_remove_at(i, q);
        if (spare) ++xfspar[i];
        --xnentu;
      } else {
        ++q;
      }
    }
  }
  // 2. Room for one entry per replaced row (and its spare slots) behind the row file.
  if (xlenlu - xnentl <= xnentu + xnsgcl) {
    xertyp = 5;
    return;
  }
  if (spare) {
    const std::int64_t need = static_cast<std::int64_t>(xnsgcl) * (1 + xfraro);
    if (!lu::rows_below(xlenlu - xnentl, need)) return;
  } else if (xlenlu - xnentl <= xnewro + xnsgcl) {
    xrcomp();
  }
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
  //    entering logical, the structural leaves at a bound.
  for (int p = first; p <= xm; ++p) {
    int r = xpivro[p], k = xpivco[p];
    int j = xh[k];
    xnentu -= xnentr[r];
    if (spare) {
      lu::leave_order(ro, xfspar, r, xnentr[r]);
      ro.append(r);
      xrstrt[r] = xnewro;
      xcoli[xnewro] = k;
      xluval[xnewro] = 1.0;
      xnentr[r] = 1;
      xfspar[r] = xfraro;
      xnewro += 1 + xfraro;
    } else {
      for (int q = xrstrt[r]; q < xrstrt[r] + xnentr[r]; ++q) xcoli[q] = 0;
      int ns = xnewro + 1;
      xcoli[ns] = k;
      xluval[ns] = 1.0;
      xrstrt[r] = ns;
      xnentr[r] = 1;
      xnewro = ns;
    }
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

// Ends a consistency test with rc 6 and message msg about (a, b).
void test_failed(int msg, int a, int b) {
  xrtcod = 6;
  xertyp = msg;
  xerin1 = a;
  xerin2 = b;
}

// Consistency test of the row and column files of the active rows and
// columns, with mark(1..xm) as scratch (zero on entry, cleared again on
// every exit); the first inconsistency ends it with rc 6.
void test_files(std::int32_t* mark) {
  lu::Links R = lu::rows(), C = lu::cols();
  auto clear = [mark] {
    for (int i = 1; i <= xm; ++i) mark[i] = 0;
  };
  auto fail = [&clear](int msg, int a, int b) {
    clear();
    test_failed(msg, a, b);
  };
  // 2.-3. Row file.
  rt::write_line(xdebun, rt::list_directed({" test row file - xnfact, xpivsq", xnfact, xpivsq}));
  for (int i = 1; i <= xm; ++i) {
    if (R.pivoted(i) || xnentr[i] <= 0) continue;
    for (int q = xrstrt[i]; q < xrstrt[i] + xnentr[i]; ++q) {
      int c = xcoli[q];
      if (c < 1 || c > xm) return fail(1251, i, c);
      if (mark[c] == i) return fail(1252, i, c);
      mark[c] = i;
      if (lu::absv(xluval[q]) <= xdropf) return fail(1253, i, c);
      if (lu::find_in_col(c, i, xnentc[c]) == 0) return fail(1255, i, c);
    }
  }
  clear();
  // 4.-5. Column file.
  rt::write_line(xdebun, rt::list_directed({" test col file - xnfact, xpivsq", xnfact, xpivsq}));
  for (int k = 1; k <= xm; ++k) {
    if (C.pivoted(k) || xnentc[k] <= 0) continue;
    for (int q = xcstrt[k]; q < xcstrt[k] + xnentc[k]; ++q) {
      int r = xrowi[q];
      if (r < 1 || r > xm) return fail(1250, k, r);
      if (mark[r] == k) return fail(1254, k, r);
      mark[r] = k;
      if (lu::find_in_row(r, k) == 0) return fail(1256, k, r);
    }
  }
  clear();
}

}  // namespace

void xsgrep() { replace_singular(false); }
void xsgrep2() { replace_singular(true); }

// Renumbers the basis into pivot order (position i holds the variable pivoted
// with row i), renames the columns of the row file accordingly and builds the
// column copy of U with its diagonals first and the cross maps.
void xgnuco() {
  // 1. New position of every old one, and the new head.
  for (int p = 1; p <= xm; ++p) {
    int i = xpivro[p], k = xpivco[p];
    xlink[k] = i;
    xwork[i] = xh[k];
  }
  // 2. The head in pivot order; xpivco becomes the step of each row.
  for (int i = 1; i <= xm; ++i) xh[i] = xwork[i];
  for (int p = 1; p <= xm; ++p) xpivco[xpivro[p]] = p;
  // 3. New column indices in the row file, counted per column.
  for (int j = 1; j <= xm; ++j) xnentc[j] = 0;
  for (int i = 1; i <= xm; ++i) {
    for (int q = xrstrt[i]; q < xrstrt[i] + xnentr[i]; ++q) {
      int j = xlink[xcoli[q]];
      xcoli[q] = j;
      ++xnentc[j];
    }
  }
  // 4. Column starts as running ends.
  int run = 1;
  for (int j = 1; j <= xm; ++j) {
    if (xnentc[j] == 0) {
      xrtcod = 6;
      xertyp = 1217;
      return;
    }
    run += xnentc[j];
    xcstrt[j] = run;
  }
  xcstrt[xm + 1] = run;
  xnewco = run - 1;
  if (xnewco >= xlenlu - xnentl + 1) {
    xrtcod = 1;
    xertyp = 5;
    return;
  }
  // 5.-6. Off-diagonal entries in pivot order, then the diagonals, each one
  //       below the current start: the diagonal ends first in its column,
  //       followed by the rows pivoted before it, latest first.
  for (int pass = 0; pass < 2; ++pass) {
    for (int p = 1; p <= xm; ++p) {
      int i = xpivro[p];
      int s = xrstrt[i];
      int lo = pass == 0 ? s + 1 : s, hi = pass == 0 ? s + xnentr[i] : s + 1;
      for (int q = lo; q < hi; ++q) {
        int pos = --xcstrt[xcoli[q]];
        xrowi[pos] = i;
        xlucol[pos] = xluval[q];
        xoffco[q] = pos;
        xoffro[pos] = q;
      }
    }
  }
  for (int k = 1; k <= xm; ++k) xlink[k] = 0;
  // 7. The pivot order that the solves walk and the update changes.
  lu::order_build();
}

// Consistency test of the basis head and of the row and column files of the
// active rows and columns; the first inconsistency ends it with rc 6.
void xtstlu() {
  // 1. Basis head: no variable twice, every one marked basic.
  std::vector<unsigned char> seen(static_cast<std::size_t>(xj) + 1, 0);
  for (int k = 1; k <= xm; ++k) {
    int j = xh[k];
    if (j < 1 || j > xj) continue;  // the prefactorization rejects these
    if (seen[j]) return test_failed(1257, k, j);
    seen[j] = 1;
    if ((xkey[j] & kKeyBasic) == 0) return test_failed(1258, k, j);
  }
  // 2.-5. The files, with a mark of its own.
  std::vector<std::int32_t> mark(static_cast<std::size_t>(xm) + 1, 0);
  test_files(mark.data());
}

// The consistency test of the second variant: the files alone, with xwork
// as the scratch mark.
void xtstlu2() { test_files(xwork); }

}  // namespace orbe
