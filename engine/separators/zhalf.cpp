/*
 * Searches for violated cuts among sums of model rows reduced modulo 2. xzhalf loads and trims the
 * system with xzhbld, xzhact and xzhbnd, alternates xzhemp, xzhelm and the reductions while it
 * shrinks, and ends with xzhsrc. A system row, its slack and its origin set share one row number;
 * actrows/rowpos and actcols/colpos are inverse lists where position 0 means inactive. The pairs
 * pa and pb are scratch for all steps and are left empty.
 */
#include "engine/separators/zhalf.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/progress.h"
#include "engine/core/sorts.h"
#include "engine/cuts/cutrow.h"
#include "engine/cuts/rowstore.h"
#include "engine/cuts/sprow.h"
#include "engine/pools/manager.h"
#include "engine/separators/cutrnd.h"
#include "engine/simplex/lpaccess.h"

namespace orbe {

namespace {

constexpr double kInf = 1e20;
constexpr double kTight = 1e-9;  // a row with at most this slack is tight

bool odd(double parity) { return parity > 0.5; }

void drop_column(ZhObj* o, int j);

// Row r of the system into the pair: its 0/1 row with the parity as rhs and
// no lower side, its slack, its origin set.
void load(const ZhObj* o, CutPair* p, int r) {
  cutrow_clear(p->cut);
  rowset_getcut(o->sys, p->cut, r);
  cutrow_setlhs(p->cut, -kInf);
  p->scalar = o->slack(r);
  sprow_clear(p->second);
  rowstore_getrow(o->origin, p->second, r);
}

void unload(CutPair* p) {
  cutrow_clear(p->cut);
  sprow_clear(p->second);
  p->scalar = 0.0;
}

// Sum of x̄ over the columns of the row.
double odd_columns(const ZhObj* o, const CutRow* c) {
  double s = 0.0;
  for (int k = 1; k <= cutrow_nnz(c); ++k) s += o->xbar(cutrow_index(c, k));
  return s;
}

// A model row with only a lower side is turned into a <=-row.
void upper_side(CutRow* w) {
  if (cutrow_lhs(w) > -kInf && cutrow_rhs(w) >= kInf) {
    double f = -1.0;
    cutrow_round(w, f);
  }
}

// Model row i, integral and read as a <=-row, shifted to the bounds of its
// columns into w, with its slack at x̄; false when the row cannot be used.
bool shifted_row(const ZhObj* o, CutRow* w, int i, double& slack) {
  // Puts x = l + x̄, or x = u - x̄ without a lower bound, which negates the coefficient. For 3x <=
  // 7 with x <= 2 and x = 1.5 the row becomes -3x̄ <= 1 with x̄ = 0.5, so the slack is 1 + 1.5 =
  // 2.5, the same as 7 - 4.5.
  cutrow_clear(w);
  cutrow_frommod(w, i);
  if (!cutrow_inttst(w)) return false;
  upper_side(w);
  double rhs = cutrow_rhs(w), lhs = cutrow_lhs(w), act = 0.0;
  for (int k = 1; k <= cutrow_nnz(w); ++k) {
    const int j = cutrow_index(w, k);
    const double a = cutrow_get(w, j), l = xgetlb(j), u = xgetub(j);
    double b;
    if (l > -kInf) {
      b = l;
    } else if (u < kInf) {
      b = u;
      cutrow_setval(w, j, -a);
    } else {
      return false;
    }
    if (rhs < kInf) rhs -= a * b;
    if (lhs > -kInf) lhs -= a * b;
    act += cutrow_get(w, j) * o->xbar(j);
  }
  cutrow_setrhs(w, rhs);
  cutrow_setlhs(w, lhs);
  slack = rhs - act;
  return true;
}

int row_capacity(const ZhObj* o) { return std::min(o->rowlim, rowstore_rowcap(o->sys->rows)); }
int pos_capacity(const ZhObj* o) { return std::min(o->poslim, rowstore_poscap(o->sys->rows)); }

// Both lists sorted (rows by increasing slack, columns by decreasing x̄) and
// their positions renumbered.
void sort_lists(ZhObj* o) {
  if (o->nrows > 1) xsrtax(o->slack.data - 1, o->actrows.data - 1, 1, o->nrows);
  for (int k = 1; k <= o->nrows; ++k) o->rowpos(o->actrows(k)) = k;
  if (o->ncols > 1) xsrtdx(o->xbar.data - 1, o->actcols.data - 1, 1, o->ncols);
  for (int k = 1; k <= o->ncols; ++k) o->colpos(o->actcols(k)) = k;
}

void reduce(ZhObj* o) {
  for (;;) {
    // Both passes run in each round, because a removed column can empty a row and a removed row
    // can leave a column empty or single.
    const bool c = xzhcrd(o);
    const bool r = xzhrrd(o);
    if (!c && !r) return;
  }
}

}  // namespace

void xzhbld(ZhObj* o) {
  rowset_init(o->sys);
  rowstore_init(o->origin);
  for (int j = 1; j <= xn; ++j) {
    const double x = xgetx(j), l = xgetlb(j), u = xgetub(j);
    o->xbar(j) = l > -kInf ? x - l : (u < kInf ? u - x : -kInf);
  }
  CutRow* w = o->pa->cut;
  SparseRow* single = o->pa->second;
  const int rowcap = row_capacity(o), poscap = pos_capacity(o);
  for (int i = 1; i <= xm; ++i) {
    if (cutrow_inact(i)) continue;
    double slack = 0.0;
    if (!shifted_row(o, w, i, slack)) continue;
    cutrow_mod2(w);
    const int r = rowset_nextrow(o->sys);
    // With the next free position at 91 and 10 entries the row ends at 100, which a capacity of
    // 100 still holds. Origin space is tested before the system row is added, so both stores keep
    // the same row numbers.
    if (r > rowcap || rowset_nextpos(o->sys) + cutrow_nnz(w) - 1 > poscap) break;
    if (!rowstore_fits(o->origin, 1, 1)) break;
    if (!rowset_addcut(o->sys, w)) break;
    o->slack(r) = slack;
    sprow_clear(single);
    sprow_set(single, i);
    rowstore_append(o->origin, single);
  }
  cutrow_clear(w);
  sprow_clear(single);
  rowstore_transp(o->sys->rows, o->sys->transposed);
}

void xzhact(ZhObj* o) {
  o->nrows = std::min(rowset_nextrow(o->sys) - 1, xm);
  for (int r = 1; r <= rowstore_rowcap(o->sys->rows); ++r) o->rowpos(r) = 0;
  for (int r = 1; r <= o->nrows; ++r) {
    o->actrows(r) = r;
    o->rowpos(r) = r;
  }
  o->ncols = std::min(rowstore_rowcap(o->sys->transposed), xn);
  for (int j = 1; j <= o->ncols; ++j) {
    o->actcols(j) = j;
    o->colpos(j) = j;
  }
}

void xzhbnd(ZhObj* o) {
  std::vector<int> gone;
  for (int j = 1; j <= xn; ++j) {
    if (o->colpos(j) == 0) continue;
    const double x = xgetx(j), l = xgetlb(j), u = xgetub(j);
    // With x̄ near 0 the column adds nothing to a row's total, whatever its parity. Only the bound
    // x̄ is measured from counts: at x = 1 with bounds 0 and 1, x̄ is 1 and the column stays.
    const bool atbound = l > -kInf ? std::fabs(x - l) <= kTight : (u < kInf && std::fabs(u - x) <= kTight);
    if (xkyina(j) != 0 || atbound) gone.push_back(j);
  }
  // Removed one after the other, in increasing order. Their entries leave
  // the rows as each removal would take them out (the row's last entry into
  // the freed place), but every row is walked once, not once for each of
  // its columns that goes: most columns go here, and rows can be long.
  RowStore* rows = o->sys->rows;
  const RowStore* tr = o->sys->transposed;
  std::vector<char> out(static_cast<std::size_t>(xn) + 1, 0), seen(static_cast<std::size_t>(rowstore_rowcap(rows)) + 1, 0);
  std::vector<int> touched;
  for (int j : gone) {
    out[j] = 1;
    for (int p = tr->start(j); p < tr->start(j) + tr->len(j); ++p) {
      const int r = tr->col(p);
      if (seen[r] == 0) touched.push_back(r);
      seen[r] = 1;
    }
  }
  const bool values = rows->val.associated;
  std::vector<int> where(static_cast<std::size_t>(xn) + 1, 0), mine;
  for (int r : touched) {
    const int first = rows->start(r);
    int len = rows->len(r);
    mine.clear();
    for (int p = first; p < first + len; ++p) {
      const int c = rows->col(p);
      where[c] = p;
      if (c <= xn && out[c] != 0) mine.push_back(c);
    }
    std::sort(mine.begin(), mine.end());
    // From columns 4, 7, 9, 2 with 2 and 4 going, 2 leaves the end and 9 then takes the place of
    // 4, giving 9, 7.
    for (int c : mine) {
      const int q = where[c], e = first + len - 1;
      rows->col(q) = rows->col(e);
      if (values) rows->val(q) = rows->val(e);
      where[rows->col(q)] = q;
      rows->col(e) = 0;
      if (values) rows->val(e) = 0.0;
      --len;
    }
    rows->len(r) = len;
  }
  // Not xzhrmc, since the row entries are already gone.
  for (int j : gone) drop_column(o, j);
}

void xzhrmr(ZhObj* o, int r) {
  const int p = o->rowpos(r);
  if (p == 0) return;
  rowset_unlink(o->sys, r);
  rowset_delrow(o->sys, r);
  // The last row fills the hole, so a caller walking the list must look at the same position
  // again. rowpos(r) is cleared after the move, which also leaves it 0 when r was itself the last
  // row.
  const int last = o->actrows(o->nrows);
  o->actrows(p) = last;
  o->rowpos(last) = p;
  --o->nrows;
  o->rowpos(r) = 0;
  rowstore_delrow(o->origin, r);
}

void xzhrmc(ZhObj* o, int j) {
  if (o->colpos(j) == 0) return;
  rowset_tunlink(o->sys, j);
  drop_column(o, j);
}

namespace {

// Column j, whose entries have left the rows, out of the transposed store
// and the active list.
void drop_column(ZhObj* o, int j) {
  const int p = o->colpos(j);
  rowset_tdelrow(o->sys, j);
  const int last = o->actcols(o->ncols);
  o->actcols(p) = last;
  o->colpos(last) = p;
  --o->ncols;
  o->colpos(j) = 0;
}

}  // namespace

bool xzhcrd(ZhObj* o) {
  if (!(o->rmempcol & 1) && !(o->foldcol & 1)) return false;
  bool removed = false;
  for (int k = 1; k <= o->ncols;) {
    const int j = o->actcols(k);
    const int n = rowset_tlen(o->sys, j);
    if (n == 0 && (o->rmempcol & 1)) {
      xzhrmc(o, j);
      removed = true;
    } else if (n == 1 && (o->foldcol & 1)) {
      const int r = rowset_tcol(o->sys, rowset_tstart(o->sys, j));
      // A column in a single row acts as slack there: slack 0.2 and x̄ 0.3 become slack 0.5
      // without the column, and the total that xzhsrc tests stays the same.
      o->slack(r) += o->xbar(j);
      xzhrmc(o, j);
      if ((o->foldslk & 1) && o->slack(r) > o->slkmax) xzhrmr(o, r);
      removed = true;
    } else {
      ++k;
    }
  }
  return removed;
}

bool xzhrrd(ZhObj* o) {
  bool removed = false;
  for (int k = 1; k <= o->nrows;) {
    const int r = o->actrows(k);
    // An empty even row gives no cut; an empty odd one is kept for xzhemp.
    const bool empty_even = (o->rmemprow & 1) && rowset_len(o->sys, r) == 0 && !odd(rowset_rhs(o->sys, r));
    // Slacks and distances only add up, so a row above the threshold is not expected to come back
    // under it.
    const bool loose = (o->rmslkrow & 1) && o->slack(r) > o->slkmax;
    if (empty_even || loose) {
      xzhrmr(o, r);
      removed = true;
    } else {
      ++k;
    }
  }
  return removed;
}

bool xzhpiv(ZhObj* o, int j, int p) {
  TaggedRow* col = o->ca;
  // Copied first, because the loop changes the rows and the transposed store is rebuilt only at
  // the end.
  tagrow_init(col);
  rowset_tgetrow(o->sys, col, j);
  CutPair* a = o->pa;
  CutPair* b = o->pb;
  load(o, a, p);
  bool ok = true;
  for (int k = 1; k <= tagrow_nnz(col) && ok; ++k) {
    const int r = tagrow_index(col, k);
    if (r == p) continue;
    load(o, b, r);
    // Column j sums to 2 and vanishes modulo 2, and model rows in both origins cancel likewise:
    // {1, 4} and {4, 6} give {1, 6}. The slack of row r is not updated, which needs a pivot slack
    // near 0, as xzhelm ensures.
    cutrow_comb(b->cut, a->cut, 1.0, 1.0);
    cutrow_mod2(b->cut);
    sprow_symdif(b->second, a->second);
    if (!rowset_setcut(o->sys, b->cut, r) || !rowstore_setrow(o->origin, b->second, r)) {
      // The stores may now disagree on row r, so it is dropped; rows combined before it stay
      // valid.
      xzhrmr(o, r);
      ok = false;
    }
  }
  unload(a);
  unload(b);
  tagrow_init(col);
  rowstore_transp(o->sys->rows, o->sys->transposed);
  return ok;
}

bool xzhelm(ZhObj* o) {
  int ntight = 0;
  for (int k = 1; k <= o->nrows; ++k)
    if (o->slack(o->actrows(k)) <= kTight) ++ntight;
  if (ntight == 0) return true;
  // Now the tight rows stand at positions 1 to ntight, and the columns with the largest x̄ are
  // eliminated first.
  sort_lists(o);
  int used = 0;  // the tight rows used as pivots stand at positions 1..used
  for (int k = 1; k <= o->ncols; ++k) {
    const int j = o->actcols(k);
    if (rowset_tlen(o->sys, j) < 2) continue;
    int best = 0;  // list position of the pivot
    const int s = rowset_tstart(o->sys, j);
    for (int q = s; q < s + rowset_tlen(o->sys, j); ++q) {
      const int pos = o->rowpos(rowset_tcol(o->sys, q));
      // With 2 rows used and ntight 5, a column in rows at positions 1, 4 and 7 gets the pivot at
      // 4, which then moves to position 3. A used row must not pivot again, or it would bring its
      // eliminated column back into other rows.
      if (pos > used && pos <= ntight && (best == 0 || pos < best)) best = pos;
    }
    if (best == 0) continue;
    const int piv = o->actrows(best);
    if (!xzhpiv(o, j, piv)) return false;
    // The pivot moves to the front of the tight rows not yet used.
    const int front = o->actrows(used + 1);
    o->actrows(used + 1) = piv;
    o->rowpos(piv) = used + 1;
    o->actrows(best) = front;
    o->rowpos(front) = best;
    ++used;
  }
  return true;
}

bool xzhadd(ZhObj* o, ColumnWorkArea* wk, CutPool* pool, CutPair* p, CutRow* w, bool& stop) {
  stop = false;
  // Only the origin set in p->second matters from here; the parity row is overwritten, and w must
  // be a different row.
  cutrow_clear(p->cut);
  cutrow_clear(w);
  SeparatedCut* q = o->cut;
  bool added = false;
  bool integral = true;
  for (int k = 1; k <= sprow_nnz(p->second) && integral; ++k) {
    cutrow_frommod(w, sprow_index(p->second, k));
    integral = cutrow_inttst(w);
    if (integral) {
      upper_side(w);
      cutrow_comb(p->cut, w, 1.0, 1.0);
    }
    cutrow_clear(w);
  }
  if (integral) {
    CutRow* c = p->cut;
    // The rows x + y <= 1, y + z <= 1 and x + z <= 1 sum to 2x + 2y + 2z <= 3 and halve to x + y +
    // z <= 1.5, whose right-hand side can be rounded to 1. Infinite sides are skipped, since half
    // of 1e20 would pass as finite.
    for (int k = 1; k <= cutrow_nnz(c); ++k) {
      const int j = cutrow_index(c, k);
      cutrow_setval(c, j, 0.5 * cutrow_get(c, j));
    }
    if (cutrow_rhs(c) < kInf) cutrow_setrhs(c, 0.5 * cutrow_rhs(c));
    if (cutrow_lhs(c) > -kInf) cutrow_setlhs(c, 0.5 * cutrow_lhs(c));
    xrndcu(wk, c, q);
    if (sepcut_nnz(q) > 0 && sepcut_viol(q) >= o->minviol) {
      sepcut_setsep(q, kZeroHalfFamily);
      added = xcpadd(pool, q);
      stop = !added;
    }
  }
  // Callers rely on getting p, w and the output cut back empty.
  unload(p);
  cutrow_clear(w);
  sepcut_init(q);
  return added;
}

bool xzhemp(ZhObj* o, ColumnWorkArea* wk, CutPool* pool) {
  bool stop = false;
  for (int k = 1; k <= o->nrows && !stop;) {
    const int r = o->actrows(k);
    // Without columns the slack alone is the total. A row whose cut was taken is removed, so the
    // next round does not offer it again.
    if (rowset_len(o->sys, r) == 0 && odd(rowset_rhs(o->sys, r)) && o->slack(r) <= o->slkmax) {
      load(o, o->pa, r);
      if (xzhadd(o, wk, pool, o->pa, o->pb->cut, stop)) {
        xzhrmr(o, r);
        continue;
      }
    }
    ++k;
  }
  return !stop;
}

bool xzhsrc(ZhObj* o, ColumnWorkArea* wk, CutPool* pool) {
  bool stop = false;
  CutPair* a = o->pa;
  CutPair* b = o->pb;
  // 1. Single rows of odd parity.
  for (int k = 1; k <= o->nrows && !stop; ++k) {
    const int r = o->actrows(k);
    if (!odd(rowset_rhs(o->sys, r))) continue;
    load(o, a, r);
    if (o->slack(r) + odd_columns(o, a->cut) <= o->slkmax)
      xzhadd(o, wk, pool, a, b->cut, stop);
    else
      unload(a);
  }
  // 2. Pairs of opposite parity, up to the pair limit of hand-overs.
  if (o->levels < 2) return !stop;
  int count = 0;
  for (int k1 = 1; k1 < o->nrows && !stop && count < o->pairlim; ++k1) {
    const int r1 = o->actrows(k1);
    for (int k2 = k1 + 1; k2 <= o->nrows && !stop && count < o->pairlim; ++k2) {
      const int r2 = o->actrows(k2);
      // Only an odd right-hand side leaves a fraction to round off after halving, and that needs
      // one odd and one even row.
      if (odd(rowset_rhs(o->sys, r1)) == odd(rowset_rhs(o->sys, r2))) continue;
      load(o, a, r1);
      load(o, b, r2);
      cutrow_comb(b->cut, a->cut, 1.0, 1.0);
      cutrow_mod2(b->cut);
      sprow_symdif(b->second, a->second);
      // Emptied now, because xzhadd gets a's cut as its scratch row.
      unload(a);
      // A column in both rows has cancelled: slacks 0.1 and 0.1 with a shared x̄ of 0.5 total 0.2.
      if (o->slack(r1) + o->slack(r2) + odd_columns(o, b->cut) > o->slkmax) {
        unload(b);
        continue;
      }
      ++count;
      xzhadd(o, wk, pool, b, a->cut, stop);
    }
  }
  return !stop;
}

void xzhalf(ZhObj* o, Handle pool) {
  if (o == nullptr || xusepl <= 0 || pool == 0) return;
  if (xintrp() != 0) return;
  SizeClassManager* mgr = xmmnew(10, 5);
  if (mgr == nullptr) return;
  ColumnWorkArea* wk = nullptr;
  colwk_create(mgr, wk);
  if (wk != nullptr) {
    CutPool* cp = cpool_at(pool);
    xscatb();
    xzhbld(o);
    xzhact(o);
    xzhbnd(o);
    reduce(o);
    for (;;) {
      const int r0 = o->nrows, c0 = o->ncols;
      if (!xzhemp(o, wk, cp)) break;
      if (!xzhelm(o)) break;
      reduce(o);
      // Each further round has lost a row or a column, so the rounds are bounded.
      if ((o->nrows >= r0 && o->ncols >= c0) || xintrp() != 0) break;
    }
    xzhsrc(o, wk, cp);
    colwk_destroy(mgr, wk);
  }
  xmmdel(mgr);
}

}  // namespace orbe
