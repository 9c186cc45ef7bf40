// Postsolve driver: the solution of the LP the simplex solved, completed,
// reported and checked; and the accuracy figures of a solution.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/memview.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/sorts.h"
#include "engine/core/state.h"
#include "engine/lu/lufile.h"
#include "engine/mip/incumbent.h"
#include "engine/presolve/lpprep.h"
#include "engine/presolve/psfiles.h"
#include "engine/report/solstat.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/fmt.h"

namespace orbe {

namespace {

// The report of an LP answer: the LP driver's own when it set one.
void report_lp() {
  if (xpsrep != nullptr) {
    xpsrep();
  } else {
    xsolst();
  }
}

// The integer search's own ends of a report (8 solution recorded, 9 gap
// reached) are no failure of the postsolve.
inline bool failed(int rc) { return rc != 0 && rc != 8 && rc != 9; }

// Step 21: exactly xm of the variables 1..xj are basic.
void check_basic_count() {
  int count = 0;
  for (int j = 1; j <= xj; ++j) {
    if (xkey[j] & kKeyBasic) ++count;
  }
  if (count != xm) {
    xrtcod = 6;
    xertyp = 1020;
    xerin1 = count;
    xerin2 = xm;
  }
}

// The postsolve's scratch at xbsize, in elements from there (J = n + m with
// the model's row count m): copies of xmrhs (1..m), xcost (m + 1..J), xub
// (J + 1..2J), xlb (2J + 1..3J), a work vector (3J + 1..4J), the core's row
// activities (4J + 1..4J + m), its coefficient list (5J + 1..6J), its
// removal steps (J integers from 6J + 1) and the side records (3 s reals from
// 7J + 1, then 4 s integers; s = xnside).
struct Scratch {
  double* at = nullptr;  // at[e]: element e of the area
  std::int64_t j = 0, m = 0, s = 0;
  double* rhs() const { return at; }
  double* cost() const { return at + m; }
  double* ub() const { return at + j; }
  double* lb() const { return at + 2 * j; }
  double* work() const { return at + 3 * j; }
  double* act() const { return at + 4 * j; }
  double* coef() const { return at + 5 * j; }
  std::int32_t* step() const { return as_ints(at + 6 * j); }
  double* side_vals() const { return at + 7 * j; }
  std::int32_t* side_ints() const { return as_ints(at + 7 * j + 3 * s); }
};

void copy_reals(double* to, const double* from, std::int64_t count) {
  if (count > 0) xcopy(to, 8 * count, from);
}

// Swaps and negates the logicals' bounds and negates their values: the
// presolve's convention and back.
void switch_logicals(int n, int jn) {
  for (int v = n + 1; v <= jn; ++v) {
    const double lower = xlb[v];
    xlb[v] = -xub[v];
    xub[v] = -lower;
    xx[v] = -xx[v];
  }
}

// The removed rows of a compacted integer model and their saved data (the
// rows a + 1..m of the compacted order): bounds, shift, and, exchanged in
// place, status and scale factor.
void exchange_removed_rows(bool bounds) {
  const int n = xn, a = xmact;
  for (int i = a + 1; i <= xmorig; ++i) {
    const int t = i - a, v = n + i;
    if (bounds) {
      xlb[v] = xlbold[t];
      xub[v] = xubold[t];
      xmrhs[i] = xmrold[t];
    }
    std::swap(xstat[v], xstaol[t]);
    std::swap(xdscal[v], xscold[t]);
  }
}

}  // namespace

void xpssta(int jn) {
  const double big = 0.9 * xinf;
  for (int v = 1; v <= jn; ++v) {
    const std::int32_t decision = xmdact[v];
    xmdact[v] = xkey[v];
    std::int32_t key = xkey[v] & ~kKeySuperbasic;
    if (decision == 1) {
      key |= kKeyBasic;
    } else {
      key &= ~kKeyBasic;
      const double lo = xlb[v], up = xub[v];
      if (lo < -big && up > big) {
        key &= ~kKeyAtUpper;
      } else if (std::fabs(up - lo) <= xtolfx) {
        key = xsense * xdjsc[v] > 0.0 ? key & ~kKeyAtUpper : key | kKeyAtUpper;
      } else {
        const double x = xscflg > 0 ? xx[v] / xdscal[v] : xx[v];
        key = x - lo >= up - x ? key | kKeyAtUpper : key & ~kKeyAtUpper;
        // Away from both bounds by more than the rounding of a scaled value.
        if (std::min(up - x, x - lo) > xtolfx * (1.0 + std::fabs(x))) key = (key & ~kKeyAtUpper) | kKeySuperbasic;
      }
    }
    xkey[v] = key;
  }
  if (xbbphs <= 0) {
    xpskey.assign(static_cast<std::size_t>(jn) + 1, 0);
    std::copy(xkey + 1, xkey + 1 + jn, xpskey.begin() + 1);
    xpsbas = static_cast<int>(std::count_if(xpskey.begin() + 1, xpskey.end(),
                                            [](std::int32_t k) { return (k & kKeyBasic) != 0; }));
  }
  if (xlpmip < 1) return;
  for (int j = 1; j <= xn; ++j) {
    if (xkey[j] & kKeyBasic) continue;
    const double x = xscflg > 0 ? xx[j] / xdscal[j] : xx[j];
    if (x - xlb[j] > xtolfx && xub[j] - x > xtolfx) xkey[j] = (xkey[j] & ~(kKeyAtUpper | kKeySuperbasic)) | kKeyBasic;
  }
}

namespace {

// Steps 3-20 and 21 after a presolve: the history replayed on the full
// model, the report, and (with integer structure) the reduced model put
// back as it was found.
void presolved(bool basic_solution) {
  const int n = xn, m = xmorig, jn = n + m;
  const std::int64_t need = 7 * static_cast<std::int64_t>(jn) + 5 * static_cast<std::int64_t>(xnside);
  // 3. Room for the scratch; with integer structure xlucol holds xx.
  const bool ip = xhasip() == 1;
  const bool room_for_x = !ip || (xlucol != nullptr && xblktb[66].len >= jn);
  if (xfresp < need || xmbase == nullptr || !room_for_x) {
    xrtcod = 1;
    xertyp = 19;
    // The shortfall in elements of 8 bytes, as megabytes.
    const std::int64_t short_elems = std::max<std::int64_t>(need - xfresp, 0);
    xmemmb = static_cast<int>(static_cast<double>(8 * short_elems) / 1048576.0 + 5.0);
    return;
  }
  Scratch sc;
  sc.at = base1<double>(xmbase + (xbsize - 1));
  sc.j = jn;
  sc.m = m;
  sc.s = xnside;
  // 4. Accuracy of the reduced solution.
  if (xbbphs <= 0) xpsfin();
  // 5. What the replay changes, saved.
  const double objcn = xobjcn;
  copy_reals(sc.rhs(), xmrhs, m);
  copy_reals(sc.cost(), xcost, n);
  copy_reals(sc.ub(), xub, jn);
  copy_reals(sc.lb(), xlb, jn);
  const bool compacted = xlpcpd > 0;
  // 6. With integer structure the values too; the removed rows' data back.
  if (ip) {
    copy_reals(xlucol, xx, jn);
    if (compacted) exchange_removed_rows(true);
  }
  // 7. The presolve's convention for the logicals.
  switch_logicals(n, jn);
  // 8. Kept variables basic (1) or not (0).
  for (int v = 1; v <= jn; ++v)
    if (xstat[v] > -2) xstat[v] = (xkey[v] & kKeyBasic) ? 1 : 0;
  // 9. Type codes, the bounds of merged columns and the side records.
  xsdint = sc.side_ints();
  xsdval = sc.side_vals();
  const bool read = xrdbif();
  // 10. The core, after the degenerate steps that the sparser's records ask
  //     of an LP's basis.
  if (read) {
    if (!ip && basic_solution) xpsdgp();
    xpsnz = xnzmax;
    xpscor(sc.act(), sc.coef(), sc.step(), xlpmip >= 1 ? 19 : 0);
  }
  xsdint = nullptr;
  xsdval = nullptr;
  if (!read) return;
  // 11. The engine's convention again; the logicals' reduced costs.
  switch_logicals(n, jn);
  for (int i = 1; i <= m; ++i) xdjsc[n + i] = -xpi[i];
  // 12. The model's bounds and costs.
  if (!xrdbcf()) return;
  // 13. The row parts in model order.
  if (compacted) {
    double* work = sc.work();
    std::int32_t* iwork = as_ints(work);
    xgathr(m, xx + n, xrperm, work);
    xgathr(m, xdscal + n, xrperm, work);
    xgathr(m, xdjsc + n, xrperm, work);
    xpermv(m, xkey + n, xrperm, iwork);
    xpermv(m, xmdact + n, xrperm, iwork);
    for (int i = 1; i <= m; ++i) xpi[i] = -xdjsc[n + i];
  }
  // 14. Status words of the report.
  xpssta(jn);
  // 15. Bounds and costs in the scaled model's units.
  if (xscflg > 1) {
    for (int j = 1; j <= n; ++j) xcost[j] /= xdscal[j];
    for (int v = 1; v <= jn; ++v) {
      if (xlb[v] > -xinf && xlb[v] < xinf) xlb[v] *= xdscal[v];
      if (xub[v] > -xinf && xub[v] < xinf) xub[v] *= xdscal[v];
    }
  }
  // 16. Removed rows of an LP compacted without presolve scaling but
  //     scaled by the engine.
  if (xscflg == 0 && xscale > 1 && compacted) {
    for (int i = 1; i <= m; ++i) {
      if (xstat[n + xrperm[i]] >= -1) continue;
      xx[n + i] /= xdscal[n + i];
      xdjsc[n + i] *= xdscal[n + i];
    }
  }
  // 17. Report.
  if (xbbphs > 0) {
    xincup();
  } else {
    report_lp();
  }
  const int report_rc = xrtcod;
  // 18. Status words back; row factors and logicals' words in the
  //     compacted order again (xpi and xmdact serve as work).
  for (int v = 1; v <= jn; ++v) xkey[v] = xmdact[v];
  if (compacted) {
    for (int i = 1; i <= m; ++i) xpi[xrperm[i]] = xdscal[n + i];
    for (int i = 1; i <= m; ++i) xdscal[n + i] = xpi[i];
    for (int i = 1; i <= m; ++i) xmdact[xrperm[i]] = xkey[n + i];
    for (int i = 1; i <= m; ++i) xkey[n + i] = xmdact[i];
  }
  // 19. The reduced model as it was found.
  if (ip) {
    xobjcn = objcn;
    copy_reals(xmrhs, sc.rhs(), m);
    copy_reals(xcost, sc.cost(), n);
    copy_reals(xub, sc.ub(), jn);
    copy_reals(xlb, sc.lb(), jn);
    copy_reals(xx, xlucol, jn);
    if (compacted) exchange_removed_rows(false);
  }
  // 20. A fresh factorization before the next iteration.
  xlufdm = 6;
  // 21. Basis check.
  if (basic_solution && !failed(report_rc)) check_basic_count();
}

}  // namespace

// Maps the solution back to the model, reports it and checks the basis.
void xpstsl(double* base) {
  (void)base;  // the work memory of the presolved path
  // 1. Dimension words; reduced costs and every value in xx; after the dual
  //    simplex the duals from the logicals' reduced costs.
  xpsn = xn;
  xpsm = xmorig;
  xpsnm = xpsn + xpsm;
  xpsnz = xnzero;
  const bool basic_solution = xlptyp <= 3 || xipxov > 0;
  if (basic_solution) {
    xcmpdj();
    xscatb();
    if (xlptyp == 2) {
      for (int i = 1; i <= xm; ++i) xpi[i] = -xdjsc[xn + i];
    }
  }
  if (xlppre < 0) {
    // 2. Without preprocessing the solution is the model's: complete it,
    //    report it, and measure it outside the integer search.
    if (basic_solution) {
      xscatb();
      xcmpdj();
    }
    if (xbbphs > 0) {
      xincup();
    } else {
      report_lp();
    }
    if (!failed(xrtcod)) {
      if (xbbphs <= 0) xpsfin();
      // 21. Basis check.
      if (basic_solution) check_basic_count();
    }
  } else {
    // 3.-21. The presolved LP: replay of the presolve record.
    presolved(basic_solution);
  }
  // 22. Trace.
  if (xoutlv >= 3) xlogln(rt::list_directed({"end xpstsl rc ert", xrtcod, xertyp}));
}

// Residual norm of the rows and largest dual error of the basic structurals.
void xpsfin() {
  const int m = xm;
  // The residuals go to xy2; before the solver blocks exist, to the free
  // memory at element xbsize + xmmax.
  std::vector<double> own;
  double* r = xy2;
  if (xy == nullptr || r == nullptr) {
    const std::int64_t first = static_cast<std::int64_t>(std::max(xbsize, 1)) + xmmax;
    if (xmbase != nullptr && first + m <= xmelem) {
      xy2 = base1<double>(xmbase + (first - 1));
      r = xy2;
    } else {
      own.assign(static_cast<std::size_t>(m) + 1, 0.0);
      r = own.data();
    }
  }
  // 1. r(i) = xmrhs(i) - xx(xn + i) - a_i.x over the active entries of the
  //    columns in the LP whose value is not zero.
  for (int i = 1; i <= m; ++i) r[i] = xmrhs[i] - xx[xn + i];
  for (int j = 1; j <= xn; ++j) {
    const double v = xx[j];
    if (std::fabs(v) <= xtolzr || (xkey[j] & kKeyOutOfLp)) continue;
    const int s = xjcp[j];
    for (int k = s; k < s + xnenta[j]; ++k) r[xia[k]] -= xa[k] * v;
  }
  // 2. Euclidean norm.
  double sum = 0.0;
  for (int i = 1; i <= m; ++i) sum += r[i] * r[i];
  xmxper = std::sqrt(sum);
  // 3. Largest unscaled reduced cost of a basic structural that is not fixed.
  double worst = 0.0;
  for (int j = 1; j <= xn; ++j) {
    if (!(xkey[j] & kKeyBasic) || xub[j] - xlb[j] <= xtolfx) continue;
    worst = std::max(worst, std::fabs(xdjsc[j] * xdscal[j]));
  }
  xmxder = worst;
}

}  // namespace orbe
