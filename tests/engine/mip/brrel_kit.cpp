/*
 * Runs xlsub for each trial and logs the outcome, naming the trial column by comparing the live
 * bounds with the copies arm() took.
 */
#include "tests/engine/mip/brrel_kit.h"

#include <algorithm>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/mip/dvsch.h"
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
    // Slot 0 is copied too, keeping the engine's 1-based column indices.
    g_lb.assign(xlb, xlb + xn + 1);
    g_ub.assign(xub, xub + xn + 1);
  }
  g_seen.clear();
}

const std::vector<Seen>& seen() { return g_seen; }

void solve(double* work) {
  using namespace orbe;
  Seen s;
  for (int j = 1; j <= xn && j < static_cast<int>(std::min(g_lb.size(), g_ub.size())); ++j) {
    // The last changed column wins; with both its bounds moved, the direction is +1.
    if (xub[j] < g_ub[j]) s = Seen{j, -1};
    if (xlb[j] > g_lb[j]) s = Seen{j, 1};
  }
  s.limit = xsblim;
  xlsub(work);
  s.code = xrtcod;
  s.status = lpsta;
  s.obj = xlpobj;
  g_seen.push_back(s);
}

}  // namespace brrelkit
