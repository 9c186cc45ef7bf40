// Row classes, the variable-bound tables, the scaling of the implication
// values, the rescale after the LP phase and the reset of the random sequence.
#include "engine/ipp/rowclass.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/ipp/activity.h"
#include "engine/ipp/binrec.h"
#include "engine/ipp/ippstate.h"
#include "engine/lu/lufile.h"
#include "engine/presolve/lpprep.h"
#include "engine/separators/sepstate.h"
#include "engine/simplex/dual.h"
#include "platform/runtime/random.h"

namespace orbe {

namespace {

inline bool integer_column(int j) { return (xkey[j] & (kKeyInteger | kKeyBinary)) != 0; }

// The one integer entry (column, value) and the one continuous entry of a row
// of class 1 to 3, among those with |a| > xdropm.
struct Pair {
  int x = 0, y = 0;
  double ax = 0.0, ay = 0.0;
};
Pair pair_of(int i) {
  Pair p;
  for (int k = xirp[i]; k < xirp[i] + xrentr[i]; ++k) {
    if (std::fabs(xar[k]) <= xdropm) continue;
    const int j = xja[k];
    if (integer_column(j)) {
      p.x = j;
      p.ax = xar[k];
    } else {
      p.y = j;
      p.ay = xar[k];
    }
  }
  return p;
}

// Each implication value times (scale) or divided by its column's factor.
void scale_implications(bool scale) {
  if (xnoict <= 0) return;
  const int end = ximlst();
  for (int k = ximfst(); k <= end; ++k) {
    const int c = std::abs(xclar[k]);
    if (c < 1 || c > xj) continue;
    if (scale) {
      ximval[k] *= xdscal[c];
    } else {
      if (std::fabs(xdscal[c]) <= xtolzr) xdscal[c] = 1.0;
      ximval[k] /= xdscal[c];
    }
  }
}

}  // namespace

void xsetrt() {
  xrwtm = xm;
  for (int i = 1; i <= xm; ++i) {
    // 1. Inactive rows; the sense of the others.
    const int state = xinact[i];
    if (state < 2) {
      xrwtyp[i] = -1;
      continue;
    }
    const int sense = state == 2 ? 0 : state == 3 ? 1 : 2;
    // 2. Integer (0-1 or general) and continuous entries by sign.
    int int_pos = 0, int_neg = 0, cont_pos = 0, cont_neg = 0;
    for (int k = xirp[i]; k < xirp[i] + xrentr[i]; ++k) {
      const double a = xar[k];
      if (std::fabs(a) <= xdropm) continue;
      if (integer_column(xja[k])) {
        (a > 0.0 ? int_pos : int_neg) += 1;
      } else {
        (a > 0.0 ? cont_pos : cont_neg) += 1;
      }
    }
    const int ni = int_pos + int_neg, nc = cont_pos + cont_neg;
    // 3.-5. By the kinds present.
    if (ni == 0) {
      xrwtyp[i] = 5;
    } else if (nc == 0) {
      xrwtyp[i] = sense == 2 ? 7 : 6;
    } else if (ni != 1 || nc != 1) {
      xrwtyp[i] = 4;
    } else if ((int_pos == 1) == (cont_pos == 1)) {
      // 6. Equal signs bound nothing.
      xrwtyp[i] = 4;
    } else if (sense == 2) {
      xrwtyp[i] = 3;
    } else {
      // P: integer positive and continuous negative; N the opposite.
      const bool p = int_pos == 1;
      xrwtyp[i] = (p && sense == 1) || (!p && sense == 0) ? 1 : 2;
    }
  }
}

void xsetvb() {
  // 1. No bounds.
  for (int j = 1; j <= xn; ++j) {
    xvubj[j] = 0;
    xvubs[j] = 0.0;
    xvubc[j] = 0.0;
    xvlbj[j] = 0;
    xvlbs[j] = 0.0;
    xvlbc[j] = 0.0;
  }
  for (int i = 1; i <= xm; ++i) {
    const int cls = xrwtyp[i];
    if (cls < 1 || cls > 3) continue;
    // 2. The limit of a.x and the candidate y ~ s x + c.
    const int s = xn + i;
    const double r = xinact[i] == 2 ? xmrhs[i] - xlb[s] : xmrhs[i] - xub[s];
    const Pair p = pair_of(i);
    if (p.x == 0 || p.y == 0) continue;
    const double slope = -p.ax / p.ay, c = r / p.ay;
    const double v = slope * xx[p.x] + c;
    // 4. (and 5., first) A lower bound that is higher at the LP point.
    if (cls == 2 || cls == 3) {
      const double old = xvlbj[p.y] != 0 ? xvlbs[p.y] * xx[xvlbj[p.y]] + xvlbc[p.y] : -1e20;
      if (v > old) {
        xvlbj[p.y] = p.x;
        xvlbs[p.y] = slope;
        xvlbc[p.y] = c;
      }
    }
    // 3. (and 5., second) An upper bound that is lower at the LP point.
    if (cls == 1 || cls == 3) {
      const double old = xvubj[p.y] != 0 ? xvubs[p.y] * xx[xvubj[p.y]] + xvubc[p.y] : 1e20;
      if (old > v) {
        xvubj[p.y] = p.x;
        xvubs[p.y] = slope;
        xvubc[p.y] = c;
      }
    }
  }
}

void ximscl() { scale_implications(true); }

void ximdsc() { scale_implications(false); }

// Rescale after the LP phase.
void ximrsc() {
  // A scaled model is left as it is: scaling it again would lose its factors.
  if (xscale > 0 && xscflg <= 0) {
    xscalm();
    // The matrix changed: the next LP solve starts from fresh factors and the
    // dual from a new row copy.
    xlufdm = 1;
    xdrwm = 0;
    if (xscale > 1) {
      xgen01();
      ximscl();
    }
  }
  xcamapw();
}

void xsuprnd() { rt::reset_uniform(); }

}  // namespace orbe
