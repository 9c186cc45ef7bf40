#include "engine/separators/tabrow.h"

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/numeric.h"
#include "engine/core/params.h"
#include "engine/ipp/ippstate.h"
#include "engine/lu/lusolve.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"

namespace orbe {

namespace {

constexpr double kInfinite = 1e20;  // unscaled bounds at or beyond this are infinite

// Adds v to column j of a row that has values, list and markers.
inline void add_entry(SparseRow* r, int j, double v) {
  if (r->mark(j) != 0) {
    r->val(j) += v;
  } else {
    r->mark(j) = 1;
    r->ind(++r->nnz) = j;
    r->val(j) = v;
  }
}

// The matrix value a of row i and column j under a scale conversion.
inline double converted(double a, int i, int j, bool scal1, bool scal2) {
  if (scal1) return xdscal[xn + i] / xdscal[j] * a;
  if (scal2) return a / xdscal[xn + i] * xdscal[j];
  return a;
}

// Step 1 of both rows: the cut row and the scalar cleared.
void clear_pair(CutPair* pair) {
  cutrow_clear(pair->cut);
  pair->scalar = 0.0;
}

}  // namespace

void xtbspr(CutRow* c, bool scal1, bool scal2) {
  SparseRow* r = c->row;
  const bool scaled = scal1 || scal2;
  for (int k = 1; k <= xnpi3; ++k) {
    const int i = xistck[k];
    const double p = xpi3[i];
    if (xiszro(p)) continue;  // a zeroed row adds nothing
    const int q0 = xirp[i];
    const int q1 = q0 + xrentr[i];
    if (scaled) {
      for (int q = q0; q < q1; ++q) add_entry(r, xja[q], converted(xar[q], i, xja[q], scal1, scal2) * p);
    } else {
      for (int q = q0; q < q1; ++q) add_entry(r, xja[q], xar[q] * p);
    }
  }
}

void xtbcol(CutRow* c, bool scal1, bool scal2) {
  SparseRow* r = c->row;
  const bool scaled = scal1 || scal2;
  for (int j = 1; j <= xn; ++j) {
    // A column removed by LP preprocessing keeps its count of entries over an
    // empty range: it is in no row of the row-wise copy either.
    if (xstat[j] < -1) continue;
    const int q0 = xjcp[j];
    const int q1 = q0 + xnenta[j];
    double s = 0.0;
    for (int q = q0; q < q1; ++q) {
      const int i = xia[q];
      if (xiwork[i] == 0) continue;
      s += (scaled ? converted(xa[q], i, j, scal1, scal2) : xa[q]) * xpi3[i];
    }
    if (!xiszro(s)) add_entry(r, j, s);
  }
}

void xtbstr(CutRow* c, int listed, const TabRowOpts& opt) {
  const double d = simplex::row_density();
  if (!opt.rowsonly && static_cast<double>(listed) > d * static_cast<double>(xm)) {
    xtbcol(c, opt.cscal1, opt.cscal2);
  } else {
    xtbspr(c, opt.rscal1, opt.rscal2);
  }
}

void xtbrow(CutPair* pair, bool* unusable, const TabRowOpts& opt) {
  // 1. Cleared.
  clear_pair(pair);
  if (unusable != nullptr) *unusable = false;
  CutRow* c = pair->cut;
  SparseRow* r = c->row;
  // 2. The logical part, zeros included (they go in step 4).
  for (int k = 1; k <= xnpi3; ++k) {
    const int i = xistck[k];
    add_entry(r, xn + i, xpi3[i]);
  }
  // 3. The structural part.
  xtbstr(c, xnpi3, opt);
  // 4. Exact zeros out.
  cutrow_dropz(c);
  // 5. Basic coefficients tested; the nonbasic variables at their bounds
  //    give the scalar.
  double scalar = 0.0;
  bool spoiled = false;
  for (int k = 1; k <= r->nnz; ++k) {
    const int j = r->ind(k);
    const double a = r->val(j);
    if (xkey[j] & kKeyBasic) {
      if (!(xisint(a, nullptr) & 1)) spoiled = true;
      continue;
    }
    double b = (xkey[j] & kKeyAtUpper) ? xgetub(j) : xgetlb(j);
    // A variable without a finite bound on its side (a free one) stands
    // where it is.
    if (b <= -kInfinite || b >= kInfinite) b = xgetx(j);
    scalar -= a * b;
  }
  pair->scalar = scalar;
  if (unusable != nullptr && spoiled) *unusable = true;
}

void xtbscg(CutPair* pair, const TabRowOpts& opt) {
  // 1. Cleared.
  clear_pair(pair);
  CutRow* c = pair->cut;
  SparseRow* r = c->row;
  // 2. The logical part without the continuous logicals that may not move
  //    the way their multiplier asks; those leave the work vector's values.
  for (int k = 1; k <= xnpi3; ++k) {
    const int i = xistck[k];
    const int s = xn + i;
    const double p = xpi3[i];
    const bool keep = (xkey[s] & kKeyInteger) != 0 || (p > 0.0 && xgetlb(s) > -kInfinite) ||
                      (p < 0.0 && xgetub(s) < kInfinite);
    if (keep) {
      add_entry(r, s, p);
    } else {
      xpi3[i] = 0.0;
      xiwork[i] = 0;
    }
  }
  // 3. The structural part of what is left, exact zeros out.
  xtbstr(c, xnpi3, opt);
  cutrow_dropz(c);
}

void xbtrow(const SparseRow* r) {
  // 1.-2. The cleared work vector takes the row.
  xclpi3();
  for (int k = 1; k <= r->nnz; ++k) simplex::add_pi3(r->ind(k), sprow_get(r, r->ind(k)));
  // 3.-4. Solved, tiny entries dropped.
  simplex::solve_loaded_row();
}

void xtbprt(CutPair* pair) {
  xlogfm("(1X,A)", {"printing tableau row"});
  xlogfm("(1X,A,G9.2)", {"activity: ", pair->scalar});
  cutrow_print(pair->cut);
  xlogfm("(1X,A)", {"basic variables "});
  sprow_print(pair->second);
}

}  // namespace orbe
