// The lift-and-project separator: the entry, the initialisation with the
// optional normalisation, the source row and its split by sign, and the
// pivoting loop with the result.
#include "engine/separators/lap.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/cuts/sprow.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/separators/lapwork.h"
#include "engine/separators/pivrows.h"
#include "engine/separators/pivstep.h"
#include "engine/separators/tabrow.h"
#include "engine/separators/tabsep.h"
#include "engine/simplex/basrenew.h"
#include "engine/simplex/lpsetup.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/random.h"

namespace orbe {

using namespace lap;

namespace {

// Pivots the LP basis to strengthen the cut of one disjunction. xlap renews the factors and the
// basic values, xlpini fills the object from them, and xlpitr runs the loop and forms the result.
// Each pass builds the source row S, measures its sigma, lets xlprow, xlpent and xlpnxt pick a
// leaving row and an entering candidate, and exchanges the two. The steps share the object and the
// LP state: N, its places and xbar have to follow each basis change, or later passes price the
// wrong variables.
inline bool on(std::int32_t l) { return (l & 1) != 0; }

// N: every nonbasic candidate in index order, with its place.
void build_candidates(LapObj* o) {
  // nbplace is the inverse of nbcand, with 0 for a variable outside N; the two must change
  // together, as the entering choice is passed on as a place.
  ncand(o) = 0;
  for (int j = 1; j <= xj; ++j) {
    o->nbplace(j) = 0;
    if (o->cand(j) == 1 && !(xkey[j] & kKeyBasic)) {
      o->nbcand(++ncand(o)) = j;
      o->nbplace(j) = ncand(o);
    }
  }
}

void exclude(LapObj* o, int i) {
  // The test keeps a row from being listed twice, so allow_all has just the listed rows to undo.
  if (o->rowok(i) == 0) return;
  o->rowok(i) = 0;
  o->exclrow(++nexcl(o)) = i;
}

void allow_all(LapObj* o) {
  for (int k = 1; k <= nexcl(o); ++k) o->rowok(o->exclrow(k)) = 1;
  nexcl(o) = 0;
}

// The perturbed entries leave S again: their values 0 and the row's exact
// zeros dropped (an entry that was listed with 0 before goes as well).
void unperturb(LapObj* o, CutPair* s) {
  if (npert(o) == 0) return;
  for (int k = 1; k <= npert(o); ++k) cutpair_setval(s, o->pert(k), 0.0);
  cutpair_dropz(s);
  npert(o) = 0;
}

// sigma of S at x*: over the nonbasic candidates of S.
double sigma_of(LapObj* o, const CutPair* s, double f0) {
  // With f* = 0.25, f0 = 0.5 and one candidate of coefficient 0.5, xbar 0 and weight 1, the
  // numerator is -0.375, the denominator 1.5 and, for c0 = 1, sigma -0.25.
  double num = -(1.0 - o->fstar) * f0, den = 1.0;
  for (int k = 1; k <= cutpair_nnz(s); ++k) {
    const int j = cutpair_index(s, k);
    if ((xkey[j] & kKeyBasic) || o->cand(j) != 1) continue;
    const double v = cutpair_get(s, j);
    if (v > 0.0) num += v * o->xbar(j);
    den += o->wt(j) * std::fabs(v);
  }
  return o->c0 * num / den;
}

// Steps 7.-11. of an iteration: the fraction of the rhs, the optional
// strengthening, the sign lists, f* and sigma.
void measure(LapObj* o, CutPair* s, bool perturb) {
  const double f0 = frac(cutpair_rhs(s));
  cutpair_setrhs(s, f0);
  // An integer structural's coefficient moves by a whole number: with f0 = 0.4, 1.3 becomes 0.3
  // and 1.7 becomes -0.3. This precedes the split because it can change signs.
  if (on(o->strength)) {
    for (int k = 1; k <= cutpair_nnz(s); ++k) {
      const int j = cutpair_index(s, k);
      if (j > xn || (xkey[j] & kKeyBasic) || !(xkey[j] & kKeyInteger)) continue;
      const double g = frac(cutpair_get(s, j));
      cutpair_setval(s, j, f0 >= g ? g : g - 1.0);
    }
  }
  xlpspl(o, s, perturb);
  double pix = 0.0;
  const SparseRow* second = s->second;
  for (int k = 1; k <= sprow_nnz(second); ++k) {
    const int j = sprow_index(second, k);
    pix += sprow_get(second, j) * o->xbar(j);
  }
  o->fstar = frac(pix);
  o->sigma = sigma_of(o, s, f0);
}

// Step 17.-18.: the exchange of the chosen row with the entering candidate;
// false when the pivot step refused it.
bool pivot(LapObj* o, CutPair* r) {
  ir = o->chosen;
  xout = xh[ir];
  xin = o->nbcand(o->entering);
  xdirin = 1;
  xclpi3();
  // Read while xin is still nonbasic: load_row negated the entry of a variable at its upper bound,
  // and the pivot element needs the sign back.
  const bool inup = (xkey[xin] & kKeyAtUpper) != 0;
  xpivot = inup ? -cutpair_get(r, xin) : cutpair_get(r, xin);
  if (o->side == 1) {
    xtheta = xbxx[ir] - xbub[ir];
    xdirot = -1;
  } else {
    xtheta = xbxx[ir] - xblb[ir];
    xdirot = 1;
  }
  const int in = xin, out = xout;
  xftvec();
  if (!xpvstb()) return false;
  // Reached only after an accepted step. The leaving variable's xbar turns from a value into a
  // distance, the entering one's back into a value: leaving at upper bound 3, 2.4 becomes 0.6;
  // entering from upper bound 5, 0.5 becomes 4.5.
  o->xbar(out) = o->side == 1 ? upper(out) - o->xbar(out) : o->xbar(out) - lower(out);
  o->xbar(in) = inup ? upper(in) - o->xbar(in) : lower(in) + o->xbar(in);
  // The leaving variable takes the freed place, so N keeps its length and the other places stay
  // valid.
  o->nbcand(o->entering) = out;
  o->nbplace(out) = o->entering;
  o->nbplace(in) = 0;
  ++o->pivots;
  return true;
}

// The iterations; true when the result is to be formed.
bool iterate(LapObj* o, CutPair* s, CutPair* r) {
  // The first pass without a pivot asks for a refactorization and tries again; a second one in a
  // row ends the loop with a result.
  bool prevfail = false;
  for (int it = 1; it <= xmiter; ++it) {
    // 1.-4.
    xrtcod = 0;
    const int singular = xnsgbs;
    if (!on(xrmsup())) return false;
    // A higher count means the basis was altered during xrmsup, so N may list variables that are
    // now basic.
    if (xnsgbs > singular) build_candidates(o);
    if (!pivsep::split_holds(o)) return false;
    if (o->pivots >= o->pivlim) {
      xlufdm = 1;
      return on(xrmsup());
    }
    // 5.-11.
    o->furth = 0;
    pivsep::positions(o);
    cutpair_init(s);
    xlpsrc(s, o->posrow, o->nonbasic);
    const bool perturb = on(o->perturb) && cutpair_nnz(s) <= xn && prevfail;
    measure(o, s, perturb);
    // 12.-13. The leaving row.
    xlprow(o, s, r);
    if (o->chosen < 0) {
      allow_all(o);
      // Limits of 0 make xlpent refuse every later pivot that does not improve sigma.
      if (on(o->noimprove)) o->nimtotlim = o->nimrowlim = 0;
      if (prevfail) return true;
      xlufdm = 1;
      prevfail = true;
      continue;
    }
    // 14.-15. The entering variable, with further rows.
    xlpent(o, s, r);
    // Each row that yields no entering variable is excluded before xlpnxt looks for the next.
    // Exclusions outlast the pass: they end when xlprow finds no row, or with the loop.
    while (o->entering < 0 && o->furth < o->furthlim) {
      ++o->furth;
      exclude(o, o->chosen);
      xlpnxt(o, s, r);
      if (o->chosen < 0) break;
      xlpent(o, s, r);
    }
    if (o->entering < 0) {
      if (prevfail) return true;
      xlufdm = 1;
      prevfail = true;
      continue;
    }
    // 16.
    if (on(o->noimprove)) {
      ++o->nimtot;
      ++o->nimrow;
      exclude(o, o->chosen);
    } else {
      // Only the count of consecutive non-improving pivots restarts; nimtot runs on over the whole
      // loop.
      o->nimrow = 0;
    }
    if (perturb) unperturb(o, s);
    // 17.-18.
    if (!pivot(o, r)) return false;
    prevfail = false;
  }
  return true;
}

}  // namespace

void xlap(LapObj* o, CutPair* s, const SparseRow* disj) {
  xoutlv -= 10;
  xsetxx();
  bool ok = xrtcod == 0;
  if (ok) {
    xlufdm = 1;
    ok = on(xrmsup());
  }
  // xlpini copies the basic values into xbar, so they have to be fresh. After a failure s stays as
  // it was passed in.
  if (ok) {
    xrcbas();
    xlpini(o, disj);
    xlpitr(o, s, o->leave);
  }
  xoutlv += 10;
}

void xlpini(LapObj* o, const SparseRow* disj) {
  // 1.
  o->pivots = o->furth = o->nimtot = o->nimrow = 0;
  o->noimprove = 0;
  o->chosen = o->entering = -1;
  ncand(o) = nexcl(o) = nvalrows(o) = npert(o) = 0;
  o->c0 = 1.0;
  for (int j = 1; j <= xj; ++j) {
    o->cand(j) = 1;
    o->wt(j) = 1.0;
    o->nbplace(j) = 0;
    o->dpos(j) = 0;
    o->xbar(j) = 0.0;
  }
  for (int i = 1; i <= xm; ++i) {
    o->valmark(i) = 0;
    o->rva(i) = o->rvb(i) = o->rvc(i) = o->rvd(i) = 0.0;
    o->rowok(i) = 1;
  }
  // 2.-3.
  pivsep::split(o, disj);
  for (int j = 1; j <= xj; ++j) xkey[j] &= ~kKeyRejected;
  xnrjcu = 0;
  // 4.-6. x* in the basis's terms; the candidates.
  for (int i = 1; i <= xm; ++i) o->xbar(xh[i]) = basic_value(i);
  // This follows the copy of the basic values, since a basic variable outside the LP has just
  // received one.
  for (int j = 1; j <= xj; ++j) {
    if (xkey[j] & kKeyOutOfLp) {
      o->cand(j) = 0;
      o->xbar(j) = 0.0;
    }
  }
  // Nonbasic structurals drop out too, so N starts with logicals alone.
  if (on(o->inside)) {
    for (int j = 1; j <= xn; ++j) {
      if (o->cand(j) != 1) continue;
      const bool keep =
          (xkey[j] & kKeyBasic) && o->xbar(j) > xgetlb(j) + 1e-8 && o->xbar(j) < xgetub(j) - 1e-8;
      if (!keep) o->cand(j) = 0;
    }
  }
  // 7.-8.
  build_candidates(o);
  if (o->normmode > 0) xlpnrm(o);
}

void xlpnrm(LapObj* o) {
  o->c0 = 2.0;
  for (int j = xn + 1; j <= xj; ++j) o->wt(j) = 0.0;
  const int mode = o->normmode;
  if (mode == 2 || mode == 3) {
    // Per row: largest |a|, entries, sum of |a|, sum of squares.
    std::vector<double> big(xm + 1, 0.0), cnt(xm + 1, 0.0), sum(xm + 1, 0.0), sq(xm + 1, 0.0);
    double all = 0.0;
    for (int j = 1; j <= xn; ++j) {
      const int e = xjcp[j] + xnenta[j];
      for (int p = xjcp[j]; p < e; ++p) {
        const int i = xia[p];
        const double a = std::fabs(xa[p]);
        big[i] = std::max(big[i], a);
        cnt[i] += 1.0;
        sum[i] += a;
        sq[i] += a * a;
        all += a;
      }
    }
    const int rw = o->rowwmode;
    for (int i = 1; i <= xm; ++i) {
      double w = 1.0;
      switch (rw) {
        case 1: w = big[i]; break;
        case 2: w = cnt[i]; break;
        case 3: w = sum[i]; break;
        case 4: w = std::sqrt(sq[i]); break;
        case 5: w = cnt[i] > 0.0 ? 1.0 / cnt[i] : 0.0; break;
        default: break;
      }
      o->wt(xn + i) = w;
    }
    // Mode 3 carries this sum into the scaling below: with entries summing to 6 and xnzero = 4,
    // constwmode 2 gives (2 + 6) / 4 = 2. Mode 2 ends with c0 = 1.0 regardless.
    if (rw == 1 || rw == 3 || rw == 4) o->c0 += all;
  }
  if (mode == 1 || mode == 3) {
    if (o->constwmode == 1) {
      o->c0 = xn + 1.0;
    } else if (o->constwmode == 2 && xnzero > 0) {
      o->c0 /= xnzero;
    }
  } else {
    o->c0 = 1.0;
  }
}

void xlpitr(LapObj* o, CutPair* s, CutPair* r) {
  lpsta = 5;
  xd1flg = 1;
  nexcl(o) = 0;
  bool result = xmiter < 1 || iterate(o, s, r);
  if (result) {
    // 19. The disjunction's row in the final basis.
    npert(o) = 0;
    // The positions are taken again because the last pivot may have changed the basis since the
    // loop computed them.
    pivsep::positions(o);
    pivsep::combination(s, o->posrow);
  } else {
    cutpair_init(s);
  }
  allow_all(o);
  sprow_clear(o->basic);
  sprow_clear(o->nonbasic);
  cutpair_init(r);
}

void xlpsrc(CutPair* s, const SparseRow* p, const SparseRow* b) {
  // 1.-2.
  xbtrow(p);
  xtbrow(s);
  xclpi3();
  double rhs = 0.0;
  for (int k = 1; k <= sprow_nnz(p); ++k) {
    const int i = sprow_index(p, k);
    const double m = sprow_get(p, i);
    cutpair_2set(s, xgetbh(i), m);
    rhs += m * basic_value(i);
  }
  cutpair_setrhs(s, rhs);
  // 3.-4.
  for (int k = 1; k <= sprow_nnz(b); ++k) {
    const int j = sprow_index(b, k);
    cutpair_set(s, j, cutpair_get(s, j) - sprow_get(b, j));
  }
  // Complementing comes after the subtraction, so that the tableau part and the disjunction's part
  // of an entry are negated together.
  for (int k = 1; k <= cutpair_nnz(s); ++k) {
    const int j = cutpair_index(s, k);
    if (!(xkey[j] & kKeyBasic) && (xkey[j] & kKeyAtUpper)) cutpair_setval(s, j, -cutpair_get(s, j));
  }
}

void xlpspl(LapObj* o, CutPair* s, bool perturb) {
  int np = 0, nn = 0;
  npert(o) = 0;
  for (int k = 1; k <= ncand(o); ++k) {
    const int j = o->nbcand(k);
    if (o->cand(j) != 1) continue;
    const double v = cutpair_get(s, j);
    bool positive = v > 0.0;
    if (v == 0.0) {
      positive = rt::uniform() >= 0.5;
      if (perturb) {
        o->pert(++npert(o)) = j;
        cutpair_set(s, j, positive ? o->pertval : -o->pertval);
      }
    }
    if (positive) {
      o->poslist(++np) = j;
    } else {
      o->neglist(++nn) = j;
    }
  }
  // The end mark is written only where there is room; readers must also stop at xn.
  if (np < xn) o->poslist(np + 1) = -1;
  if (nn < xn) o->neglist(nn + 1) = -1;
}

}  // namespace orbe
