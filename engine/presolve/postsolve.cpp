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
#include "engine/core/placeholder.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/io/intlog.h"
#include "engine/io/solstat.h"
#include "engine/presolve/lpprep.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/fmt.h"

namespace orbe {

namespace {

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
      xintlg();
    } else {
      xsolst();
    }
    if (!failed(xrtcod)) {
      if (xbbphs <= 0) xpsfin();
      // 21. Basis check.
      if (basic_solution) check_basic_count();
    }
  } else {
    // 3.-20. The presolved LP: replay of the presolve record. Until it is
    //    built the reduced LP's point is no answer for the model.
    xplace("xpscor");
    lpsta = 5;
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
