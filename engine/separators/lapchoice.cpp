// The pivot choice of the lift-and-project separator: the leaving row by
// four reduced costs priced in one solve, the next-best row, and the
// entering variable by a walk over the breakpoints of S + d t R.
#include <cmath>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/sorts.h"
#include "engine/cuts/sprow.h"
#include "engine/separators/lap.h"
#include "engine/separators/lapwork.h"
#include "engine/separators/pivrows.h"
#include "engine/separators/tabrow.h"
#include "engine/simplex/lpaccess.h"

namespace orbe {

using namespace lap;

// Chooses the pivot that lowers sigma, leaving row first and entering variable second. xlprow
// prices the rows with a single solve, keeps the costs below the threshold and loads the best row
// into R through load_row; xlpnxt picks again from those stored costs when a row leads nowhere.
// xlpent then walks the breakpoints of S + d t R for the chosen row. The sign lists, f* and sigma
// must belong to the current S, and the stored costs hold only until the basis changes.
void lap::load_row(CutPair* r, int i) {
  pivsep::unit_row(r, i);
  cutpair_setrhs(r, basic_value(i));
  for (int k = 1; k <= cutpair_nnz(r); ++k) {
    const int j = cutpair_index(r, k);
    if (!(xkey[j] & kKeyBasic) && (xkey[j] & kKeyAtUpper)) cutpair_setval(r, j, -cutpair_get(r, j));
  }
}

namespace {

// A better value below the best so far: the choice it makes.
struct Choice {
  double best;
  int row = -1, side = -1, dir = -1;
  // The strict comparison lets the earlier offer win a tie.
  void offer(double v, bool eligible, int i, int sd, int d) {
    if (v < best && eligible) {
      best = v;
      row = i;
      side = sd;
      dir = d;
    }
  }
};

void take(LapObj* o, const Choice& c) {
  o->chosen = c.row;
  o->side = c.side;
  o->dir = c.dir;
}

// The work vector: the weighted sum of the candidate columns of the two
// sign lists, by constraint row.
void load_prices(LapObj* o, double sig) {
  const auto add = [](int j, double c) {
    if (j > xn) {
      simplex::add_pi3(j - xn, c);
      return;
    }
    const int e = xjcp[j] + xnenta[j];
    for (int p = xjcp[j]; p < e; ++p) simplex::add_pi3(xia[p], xa[p] * c);
  };
  for (int k = 1; k <= xn && o->neglist(k) != -1; ++k) {
    const int j = o->neglist(k);
    // S was negated at upper bounds, so the original column enters with the opposite sign. At a
    // lower bound, a positive entry with xbar 0.2, sig -0.1 and weight 1 adds its column times
    // -0.3.
    const double g = (xkey[j] & kKeyAtUpper) ? 1.0 : -1.0;
    add(j, g * sig * o->wt(j));
  }
  for (int k = 1; k <= xn && o->poslist(k) != -1; ++k) {
    const int j = o->poslist(k);
    const double g = (xkey[j] & kKeyAtUpper) ? 1.0 : -1.0;
    add(j, g * (o->xbar(j) - sig * o->wt(j)));
  }
}

}  // namespace

void xlprow(LapObj* o, CutPair* s, CutPair* r) {
  // 1.
  const double sig = o->sigma / o->c0;
  xclpi3();
  // Every stored cost has its row on this list, so clearing the listed rows clears them all.
  for (int k = 1; k <= nvalrows(o); ++k) {
    const int i = o->valrows(k);
    o->rva(i) = o->rvb(i) = o->rvc(i) = o->rvd(i) = 0.0;
    o->valmark(i) = 0;
  }
  nvalrows(o) = 0;
  // 2.-3. One solve prices every row.
  load_prices(o, sig);
  xbtrhr();
  // 4.-5. The four reduced costs of each row.
  const double thr = o->rcthr;
  const double g = 1.0 - o->fstar;
  Choice c{-thr};
  int counted = 0;
  // scanlim bounds the rows that store a cost, not the rows looked at.
  for (int i = 1; i <= xm && counted < o->scanlim; ++i) {
    const int j = xh[i];
    if ((xkey[j] & (kKeyFree | kKeyRejected)) || sprow_marked(s->second, j) || o->cand(j) != 1) continue;
    const double lo = lower(j), up = upper(j), v = basic_value(i);
    const double tau = xpi3[i];
    const double ws = o->wt(j) * sig;
    // An excluded row still stores its costs but cannot be chosen; xlpnxt tests rowok again.
    const bool ok = o->rowok(i) == 1;
    bool stored = false;
    const auto store = [&](double val, double& slot) {
      if (val < -thr) {
        slot = val;
        stored = true;
      }
    };
    if (lo > -kInf) {
      // With lo = 0, xbar = v = 0.5, f* = 0.5, tau = 0.6 and ws = -0.1, a is 0.5 - 0.25 - 0.6 +
      // 0.1 = -0.25 and b is 0.95, so only a can be taken.
      const double a = (o->xbar(j) - lo) - g * (v - lo) - tau - ws;
      store(a, o->rva(i));
      c.offer(a, ok && a < -thr, i, -1, 1);
      const double b = g * (v - lo) + tau - ws;
      store(b, o->rvb(i));
      c.offer(b, ok && b < -thr, i, -1, -1);
    }
    if (up < kInf) {
      const double cv = (up - o->xbar(j)) - g * (up - v) + tau - ws;
      store(cv, o->rvc(i));
      c.offer(cv, ok && cv < -thr, i, 1, 1);
      const double d = g * (up - v) - tau - ws;
      store(d, o->rvd(i));
      c.offer(d, ok && d < -thr, i, 1, -1);
    }
    if (stored) {
      if (o->valmark(i) == 0) {
        o->valmark(i) = 1;
        o->valrows(++nvalrows(o)) = i;
      }
      ++counted;
    }
  }
  take(o, c);
  // 6.-7.
  xclpi3();
  cutpair_init(r);
  if (o->chosen > 0) load_row(r, o->chosen);
}

void xlpnxt(LapObj* o, CutPair* s, CutPair* r) {
  // A cost that was not stored reads 0 and cannot pass the threshold, so no separate test is
  // needed.
  Choice c{-o->rcthr};
  for (int k = 1; k <= nvalrows(o); ++k) {
    const int i = o->valrows(k);
    if (sprow_marked(s->second, xh[i]) || o->rowok(i) != 1) continue;
    c.offer(o->rvb(i), true, i, -1, -1);
    c.offer(o->rva(i), true, i, -1, 1);
    c.offer(o->rvd(i), true, i, 1, -1);
    c.offer(o->rvc(i), true, i, 1, 1);
  }
  take(o, c);
  cutpair_init(r);
  if (o->chosen > 0) load_row(r, o->chosen);
}

namespace {

// The leaving variable measured from the bound on its side (and back).
void shift_row(LapObj* o, CutPair* r, bool back) {
  const int xi = xh[o->chosen];
  if (o->side == -1) {
    const double lo = lower(xi);
    const double d = back ? lo : -lo;
    cutpair_setrhs(r, cutpair_rhs(r) + d);
    o->xbar(xi) += d;
    return;
  }
  const double up = upper(xi);
  // Going back undoes the steps in reverse order. With upper bound 3, a value 2.4 becomes -2.4 + 3
  // = 0.6; on return 0.6 - 3 = -2.4 is negated to 2.4.
  if (back) {
    cutpair_setrhs(r, cutpair_rhs(r) - up);
    o->xbar(xi) -= up;
  }
  for (int k = 1; k <= cutpair_nnz(r); ++k) {
    const int j = cutpair_index(r, k);
    cutpair_setval(r, j, -cutpair_get(r, j));
  }
  cutpair_setrhs(r, -cutpair_rhs(r));
  o->xbar(xi) = -o->xbar(xi);
  if (!back) {
    cutpair_setrhs(r, cutpair_rhs(r) + up);
    o->xbar(xi) += up;
  }
}

// The slopes of sigma along the combination.
struct Slopes {
  double p0, p1, q0, q1;
  // This is the sign of sigma's derivative in t, the same all along the stretch between two
  // breakpoints; once it is not negative, going further cannot lower sigma.
  bool flat(int d) const { return (p1 * q0 - p0 * q1) * d >= 0.0; }
};

}  // namespace

void xlpent(LapObj* o, CutPair* s, CutPair* r) {
  const int d = o->dir;
  const int xi = xh[o->chosen];
  // 1.-2.
  shift_row(o, r, false);
  const double rho = cutpair_rhs(r), f0 = cutpair_rhs(s), fs = o->fstar;
  Slopes sl{-f0 * (1.0 - fs), rho * fs - (d < 0 ? rho : 0.0), 1.0, d * o->wt(xi)};
  double n0 = sl.p0, d0 = 1.0;
  int nbp = 0;
  // 3. The variables of S and R that may enter.
  const auto visit = [&](int j) {
    if ((xkey[j] & kKeyBasic) || sprow_marked(o->nonbasic, j) || o->cand(j) != 1) return;
    const double sv = cutpair_get(s, j), rv = cutpair_get(r, j);
    const double xb = o->xbar(j), w = o->wt(j);
    double q = 1.0;
    if (std::fabs(rv) > o->bpmin && !(xkey[j] & kKeyRejected)) {
      // The t at which the entry of S + d t R reaches zero: 0.3 and -0.6 with d = 1 give 0.5. A
      // negative t lies in the other direction and is dropped.
      const double t = d * (-sv / rv);
      if (t >= 0.0 && t <= kInf && o->nbplace(j) > 0) {
        ++nbp;
        o->bpvar(nbp) = j;
        o->bpval(nbp) = t;
      }
      q = std::fabs(sv / rv);
    }
    // For d = 1, p1 collects the entries that are or turn negative, with their sign changed; for d
    // = -1, those that are or turn positive.
    if (sv < 0.0 && q <= kInf) {
      if (d > 0) sl.p1 -= xb * rv;
      sl.q0 -= sv * w;
      sl.q1 -= rv * w;
    } else if (sv > 0.0 && q <= kInf) {
      if (d < 0) sl.p1 += rv * xb;
      sl.p0 += sv * xb;
      sl.q0 += sv * w;
      sl.q1 += rv * w;
    } else {
      if (rv < 0.0) sl.p1 += d < 0 ? rv * xb : -rv * xb;
      sl.q1 += std::fabs(rv) * d * w;
    }
    d0 += std::fabs(sv) * w;
    if (sv > 0.0) n0 += sv * xb;
  };
  if (ncand(o) < cutpair_nnz(s) + cutpair_nnz(r)) {
    for (int k = 1; k <= ncand(o); ++k) {
      const int j = o->nbcand(k);
      if (cutpair_marked(s, j) || cutpair_marked(r, j)) visit(j);
    }
  } else {
    for (int k = 1; k <= cutpair_nnz(s); ++k) visit(cutpair_index(s, k));
    for (int k = 1; k <= cutpair_nnz(r); ++k) {
      const int j = cutpair_index(r, k);
      // An entry in both rows must be visited once, or its terms would count twice.
      if (!cutpair_marked(s, j)) visit(j);
    }
  }
  // 4.-6.
  xsrtpr(o->bpval.data - 1, o->bpvar.data - 1, 1, nbp);
  if (nbp < xn) o->bpvar(nbp + 1) = -1;
  o->sigma = n0 * o->c0 / d0;
  o->entering = -1;
  if (sl.flat(d)) {
    shift_row(o, r, true);
    return;
  }
  // 7. The breakpoints in order.
  double best = o->sigma;
  int bestplace = -1, passed = 0;
  for (int k = 1; k <= nbp; ++k) {
    const int j = o->bpvar(k);
    const double t = o->bpval(k);
    // The combined rhs must stay clear of whole numbers: with f0 = 0.4, rho = 0.5 and d = 1, t =
    // 0.4 gives 0.6 and goes on, while t = 1.2 gives 1.0 and ends the walk.
    const double fh = frac(f0 + rho * d * t);
    if (fh > 0.95 || fh < 0.05) break;
    const double den = sl.q1 * d * t + sl.q0;
    if (!(den > o->small)) break;
    const double st = (sl.p1 * d * t + sl.p0) * o->c0 / den;
    if (st > best + o->bpmin) break;
    if (st <= best) {
      best = st;
      bestplace = o->nbplace(j);
    }
    if (sl.flat(d)) break;
    const double rv = cutpair_get(r, j);
    if (rv != 0.0) {
      // Past its breakpoint the entry has the other sign, e being the new one. For sv = -0.3 and
      // rv = 0.6 with d = 1, its share of q0 goes from 0.3 w to -0.3 w, hence the factor 2.
      const double e = (rv > 0.0) == (d > 0) ? 1.0 : -1.0;
      const double sv = cutpair_get(s, j), xb = o->xbar(j), w = o->wt(j);
      sl.p0 += sv * e * xb;
      sl.p1 += e * rv * xb;
      sl.q0 += 2.0 * sv * e * w;
      sl.q1 += 2.0 * rv * e * w;
      if (++passed >= o->bplim) break;
    }
  }
  // 8.-9.
  shift_row(o, r, true);
  if (bestplace == -1) return;
  // From sigma -0.2, a best of -0.20000005 gains too little and passes only as a non-improving
  // pivot, while both counts are below their limits.
  if (best < o->sigma - 1e-7) {
    o->entering = bestplace;
    o->noimprove = 0;
  } else if (best <= o->sigma && o->nimrow < o->nimrowlim && o->nimtot < o->nimtotlim) {
    o->entering = bestplace;
    o->noimprove = -1;
  }
}

}  // namespace orbe
