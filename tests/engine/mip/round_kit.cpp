/*
 * Sets up a fractional list by hand, so a rounding rule can run without an LP solve. load() must
 * come first, because put() writes into the arrays of the loaded model; put() may then be
 * repeated, as it clears the locks and both counts itself. Costs, reference and incumbent values
 * and pseudo costs of unlisted columns keep what they held.
 */
#include "tests/engine/mip/round_kit.h"

#include <cmath>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/lu/basis.h"
#include "engine/mip/fixrepair.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/pseudocost.h"
#include "engine/mip/result.h"
#include "tests/engine/ipp/ipp_kit.h"
#include "tests/engine/simplex/lp_kit.h"

namespace roundkit {

using namespace orbe;

int load() {
  constexpr int kSize = 8;
  lpkit::DenseLp lp(kSize, kSize);
  for (int i = 1; i <= kSize; ++i) lp.row(i, -lpkit::kInf, 100.0, std::vector<double>(kSize, 1.0));
  for (int j = 1; j <= kSize; ++j) {
    lp.type[j] = j <= 7 ? 1 : 0;
    lp.ub[j] = j <= 4 ? 1.0 : 20.0;
  }
  lpkit::start();
  return ippkit::load(lp);
}

void put(const std::vector<Cand>& list, double scale) {
  xscflg = scale != 1.0 ? 2 : 0;
  for (int j = 1; j <= xj; ++j) xdscal[j] = scale;
  for (int j = 1; j <= xn; ++j) {
    xjstat[j] = 1;
    if (j <= 4) {
      xkey[j] |= kKeyBinary;
    } else {
      xkey[j] &= ~kKeyBinary;
    }
    xuplck()[j] = 0;
    xdnlck()[j] = 0;
    xmarkj[j] = 1;
  }
  xnjstk = 0;
  xnfrac = 0;
  for (const Cand& c : list) {
    xjstat[c.j] = c.j <= 4 ? 0 : -2;
    xuplck()[c.j] = c.up;
    xdnlck()[c.j] = c.down;
    xcost[c.j] = c.cost;
    xlpsnp[c.j] = c.ref;
    xintso[c.j] = c.inc;
    xpcl[c.j] = c.pcl;
    xpcu[c.j] = c.pcu;
    ++xnfrac;
    xlink[xnfrac] = c.j;
    xxint[c.j] = c.v;
    // Distance to the nearest integer, kept by list position while xxint goes by column: 2.7 gives
    // 0.3.
    xfrac[xnfrac] = std::fabs(c.v - std::round(c.v));
  }
}

}  // namespace roundkit
