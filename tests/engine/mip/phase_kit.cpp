/*
 * Brings the engine's global state to the point where an integer phase can start, and copies parts
 * of that state out for comparison. prepare() and read_sets_model() each start a fresh engine and
 * load a model; ready() then solves the relaxation and runs xipcfg, called by prepare() itself or
 * by the test after the reader. The snapshot and row functions only read the engine's blocks, so
 * they show what the last engine call left there. cold_optimum() starts a fresh engine too, so it
 * must not come between preparing a phase and using it.
 */
#include "tests/engine/mip/phase_kit.h"

#include <algorithm>

#include "engine/core/blocks.h"
#include "engine/core/imr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/mip/ipopt.h"
#include "engine/mip/miplayout.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/result.h"
#include "engine/mip/strategy.h"
#include "engine/simplex/lpstate.h"
#include "engine/solve/lpopt.h"
#include "tests/engine/io/mps_kit.h"
#include "tests/engine/mip/mip_kit.h"

namespace phasekit {

namespace {
// Written only after an optimal relaxation, so a failed solve leaves the earlier count in place.
int g_relaxation_iterations = 0;

const char* const kSetsModel =
    "NAME sets\n"
    "ROWS\n"
    " N obj\n"
    " L cap\n"
    "COLUMNS\n"
    " a obj -1 cap 1\n"
    " b obj -2 cap 1\n"
    " c obj -3 cap 1\n"
    " d obj -4 cap 1\n"
    " e obj -1 cap 3\n"
    " f obj -2 cap 2\n"
    " g obj -3\n"
    "RHS\n"
    " rhs cap 3\n"
    "SOS\n"
    " S1 set1\n"
    " a set1 3\n"
    " b set1 2\n"
    " c set1 1\n"
    " S2 set2\n"
    " d set2 4\n"
    " e set2 3\n"
    " f set2 2\n"
    " g set2 1\n"
    "ENDATA\n";
}  // namespace

int read_sets_model() {
  using namespace orbe;
  lpkit::start();
  xlppre = -1;
  xlpmip = 1;
  xnwcon = 1;
  mpskit::model_file("sets.mps", kSetsModel);
  xinmps();
  return xrtcod;
}

LpState LpState::take() {
  using namespace orbe;
  LpState s;
  // Engine arrays count from 1, so element k here is engine entry k + 1; link and frac cover only
  // the xnfrac entries in use.
  s.key.assign(xkey + 1, xkey + 1 + xj);
  s.head.assign(xh + 1, xh + 1 + xm);
  s.link.assign(xlink + 1, xlink + 1 + xnfrac);
  s.frac.assign(xfrac + 1, xfrac + 1 + xnfrac);
  s.x.assign(xx + 1, xx + 1 + xj);
  s.bx.assign(xbxx + 1, xbxx + 1 + xm);
  s.dj.assign(xdjsc + 1, xdjsc + 1 + xj);
  s.reference.assign(xlpsnp + 1, xlpsnp + 1 + xj);
  s.lb.assign(xlb + 1, xlb + 1 + xj);
  s.ub.assign(xub + 1, xub + 1 + xj);
  s.nfrac = xnfrac;
  s.njstk = xnjstk;
  s.obj = xlpobj;
  s.outlv = xoutlv;
  s.lptyp = xlptyp;
  s.djscl = xdjscl;
  s.status = lpsta;
  return s;
}

// Doubles compare exactly: even a last-bit difference after a recomputation counts as a change,
// and a NaN makes a snapshot unequal to itself.
bool LpState::operator==(const LpState& o) const {
  return key == o.key && head == o.head && link == o.link && frac == o.frac && x == o.x && bx == o.bx &&
         dj == o.dj && reference == o.reference && lb == o.lb && ub == o.ub && nfrac == o.nfrac &&
         njstk == o.njstk && obj == o.obj && outlv == o.outlv && lptyp == o.lptyp && djscl == o.djscl &&
         status == o.status;
}

lpkit::DenseLp with_bounds(lpkit::DenseLp lp, int j, double lb, double ub) {
  lp.lb[j] = lb;
  lp.ub[j] = ub;
  return lp;
}

lpkit::DenseLp mixed_mip() {
  constexpr double kInf = lpkit::kInf;
  lpkit::DenseLp lp(3, 5);
  lp.row(1, -kInf, 7.5, {2, 3, 1, 1, 2});
  lp.row(2, -kInf, 9.7, {4, 1, 2, 3, 1});
  lp.row(3, -kInf, 11.3, {1, 4, 5, 2, 3});
  // Index 0 is a placeholder in these vectors, while the row lists above start at column 1.
  lp.c = {0, -5, -4, -3, -2, -3};
  lp.lb = {0, 0, 0, 0, 0, 0};
  lp.ub = {0, 1, 1, 1, 10, 10};
  lp.type = {0, 1, 1, 1, 1, 1};
  return lp;
}

int prepare(const lpkit::DenseLp& lp, const std::function<void()>& configure) {
  lpkit::start();
  orbe::xlppre = -1;  // the relaxation solved as loaded
  // Runs after the fresh start and before the load, so its settings are in force while the model
  // is loaded and can override xlppre.
  if (configure) configure();
  if (mipkit::load_mip(lp) != 0) return orbe::xrtcod;
  return ready(lp.maximise);
}

int ready(bool maximise) {
  const int rc = solve_relaxation(maximise);
  if (rc != 0) return rc;
  // The integer driver's steps before its set-up.
  if (!orbe::xipcfg(orbe::xmbase)) return orbe::xrtcod;
  return 0;
}

int solve_relaxation(bool maximise) {
  using namespace orbe;
  // The solve entry's steps up to the integer phase.
  xsense = maximise ? -1.0 : 1.0;
  xminmx = maximise ? "MAX" : "MIN";
  xmdflg = 0;
  xbdimr();
  if (xrtcod != 0) return xrtcod;
  xlpopt(xmbase);
  if (xrtcod != 0) return xrtcod;
  if (lpsta != 0) return -1;
  g_relaxation_iterations = xiter;
  xsloc = 3;
  return 0;
}

int relaxation_iterations() { return g_relaxation_iterations; }

double cold_optimum(const lpkit::DenseLp& lp, int* status) {
  lpkit::DenseLp relaxed = lp;
  std::fill(relaxed.type.begin(), relaxed.type.end(), 0);
  lpkit::start();
  orbe::xlppre = -1;
  int direction = lp.maximise ? -1 : 1, st = -1, phase = 0;
  double objective = 0.0;
  // After a failed load the result is 0.0 with status -1, so the value means nothing without the
  // status.
  if (lpkit::load(relaxed) == 0) orbe::xsolmp(direction, st, phase, objective);
  if (status != nullptr) *status = st;
  return objective;
}

RowPairs dual_row_copy() {
  using namespace orbe;
  RowPairs rows(static_cast<std::size_t>(xm) + 1);
  for (int i = 1; i <= xm; ++i) {
    for (int q = xdirp[i]; q < xdirp[i] + xdentr[i]; ++q) rows[i].emplace_back(xdja[q], xdar[q]);
    // Sorted by column, so the rows can be compared with transposed_columns() whatever order the
    // row copy keeps; rows[0] stays empty.
    std::sort(rows[i].begin(), rows[i].end());
  }
  return rows;
}

RowPairs transposed_columns() {
  using namespace orbe;
  RowPairs rows(static_cast<std::size_t>(xm) + 1);
  for (int j = 1; j <= xn; ++j) {
    if (xkey[j] & kKeyOutOfLp) continue;
    // A value 3 of column 2 in row 1 becomes the pair (2, 3) in rows[1].
    for (int p = xjcp[j]; p < xjcp[j] + xnenta[j]; ++p) rows[xia[p]].emplace_back(j, xa[p]);
  }
  for (auto& r : rows) std::sort(r.begin(), r.end());
  return rows;
}

}  // namespace phasekit
