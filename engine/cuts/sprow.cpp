/*
 * Arithmetic, comparison and cleanup of sparse rows that keep values and optional markers by
 * column number, beside a list of the nnz columns in use. Reads go through sprow_get and
 * insertions through set_entry, which both fall back on searching the list when a row has no
 * markers. Operations that can cancel entries finish by removing them from the list, so list,
 * markers and count stay in step. List order is not stable: removal moves or sorts entries.
 */
#include "engine/cuts/sprow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/numeric.h"
#include "engine/core/params.h"
#include "engine/core/sorts.h"
#include "engine/separators/tabrow.h"
#include "engine/simplex/lpaccess.h"

namespace orbe {

namespace {

// Which columns a norm or an inner product takes.
enum class Cols { kAll, kNotInteger, kNoIntegerStructural, kInteger };

bool takes(Cols c, int j) {
  switch (c) {
    case Cols::kAll:
      return true;
    case Cols::kNotInteger:
      return xkyint(j) == 0;
    case Cols::kNoIntegerStructural:
      // Leaves out only integer columns up to xn; an integer column beyond xn still counts.
      return !(xkyint(j) != 0 && j <= xn);
    case Cols::kInteger:
      return xkyint(j) != 0;
  }
  return false;
}

// Sum of squares of the values over the columns c takes.
double squares(const SparseRow* r, Cols c) {
  double s = 0.0;
  for (int k = 1; k <= r->nnz; ++k) {
    const int j = r->ind(k);
    if (!takes(c, j)) continue;
    const double v = sprow_get(r, j);
    s += v * v;
  }
  // This is the squared norm, and the cutoff applies to it: a lone entry 3e-5 gives 9e-10 and
  // returns 0.
  return s <= 1e-9 ? 0.0 : s;
}

// Inner product over x's entries marked in y that c takes.
double inner(const SparseRow* x, const SparseRow* y, Cols c) {
  double s = 0.0;
  for (int k = 1; k <= x->nnz; ++k) {
    const int j = x->ind(k);
    // y must have markers, while x may lack them; the cost follows the length of x's list.
    if (y->mark(j) > 0 && takes(c, j)) s += sprow_get(x, j) * sprow_get(y, j);
  }
  return std::fabs(s) <= 1e-9 ? 0.0 : s;
}

// List position of column j in a row without markers; 0 when not listed.
int find_listed(const SparseRow* r, int j) {
  for (int k = 1; k <= r->nnz; ++k)
    if (r->ind(k) == j) return k;
  return 0;
}

// sprow_set with or without a value.
void set_entry(SparseRow* r, int j, const double* v) {
  if (r->mark.associated) {
    // The marker alone decides whether j is new, so a column that is listed but unmarked would be
    // listed a second time.
    if (r->mark(j) < 1) {
      if (r->ind.associated) r->ind(r->nnz + 1) = j;
      r->mark(j) = 1;
      ++r->nnz;
    }
  } else if (r->ind.associated) {
    if (find_listed(r, j) == 0) {
      r->ind(r->nnz + 1) = j;
      ++r->nnz;
    }
  }
  // Overwrites, never adds. Without a given value, val(j) keeps what it held before, which becomes
  // readable once j is marked.
  if (v != nullptr && r->val.associated) r->val(j) = *v;
}

}  // namespace

void sprow_clear(SparseRow* r) {
  // Markers are reset through the list, so this must precede nnz = 0 and costs only the entries.
  // Values stay behind; in a row with markers sprow_get hides them.
  if (r->mark.associated && r->ind.associated)
    for (int k = 1; k <= r->nnz; ++k) r->mark(r->ind(k)) = 0;
  r->nnz = 0;
}

bool sprow_isempty(const SparseRow* r) { return r->nnz == 0 && sprow_nomark(r); }

double sprow_get(const SparseRow* r, int j) {
  // The marker is tested before the value because val(j) may be left over from an earlier use of
  // the row.
  if (r->mark.associated) {
    if (r->mark(j) < 1) return 0.0;
  } else if (r->ind.associated && find_listed(r, j) == 0) {
    return 0.0;
  }
  return r->val.associated ? r->val(j) : 0.0;
}

bool sprow_marked(const SparseRow* r, int j) {
  if (r->mark.associated) return r->mark(j) > 0;
  return r->ind.associated && find_listed(r, j) != 0;
}

void sprow_set(SparseRow* r, int j) { set_entry(r, j, nullptr); }
void sprow_set(SparseRow* r, int j, double v) { set_entry(r, j, &v); }

void sprow_unmarkall(SparseRow* r) {
  if (!r->mark.associated) return;
  for (int k = 1; k <= r->nnz; ++k) r->mark(r->ind(k)) = 0;
}

bool sprow_nomark(const SparseRow* r) {
  if (!r->mark.associated) return true;
  // Scans the full marker array, not the list, so it also finds marks on unlisted columns;
  // sprow_isempty pays this cost when nnz is 0.
  const int n = r->mark.extent[0];
  for (int j = 1; j <= n; ++j)
    if (r->mark(j) > 0) return false;
  return true;
}

void sprow_putrow(SparseRow* y, const SparseRow* x) {
  for (int k = 1; k <= x->nnz; ++k) {
    const int j = x->ind(k);
    sprow_set(y, j, sprow_get(x, j));
  }
}

void sprow_print(SparseRow* r) {
  // The sort reorders the row itself, not a copy. The pointer is shifted by one because the
  // routine is given positions 1..nnz.
  if (r->nnz > 1) xsrtid(r->ind.data - 1, 1, r->nnz);
  xlogfm("(A,I8)", {"#nz:", r->nnz});
  for (int k = 1; k <= r->nnz; ++k) {
    const int j = r->ind(k);
    if (xkyint(j) != 0)
      xlogfm("(A,I8,A,1PE16.8,A)", {" index:", j, " coeff.", sprow_get(r, j), " integral"});
    else
      xlogfm("(A,I8,A,1PE16.8)", {" index:", j, " coeff.", sprow_get(r, j)});
  }
}

void sprow_dropz(SparseRow* r) {
  if (!r->val.associated) return;  // a pattern holds no value 0
  int k = 1;
  while (k <= r->nnz) {
    const int j = r->ind(k);
    if (xiszro(sprow_get(r, j))) {
      r->val(j) = 0.0;
      sprow_unmark(r, j);
      // The last entry fills the gap and k stays put, so the moved entry is tested next: columns
      // 4, 7, 9 with a zero at 4 become 9, 7.
      r->ind(k) = r->ind(r->nnz);
      --r->nnz;
    } else {
      ++k;
    }
  }
}

// Unlike sprow_dropz, leaves the list in descending column order when something was removed, and
// untouched otherwise. Columns 3, 8, 5 with a zero at 8 become 3, 0, 5, then 5, 3, 0, and the
// count drops to 2.
void sprow_compact(SparseRow* r) {
  if (!r->val.associated) return;
  const int count = r->nnz;
  int removed = 0;
  for (int k = 1; k <= count; ++k) {
    const int j = r->ind(k);
    if (!xiszro(sprow_get(r, j))) continue;
    r->ind(k) = 0;
    sprow_unmark(r, j);
    r->val(j) = 0.0;
    ++removed;
  }
  if (removed == 0) return;
  // Descending order puts the removed positions (column 0) last.
  xsrtid(r->ind.data - 1, 1, count);
  r->nnz = count - removed;
}

void sprow_scale(SparseRow* r, double f) {
  // A factor within 1e-9 of 0 leaves the row as it is; it does not empty it.
  if (std::fabs(f - 1.0) <= 1e-9 || std::fabs(f) <= 1e-9 || !r->val.associated) return;
  for (int k = 1; k <= r->nnz; ++k) {
    const int j = r->ind(k);
    r->val(j) = sprow_get(r, j) * f;
  }
  sprow_dropz(r);
}

void sprow_axpy(SparseRow* y, const SparseRow* x, double a, double b) {
  // 1. y := a y.
  if (y->val.associated && std::fabs(a - 1.0) > 1e-9) {
    for (int k = 1; k <= y->nnz; ++k) {
      const int j = y->ind(k);
      y->val(j) = sprow_get(y, j) * a;
    }
  }
  // 2. y := y + b x, in x's list order (x's count as on entry, in case x is y).
  if (std::fabs(b) > 1e-9) {
    // When either row lacks values, the columns of x are merely merged into y and b scales
    // nothing.
    const bool pattern = !y->val.associated || !x->val.associated;
    const int nx = x->nnz;
    for (int k = 1; k <= nx; ++k) {
      const int j = x->ind(k);
      if (pattern)
        sprow_set(y, j);
      else
        sprow_set(y, j, sprow_get(y, j) + b * sprow_get(x, j));
    }
  }
  // 3. Exact zeros go.
  sprow_dropz(y);
}

// Leaves in y the columns found in exactly one of the rows. With y = 1, 2, 3 and x = 2, 3, 4, the
// list grows to 1, 2, 3, 4, becomes 1, 0, 0, 4, and sorts to 4, 1 with count 2. y needs markers,
// and x must list each column once: a repeated common column would find its mark cleared and be
// appended again.
void sprow_symdif(SparseRow* y, const SparseRow* x) {
  // 1. Common columns are unmarked in y, the others appended.
  int common = 0;
  for (int k = 1; k <= x->nnz; ++k) {
    const int j = x->ind(k);
    if (y->mark(j) > 0) {
      y->mark(j) = 0;
      ++common;
    } else {
      sprow_set(y, j);
    }
  }
  if (common == 0) return;
  // 2. The unmarked entries of y's list are the common ones.
  int found = 0;
  for (int k = 1; k <= y->nnz && found < common; ++k) {
    if (y->mark(y->ind(k)) == 0) {
      y->ind(k) = 0;
      ++found;
    }
  }
  // Descending order moves the zeroed positions to the end, where lowering the count cuts them
  // off.
  xsrtid(y->ind.data - 1, 1, y->nnz);
  y->nnz -= common;
}

void sprow_mod2(SparseRow* r) {
  bool zero = false;
  for (int k = 1; k <= r->nnz; ++k) {
    const int j = r->ind(k);
    const bool even = xintpr(sprow_get(r, j)) != 0;
    // Each value becomes its parity: 3 turns into 1, while 4 turns into 0 and is dropped below.
    sprow_setval(r, j, even ? 0.0 : 1.0);
    zero = zero || even;
  }
  if (zero) sprow_dropz(r);
}

double sprow_sqnorm(const SparseRow* r) { return squares(r, Cols::kAll); }
double sprow_sqnrmc(const SparseRow* r) { return squares(r, Cols::kNotInteger); }
double sprow_sqnrms(const SparseRow* r) { return squares(r, Cols::kNoIntegerStructural); }
double sprow_sqnrmi(const SparseRow* r) { return squares(r, Cols::kInteger); }

double sprow_maxabs(const SparseRow* r) {
  double m = 0.0;
  for (int k = 1; k <= r->nnz; ++k) m = std::max(m, std::fabs(sprow_get(r, r->ind(k))));
  return m;
}

double sprow_dot(const SparseRow* x, const SparseRow* y) { return inner(x, y, Cols::kAll); }
double sprow_dotc(const SparseRow* x, const SparseRow* y) { return inner(x, y, Cols::kNotInteger); }
double sprow_dots(const SparseRow* x, const SparseRow* y) { return inner(x, y, Cols::kNoIntegerStructural); }
double sprow_dot2(const SparseRow* x, const SparseRow* y) { return inner(x, y, Cols::kInteger); }

double sprow_lpsum(const SparseRow* r, const double* point) {
  double s = 0.0;
  for (int k = 1; k <= r->nnz; ++k) {
    const int j = r->ind(k);
    // A given point is indexed by column number, so it must reach the largest listed column;
    // element 0 is not used. Null takes the values from xgetx.
    s += sprow_get(r, j) * (point != nullptr ? point[j] : xgetx(j));
  }
  return s;
}

bool sprow_same(const SparseRow* x, const SparseRow* y) {
  // Equal counts plus every column of x marked in y make the column sets equal, provided x has no
  // duplicates; list order does not matter.
  if (x->nnz != y->nnz) return false;
  for (int k = 1; k <= x->nnz; ++k) {
    const int j = x->ind(k);
    if (y->mark(j) < 1 || std::fabs(sprow_get(x, j) - sprow_get(y, j)) > 1e-9) return false;
  }
  return true;
}

bool sprow_inttst(const SparseRow* r) {
  for (int k = 1; k <= r->nnz; ++k) {
    const int j = r->ind(k);
    if (xkyint(j) == 0 || xisint(sprow_get(r, j), nullptr) == 0) return false;
  }
  // An empty row passes.
  return true;
}

bool sprow_hassml(const SparseRow* r, double tol) {
  for (int k = 1; k <= r->nnz; ++k)
    if (std::fabs(sprow_get(r, r->ind(k))) <= tol) return true;
  return false;
}

bool sprow_hasdup(const SparseRow* r) {
  // Sorting a copy brings duplicates together without disturbing the row's list order.
  std::vector<int> cols(r->ind.data, r->ind.data + std::max(r->nnz, 0));
  std::sort(cols.begin(), cols.end());
  return std::adjacent_find(cols.begin(), cols.end()) != cols.end();
}

}  // namespace orbe
