// One selection of the cut pool: the filters after new stores, the scores
// of the live cuts at the LP point, ageing, the quality threshold, and the
// insertion of the cuts that reach it.
#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/sorts.h"
#include "engine/cuts/cpool.h"
#include "engine/cuts/rowstore.h"
#include "engine/simplex/lpaccess.h"

namespace orbe {

namespace {

// The violation at the LP point and the support norm of every live cut.
void measure(CutPool* p) {
  const RowStore* st = p->rows->rows;
  for (int k = 1; k < p->nactive; ++k) {
    const int r = p->active(k);
    double act = 0.0, sp = 0.0;
    for (int q = st->start(r); q < st->start(r) + st->len(r); ++q) {
      const double a = st->val(q);
      const double x = xgetx(st->col(q));
      act += a * x;
      if (std::fabs(x) > 1e-9) sp += cpool_ipow(std::fabs(a), p->pexp);
    }
    p->viol(r) = act - rowset_rhs(p->rows, r);
    p->supnorm(r) = std::pow(sp, 1.0 / p->pexp);
  }
}

// The score of row r, the weighted sum of its nine terms.
double score_of(const CutPool* p, int r) {
  const double v = p->viol(r);
  const double b = rowset_rhs(p->rows, r);
  const int nnz = rowset_len(p->rows, r);
  const double s = (p->qexp % 2 == 0 && v < 0.0) ? -1.0 : 1.0;
  const double term[9] = {
      v,
      std::fabs(b) > xtolzr ? v / std::fabs(b) : v,
      p->pnorm(r) > xtolzr ? v / p->pnorm(r) : 0.0,
      p->objpar(r),
      p->eunorm(r) > xtolzr ? v / p->eunorm(r) * p->objnorm * p->objpar(r) : 0.0,
      1.0 - static_cast<double>(nnz) / xn,
      nnz > 0 ? static_cast<double>(p->intcnt(r)) / nnz : 0.0,
      v / (p->supnorm(r) + 1.0),
      s * cpool_ipow(v, p->qexp) / (p->geomean(r) + 1.0),
  };
  double score = 0.0;
  for (int i = 0; i < 9; ++i) score += p->weight[i] * term[i];
  return score;
}

// Positions 1 .. n of the active list by decreasing score.
void sort_active(CutPool* p, int n) { xsrtdx(p->score.data - 1, p->active.data - 1, 1, n); }

// Every waiting cut one selection older; those at the age limit go.
void age_cuts(CutPool* p) {
  int count = 0;
  for (int k = 1; k < p->nactive; ++k) {
    const int r = p->active(k);
    if (p->age(r) > 0) continue;
    p->age(r) -= 1;
    if (p->age(r) <= -p->agelim) {
      rowset_delrow(p->rows, r);
      ++count;
    }
  }
  p->agedout += count;
  if (count > 0) xcpcln(p);
}

// The end of every selection: the next number, no new cuts, the selection's
// statistics at their start values, the time.
void finish(CutPool* p, double t0) {
  ++p->selno;
  p->newcuts = 0;
  xcpsrs(p, kCpSel);
  p->time += xclock() - t0;
}

}  // namespace

int xcplmt(double factor) {
  const double t = static_cast<double>(xmold) * factor;
  return t >= 2147483647.0 ? 1000000000 : static_cast<int>(std::trunc(t));
}

void xcpsel(CutPool* p) {
  // 1.-3. The early ends: every cut the LP may take added, or nothing stored.
  const double t0 = xclock();
  if (p->added >= xcplmt(p->totfac)) {
    finish(p, t0);
    if (xoutlv >= 2) xlogfm("(1X,A)", {"  cut pool: maximum number of cuts added to LP reached, exiting"});
    return;
  }
  if (p->rows->rows->nextrow == 1) {
    finish(p, t0);
    if (xoutlv >= 2) xlogfm("(1X,A)", {"  cut pool: no cuts in cut pool, exiting"});
    ++p->emptysel;
    return;
  }
  // 4.-5. The LP point; after new stores the live cuts first again (new ones
  //       have score 0, deleted ones -xinf), then the duplicates go.
  xscatb();
  if (p->newcuts > 0) {
    if (p->selno > 1) sort_active(p, p->rows->rows->nextrow - 1);
    if (CutPool::kDuplicates) {
      rowstore_transp(p->rows->rows, p->rows->transposed);
      xcpdup(p);
    }
  }
  // 6.-8. Violations, support norms, scores, the order.
  measure(p);
  for (int k = 1; k < p->nactive; ++k) p->score(p->active(k)) = score_of(p, p->active(k));
  sort_active(p, p->nactive - 1);
  // 9. After new stores the cuts nearly parallel to a better one go.
  if (p->newcuts > 0) {
    p->best = p->score(p->active(1));
    xcppar(p);
  }
  // 10.-12. Ageing; the best score; the threshold at the first selection.
  age_cuts(p);
  p->best = p->score(p->active(1));
  if (p->selno == 1) p->thresh = std::min(p->qcap, 0.5 * p->best);
  // 13.-14. The cuts that reach the threshold into the LP; or a miss, and
  //         at every second miss a lower threshold.
  if (p->thresh <= p->best) {
    xcpins(p);
  } else if (++p->misses >= 2) {
    p->misses = 0;
    p->thresh -= 0.01;
    ++p->reductions;
    if (xoutlv >= 2) xlogfm("(1X,A)", {"  cut pool: all cuts do not have min. required qual., reducing requirements"});
  }
  // 15.-16.
  finish(p, t0);
}

void xcpsel(Handle pool) {
  if (pool != 0) xcpsel(cpool_at(pool));
}

}  // namespace orbe
