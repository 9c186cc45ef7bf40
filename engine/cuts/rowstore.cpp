#include "engine/cuts/rowstore.h"

#include <cassert>
#include <cmath>
#include <utility>

#include "engine/cuts/sprow.h"
#include "engine/pools/registry.h"

namespace orbe {

namespace {

bool has_values(const RowStore* s) { return s->val.associated; }

// Writes the row's entries at positions p0.. in list order; values only
// when both sides have them.
void write_row(RowStore* s, const SparseRow* row, int p0) {
  const bool values = has_values(s) && row->val.associated;
  for (int k = 1; k <= row->nnz; ++k) {
    const int j = row->ind(k);
    s->col(p0 + k - 1) = j;
    if (values) s->val(p0 + k - 1) = sprow_get(row, j);
  }
}

// Frees positions from..to (column 0; value 0 when `zero_values`).
void free_positions(RowStore* s, int from, int to, bool zero_values) {
  for (int p = from; p <= to; ++p) {
    s->col(p) = 0;
    if (zero_values && has_values(s)) s->val(p) = 0.0;
  }
}

// The position of column c in row i of s, 0 when it has none.
int find_in_row(const RowStore* s, int i, int c) {
  for (int p = s->start(i); p < s->start(i) + s->len(i); ++p)
    if (s->col(p) == c) return p;
  return 0;
}

}  // namespace

int rowstore_poscap(const RowStore* s) { return s->col.associated ? s->col.extent[0] : s->val.extent[0]; }
int rowstore_rowcap(const RowStore* s) { return s->len.extent[0]; }

void rowstore_init(RowStore* s) {
  s->start(1) = 1;
  s->nextrow = 1;
  s->nextpos = 1;
}

bool rowstore_isempty(const RowStore* s) { return s->nextrow == 1 && s->nextpos == 1 && s->start(1) == 1; }

bool rowstore_fits(const RowStore* s, int r, int z) {
  return static_cast<std::int64_t>(s->nextrow) + r <= s->start.extent[0] &&
         static_cast<std::int64_t>(s->nextpos) + z <= rowstore_poscap(s);
}

bool rowstore_canrepl(const RowStore* s, const SparseRow* row, int i) {
  const int z = row->nnz;
  const int from = s->start(i);
  const int len = s->len(i);
  if (len >= z) return true;
  // A deleted row may keep a start beyond the used positions: growing there
  // would leave the positions in between, stale, below the next position.
  if (from + len > s->nextpos) return false;
  const int cap = rowstore_poscap(s);
  int places = 0;
  for (int p = from + len; p <= cap; ++p) {
    if (s->col(p) > 0) return false;
    if (len + ++places >= z) return true;
  }
  return false;
}

void rowstore_getrow(const RowStore* s, SparseRow* row, int i) {
  const bool values = has_values(s) && row->val.associated;
  for (int p = s->start(i); p < s->start(i) + s->len(i); ++p) {
    if (values)
      sprow_set(row, s->col(p), s->val(p));
    else
      sprow_set(row, s->col(p));
  }
}

void rowstore_delrow(RowStore* s, int i) {
  free_positions(s, s->start(i), s->start(i) + s->len(i) - 1, false);
  s->len(i) = 0;
}

void rowstore_swap(RowStore* s, int i, int j) {
  if (i == j) return;
  std::swap(s->start(i), s->start(j));
  std::swap(s->len(i), s->len(j));
}

bool rowstore_append(RowStore* s, const SparseRow* row) {
  // 1. Room, after one compression if need be.
  const int z = row->nnz;
  if (!rowstore_fits(s, 1, z)) {
    rowstore_compress(s);
    if (!rowstore_fits(s, 1, z)) return false;
  }
  // 2.-3. The entries, then the row's bookkeeping.
  const int p0 = s->nextpos;
  write_row(s, row, p0);
  s->nextpos = p0 + z;
  s->start(s->nextrow + 1) = s->nextpos;
  s->len(s->nextrow) = z;
  ++s->nextrow;
  return true;
}

bool rowstore_setrow(RowStore* s, const SparseRow* row, int i) {
  const int z = row->nnz;
  if (rowstore_canrepl(s, row, i)) {
    // 1. In place: the old tail beyond the new length is freed.
    const int from = s->start(i);
    free_positions(s, from + z, from + s->len(i) - 1, true);
    // A row growing past the end moves the end; an empty row (whose start
    // may be stale, beyond the end) moves nothing.
    if (z > 0 && s->nextpos <= from + z - 1) s->nextpos = from + z;
  } else {
    // 2. At the end, compressing once when needed (row i moves with it).
    if (s->nextrow > s->start.extent[0] || static_cast<std::int64_t>(s->nextpos) + z > rowstore_poscap(s)) {
      rowstore_compress(s);
      if (s->nextrow > s->start.extent[0] || static_cast<std::int64_t>(s->nextpos) + z > rowstore_poscap(s))
        return false;
    }
    free_positions(s, s->start(i), s->start(i) + s->len(i) - 1, false);
    s->len(i) = 0;
    s->start(i) = s->nextpos;
    s->nextpos += z;
  }
  // 3.-4. The row's entries.
  s->start(s->nextrow) = s->nextpos;
  write_row(s, row, s->start(i));
  s->len(i) = z;
  return true;
}

void rowstore_compress(RowStore* s) {
  const bool values = has_values(s);
  // 1. Each row's first position holds its number, its start field the
  //    first column.
  int total = 0;
  for (int i = 1; i < s->nextrow; ++i) {
    if (s->len(i) <= 0) continue;
    total += s->len(i);
    const int p = s->start(i);
    s->start(i) = s->col(p);
    s->col(p) = i;
  }
  // 2. One pass: every row's head moves down to the write position, its
  //    entries behind it.
  int w = 0;
  const int cap = rowstore_poscap(s);
  for (int q = 1; w < total && q <= cap; ++q) {
    if (s->col(q) == 0) continue;
    const int i = s->col(q);
    s->col(w + 1) = s->start(i);
    if (values) s->val(w + 1) = s->val(q);
    s->start(i) = w + 1;
    for (int k = 1; k < s->len(i); ++k) {
      s->col(w + 1 + k) = s->col(q + k);
      if (values) s->val(w + 1 + k) = s->val(q + k);
    }
    w += s->len(i);
    q += s->len(i) - 1;
  }
  // 3. The end.
  s->nextpos = total + 1;
  s->start(s->nextrow) = s->nextpos;
}

void rowstore_transp(const RowStore* s, RowStore* t) {
  const int nt = rowstore_rowcap(t);
  const bool values = has_values(s) && has_values(t);
  // 1.-3. Lengths, then starts.
  for (int c = 1; c <= nt; ++c) t->len(c) = 0;
  for (int p = 1; p < s->nextpos; ++p) {
    const int c = s->col(p);
    if (c == 0) continue;
    assert(c >= 1 && c <= nt && "a column of the store beyond the rows of its transpose");
    ++t->len(c);
  }
  t->start(1) = 1;
  for (int c = 1; c <= nt; ++c) {
    t->start(c + 1) = t->start(c) + t->len(c);
    t->len(c) = 0;
  }
  assert(t->start(nt + 1) - 1 <= rowstore_poscap(t) && "the entries beyond the positions of the transpose");
  // 4. The entries, row by row of s: each transposed row in increasing row order.
  for (int r = 1; r < s->nextrow; ++r) {
    for (int p = s->start(r); p < s->start(r) + s->len(r); ++p) {
      const int c = s->col(p);
      const int q = t->start(c) + t->len(c)++;
      t->col(q) = r;
      if (values) t->val(q) = s->val(p);
    }
  }
  // 5. Every column a row.
  t->nextrow = nt + 1;
  t->nextpos = t->start(nt + 1);
}

void rowstore_unlink(const RowStore* s, RowStore* t, int i) {
  const bool values = has_values(t);
  for (int p = s->start(i); p < s->start(i) + s->len(i); ++p) {
    const int c = s->col(p);
    const int q = find_in_row(t, c, i);
    if (q == 0) continue;
    const int e = t->start(c) + t->len(c) - 1;
    t->col(q) = t->col(e);
    if (values) t->val(q) = t->val(e);
    t->col(e) = 0;
    if (values) t->val(e) = 0.0;
    --t->len(c);
  }
}

// ---- further operations ----

double rowstore_rownrm(const RowStore* s, int i) {
  double sq = 0.0;
  for (int p = s->start(i); p < s->start(i) + s->len(i); ++p) sq += s->val(p) * s->val(p);
  return std::sqrt(sq);
}

double rowstore_rowdot(const RowStore* s, int i, int j) {
  double d = 0.0;
  for (int p = s->start(i); p < s->start(i) + s->len(i); ++p) {
    const int q = find_in_row(s, j, s->col(p));
    if (q != 0) d += s->val(p) * s->val(q);
  }
  return d;
}

double rowstore_rowcos(const RowStore* s, int i, int j) {
  const double n = rowstore_rownrm(s, i) * rowstore_rownrm(s, j);
  return n > 0.0 ? std::fabs(rowstore_rowdot(s, i, j)) / n : 0.0;
}

bool rowstore_roweq(const RowStore* s, int i, int j, double fi, double fj) {
  if (s->len(i) != s->len(j)) return false;
  for (int p = s->start(i); p < s->start(i) + s->len(i); ++p) {
    const int q = find_in_row(s, j, s->col(p));
    if (q == 0) return false;
    const double a = has_values(s) ? s->val(p) : 1.0;
    const double b = has_values(s) ? s->val(q) : 1.0;
    if (std::fabs(a * fi - b * fj) > 1e-9) return false;
  }
  return true;
}

bool rowstore_ratchk(const RowStore* s, const double* a, double f) {
  for (int k = 1; k <= s->nextrow - 2; ++k)
    if (a[k] - f * a[k + 1] > 1e-9) return false;
  return true;
}

bool rowstore_gsstep(const RowStore* s, int k, RowStore* q, RowStore* mu, double* sqn, SparseRow* w, SparseRow* c) {
  // The residual w starts as row k; each earlier q_l takes its projection
  // off it (the modified form: the projection of what is left).
  rowstore_getrow(s, w, k);
  for (int l = 1; l < k; ++l) {
    if (sqn[l] <= 1e-12) continue;
    double d = 0.0;
    for (int p = q->start(l); p < q->start(l) + q->len(l); ++p) d += q->val(p) * sprow_get(w, q->col(p));
    const double m = d / sqn[l];
    if (m == 0.0) continue;
    for (int p = q->start(l); p < q->start(l) + q->len(l); ++p)
      sprow_set(w, q->col(p), sprow_get(w, q->col(p)) - m * q->val(p));
    sprow_set(c, l, m);
  }
  sprow_set(c, k, 1.0);
  sprow_dropz(w);
  sqn[k] = 0.0;
  for (int t = 1; t <= w->nnz; ++t) sqn[k] += sprow_get(w, w->ind(t)) * sprow_get(w, w->ind(t));
  const bool ok = rowstore_append(q, w) && rowstore_append(mu, c);
  sprow_clear(w);
  sprow_clear(c);
  return ok;
}

bool rowstore_gsorth(const RowStore* s, RowStore* q, RowStore* mu, double* sqn, int n) {
  const int rows = s->nextrow - 1;
  AllocRegistry* reg = nullptr;
  xrgnew(reg);
  if (reg == nullptr) return false;
  SparseRow* w = nullptr;
  SparseRow* c = nullptr;
  xwvnew(reg, w, n);
  xwvnew(reg, c, rows > 0 ? rows : 1);
  bool ok = w != nullptr && c != nullptr;
  if (ok) {
    rowstore_init(q);
    rowstore_init(mu);
    for (int k = 1; k <= rows && ok; ++k) ok = rowstore_gsstep(s, k, q, mu, sqn, w, c);
  }
  xwvdel(reg, w);
  xwvdel(reg, c);
  xrgdel(reg);
  return ok;
}

bool rowstore_sizred(RowStore* b, RowStore* mu, int k, SparseRow* w, SparseRow* c) {
  rowstore_getrow(b, w, k);
  rowstore_getrow(mu, c, k);
  bool changed = false;
  for (int l = k - 1; l >= 1; --l) {
    const double r = std::floor(sprow_get(c, l) + 0.5);
    if (std::fabs(r) <= 1e-9) continue;
    changed = true;
    for (int p = b->start(l); p < b->start(l) + b->len(l); ++p)
      sprow_set(w, b->col(p), sprow_get(w, b->col(p)) - r * b->val(p));
    for (int p = mu->start(l); p < mu->start(l) + mu->len(l); ++p)
      sprow_set(c, mu->col(p), sprow_get(c, mu->col(p)) - r * mu->val(p));
  }
  bool ok = true;
  if (changed) {
    sprow_dropz(w);
    sprow_dropz(c);
    ok = rowstore_setrow(b, w, k) && rowstore_setrow(mu, c, k);
  }
  sprow_clear(w);
  sprow_clear(c);
  return ok;
}

}  // namespace orbe
