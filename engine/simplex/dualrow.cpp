// engine/simplex/dualrow.cpp — the dual pivot row, the bound-flipping ratio
// test with Harris tolerances and cost shifts, and the reduced-cost update
// that finds the bound flips.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/fmt.h"

namespace orbe {

namespace {

// Adds r times row i of the row-wise copy into the accumulator xtmp, listing
// each column in xpoint (count cnt) on first touch (marker xmrk). The
// accumulator is zero outside the touched columns (xdclwk, and the pivot row
// clears what it touched), and 0 + x is x, so the first product is added like
// the others and a column is written at the next free place of the list,
// which only a first touch keeps: no branch on the data. The arrays are read
// through local copies of their addresses, which the stores cannot change
// (the engine is built without type-based alias analysis).
inline void scatter_row(int i, double r, int& cnt) {
  const std::int32_t* const ja = xdja;
  const double* const ar = xdar;
  std::int32_t* const mrk = xmrk;
  std::int32_t* const point = xpoint;
  double* const tmp = xtmp;
  int c = cnt;
  const int q1 = xdirp[i] + xdentr[i];
  for (int q = xdirp[i]; q < q1; ++q) {
    const int j = ja[q];
    point[c + 1] = j;
    c += mrk[j] == 0;
    mrk[j] = 1;
    tmp[j] += ar[q] * r;
  }
  cnt = c;
}

// The column-wise pivot row formed from the row-wise copy: the rows where
// xpi3 is nonzero (the listed rows of rho and any value the solve left
// unlisted, which the column sums read as well) are walked in ascending order, so that each column's products
// are summed in the order of its entries (ascending rows, xdrwsc) and every
// value is the column-wise sum to the last bit; the columns are listed in
// ascending order, the priced ones above the tolerance kept. Work in
// proportion to the entries of those rows instead of the whole matrix.
int column_values_by_rows() {
  const double* const pi = xpi3;
  std::int32_t* const mrk = xmrk;
  std::int32_t* const point = xpoint;
  double* const tmp = xtmp;
  const int m = xm, n = xn;
  int cnt = 0;
  for (int i = 1; i <= m; ++i) {
    const double r = pi[i];
    if (r == 0.0) continue;
    scatter_row(i, r, cnt);
  }
  // The touched columns in ascending order: sorted when few, else found by
  // a scan of the markers.
  const bool scan = static_cast<double>(cnt) * 16.0 > n;
  if (scan) {
    int c = 0;
    for (int j = 1; j <= n; ++j) {
      point[c + 1] = j;
      c += mrk[j];
    }
  } else {
    std::sort(point + 1, point + cnt + 1);
  }
  const std::int32_t* const key = xkey;
  double* const uppro = xuppro;
  const double tol = xtolzr;
  int kept = 0;
  for (int k = 1; k <= cnt; ++k) {
    const int j = point[k];
    const double a = tmp[j];
    tmp[j] = 0.0;
    mrk[j] = 0;
    point[kept + 1] = j;
    uppro[kept + 1] = a;
    kept += !(key[j] & kKeyNoPrice) && std::fabs(a) > tol;
  }
  return kept;
}

// One list pair of the ratio test: candidates still open at the bottom
// (1..cnt), a block of passed candidates at the top (top..xj).
struct RatioList {
  double* val;         // signed row element a of each candidate
  std::int32_t* var;   // its variable
  int cnt;
  int top;
  void reset() {
    cnt = 0;
    top = xj + 1;
  }
  void push_open(int j, double a) {
    ++cnt;
    var[cnt] = j;
    val[cnt] = a;
  }
  void push_top(int j, double a) {
    --top;
    var[top] = j;
    val[top] = a;
  }
};

// Lowers the Harris bound th by the candidate (d, a): it is the step at which
// d - th * a leaves the tolerance band, for pivots of magnitude at least ptol.
void harris(double& th, double d, double a, double tol, double ptol) {
  if (a < 0.0) {
    if (-a >= ptol && d - th * a > tol) th = (d - tol) / a;
  } else if (a >= ptol && d - th * a < -tol) {
    th = (d + tol) / a;
  }
}

// Dual feasibility was lost at variable j: refactorize, shrink the dual
// tolerance and, after two losses in a row within 10 iterations of a
// feasible run, reject the leaving variable.
void lost_dual_feasibility(int j, double d) {
  if (xdebug >= 2) {
    xlogfm("(3X,A,I12,A,E22.12,I10)", {"dual feas lost at iter", xiter, "  dj =", d, j});
    rt::write_formatted(xdebun, "(3X,A,I12,A,E22.12,I10)", {"dual feas lost at iter", xiter, "  dj =", d, j});
  }
  xrtcod = 3;
  xlufdm = 3;
  if (xditcn - xitfea > 10 && xditcn - xitlst < 10) {
    if (!(xkey[xout] & kKeyRejected)) {
      xkey[xout] |= kKeyRejected;
      ++xnrjcu;
    }
    if (xdebug >= 1) {
      rt::write_formatted(xdebun, "(1X,A,2I10)", {"--- reject col due to inf, xiter, xout", xiter, xout});
    }
  }
  xtold1 = std::max(0.1 * xtold1, 1e-10);
  xndinf = 1;
  ++xnlost;
  ++xnrjct;
  xitlst = xditcn;
}

}  // namespace

// Builds the row-wise copy of the structural columns that are in the LP.
void xdrwcp() {
  // 1. Entries per row; xdirp(i) runs one past the end of row i. Whether
  //    every column lists its rows in ascending order is noted as well.
  for (int i = 1; i <= xm; ++i) xdentr[i] = 0;
  bool sorted = true;
  for (int j = 1; j <= xn; ++j) {
    if (xkey[j] & kKeyOutOfLp) continue;
    const int p0 = xjcp[j], p1 = xjcp[j] + xnenta[j];
    for (int p = p0; p < p1; ++p) {
      ++xdentr[xia[p]];
      if (p > p0 && xia[p] <= xia[p - 1]) sorted = false;
    }
  }
  xdrwsc = sorted ? 1 : 0;
  int s = 1;
  for (int i = 1; i <= xm; ++i) {
    s += xdentr[i];
    xdirp[i] = s;
  }
  xdirp[xm + 1] = s;
  // 2. Entries placed from the end of each row downward.
  for (int j = 1; j <= xn; ++j) {
    if (xkey[j] & kKeyOutOfLp) continue;
    const int p0 = xjcp[j], p1 = xjcp[j] + xnenta[j];
    for (int p = p0; p < p1; ++p) {
      const int q = --xdirp[xia[p]];
      xdja[q] = j;
      xdar[q] = xa[p];
    }
  }
  xdrwm = xm;
  xdrwn = xn;
  xdrwnz = s - 1;
}

// Row ir of B^-1 (rho, the logical part) and of B^-1 A (alpha, the structural
// part) of the current pivot.
void xdprow() {
  // 1. The unit vector of position ir, solved in place in xpi3.
  lu::unit_row();
  // 2. Entries above xtolzr are kept and listed in xzeig/xpi2.
  int n = 0;
  for (int k = 1; k <= xnpi3; ++k) {
    const int i = xistck[k];
    const double v = xpi3[i];
    if (std::fabs(v) > xtolzr) {
      ++n;
      xistck[n] = i;
      xzeig[n] = i;
      xpi2[n] = v;
    } else {
      xpi3[i] = 0.0;
      xiwork[i] = 0;
    }
  }
  xnpi3 = n;
  xnrho = n;
  // 3. Density factor of the row-wise computation.
  const double f = simplex::row_density();
  const bool copy_ok = xdrwm == xm && xdrwn == xn && xdrwm > 0;
  int cnt = 0;
  if (xnrho <= f * xm && xdrwws != 0 && copy_ok) {
    // 4. Row-wise over the rows where rho is nonzero (the arrays read
    //    through local copies of their addresses, as in scatter_row).
    ++xnrwpr;
    std::int32_t* const mrk = xmrk;
    std::int32_t* const point = xpoint;
    double* const tmp = xtmp;
    for (int k = 1; k <= xnrho; ++k) {
      const int i = xzeig[k];
      const double r = xpi2[k];
      scatter_row(i, r, cnt);
    }
    int m = 0;
    double* const uppro = xuppro;
    const double tol = xtolzr;
    for (int k = 1; k <= cnt; ++k) {
      const int j = point[k];
      const double a = tmp[j];
      tmp[j] = 0.0;
      mrk[j] = 0;
      if (std::fabs(a) > tol) {
        ++m;
        point[m] = j;
        uppro[m] = a;
      }
    }
    xnalph = m;
  } else {
    // 5. Column-wise over the priced structurals.
    ++xnclpr;
    if (copy_ok && xdrwws != 0 && xdrtsw == 0 && xdrwsc == 1) {
      // The same values from the rows of rho when these hold clearly fewer
      // entries than the matrix.
      long long touched = 0;
      for (int k = 1; k <= xnrho; ++k) touched += xdentr[xzeig[k]];
      if (touched * 2 <= xdrwnz) {
        xnalph = column_values_by_rows();
        return;
      }
    }
    const std::int32_t* const key = xkey;
    const std::int32_t* const jcp = xjcp;
    const std::int32_t* const nenta = xnenta;
    const std::int32_t* const ia = xia;
    const double* const va = xa;
    const double* const pi = xpi3;
    std::int32_t* const point = xpoint;
    double* const uppro = xuppro;
    const double tol = xtolzr;
    const int n = xn;
    // Every priced column's value is written at the next free place of the
    // list, which only a value above the tolerance keeps (the list holds xn
    // entries), so the loop has no branch on the data.
    if (xdrtsw != 0) {
      // +-1 matrix with its +1 entries first, up to position xjpm(j).
      const double* const jpm = xjpm;
      for (int j = 1; j <= n; ++j) {
        if (key[j] & kKeyNoPrice) continue;
        const int p0 = jcp[j], p1 = jcp[j] + nenta[j];
        const int split = static_cast<int>(jpm[j]);
        double a = 0.0;
        for (int p = p0; p < p1; ++p) a += (p < split ? 1.0 : -1.0) * pi[ia[p]];
        point[cnt + 1] = j;
        uppro[cnt + 1] = a;
        cnt += std::fabs(a) > tol;
      }
    } else {
      for (int j = 1; j <= n; ++j) {
        if (key[j] & kKeyNoPrice) continue;
        const int p0 = jcp[j], p1 = jcp[j] + nenta[j];
        double a = 0.0;
        for (int p = p0; p < p1; ++p) a += pi[ia[p]] * va[p];
        point[cnt + 1] = j;
        uppro[cnt + 1] = a;
        cnt += std::fabs(a) > tol;
      }
    }
    xnalph = cnt;
  }
}

namespace {

// One bound-flipping ratio test: its tolerances, the two candidate lists
// (each pass reads one and writes the other), the slope and the objective
// gain of the flips accepted so far, the best flipping pivot and, at the
// end, the candidate chosen.
struct RatioTest {
  double tol;            // dual feasibility tolerance (xtold2)
  double ptol;           // pivot tolerance (xtolpv)
  double dabs;           // primal infeasibility of the leaving variable: the slope to use up
  RatioList lists[2];
  double slope = 0.0;    // slope used up by the flips accepted so far
  double gain = 0.0;     // objective gain of those flips
  double best = 0.0;     // magnitude of the best flipping pivot
  int bestpos = 0;       // its position in the top block of its list (0: none)
  int chosen_list = -1;  // the list of the chosen candidate (-1: none yet)
  int chosen_pos = 0;    // its position there
  bool shift = false;    // the final choice ran to its slope test: the chosen block's costs are shifted
};

// How a step of the ratio test ended.
enum class Step { chosen, none, bucket };

// Collects the candidates of the pivot row (logical part, then structural
// part) into the open part of list 0: every priced variable whose reduced
// cost moves toward zero, with its signed row element. False when a reduced
// cost is found on the wrong side of the tolerance (dual feasibility lost,
// rc 3). The tests are combined without branches and every entry is written
// at the next free place of the list, which only a candidate keeps: the
// list's arrays hold xj entries, as many as the pivot row has.
bool collect_candidates(RatioTest& t) {
  RatioList& c = t.lists[0];
  const double sign = xdirot == 1 ? -1.0 : 1.0;
  const double tol = t.tol, inf = xinf;
  const std::int32_t* const keys = xkey;
  const double* const dj = xdjsc;
  std::int32_t* const var = c.var;
  double* const val = c.val;
  int cnt = c.cnt;
  auto one = [&](int j, double alpha) -> bool {
    const std::int32_t key = keys[j];
    const double a = sign * alpha;
    const double d = dj[j];
    const bool priced = !(key & kKeyNoPrice);
    const bool fre = key & kKeyFree, up = key & kKeyAtUpper;
    // 1. Lost dual feasibility.
    const bool lost = fre ? std::fabs(d) > tol : ((up & (d > tol)) | (!up & (d < -tol)));
    if (priced && lost) {
      c.cnt = cnt;
      lost_dual_feasibility(j, d);
      return false;
    }
    // 2. A candidate: its reduced cost moves toward zero.
    const double far = d - inf * a;
    const bool cand = priced & (fre | (up & (far > tol)) | (!up & (far < -tol)));
    var[cnt + 1] = j;
    val[cnt + 1] = a;
    cnt += cand;
    return true;
  };
  const int nrho = xnrho, nalph = xnalph, n = xn;
  const std::int32_t* const zeig = xzeig;
  const double* const pi2 = xpi2;
  for (int k = 1; k <= nrho; ++k)
    if (!one(n + zeig[k], pi2[k])) return false;
  const std::int32_t* const point = xpoint;
  const double* const uppro = xuppro;
  for (int k = 1; k <= nalph; ++k)
    if (!one(point[k], uppro[k])) return false;
  c.cnt = cnt;
  return true;
}

// The Harris bound over the collected candidates, in their order: the
// smallest step at which a candidate with a usable pivot leaves the
// tolerance band (a free variable on either side of it).
double harris_bound(const RatioTest& t) {
  const RatioList& c = t.lists[0];
  double theta = xinf;
  for (int k = 1; k <= c.cnt; ++k) {
    const int j = c.var[k];
    const double a = c.val[k];
    const double d = xdjsc[j];
    const std::int32_t key = xkey[j];
    if (key & kKeyFree) {
      if (std::fabs(d - theta * a) > t.tol) {
        if (-a > t.ptol) {
          theta = (d - t.tol) / a;
        } else if (a > t.ptol) {
          theta = (d + t.tol) / a;
        }
      }
    } else if (key & kKeyAtUpper) {
      if (-a > t.ptol && d - theta * a > t.tol) theta = (d - t.tol) / a;
    } else if (a > t.ptol && d - theta * a < -t.tol) {
      theta = (d + t.tol) / a;
    }
  }
  return theta;
}

// Bound-flipping passes from the trial step theta: each pass moves the
// candidates the step carries past zero to the top block of the other list
// (their bounds would flip) and accepts them while the slope is not used up
// and the objective still gains; the next trial step is twice the Harris
// bound of those left open. Ends with `bucket` (the step lies among the
// candidates of the rejected pass, whose list is returned in `bucket_list`),
// `chosen` (no open candidate left: the best flipping pivot) or `none`.
Step flip_passes(RatioTest& t, double theta, int& bucket_list) {
  int src = 0;
  t.best = t.ptol;
  for (;;) {
    RatioList& x = t.lists[src];
    RatioList& y = t.lists[1 - src];
    y.reset();
    double th2 = xinf, pslope = 0.0, pgain = 0.0, pbest = 0.0;
    int ppos = 0;
    // 1. One pass at the trial step (the lists and bounds read through
    //    local addresses, the counts kept in locals until the pass ends).
    const std::int32_t* const xv = x.var;
    const double* const xa_ = x.val;
    std::int32_t* const yv = y.var;
    double* const ya = y.val;
    const double* const dj = xdjsc;
    const double* const lb = xlb;
    const double* const ub = xub;
    const double tol = t.tol, ptol = t.ptol;
    const int n = x.cnt;
    int open = y.cnt, top = y.top;
    for (int k = 1; k <= n; ++k) {
      const int j = xv[k];
      const double a = xa_[k];
      const double d = dj[j];
      const bool passed = a >= 0.0 ? d - theta * a < -tol : d - theta * a > tol;
      if (passed) {
        --top;
        yv[top] = j;
        ya[top] = a;
        const double delta = ub[j] - lb[j];
        pslope += std::fabs(a) * delta;
        pgain += (a >= 0.0 ? d : -d) * delta;
        if (std::fabs(a) > ptol && std::fabs(a) > pbest) {
          pbest = std::fabs(a);
          ppos = top;
        }
      } else {
        ++open;
        yv[open] = j;
        ya[open] = a;
        harris(th2, d, a, tol, ptol);
      }
    }
    y.cnt = open;
    y.top = top;
    // 2. The pass overshoots: the step lies in this pass's bucket.
    if (t.dabs <= t.slope + pslope || t.gain + pgain < 0.0) {
      bucket_list = src;
      return Step::bucket;
    }
    // 3. Accepted: the sums grow; the best pivot so far is kept valid.
    t.slope += pslope;
    t.gain += pgain;
    if (pbest > 0.001 || pbest > t.best) {
      t.best = pbest;
      t.bestpos = ppos;
    } else {
      for (int k = x.top; k <= xj; ++k) {
        y.var[k] = x.var[k];
        y.val[k] = x.val[k];
      }
      y.top = x.top;
    }
    // 4. Next trial step.
    src = 1 - src;
    theta = 2.0 * th2;
    if (theta >= xinf) {
      if (t.bestpos == 0) return Step::none;
      t.chosen_list = src;
      t.chosen_pos = t.bestpos;
      return Step::chosen;
    }
  }
}

// Final choice in the bucket of the rejected pass: its passed candidates
// become the open part of their list, and sweeps of Harris steps take the
// candidates that reach zero until the slope is used up; the largest pivot
// of the last sweep wins unless the best flipping pivot is much larger.
// Ends with `chosen` or `none`.
Step final_choice(RatioTest& t, int bucket_list) {
  int cs = bucket_list;
  {
    RatioList& x = t.lists[cs];
    RatioList& y = t.lists[1 - cs];
    x.cnt = 0;
    for (int k = xj; k >= y.top; --k) x.push_open(y.var[k], y.val[k]);
  }
  int swin = 0;
  for (int sweep = 1; sweep <= 100; ++sweep) {
    RatioList& x = t.lists[cs];
    RatioList& y = t.lists[1 - cs];
    // 1. Harris bound over the open candidates.
    double th2 = xinf;
    for (int k = 1; k <= x.cnt; ++k) {
      const double a = x.val[k];
      const double d = xdjsc[x.var[k]];
      if (a < 0.0) {
        if (-a >= t.ptol && d - th2 * a > t.tol) {
          th2 = (d - t.tol) / a;
          if (d - a * th2 < 0.0) th2 *= 1.00000000001;
        }
      } else if (a >= t.ptol && d - th2 * a < -t.tol) {
        th2 = (d + t.tol) / a;
        if (d - a * th2 > 0.0) th2 *= 1.00000000001;
      }
    }
    // 2. The eligible candidates reach zero within th2.
    y.reset();
    double sslope = 0.0, sgain = 0.0, sbest = t.ptol, sratio = 0.0;
    swin = 0;
    for (int k = 1; k <= x.cnt; ++k) {
      const int j = x.var[k];
      const double a = x.val[k];
      const double d = xdjsc[j];
      const bool elig = a < 0.0 ? d - th2 * a >= 0.0 : d - th2 * a <= 0.0;
      if (!elig) {
        y.push_open(j, a);
        continue;
      }
      y.push_top(j, a);
      if (std::fabs(a) > sbest) {
        sbest = std::fabs(a);
        swin = y.top;
        sratio = d / a;
      }
      const double delta = xub[j] - xlb[j];
      sslope += std::fabs(a) * delta;
      const double v = a < 0.0 ? -std::max(d, 0.0) : std::min(d, 0.0);
      sgain += v * delta;
    }
    if (swin != 0 && sratio < 0.0) sslope += t.dabs;
    double sb = swin != 0 ? sbest : 0.0;
    // 3. A step that would make the objective fall counts nothing.
    if (t.gain < 0.0 && (t.dabs - t.slope) * sratio + t.gain < 0.0 && t.bestpos != 0) {
      sb = 0.0;
    } else {
      t.slope += sslope;
      t.gain += sgain;
    }
    // 4. Tiny pivots here: the best flipping pivot is taken.
    if (t.bestpos != 0 && sb < 0.1 * t.best && t.best > 1e-6 && (sb < 0.001 || t.dabs < 2.0 * t.slope)) {
      t.chosen_list = cs;
      t.chosen_pos = t.bestpos;
      return Step::chosen;
    }
    // 5. Nothing left to choose from.
    if (swin == 0 && th2 >= xinf) {
      if (xdebug >= 1) rt::write_formatted(xdebun, "(1X,A,I10)", {"Warning: all pivots too small !!!", xditcn});
      if (t.bestpos == 0) return Step::none;
      t.chosen_list = cs;
      t.chosen_pos = t.bestpos;
      return Step::chosen;
    }
    // 6. The slope is used up: this sweep's winner (or the previous one).
    t.shift = true;
    if (t.slope >= t.dabs) {
      if (swin != 0) {
        t.chosen_list = 1 - cs;
        t.chosen_pos = swin;
      } else if (t.bestpos != 0) {
        t.chosen_list = cs;
        t.chosen_pos = t.bestpos;
      } else {
        return Step::none;
      }
      return Step::chosen;
    }
    cs = 1 - cs;
    t.bestpos = swin;
    t.best = std::max(t.best, sb);
  }
  // 7. After the last sweep its winner is taken.
  if (swin == 0) return Step::none;
  t.chosen_list = cs;
  t.chosen_pos = swin;
  return Step::chosen;
}

// The dual step of the chosen candidate and the cost shifts it needs:
// candidates of the chosen block that the step would carry beyond the
// tolerance (when the final choice ran to its slope test) are shifted to
// stay just inside it, and the entering variable's reduced cost becomes
// exactly step x element. Sets xin, xpivot, xdjinc and rc 0.
void shift_costs(const RatioTest& t) {
  const RatioList& c = t.lists[t.chosen_list];
  const int jq = c.var[t.chosen_pos];
  const double aq = c.val[t.chosen_pos];
  const double dq = xdjsc[jq];
  // 1. The dual step, at least 1e-12.
  double td = dq / aq;
  if (td < 1e-12) {
    td = 1e-12;
    if (dq - 1e-12 * aq < -t.tol) td = (dq + t.tol) / aq;
  }
  // 2. The chosen block's candidates beyond the tolerance.
  if (t.shift) {
    for (int k = c.top; k <= xj; ++k) {
      const int j = c.var[k];
      if (j == jq) continue;
      const double a = c.val[k];
      const double d = xdjsc[j];
      double nd;
      if (a < 0.0 && d - td * a > t.tol) {
        nd = td * a + (t.tol - 1e-10);
      } else if (a >= 0.0 && d - td * a < -t.tol) {
        nd = td * a - (t.tol - 1e-10);
      } else {
        continue;
      }
      xcost[j] += nd - d;
      xdjsc[j] = nd;
      xcshft = 1;
    }
  }
  // 3. The entering variable's reduced cost is exactly td * a.
  const double nd = td * aq;
  if (nd != dq) {
    xcost[jq] += nd - dq;
    xdjsc[jq] = nd;
    xcshft = 1;
  }
  // 4. Results.
  xrtcod = 0;
  xin = jq;
  xpivot = xdirot == 1 ? -aq : aq;
  xdjinc = xdjsc[jq];
}

}  // namespace

// Bound-flipping ratio test on the pivot row: chooses the entering variable
// (rc 0), finds none (rc 1) or finds dual feasibility lost (rc 3).
void xdchzc() {
  RatioTest t{xtold2, xtolpv, std::fabs(xtheta), {{xspar1, xind1, 0, 0}, {xspar2, xind2, 0, 0}}};
  t.lists[0].reset();
  t.lists[1].reset();
  // 1. Candidates, and the Harris bound over them as the first trial step.
  if (!collect_candidates(t)) return;
  if (t.lists[0].cnt == 0) {
    xrtcod = 1;
    return;
  }
  const double theta = std::max(10.0 * harris_bound(t), 1e-7);
  if (theta >= xinf) {
    xrtcod = 1;
    return;
  }
  // 2. Bound-flipping passes, then the final choice in the bucket they stop at.
  int bucket = 0;
  Step s = flip_passes(t, theta, bucket);
  if (s == Step::bucket) s = final_choice(t, bucket);
  if (s == Step::none) {
    xrtcod = 1;
    return;
  }
  // 3. Step, cost shifts and results.
  shift_costs(t);
}

// Updates the reduced costs along the pivot row and records the bound flips
// of boxed variables whose reduced costs changed sign; their flip vector
// sum a_j * delta_j goes into xpi3.
void xdupdj(double& objchg) {
  const double td = xdjinc / xpivot;
  if (std::fabs(td) <= xtold2) ++xndgpv;
  // Flip rule: a bounded variable whose reduced cost now asks for the other
  // bound; its change of value (0 when it stays).
  auto flip = [](int j, double d) -> double {
    const std::int32_t k = xkey[j];
    if (k & kKeyFree) return 0.0;
    if (k & kKeyAtUpper) {
      if (d > xtold2 && xlb[j] > -xinf) return xlb[j] - xub[j];
    } else if (d < -xtold2 && xub[j] < xinf) {
      return xub[j] - xlb[j];
    }
    return 0.0;
  };
  // 1. Logical part.
  int nl = 0;
  const int nrho = xnrho;
  for (int k = 1; k <= nrho; ++k) {
    const int i = xzeig[k];
    const int j = xn + i;
    if (xkey[j] & kKeyNoPrice) continue;
    const double d = (xdjsc[j] -= td * xpi2[k]);
    const double delta = flip(j, d);
    if (delta == 0.0) continue;
    xzeig[++nl] = j;
    objchg += xcost[j] * delta;
    simplex::add_pi3(i, delta);
  }
  // 2. Structural part.
  int ns = 0;
  const int nal = xnalph;
  for (int k = 1; k <= nal; ++k) {
    const int j = xpoint[k];
    if (xkey[j] & kKeyNoPrice) continue;
    const double d = (xdjsc[j] -= td * xuppro[k]);
    const double delta = flip(j, d);
    if (delta == 0.0) continue;
    xpoint[++ns] = j;
    objchg += xcost[j] * delta;
    const int p0 = xjcp[j], p1 = xjcp[j] + xnenta[j];
    for (int p = p0; p < p1; ++p) simplex::add_pi3(xia[p], delta * xa[p]);
  }
  // 3. The leaving variable's reduced cost; the counts of the flips.
  xdjsc[xout] = -td;
  xnrho = nl;
  xnalph = ns;
}

// Applies the flips recorded by xdupdj: the other bound in the status word
// and the value.
void xdflps() {
  auto apply = [](int j) {
    if (xkey[j] & kKeyAtUpper) {
      xkey[j] &= ~kKeyAtUpper;
      xx[j] = xlb[j];
    } else {
      xkey[j] |= kKeyAtUpper;
      xx[j] = xub[j];
    }
  };
  for (int k = 1; k <= xnrho; ++k) apply(xzeig[k]);
  for (int k = 1; k <= xnalph; ++k) apply(xpoint[k]);
}

}  // namespace orbe
