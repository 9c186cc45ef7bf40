// engine/lu/lecheck.cpp — set-up and check of a square matrix held in caller
// arrays, for the linear-equation-system solver.
#include <cmath>
#include <cstdint>

#include "engine/core/imr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/lesolve.h"
#include "engine/lu/lesolvew.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

// Fails the set-up with return code 1.
bool refuse(int number, int in1, int in2 = 0, int in3 = 0) {
  xrtcod = 1;
  xertyp = number;
  xerin1 = in1;
  xerin2 = in2;
  xerin3 = in3;
  return false;
}

// Compresses every column in place, dropping entries of magnitude at most
// xdropm; a column that is empty (before or after) or whose start does not
// rise gives 427, a row index out of range 0408, a value that is not finite
// 0410.
bool compress(std::int32_t* jcp, double* a, std::int32_t* ia) {
  const int m = xm;
  int put = 1;
  for (int j = 1; j <= m; ++j) {
    const int s = jcp[j], e = jcp[j + 1];
    if (s < 1 || e <= s) return refuse(427, j, j + 1, s);
    jcp[j] = put;
    for (int q = s; q < e; ++q) {
      const double v = a[q];
      if (!std::isfinite(v)) return refuse(410, q);
      if (std::fabs(v) <= xdropm) continue;
      if (ia[q] < 1 || ia[q] > m) return refuse(408, ia[q]);
      a[put] = v;
      ia[put] = ia[q];
      ++put;
    }
    if (put == jcp[j]) return refuse(427, j, j + 1, s);
  }
  jcp[m + 1] = put;
  xnzero = put - 1;
  return true;
}

// Tests the xnzero coordinate entries; at xchksw > 0 an entry of magnitude
// at most xdropm is replaced by the last one. The indices are tested at
// every check level, as the sort that follows relies on them.
bool thin(double* a, std::int32_t* ia, std::int32_t* ja) {
  const int m = xm;
  int count = xnzero > 0 ? xnzero : 0;
  int k = 1;
  while (k <= count) {
    const double v = a[k];
    if (!std::isfinite(v)) return refuse(410, k);
    if (xchksw > 0 && std::fabs(v) <= xdropm) {
      a[k] = a[count];
      ia[k] = ia[count];
      ja[k] = ja[count];
      --count;
      continue;
    }
    if (ia[k] < 1 || ia[k] > m) return refuse(408, ia[k]);
    if (ja[k] < 1 || ja[k] > m) return refuse(428, ja[k]);
    ++k;
  }
  xnzero = count;
  return true;
}

// The duplicate check of the column form: 0407 with "ert 407 i j" on
// standard output, or 0408 for a row index out of range.
bool no_duplicates(const std::int32_t* jcp, const std::int32_t* ia, std::int32_t* mark) {
  int i = 0, j = 0;
  switch (lgs::first_duplicate(jcp, ia, mark, xm, xm, i, j)) {
    case lgs::Scan::kClean: return true;
    case lgs::Scan::kBadRow: return refuse(408, i);
    case lgs::Scan::kDuplicate: break;
  }
  rt::write_list(rt::kStdoutUnit, {"ert 407 i j", i, j});
  return refuse(407, i, j);
}

}  // namespace

// Set-up and check of a matrix in caller arrays.
void xlgchk(std::int32_t* jcp, double* a, std::int32_t* ia, std::int32_t* ja, std::int32_t* mark,
            std::int32_t* h, std::int32_t* nenta, std::int32_t* inact) {
  // 1. Order.
  xn = xj = xm;
  if (xm < 1 || xm >= xmmax) {
    refuse(400, xm);
    return;
  }
  if (xinfor == 1) {
    // 2. Column starts given: compressed and checked at xchksw > 0.
    if (xchksw > 0 && !(compress(jcp, a, ia) && no_duplicates(jcp, ia, mark))) return;
  } else {
    // 3. Coordinate entries are tested and sorted into columns; every form
    //    but the first is then checked for duplicates at xchksw > 0.
    if (xinfor == 2) {
      if (!thin(a, ia, ja)) return;
      xtrsrt(jcp, ia, ja, a, nenta);
    }
    if (xchksw > 0 && !no_duplicates(jcp, ia, mark)) return;
  }
  // 4. Basis head, inactivity flags and column lengths.
  for (int i = 1; i <= xm; ++i) {
    h[i] = i;
    inact[i] = 0;
    nenta[i] = jcp[i + 1] - jcp[i];
  }
  xrtcod = 0;
  xertyp = 0;
}

}  // namespace orbe
