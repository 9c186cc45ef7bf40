// The pivot-and-reduce separator: its loop of basis pivots that reduce the
// continuous part of the disjunction's source row, the leaving-row pricing
// and the entering choice.
#include "engine/separators/par.h"

#include <cmath>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/numeric.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/sorts.h"
#include "engine/cuts/sprow.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/separators/pivrows.h"
#include "engine/separators/pivstep.h"
#include "engine/separators/tabrow.h"
#include "engine/separators/tabsep.h"
#include "engine/simplex/basrenew.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpsetup.h"
#include "engine/simplex/lpstate.h"

namespace orbe {

namespace {

inline bool on(std::int32_t l) { return (l & 1) != 0; }
inline double frac(double v) { return v - xflr9(v); }
constexpr double kInf = 1e20;

// The count of the sorted row list of the last pricing.
std::int32_t& nsorted(ParObj* o) { return o->subcount[0]; }

// A continuous variable in the object's sense: not integer, or with the
// logical-continuity setting every logical and every continuous structural.
bool continuous(const ParObj* o, int j) {
  if (on(o->logcont)) return j > xn || !(xkey[j] & kKeyInteger);
  return !(xkey[j] & kKeyInteger);
}

double sqnorm(const ParObj* o, const CutPair* p) { return on(o->logcont) ? cutpair_sqnrms(p) : cutpair_sqnrmc(p); }

// The source row of the disjunction in the current basis: the combination of
// P less the nonbasic part B.
void source_row(ParObj* o, CutPair* s) {
  cutpair_init(s);
  xbtrow(o->posrow);
  xtbrow(s);
  pivsep::basics_of(s, o->posrow);
  xclpi3();
  for (int k = 1; k <= sprow_nnz(o->nonbasic); ++k) {
    const int j = sprow_index(o->nonbasic, k);
    cutpair_set(s, j, cutpair_get(s, j) - sprow_get(o->nonbasic, j));
  }
}

// Position i may leave: priced clear of the threshold, its basic variable
// outside the disjunction, not excluded, free, out of the LP or rejected,
// and of the kind the settings ask for.
bool admissible(const ParObj* o, const CutPair* s, int i) {
  if (!(std::fabs(o->tau(i)) > o->taumin)) return false;
  const int x = xh[i];
  if (sprow_marked(s->second, x) || o->exclflag(i) != 0) return false;
  if (xkey[x] & (kKeyFree | kKeyOutOfLp | kKeyRejected)) return false;
  if (on(o->structlv) && x > xn) return false;
  if (on(o->integ)) {
    if (!(xkey[x] & kKeyInteger)) return false;
    if (on(o->logcont) && x > xn) return false;
  }
  return true;
}

// R := the tableau row of position i with its basic variable at 1.0.
int load_row(ParObj* o, CutPair* r, int i, double& tau) {
  pivsep::unit_row(r, i);
  tau = o->tau(i);
  return i;
}

// The first admissible row of the sorted list, loaded; -1 none.
int first_admissible(ParObj* o, CutPair* s, CutPair* r, double& tau) {
  for (int k = 1; k <= nsorted(o); ++k) {
    const int i = o->sorted(k);
    if (!(std::fabs(o->tau(i)) > o->taumin)) break;  // the rest lie below it
    if (admissible(o, s, i)) return load_row(o, r, i, tau);
  }
  return -1;
}

// The Gomory score of a row with coefficients coef(j) and fractional part
// f over the pivoted-out variables and x_i: sum of the distances at x*
// from the bound the variable is measured from, times the Gomory
// coefficient. The violation is f less the score.
template <class Coef>
double violation(const ParObj* o, int xi, double f, Coef coef) {
  double score = 0.0;
  const auto one = [&](int j) {
    const double lo = xgetlb(j);
    double dist, v;
    if (lo > -kInf) {
      dist = o->xbar(j) - lo;
      v = coef(j);
    } else {
      dist = xgetub(j) - o->xbar(j);
      v = -coef(j);
    }
    double g;
    if (!(xkey[j] & kKeyInteger)) {
      g = v >= 0.0 ? v : -v * f / (1.0 - f);
    } else {
      const double p = frac(v);
      g = p - f > 1e-9 ? (1.0 - p) * f / (1.0 - f) : p;
    }
    score += dist * g;
  };
  for (int k = 1; k <= o->nout; ++k) one(o->outlist(k));
  one(xi);
  return f - score;
}

// The pivot of position i with the entering variable q, the leaving one
// going to its lower bound when that is finite; true when it was made.
bool pivot(ParObj* o, CutPair* r, int i, int q) {
  ir = i;
  xout = xh[i];
  xin = q;
  xdirin = 1;
  xclpi3();
  xpivot = cutpair_get(r, q);
  if (xblb[i] > -kInf) {
    xtheta = xbxx[i] - xblb[i];
    xdirot = 1;
  } else {
    xtheta = xbxx[i] - xbub[i];
    xdirot = -1;
  }
  xftvec();
  if (!xpvstb()) return false;
  ++o->pivots;
  // The pivoted-out list: xout takes xin's place, or is appended.
  const int place = o->outplace(xin);
  if (place > 0) {
    o->outlist(place) = xout;
    o->outplace(xout) = place;
    o->outplace(xin) = 0;
  } else {
    o->outlist(++o->nout) = xout;
    o->outplace(xout) = o->nout;
  }
  return true;
}

void clear_excluded(ParObj* o) {
  for (int k = 1; k <= o->nexcl; ++k) o->exclflag(o->exclrow(k)) = 0;
  o->nexcl = 0;
}

// The pivoting loop; false when it ends without a result, true when the
// result is to be formed.
bool pivots(ParObj* o, CutPair* s) {
  CutPair* r = o->leave;
  while (o->pivots < o->pivlim) {
    // 1.-3.
    xrtcod = 0;
    if (!on(xrmsup())) return false;
    if (!pivsep::split_holds(o)) return false;
    pivsep::positions(o);
    // 4.-5. The source row and its continuous norm.
    source_row(o, s);
    const double norms = sqnorm(o, s);
    if (norms <= o->stopnorm) return true;
    // 6.-8. The leaving row and the entering variable.
    double tau = 0.0;
    int i = xprrow(o, s, r, tau);
    o->furth = 0;
    if (i < 1) return true;
    double normr = sqnorm(o, r);
    int q = xprent(o, s, r, norms, normr, tau);
    while (q < 0 && o->furth < o->furthlim) {
      ++o->furth;
      o->exclrow(++o->nexcl) = i;
      o->exclflag(i) = 1;
      i = xprnxt(o, s, r, tau);
      if (i < 0) return true;
      normr = sqnorm(o, r);
      q = xprent(o, s, r, norms, normr, tau);
    }
    if (q < 1) return true;
    // 9.-11.
    if (!pivot(o, r, i, q)) return false;
    cutpair_init(s);
    cutpair_init(r);
    clear_excluded(o);
  }
  return true;
}

}  // namespace

void xpar(ParObj* o, CutPair* s, const SparseRow* disj) {
  // 1.-2.
  xoutlv -= 10;
  lpsta = 5;
  xd1flg = 1;
  xsetxx();
  bool ok = xrtcod == 0;
  if (ok) {
    xlufdm = 1;
    ok = on(xrmsup());
  }
  if (!ok) {
    xoutlv += 10;
    return;
  }
  // 3.-4.
  xrcbas();
  xprini(o, disj);
  bool result = pivots(o, s);
  // 5. The disjunction's row in the final basis, fresh factors first.
  if (result) {
    xlufdm = 1;
    result = on(xrmsup()) && pivsep::split_holds(o);
  }
  if (result) {
    pivsep::positions(o);
    pivsep::combination(s, o->posrow);
  }
  // 6.
  xoutlv += 10;
  cutpair_init(o->leave);
  clear_excluded(o);
  sprow_clear(o->basic);
  sprow_clear(o->nonbasic);
  if (!result) cutpair_init(s);
}

void xprini(ParObj* o, const SparseRow* disj) {
  o->furth = o->pivots = o->nexcl = o->pos = o->nout = o->steps = o->pivfail = 0;
  o->subcount[1] = 0;
  for (int k = 1; k <= nsorted(o); ++k) o->tau(o->sorted(k)) = 0.0;
  nsorted(o) = 0;
  for (int j = 1; j <= xj; ++j) {
    o->outplace(j) = 0;
    o->xbar(j) = 0.0;
    o->dpos(j) = 0;
    xkey[j] &= ~kKeyRejected;
  }
  xnrjcu = 0;
  for (int i = 1; i <= xm; ++i) {
    o->exclflag(i) = 0;
    o->tau(i) = 0.0;
  }
  pivsep::split(o, disj);
  for (int i = 1; i <= xm; ++i) o->xbar(xh[i]) = xgetxb(i);
}

int xprrow(ParObj* o, CutPair* s, CutPair* r, double& tau) {
  // 1.
  xclpi3();
  for (int k = 1; k <= nsorted(o); ++k) o->tau(o->sorted(k)) = 0.0;
  nsorted(o) = 0;
  // 2. The continuous nonbasic part of S, by constraint row.
  for (int k = 1; k <= cutpair_nnz(s); ++k) {
    const int j = cutpair_index(s, k);
    if ((xkey[j] & kKeyBasic) || !continuous(o, j)) continue;
    const double v = cutpair_get(s, j);
    if (j > xn) {
      simplex::add_pi3(j - xn, v);
    } else {
      const int e = xjcp[j] + xnenta[j];
      for (int p = xjcp[j]; p < e; ++p) simplex::add_pi3(xia[p], xa[p] * v);
    }
  }
  // 3. One solve prices every row.
  xbtrhr();
  for (int k = 1; k <= xnpi3; ++k) {
    const int i = xistck[k];
    if (xpi3[i] == 0.0) continue;
    o->tau(i) = xpi3[i];
    o->sorted(++nsorted(o)) = i;
  }
  xclpi3();
  // 4.-6.
  xsrtda(o->tau.data - 1, o->sorted.data - 1, 1, nsorted(o));
  cutpair_init(r);
  return first_admissible(o, s, r, tau);
}

int xprnxt(ParObj* o, CutPair* s, CutPair* r, double& tau) {
  cutpair_init(r);
  return first_admissible(o, s, r, tau);
}

int xprent(ParObj* o, CutPair* s, CutPair* r, double norms, double normr, double tau) {
  const int xi = sprow_index(r->second, 1);
  // 1.-3. The starting violation.
  const double f = frac(cutpair_scal(s));
  const double viol0 = violation(o, xi, f, [s](int j) { return cutpair_get(s, j); });
  // 4. The direction that reduces the norm.
  int dir;
  if (tau > o->taumin) {
    dir = -1;
  } else if (tau < -o->taumin) {
    dir = 1;
  } else {
    return -1;
  }
  // 5. The candidates.
  double best = 0.0;
  int chosen = -1;
  for (int k = 1; k <= cutpair_nnz(r); ++k) {
    const int q = cutpair_index(r, k);
    const std::int32_t key = xkey[q];
    if (key & (kKeyBasic | kKeyOutOfLp | kKeyRejected | kKeyFree)) continue;
    if (sprow_marked(o->nonbasic, q)) continue;
    if (on(o->structent) && q > xn) continue;
    if (on(o->integ) && !continuous(o, q)) continue;
    const double rq = cutpair_get(r, q);
    if (std::fabs(rq) <= o->entmin) continue;
    const double gamma = -cutpair_get(s, q) / rq;
    if (!(std::fabs(gamma) > 0.0 && std::fabs(gamma) < kInf) || (gamma > 0.0) != (dir > 0)) continue;
    const double h = cutpair_scal(s) + gamma * cutpair_scal(r);
    const double fh = frac(h);
    if (on(o->fractest) && !(fh > 0.05 && fh < 0.95)) continue;
    const double viol =
        violation(o, xi, fh, [s, r, gamma](int j) { return cutpair_get(s, j) + gamma * cutpair_get(r, j); });
    if (on(o->violtest) && !(viol > o->violmin)) continue;
    const double red = (-2.0 * gamma * tau - gamma * normr * gamma) / norms;
    if (!(red > o->redmin)) continue;
    const double score =
        std::fabs(viol0) <= 1e-9 ? o->wnorm * red : o->wviol * (viol - viol0) / viol0 + o->wnorm * red;
    if (score > best) {
      best = score;
      chosen = q;
    }
  }
  return chosen;
}

}  // namespace orbe
