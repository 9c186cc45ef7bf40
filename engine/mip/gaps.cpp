// The cut-off value of the search and its gap measures.
#include "engine/mip/gaps.h"

#include <algorithm>
#include <cmath>

#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/result.h"
#include "platform/runtime/fmt.h"

namespace orbe {

// Cut-off update: a new incumbent must improve on zbest by the step s.
void xcutup() {
  if (xnints == 0) return;
  double s = std::fabs(zbest) * xrimpr;
  // With integral objective values every node that cannot reach zbest - 1 goes.
  if (xintob > 0) s = std::max(s, 0.999);
  xzubnd = std::max(xzlbnd, zbest - s * xsense);
}

void xsetzl(double& value) { xzlbnd = value; }

double xrelgp() { return xzubnd < xinf ? std::fabs(xzubnd - xzlbnd) / (std::fabs(xzubnd) + 1.0) : xinf; }

double xrelgz() { return zbest < xinf ? std::fabs(zbest - xzlbnd) / (std::fabs(zbest) + 1.0) : xinf; }

// Global gap test.
void xtglgp() {
  // 1. Without a finite cut-off there is no gap to measure.
  double a = xinf;
  if (std::fabs(xzubnd) < xinf) {
    // 2.-3. The incumbent measures the gap when the objective is integral.
    const bool by_incumbent = xintob > 0 && std::fabs(zbest) < xinf;
    a = (by_incumbent ? zbest - xzlbnd : xzubnd - xzlbnd) * xsense;
    if (std::fabs(a) <= xtolfx) a = 0.0;
    double r = by_incumbent ? xrelgz() : xrelgp();
    if (std::fabs(r) <= xtolfx) r = 0.0;
    xcmgap = 100.0 * r;
    // 4.-5. Absolute test first, then the relative one.
    if (xabgap >= a) {
      xrtcod = 9;
      if (xoutlv >= 3) xlogln(rt::list_directed({"  global absolute gap reached "}));
    } else if (xglgap >= r) {
      xrtcod = 9;
      if (xoutlv >= 3) xlogln(rt::list_directed({"  global relative gap reached "}));
    }
  }
  // 6. Trace; the last value is the gap measured, not the setting.
  if (xoutlv >= 3) xlogfm("(A,T30,I2,F32.5,F14.5)", {" - xtglgp: rc xcmgap xabgap ", xrtcod, xcmgap, a});
}

void xrcclr() { xrtcod = 0; }

void xclrmk() {
  if (xmipmk == nullptr) return;
  std::fill(xmipmk + 1, xmipmk + 1 + std::max(xn, 0), 0);
}

}  // namespace orbe
