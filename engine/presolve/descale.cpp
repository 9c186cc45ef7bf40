// Descaling: the LP and the solution in hand back in unscaled terms, by the
// factors the last scaling left in xdscal.
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/presolve/lpprep.h"
#include "engine/presolve/scaling.h"

namespace orbe {

namespace {

// The basis arrays exist and basis position p names a variable.
inline bool basis_laid_out() { return xh != nullptr && xbcost != nullptr && xbxx != nullptr; }
inline bool names_variable(int p) { return xh[p] >= 1 && xh[p] <= xj; }

// Divides the finite bounds and the value of variable j by d and multiplies
// its reduced cost by d.
inline void unscale_variable(int j, double d) {
  if (xlb[j] > -xinf) xlb[j] /= d;
  if (xub[j] < xinf) xub[j] /= d;
  xx[j] /= d;
  xdjsc[j] *= d;
}

}  // namespace

// Descales by the scaling state.
void xdscl1() {
  if (xscflg <= 0) return;
  if (xscflg == 1) {
    xdscr1();
  } else {
    xdscl2();
  }
}

// State 1: rows only.
void xdscr1() {
  if (xoutlv >= 2) xlogln(" - descale matrix - 1");
  const int n = xn;
  const double* r = xdscal + n;
  // 1. Every entry divided by its row factor.
  for (int j = 1; j <= n; ++j) {
    for (int k = xjcp[j]; k < xjcp[j + 1]; ++k) xa[k] /= r[xia[k]];
  }
  // 2. Without rows nothing more.
  if (xm <= 0) {
    xscflg = 0;
    return;
  }
  // 3.-4. The logicals (bounds, values, reduced costs), the row constants and
  //       the duals. Scaling scaled the logicals' values too, and the simplex
  //       computed their reduced costs in scaled terms.
  for (int i = 1; i <= xm; ++i) {
    unscale_variable(n + i, r[i]);
    xmrhs[i] /= r[i];
    xpi[i] *= r[i];
  }
  // The basic logicals' values and costs by basis position.
  if (xlptyp <= 3 && basis_laid_out()) {
    for (int p = 1; p <= xm; ++p) {
      if (!names_variable(p) || xh[p] <= n) continue;
      const double d = xdscal[xh[p]];
      xbxx[p] /= d;
      xbcost[p] *= d;
    }
  }
  // 5. State.
  xscflg = 0;
}

// State 2: rows and columns.
void xdscl2() {
  if (xoutlv >= 2) xlogln(" - descale matrix - 2");
  const int n = xn;
  const double* c = xdscal;
  const double* r = xdscal + n;
  // 1. Costs and entries.
  for (int j = 1; j <= n; ++j) {
    const double cj = c[j];
    xcost[j] *= cj;
    for (int k = xjcp[j]; k < xjcp[j + 1]; ++k) xa[k] = xa[k] / r[xia[k]] * cj;
  }
  // 2. The entries the compaction set aside carry their column factors only.
  if (xlpcpd > 0) {
    for (int j = 1; j <= n; ++j) {
      for (int k = xjcpin[j]; k < xjcpin[j + 1]; ++k) xa[k] *= c[j];
    }
  }
  // 3. Bounds, values and reduced costs of every variable.
  for (int j = 1; j <= xj; ++j) unscale_variable(j, xdscal[j]);
  // 4. Without rows nothing more.
  if (xm <= 0) {
    xscflg = 0;
    return;
  }
  // 5. Duals and row constants.
  for (int i = 1; i <= xm; ++i) {
    xpi[i] *= r[i];
    xmrhs[i] /= r[i];
  }
  // 6. Basic costs and values by basis position.
  if (xlptyp <= 3 && basis_laid_out()) {
    for (int p = 1; p <= xm; ++p) {
      if (!names_variable(p)) continue;
      const double d = xdscal[xh[p]];
      xbcost[p] *= d;
      xbxx[p] /= d;
    }
  }
  // 7. State.
  xscflg = 0;
}

}  // namespace orbe
