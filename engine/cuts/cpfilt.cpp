// The cut pool's filters: duplicates (same support, proportional
// coefficients; the tighter stays), cuts nearly parallel to a better one,
// and the clean-up of the active list after deletions.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/cuts/cpool.h"
#include "engine/cuts/rowstore.h"

namespace orbe {

namespace {

// Deletes row d in favour of row k, counting it in the matrix m.
void remove(CutPool* p, const ArrayView<Int4, 1>& m, int d, int k) {
  rowset_delrow(p->rows, d);
  cpool_fxf(p, m, p->family(d), p->family(k)) += 1;
}

// Inner product of two pool rows over their common columns (both lists ascending).
double row_dot(const RowStore* st, int r, int s) {
  int q = st->start(r), qe = q + st->len(r);
  int u = st->start(s), ue = u + st->len(s);
  double dot = 0.0;
  while (q < qe && u < ue) {
    const int a = st->col(q), b = st->col(u);
    if (a == b) {
      dot += st->val(q++) * st->val(u++);
    } else if (a < b) {
      ++q;
    } else {
      ++u;
    }
  }
  return dot;
}

}  // namespace

void xcpdup(CutPool* p) {
  const RowStore* t = p->rows->transposed;
  const int rows = p->rows->rows->nextrow - 1;
  // 1. No row has a class yet.
  for (int r = 1; r <= rows; ++r) {
    p->cls(r) = 0;
    p->first(r) = 0.0;
  }
  int candidates = rows;
  int label = 1;  // the next label
  // 2. Column by column: rows starting in a column share its label; a row
  //    seen again keeps a label with the rows of its label whose ratios to
  //    their first coefficients equal its own here, or leaves the search.
  for (int c = 1; c <= xn && candidates > 0; ++c) {
    const int here = label++;
    int starters = 0, starter = 0;
    const int q0 = t->start(c), qe = q0 + t->len(c);
    for (int q = q0; q < qe && candidates > 0; ++q) {
      const int r = t->col(q);
      const double a = t->val(q);
      const int l = p->cls(r);
      if (l == 0) {
        p->cls(r) = here;
        p->first(r) = a;
        ++starters;
        starter = r;
      } else if (l > 0 && l < here) {
        bool matched = false;
        for (int u = q + 1; u < qe; ++u) {
          const int s = t->col(u);
          if (p->cls(s) != l) continue;
          if (std::fabs((a / p->first(r)) * (p->first(s) / t->val(u)) - 1.0) <= 1e-9) {
            p->cls(s) = label;
            matched = true;
          }
        }
        if (matched) {
          p->cls(r) = label++;
        } else {
          p->cls(r) = -1;
          --candidates;
        }
      }
    }
    if (starters == 1 && candidates > 0) {
      p->cls(starter) = -1;
      --candidates;
    }
  }
  // 3. Within each class, in row order: of two rows with first
  //    coefficients of one sign the weaker goes (rho = rhs / first
  //    coefficient); rows of mixed signs both stay.
  std::vector<int> head(static_cast<std::size_t>(label) + 1, 0), next(static_cast<std::size_t>(rows) + 1, 0);
  for (int r = rows; r >= 1; --r) {
    const int l = p->cls(r);
    if (l <= 0) continue;
    next[r] = head[l];
    head[l] = r;
  }
  int count = 0;
  for (int i = 1; i <= rows; ++i) {
    const int l = p->cls(i);
    if (l <= 0) continue;
    for (int j = next[i]; j != 0 && p->cls(i) == l; j = next[j]) {
      if (p->cls(j) != l) continue;
      const double fi = p->first(i), fj = p->first(j);
      const double ri = rowset_rhs(p->rows, i) / fi, rj = rowset_rhs(p->rows, j) / fj;
      int d = 0, k = 0;
      if (fi > 0.0 && fj > 0.0) {
        d = rj >= ri ? j : i;
      } else if (fi < 0.0 && fj < 0.0) {
        d = rj >= ri ? i : j;
      } else {
        continue;
      }
      k = d == i ? j : i;
      remove(p, p->dupmat, d, k);
      p->cls(d) = -1;
      ++count;
    }
  }
  // 4.
  p->dupremoved += count;
  if (count > 0) xcpcln(p);
}

void xcppar(CutPool* p) {
  const RowStore* st = p->rows->rows;
  const int n = p->nactive - 1;
  const auto waiting = [p](int r) { return p->age(r) <= 0 && rowset_len(p->rows, r) > 0; };
  int count = 0;
  for (int k = 1; k < n; ++k) {
    const int r = p->active(k);
    if (!waiting(r)) continue;
    for (int l = k + 1; l <= n; ++l) {
      const int s = p->active(l);
      if (!waiting(s)) continue;
      const double nr = p->eunorm(r), ns = p->eunorm(s);
      const double cos = nr > xtolzr && ns > xtolzr ? std::fabs(row_dot(st, r, s)) / (nr * ns) : 0.0;
      if (cos > p->lowpar && (p->score(s) <= p->weakfr * p->best || cos >= p->highpar)) {
        remove(p, p->parmat, s, r);
        ++count;
      }
    }
  }
  p->parremoved += count;
  if (count > 0) xcpcln(p);
}

void xcpcln(CutPool* p) {
  const int n = p->nactive - 1;
  int count = 0;
  for (int k = 1; k <= n; ++k) {
    const int r = p->active(k);
    if (rowset_len(p->rows, r) > 0) continue;
    p->score(r) = -xinf;
    ++count;
  }
  if (count == 0) return;
  // The deleted rows behind the live ones; the live ones keep their order
  // (the order of their scores, where the list was sorted), which a sort by
  // decreasing score with the deleted rows at -xinf also gives.
  std::stable_partition(p->active.data, p->active.data + n, [p](int r) { return rowset_len(p->rows, r) > 0; });
  p->nactive -= count;
}

}  // namespace orbe
