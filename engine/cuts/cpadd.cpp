// Storing cuts in the cut pool: one separated cut (xcpadd) with its
// statistics, strengthening, space and quality data; the compression of the
// pool's row store; the hand-off of the classic separators' staged cuts.
#include <cmath>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/clock.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/sorts.h"
#include "engine/cuts/cpool.h"
#include "engine/cuts/cutrow.h"
#include "engine/cuts/rowstore.h"
#include "engine/mip/cutpool.h"
#include "engine/presolve/lpprep.h"
#include "engine/simplex/lpaccess.h"

namespace orbe {

namespace {

// The statistics of the offered cut as it arrives, for family s in both sets.
void count_offered(CutPool* p, const CutRow* c, int s) {
  const int nnz = cutrow_nnz(c);
  // 1. One pass: per kind of column the sum and the sum of the logarithms of
  //    |a_j| and a count; the sum of squares; the activity.
  double sum[2] = {0.0, 0.0}, logs[2] = {0.0, 0.0};
  int count[2] = {0, 0};
  double sq = 0.0, act = 0.0;
  for (int k = 1; k <= nnz; ++k) {
    const int j = cutrow_index(c, k);
    const double a = cutrow_get(c, j);
    const int kind = xkyint(j) != 0 ? 1 : 0;
    sum[kind] += std::fabs(a);
    logs[kind] += std::log(std::fabs(a));
    ++count[kind];
    sq += a * a;
    act += a * xgetx(j);
  }
  // 2.-3. Violation, distance, means (0 over a kind without columns).
  const double v = act - cutrow_rhs(c);
  const double d = sq > 0.0 ? v / std::sqrt(sq) : 0.0;
  double mean[2], geo[2];
  for (int kind = 0; kind < 2; ++kind) {
    mean[kind] = count[kind] > 0 ? sum[kind] / count[kind] : 0.0;
    geo[kind] = count[kind] > 0 ? std::exp(logs[kind] / count[kind]) : 0.0;
  }
  // 4. Both sets.
  for (CpStats& st : p->stats) {
    st.offered(s) += 1;
    st.nzsum(s) += nnz;
    st.vsum(s) += v;
    st.vprod(s) *= v;
    st.dsum(s) += d;
    st.dprod(s) *= d;
    st.cmean(s) += mean[0];
    st.cgeo(s) += geo[0];
    st.imean(s) += mean[1];
    st.igeo(s) += geo[1];
  }
  ++p->offered;
}

// The cut lists a logical column: its row would lie outside the transposed
// store (one row per structural column) and the model takes no such row.
bool lists_logical(const CutRow* c) {
  for (int k = 1; k <= cutrow_nnz(c); ++k)
    if (cutrow_index(c, k) > xn) return true;
  return false;
}

// The quality data of the new row r, as stored.
void record_quality(CutPool* p, const CutRow* c, int r, int s) {
  const int nnz = cutrow_nnz(c);
  double sq = 0.0, sp = 0.0, logs = 0.0, dot = 0.0;
  int ints = 0;
  for (int k = 1; k <= nnz; ++k) {
    const int j = cutrow_index(c, k);
    const double a = cutrow_get(c, j);
    sq += a * a;
    sp += cpool_ipow(std::fabs(a), p->pexp);
    logs += std::log(std::fabs(a));
    dot += xgetc(j) * a;
    if (xkyint(j) != 0) ++ints;
  }
  const double norm = std::sqrt(sq);
  p->eunorm(r) = norm;
  p->pnorm(r) = std::pow(sp, 1.0 / p->pexp);
  // |prod a_j|^(q / nnz) through the logarithms: no overflow on long cuts.
  p->geomean(r) = std::exp(logs * p->qexp / nnz);
  p->family(r) = s;
  p->age(r) = 0;
  p->active(r) = r;
  p->score(r) = 0.0;
  p->intcnt(r) = ints;
  p->objpar(r) = p->objnorm > xtolzr && norm > xtolzr ? -dot / (norm * p->objnorm) : 0.0;
}

bool store(CutPool* p, SeparatedCut* sc) {
  CutRow* c = sc->cut;
  const int s = sepcut_sep(sc);
  // 1. The LP values of all variables current.
  xscatb();
  // 2. Nothing to store; a family the statistics do not have.
  if (cutrow_nnz(c) == 0) return true;
  if (s < 1 || s > p->nfam) return true;
  // 3. The statistics of the cut as offered.
  count_offered(p, c, s);
  // 4. Too dense, or not a cut over the structural columns.
  if (cutrow_dense(c) || lists_logical(c)) return true;
  // 5. Integral coefficients where a small factor gives them, then rounded.
  double f = 0.0;
  if (cutrow_intscl(c, 300, 100.0, f, true)) {
    double af = std::fabs(f);
    cutrow_round(c, af, true, true);
  }
  // 6. No finite rhs. Entries the rounding took to 0 are dropped.
  if (cutrow_rhs(c) >= xinf) return true;
  cutrow_dropz(c);
  const int nnz = cutrow_nnz(c);
  if (nnz == 0) return true;
  // 7. Space, after one compression when the store is full.
  const RowStore* st = p->rows->rows;
  const int kcap = rowstore_rowcap(st);
  const std::int64_t zcap = rowstore_poscap(st);
  int r = st->nextrow;
  if (r >= kcap || st->nextpos + static_cast<std::int64_t>(nnz) > zcap) {
    ++p->compressions;
    xcpcmp(p);
    r = st->nextrow;
    p->nactive = r;
    if (r >= kcap) {
      if (xoutlv >= 2) xlogfm("(1X,A)", {"  cut pool: space exhausted, maximum number of cuts reached"});
      ++p->fullcuts;
      return false;
    }
    if (st->nextpos + static_cast<std::int64_t>(nnz) > zcap) {
      if (xoutlv >= 2) xlogfm("(1X,A)", {"  cut pool: space exhausted, maximum number of nonzeros reached"});
      ++p->fullnz;
      return false;
    }
  }
  // 8.-9. Columns ascending (the values stay with their columns), the row appended.
  xsrtia(c->row->ind.data - 1, 1, nnz);
  rowset_addcut(p->rows, c);
  ++p->nactive;
  // 10.-12. Quality data and counts.
  record_quality(p, c, r, s);
  p->stats[kCpPhase].accepted(s) += 1;
  p->stats[kCpSel].accepted(s) += 1;
  ++p->accepted;
  ++p->newcuts;
  if (xcpobs != nullptr) xcpobs(c, s);
  return true;
}

// Loads n entries (columns col(1..n), values val(1..n)) with rhs, lower side
// -xinf and family id into the scratch cut and stores it; the scratch cut is
// cleared after. 1 stored or dropped, 0 refused, -1 not offered: a column
// outside the scratch cut's length.
int offer(CutPool* p, SeparatedCut* s, const std::int32_t* col, const double* val, int n, double rhs, int id) {
  const int len = s->cut->row->val.extent[0];
  for (int e = 1; e <= n; ++e)
    if (col[e] < 1 || col[e] > len) return -1;
  for (int e = 1; e <= n; ++e) sepcut_set(s, col[e], val[e]);
  sepcut_setsep(s, id);
  sepcut_setrhs(s, rhs);
  sepcut_setlhs(s, -xinf);
  const bool stored = xcpadd(p, s);
  sepcut_init(s);
  return stored ? 1 : 0;
}

// The integer phase's pool and its scratch cut; false when there is none.
bool phase_pool(CutPool*& p, SeparatedCut*& s) {
  p = cpool_at(xcutpl);
  s = static_cast<SeparatedCut*>(xhb8t4(xcpcut));
  return p != nullptr && s != nullptr;
}

}  // namespace

bool xcpadd(CutPool* pool, SeparatedCut* cut) {
  const double t0 = xclock();
  const bool result = store(pool, cut);
  pool->time += xclock() - t0;
  return result;
}

void xcpcmp(CutPool* p) {
  // 1. One pass over the used positions: the live rows move down, keeping
  //    their numbers and their order (the order of their numbers, as rows
  //    are only appended).
  RowSet* rs = p->rows;
  RowStore* st = rs->rows;
  rowstore_compress(st);
  // 2. The n-th live row, row i >= n, becomes row n with its sides and data.
  int n = 0;
  for (int i = 1; i < st->nextrow; ++i) {
    if (st->len(i) <= 0) continue;
    ++n;
    if (n < i) {
      st->start(n) = st->start(i);
      st->len(n) = st->len(i);
      rs->rhs(n) = rs->rhs(i);
      rs->lhs(n) = rs->lhs(i);
      p->score(n) = p->score(i);
      p->viol(n) = p->viol(i);
      p->objpar(n) = p->objpar(i);
      p->eunorm(n) = p->eunorm(i);
      p->pnorm(n) = p->pnorm(i);
      p->supnorm(n) = p->supnorm(i);
      p->geomean(n) = p->geomean(i);
      p->intcnt(n) = p->intcnt(i);
      p->age(n) = p->age(i);
      p->family(n) = p->family(i);
    }
    p->active(n) = n;
  }
  // 3. The end.
  st->nextrow = n + 1;
  st->start(n + 1) = st->nextpos;
}

void xcpadc(int id) {
  CutPool* p = nullptr;
  SeparatedCut* s = nullptr;
  if (phase_pool(p, s)) {
    int k = 0;
    for (int e = 1; e <= xnzstg;) {
      // The k-th run of equal cut numbers is cut k.
      int last = e;
      while (last < xnzstg && xrowi[last + 1] == xrowi[e]) ++last;
      ++k;
      if (offer(p, s, xcoli + e - 1, xluval + e - 1, last - e + 1, xy2[k], id) == 0) break;
      e = last + 1;
    }
  }
  if (xrtcod > 0) xrtcod = 0;
}

void xcpad1(const double* a, const std::int32_t* col, int n, double rhs, int id) {
  CutPool* p = nullptr;
  SeparatedCut* s = nullptr;
  if (phase_pool(p, s) && offer(p, s, col, a, n, rhs, id) == 0) xrtcod = 1;
}

}  // namespace orbe
