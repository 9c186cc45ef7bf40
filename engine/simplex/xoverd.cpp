// The dual pass of the crossover: after the reduced costs of the nonbasic
// variables are clipped to their dual feasible signs, each basic logical
// whose reduced cost is still large leaves the basis by one dual step.
//
// A dual step along row p of the basis inverse moves the reduced costs by
// dj := dj + t alpha_j, where alpha is that row of B^-1 [A I] signed so that
// the leaving logical's reduced cost moves toward zero; the step t makes the
// entering variable's reduced cost zero. Rows without a basic structural
// entry need no solve: their row of the inverse is a unit row, so the first
// phase settles them from the matrix row alone, without an LU update.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/luupd.h"
#include "engine/lu/reinv.h"
#include "engine/simplex/crossover.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lplog.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/xoverw.h"

namespace orbe {

namespace {

bool kept(int j) { return xstat[j] >= -1; }
bool nonbasic_unfixed(int k) { return (xkey[k] & (kKeyBasic | kKeyFixed | kKeyOutOfLp)) == 0; }

// Row-wise copy of the LP matrix over the kept structurals: row i holds
// jsa/xdar(isrp(i)..isrp(i+1)-1), its entries in column order.
void build_rows() {
  for (int i = 1; i <= xm; ++i) isrp[i] = 0;
  for (int j = 1; j <= xn; ++j) {
    if (!kept(j)) continue;
    const int s = xjcp[j], e = s + xnenta[j];
    for (int q = s; q < e; ++q) ++isrp[xia[q]];
  }
  // isrp(i) one past the end of row i, then filled backwards by column.
  int total = 1;
  for (int i = 1; i <= xm; ++i) {
    total += isrp[i];
    isrp[i] = total;
  }
  for (int j = xn; j >= 1; --j) {
    if (!kept(j)) continue;
    const int s = xjcp[j], e = s + xnenta[j];
    for (int q = e - 1; q >= s; --q) {
      const int at = --isrp[xia[q]];
      jsa[at] = j;
      xdar[at] = xa[q];
    }
  }
  isrp[xm + 1] = total;
}

// alpha(k) += v for a nonbasic unfixed variable; its first touch in this
// row (told by the stamp) lists it and sets the value.
void touch(int k, double v, int& count, int stamp) {
  if (!nonbasic_unfixed(k)) return;
  if (xind1[k] != stamp) {
    xind1[k] = stamp;
    xspar1[k] = v;
    xmrk[++count] = k;
  } else {
    xspar1[k] += v;
  }
}

// Adds y times row i of [A I] to the pivot row.
void add_row(int i, double y, int& count, int stamp) {
  touch(xn + i, y, count, stamp);
  for (int q = isrp[i]; q < isrp[i + 1]; ++q) touch(jsa[q], xdar[q] * y, count, stamp);
}

// The pivot-row entry and reduced cost of variable k as the ratio test sees
// them: negated at the upper side, and for a free variable with a positive
// entry, so that a negative entry is the one that limits the step. False
// for an entry not above the pivot tolerance.
bool oriented(int k, double& a, double& d) {
  a = xspar1[k];
  d = xdjsc[k];
  if (std::fabs(a) <= xtolpv) return false;
  if ((xkey[k] & kKeyAtUpper) || ((xkey[k] & kKeyFree) && a > 0.0)) {
    a = -a;
    d = -d;
  }
  return true;
}

// Status of an exchange: xout leaves on the side its reduced cost asks for
// (upper when negative), xin becomes basic in position ir.
void exchange() {
  std::int32_t& out = xkey[xout];
  out &= ~(kKeyBasic | kKeyNoPrice);
  if (xdjsc[xout] < 0.0) {
    out |= kKeyAtUpper;
  } else {
    out &= ~kKeyAtUpper;
  }
  xkey[xin] = (xkey[xin] | kKeyBasic | kKeyNoPrice) & ~kKeyAtUpper;
  xh[ir] = xin;
  xbxx[ir] = xx[xin];
}

// The candidate logical of row `row` as the leaving variable, taken from its
// own basis position (which need not be position `row`); false when it is
// no longer basic.
bool leaving(int row) {
  const int p = xfndbh(xn + row, row);
  if (p < 1) return false;
  ir = p;
  xout = xn + row;
  return true;
}

// The step that makes the entering variable's reduced cost zero along the
// pivot row as listed.
double entering_step() { return -xdjsc[xin] / xspar1[xin]; }

// Dual infeasibilities of c - z over the variables a pivot row lists.
int dual_infeasibilities(int count) {
  const double t = xtold2;
  int bad = 0;
  for (int u = 1; u <= count; ++u) {
    const int k = xmrk[u];
    const double d = xcost[k] - xspar1[k];
    const std::int32_t key = xkey[k];
    const bool free = (key & kKeyFree) != 0;
    if (d > t && ((key & kKeyAtUpper) || free)) ++bad;
    if (d < -t && (!(key & kKeyAtUpper) || free)) ++bad;
  }
  return bad;
}

// Step 6.1 of the pass: refactorization, the basic values in xx, and the
// duals of the new basis: true when few dual infeasibilities are left
// against the candidates still to come.
bool refactorize(int& stamp, int left, bool& few) {
  xreinv();
  if (xrtcod != 0) return false;
  xlufdm = 0;
  xover::reset_solve_statistics();
  xscatb();
  if (xoutlv >= 2) xover::log_line(xdxitr);
  // y = B^-T xbcost, and c - A'y over the nonbasic variables it reaches.
  for (int i = 1; i <= xm; ++i) xy2[i] = xbcost[i];
  xbtrp2();
  for (int i = 1; i <= xm; ++i) xy[i] = xpi[i];
  int count = 0;
  xdxrow(count, stamp);
  few = 10 * static_cast<long long>(dual_infeasibilities(count)) <= left;
  for (int i = 1; i <= xm; ++i) {
    xy[i] = 0.0;
    xy2[i] = 0.0;
    xlink[i] = 0;
  }
  xnfrac = 0;
  xnywrk = 0;
  return true;
}

}  // namespace

// The dual pass.
void xdxovr() {
  const double t = xtold2;
  // 1. Phase, counter, the basic values in xx.
  xxovph = 2;
  xdxitr = 0;
  xscatb();
  // 2. Reduced costs of the nonbasic structurals clipped to their sides.
  for (int j = 1; j <= xn; ++j) {
    if (!kept(j) || (xkey[j] & kKeyBasic)) continue;
    if (xkey[j] & kKeyFree) {
      xdjsc[j] = 0.0;
    } else if (xkey[j] & kKeyAtUpper) {
      xdjsc[j] = std::min(0.0, xdjsc[j]);
    } else {
      xdjsc[j] = std::max(0.0, xdjsc[j]);
    }
  }
  // 3. The row-wise copy.
  build_rows();
  // 4. Candidate rows, in row order, in xmdact(1..L).
  int L = 0;
  for (int i = 1; i <= xm; ++i) {
    const int k = xn + i;
    if ((xkey[k] & (kKeyBasic | kKeyOutOfLp)) != kKeyBasic) continue;
    const double dj = std::fabs(xdjsc[k]);
    if (dj > t && dj > std::min(xx[k] - xlb[k], xub[k] - xx[k])) xmdact[++L] = i;
  }
  // 5. First phase: rows without basic structural entries.
  for (int i = 1; i <= xm; ++i) xind1[i] = 0;
  for (int j = 1; j <= xn; ++j) {
    if (!kept(j) || !(xkey[j] & kKeyBasic)) continue;
    const int s = xjcp[j], e = s + xnenta[j];
    for (int q = s; q < e; ++q) ++xind1[xia[q]];
  }
  int stamp = 0;
  int kept_rows = 0;
  for (int u = 1; u <= L; ++u) {
    const int row = xmdact[u];
    if (xind1[row] != 0) {
      xmdact[++kept_rows] = row;
      continue;
    }
    if (!leaving(row)) continue;
    int count = 0;
    double step = 0.0;
    xdxrat(1, row, count, stamp, step);
    if (xin > 0) {
      const int s = xjcp[xin], e = s + xnenta[xin];
      for (int q = s; q < e; ++q) ++xind1[xia[q]];
      step = entering_step();
      exchange();
    }
    xdxdju(count, step);
  }
  L = kept_rows;
  xlufdm = 1;
  for (int k = 1; k <= xj; ++k) xind1[k] = 0;
  stamp = 0;
  // 6. Second phase, with LU updates.
  int since = 0;  // basis changes since the last refactorization
  bool failed = false;
  for (int u = 1; u <= L && !failed; ++u) {
    const int row = xmdact[u];
    for (;;) {
      // 6.1 Refactorization, pending or due; few dual infeasibilities left
      //     make this candidate the last.
      if (xlufdm > 0 || xxrfdc()) {
        bool few = false;
        if (!refactorize(stamp, L - u, few)) {
          failed = true;
          break;
        }
        if (few) L = 0;
        since = 0;
      }
      // 6.2 The candidate logical, where it stands in the basis.
      if (!leaving(row)) break;
      int count = 0;
      double step = 0.0;
      ++xiter;
      xdxrat(0, row, count, stamp, step);
      // 6.3 Nothing enters: the logical's reduced cost goes to zero.
      if (xin == 0) {
        xdxdju(count, step);
        break;
      }
      // 6.4 The entering column; its entry at ir must agree with the row's.
      xdirin = xdjsc[xin] > 0.0 ? 1 : -1;
      xdxftr();
      xpivot = xdjsc[xout] > 0.0 ? -xspar1[xin] : xspar1[xin];
      const double column_entry = xdirin == 1 ? xy[ir] : -xy[ir];
      const bool accepted = std::fabs(column_entry - xpivot) <= 1e-4 * std::fabs(xpivot);
      xover::clear_column();
      if (accepted) {
        xlufdm = 0;
        xluup2();
        if (xrtcod != 0) {
          failed = true;
          break;
        }
        if (xlufdm != 0) {
          // The update asks for fresh factors (and has left them stale).
          if (since == 0) break;
          continue;
        }
        ++xdxitr;
        ++xxnpiv;
        ++since;
        xpvflg = 1;
        if (xout > xn && xnlgbs > 0) --xnlgbs;
        step = entering_step();
        exchange();
        xdxdju(count, step);
        break;
      }
      // 6.5 A refused pivot: retried once on fresh factors.
      xover::clear_spike();
      if (since == 0) break;
      xlufdm = 3;
    }
  }
  // 7. End.
  for (int i = 1; i <= xm; ++i) xy2[i] = 0.0;
  if (failed) return;
  xiter = xdxitr;
  xlpfun = xmaxfl == 1 ? -xlpobj : xlpobj;
  if (xoutlv >= 2) xlogfm("(1X,A,I12,2X,F20.5)", {"- dual x-over finished. dual iter. ", xdxitr, xlpfun});
  xover::clear_rejections();
  for (int i = 1; i <= xm; ++i) {
    const int v = xh[i];
    xblb[i] = xlb[v];
    xbub[i] = xub[v];
    xbcost[i] = xcost[v];
  }
  xrtcod = 0;
}

// Dual ratio test for the logical xout at position ir of row `row`.
void xdxrat(int mode, int row, int& count, int& stamp, double& step) {
  const double t = xtold2;
  const double s = xdjsc[xout] < 0.0 ? 1.0 : -1.0;
  count = 0;
  if (mode != 1) ++stamp;
  // 1. The pivot row. A matrix row names each column once: it needs no
  //    stamps (which, in the first phase, would overwrite the row counts
  //    that share their block).
  if (mode == 1) {
    for (int q = isrp[row]; q < isrp[row + 1]; ++q) {
      const int k = jsa[q];
      if (!nonbasic_unfixed(k)) continue;
      xspar1[k] = s * xdar[q];
      xmrk[++count] = k;
    }
  } else {
    xy[ir] = s;
    xdxbtr();
    for (int u = 1; u <= xnfrac; ++u) {
      const int i = xystck[u];
      if (std::fabs(xy[i]) > xtolzr) add_row(i, xy[i], count, stamp);
      xy[i] = 0.0;
    }
    xnfrac = 0;
  }
  // 2. First pass: the bound B of the step.
  double bound = 1e30;
  for (int u = 1; u <= count; ++u) {
    const int k = xmrk[u];
    if (std::fabs(xspar1[k]) <= xtolzr) {
      xspar1[k] = 0.0;
      continue;
    }
    double a, d;
    if (!oriented(k, a, d)) continue;
    if (a < 0.0) bound = std::min(bound, std::max(0.0, -(d + t) / a));
  }
  // 3. Second pass: the largest entry among those within B.
  xin = 0;
  double best = 0.0;
  if (bound <= 1e29) {
    for (int u = 1; u <= count; ++u) {
      const int k = xmrk[u];
      double a, d;
      if (!oriented(k, a, d)) continue;
      if (a >= 0.0 || std::max(0.0, (t - d) / a) > bound) continue;
      if (xin == 0 || std::fabs(a) > best) {
        xin = k;
        best = std::fabs(a);
      }
    }
  }
  // 4. The step; an entering variable farther than the leaving reduced cost
  //    allows is dropped.
  const double whole = std::fabs(xdjsc[xout]);
  if (xin > 0 && std::fabs(xdjsc[xin] / xspar1[xin]) >= whole) xin = 0;
  step = xin == 0 ? whole : bound;
}

// Reduced costs along the pivot row.
void xdxdju(int count, double step) {
  const double t = xtold2;
  for (int u = 1; u <= count; ++u) {
    const int k = xmrk[u];
    double d = xdjsc[k] + step * xspar1[k];
    if (xkey[k] & kKeyFree) {
      d = std::clamp(d, -t, t);
    } else if (xkey[k] & kKeyAtUpper) {
      d = std::min(t, d);
    } else {
      d = std::max(-t, d);
    }
    xdjsc[k] = d;
  }
  double& d = xdjsc[xout];
  d = d < 0.0 ? d + step : d - step;
}

// Row ir of the basis inverse, scaled by the entry in xy(ir), into xy.
void xdxbtr() {
  const double s = xy[ir];
  xy[ir] = 0.0;
  xclpi3();
  lu::unit_row();
  xnfrac = 0;
  for (int u = 1; u <= xnpi3; ++u) {
    const int i = xistck[u];
    if (xpi3[i] == 0.0) continue;
    xy[i] = s * xpi3[i];
    xystck[++xnfrac] = i;
  }
  xclpi3();
}

// Forward solve of the entering column; the spike stays for the update.
void xdxftr() { xftcol(); }

// Pivot row of the dense vector in xy.
void xdxrow(int& count, int& stamp) {
  count = 0;
  ++stamp;
  xnfrac = 0;
  for (int i = 1; i <= xm; ++i) {
    if (xy[i] == 0.0 || (xkey[xn + i] & kKeyOutOfLp)) continue;
    xystck[++xnfrac] = i;
    add_row(i, xy[i], count, stamp);
  }
}

}  // namespace orbe
