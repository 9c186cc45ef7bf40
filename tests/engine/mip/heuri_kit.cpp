/*
 * Builds small mixed integer models as dense data, brings the engine's global state to the end of
 * a root LP, and compares that state with independent enumeration. A test takes a model, gets its
 * optimum, then calls start(), which ends in set_locks() because the counts need the engine's
 * column status. State, save_list() and list_now() copy the engine's 1-based global arrays into
 * vectors, so they describe the moment of the call. release() gives back the node table that
 * start() had allocated.
 */
#include "tests/engine/mip/heuri_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/ipp/binrec.h"
#include "engine/ipp/ippstate.h"
#include "engine/lu/basis.h"
#include "engine/lu/lumem.h"
#include "engine/mip/gaps.h"
#include "engine/mip/fixrepair.h"
#include "engine/mip/ipinit.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/result.h"
#include "engine/mip/round.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/mip/ipopt_kit.h"
#include "tests/engine/mip/phase_kit.h"

namespace heurkit {

using namespace orbe;
using lpkit::kInf;

lpkit::DenseLp knapsacks() {
  lpkit::DenseLp lp(4, 5);
  lp.c = {0, 5, 4, 3, 2, 1};
  for (int j = 1; j <= 5; ++j) {
    lp.type[j] = j <= 4 ? 1 : 0;
    lp.ub[j] = j <= 3 ? 1 : j == 4 ? 7 : 6;
  }
  lp.row(1, -kInf, 7, {2, 3, 1, 2, 0});
  lp.row(2, -kInf, 9, {4, 1, 2, 0, 1});
  lp.row(3, -kInf, 12, {3, 4, 5, 1, 1});
  lp.row(4, 1, kInf, {1, 1, 0, 1, 0});
  lp.maximise = true;
  return lp;
}

// The best point is x2 = x4 = x6 = 1 with value 20. It fills both knapsack rows exactly (7 + 3 + 4
// = 14 and 2 + 4 + 3 = 9), so changing a coefficient or limit easily moves the optimum.
lpkit::DenseLp binaries() {
  lpkit::DenseLp lp(3, 6);
  lp.c = {0, 8, 11, 6, 4, 7, 5};
  for (int j = 1; j <= 6; ++j) {
    lp.type[j] = 1;
    lp.ub[j] = 1;
  }
  lp.row(1, -kInf, 14, {5, 7, 4, 3, 6, 4});
  lp.row(2, -kInf, 9, {3, 2, 5, 4, 2, 3});
  lp.row(3, -kInf, 1, {1, 0, 0, 1, 0, 0});
  lp.maximise = true;
  return lp;
}

// Row activities are whole numbers at integer points while the limits end in .5, so no integer
// point makes a row tight.
lpkit::DenseLp generals() {
  lpkit::DenseLp lp(3, 3);
  lp.c = {0, -3, -2, -4};
  for (int j = 1; j <= 3; ++j) {
    lp.type[j] = 1;
    lp.ub[j] = 9;
  }
  lp.row(1, -kInf, 17.5, {2, 3, 4});
  lp.row(2, -kInf, 13.5, {3, 1, 2});
  lp.row(3, -2.5, kInf, {1, 0, -1});
  return lp;
}

// Adding the three equalities gives 2(x1 + x2 + x3) + (y1 + y2 + y3) = 3, so the y sum is odd at
// integer points. The relaxation reaches -1.35 with each x and z at 0.5, the integer optimum only
// -0.9, for example x1 = y2 = 1.
lpkit::DenseLp equalities() {
  lpkit::DenseLp lp(4, 7);
  lp.c = {0, -1, -1, -1, 0.1, 0.1, 0.1, 0.3};
  for (int j = 1; j <= 7; ++j) {
    lp.type[j] = 1;
    lp.ub[j] = j <= 6 ? 1 : 3;
  }
  lp.row(1, 1, 1, {1, 1, 0, 1, 0, 0, 0});
  lp.row(2, 1, 1, {0, 1, 1, 0, 1, 0, 0});
  lp.row(3, 1, 1, {1, 0, 1, 0, 0, 1, 0});
  lp.row(4, 1, kInf, {0, 0, 0, 1, 1, 1, 2});
  return lp;
}

// Lowering x2 by d makes x1 rise by d/2 and x3 by d, a net cost of d/2, so the integral vertex is
// the only optimum.
lpkit::DenseLp integral_root() {
  lpkit::DenseLp lp(2, 3);
  lp.c = {0, 1, 1, 1};
  for (int j = 1; j <= 3; ++j) {
    lp.type[j] = 1;
    lp.ub[j] = 1;
  }
  lp.row(1, 1, kInf, {2, 1, 0});
  lp.row(2, 1, kInf, {0, 1, 1});
  return lp;
}

double optimum(const lpkit::DenseLp& lp) {
  const mipcheck::Enumerated e = mipcheck::enumerate(lp);
  EXPECT_TRUE(e.found);
  return e.value;
}

testing::AssertionResult incumbent_sound(const lpkit::DenseLp& lp, double best) {
  // Without a solution xintso is not read, and a heuristic that found nothing passes.
  if (xnints == 0) return testing::AssertionSuccess();
  std::vector<double> x(lp.n + 1, 0.0);
  for (int j = 1; j <= lp.n; ++j) x[j] = xintso[j];
  const std::string fault = mipcheck::check_point(lp, x, 1e-6, 1e-6);
  if (!fault.empty()) return testing::AssertionFailure() << "the incumbent is infeasible: " << fault;
  const double z = mipcheck::objective(lp, x);
  if (lp.maximise ? z > best + 1e-6 : z < best - 1e-6)
    return testing::AssertionFailure() << "the incumbent " << z << " beats the optimum " << best;
  // zbest is kept in minimisation form: a maximising model's incumbent worth 20 must show zbest =
  // -20.
  const double internal = lp.maximise ? -z : z;
  if (std::fabs(zbest - internal) > 1e-6 * (1.0 + std::fabs(z)))
    return testing::AssertionFailure() << "zbest " << zbest << " is not the incumbent's value " << internal;
  return testing::AssertionSuccess();
}

testing::AssertionResult start(const lpkit::DenseLp& lp, int scale, int phase,
                               const std::function<void()>& configure) {
  const auto settings = [&] {
    // Set before configure runs, so configure may still override the scaling.
    xscale = scale;
    if (configure) configure();
  };
  if (phasekit::prepare(lp, settings) != 0)
    return testing::AssertionFailure() << "prepare: " << xrtcod;
  xipini(xmbase);
  if (xrtcod != 0 || lpsta != 0) return testing::AssertionFailure() << "xipini: " << xrtcod << " lpsta " << lpsta;
  xgen01b();
  if (xrtcod != 0) return testing::AssertionFailure() << "xgen01b: " << xrtcod;
  xmaxno = 50;
  xntsav = 0;
  xacbab();
  if (xrtcod != 0) return testing::AssertionFailure() << "xacbab: " << xrtcod;
  xnnode = nodac = 0;
  xnodpt = xnsabs = xsnbas = xsnend = 0;
  xnodlo = 1;
  xnodup = xmaxno + 1;
  // Set before the root LP is solved, so that solve already runs under the requested phase.
  xbbphs = phase;
  xlotst = 0;
  xslvlp(xmbase);
  if (xrtcod != 0) return testing::AssertionFailure() << "root LP: " << xrtcod;
  xnif = 0;
  xcmpdj();
  xclrmk();
  xstlpn();
  if (xrtcod != 0) return testing::AssertionFailure() << "xstlpn: " << xrtcod;
  set_locks(lp);
  return testing::AssertionSuccess();
}

void set_locks(const lpkit::DenseLp& lp) {
  xhlkfr = 0;
  for (int j = 1; j <= xn; ++j) {
    // Columns skipped here keep whatever counts they had.
    if (xjstat[j] >= 1 || xjstat[j] == -1) continue;
    int up = 0, down = 0;
    for (int i = 1; i <= lp.m; ++i) {
      const double a = lp.at(i, j);
      if (a == 0.0) continue;
      const bool upper = lp.ru[i] < kInf, lower = lp.rl[i] > -kInf;
      // An equality row has both limits finite, so a nonzero entry adds one up-lock and one
      // down-lock. In knapsacks(), x3 has positive entries in the three <= rows and none in the >=
      // row: 3 up, 0 down, which sets xhlkfr.
      if ((upper && a > 0) || (lower && a < 0)) ++up;
      if ((upper && a < 0) || (lower && a > 0)) ++down;
    }
    xuplck()[j] = up;
    xdnlck()[j] = down;
    if (up == 0 || down == 0) xhlkfr = 1;
  }
}

void release() {
  if (xntcnt > 0) {
    // A size of -1 makes the xacbab call free the table instead of allocating one.
    xntsiz = -1;
    xacbab();
  }
}

State State::now() {
  State s;
  for (int j = 0; j <= xn; ++j) {
    // Slot 0 is a zero filler, so that vector indices equal column numbers.
    s.lb.push_back(j ? xlb[j] : 0);
    s.ub.push_back(j ? xub[j] : 0);
    s.lbsav.push_back(j ? xlbsav[j] : 0);
    s.ubsav.push_back(j ? xubsav[j] : 0);
    s.jstat.push_back(j ? xjstat[j] : 0);
    s.bits.push_back(j ? xkey[j] & (kKeyFixed | kKeyFree) : 0);
    s.markj.push_back(j ? xmarkj[j] : 0);
  }
  for (int k = 1; k <= xnjstk; ++k) s.stack.push_back(xjstck[k]);
  return s;
}

// Doubles are compared exactly and the stack in order, so a restore that is off by rounding or
// reorders the undo list counts as a difference.
bool State::operator==(const State& o) const {
  return lb == o.lb && ub == o.ub && lbsav == o.lbsav && ubsav == o.ubsav && jstat == o.jstat && bits == o.bits &&
         markj == o.markj && stack == o.stack;
}

std::vector<std::int32_t> basic_set() {
  std::vector<std::int32_t> b(xh + 1, xh + xm + 1);
  std::sort(b.begin(), b.end());
  return b;
}

int dive(int rule, bool& clean) {
  const UndoList kept = xswlst();
  int r = rule;
  xround(r, xmbase);
  // Must be read before xrslst, after which xnjstk counts the caller's list again.
  clean = xnjstk == 0;
  for (int j = 1; j <= xn; ++j) clean = clean && xpmark[j] == 1;
  xrslst(kept);
  return xrtcod;
}

std::vector<std::pair<int, double>> save_list() {
  // Entries follow the count, shifted by one: fractional columns 3 and 5 give xaminf(1..3) = 2, 3,
  // 5, with their values in xam(2) and xam(3).
  xaminf[1] = xnfrac;
  for (int k = 1; k <= xnfrac; ++k) {
    xaminf[k + 1] = xlink[k];
    xam[k + 1] = xxint[xlink[k]];
  }
  return list_now();
}

std::vector<std::pair<int, double>> list_now() {
  std::vector<std::pair<int, double>> out;
  for (int k = 1; k <= xnfrac; ++k) out.emplace_back(xlink[k], xxint[xlink[k]]);
  return out;
}

}  // namespace heurkit
