#include "tests/engine/mip/brrel_kit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/mip/mipstate.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/simplex.h"

namespace brrelkit {

namespace {
std::vector<double> g_lb, g_ub;
std::vector<Seen> g_seen;
}  // namespace

void arm() {
  using namespace orbe;
  g_lb.clear();
  g_ub.clear();
  if (xlb != nullptr && xub != nullptr) {
    g_lb.assign(xlb, xlb + xn + 1);
    g_ub.assign(xub, xub + xn + 1);
  }
  g_seen.clear();
}

const std::vector<Seen>& seen() { return g_seen; }

void solve(double* work) {
  using namespace orbe;
  (void)work;
  Seen s;
  for (int j = 1; j <= xn && j < static_cast<int>(std::min(g_lb.size(), g_ub.size())); ++j) {
    if (xub[j] < g_ub[j]) s = Seen{j, -1};
    if (xlb[j] > g_lb[j]) s = Seen{j, 1};
  }
  s.limit = xsblim;
  const int level = xoutlv;
  if (xoutlv > 0) xoutlv -= 1;
  xsiplx();
  xoutlv = level;
  std::fill(xwork + 1, xwork + 1 + std::max(xm, 0), 0);
  const int rc = xrtcod;
  if (lpsta == 1) {
    xrtcod = 7;
  } else if (rc != 0 || lpsta != 0) {
    xrtcod = 0;
  } else if (xlpobj >= xzubnd) {
    xrtcod = 7;
  } else {
    xscatb();
    xrtcod = 8;
    for (int i = 1; i <= xm; ++i) {
      const int j = xh[i];
      if (j < 1 || j > xn || !(xjstat[j] == 0 || xjstat[j] < -1)) continue;
      const double v = xscflg > 1 ? xbxx[i] / xdscal[j] : xbxx[i];
      if (std::fabs(v - std::round(v)) > xtolin + 1e-12) xrtcod = 0;
    }
  }
  xertyp = 0;
  s.code = xrtcod;
  s.status = lpsta;
  s.obj = xlpobj;
  g_seen.push_back(s);
}

}  // namespace brrelkit
