/*
 * Runs the engine's row reductions, duality fixing and LP-guided probing on a named instance and
 * tests whether its known optimum x* survives. Each of the three runs builds its own start state
 * through begin, notes the engine's running counters, calls its steps and reports the differences
 * in an Outcome. A nonzero xrtcod ends a run at once; violated bounds or rows are collected as
 * text, so one run can report several. expect_sound turns these results into test failures.
 */
#include "tests/engine/ipp/rowred_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/ipp/activity.h"
#include "engine/ipp/binrec.h"
#include "engine/ipp/fixprop.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/rowred.h"
#include "engine/mip/branch.h"
#include "engine/mip/mipblocks.h"
#include "engine/separators/clique.h"
#include "tests/engine/separators/rootpass_kit.h"

namespace rowredkit {

using namespace orbe;

namespace {

constexpr double kTol = 1e-6;

// An active row as the row-wise copy holds it: lo <= a.x - rhs <= hi.
struct Row {
  int index = 0;
  std::vector<std::pair<int, double>> a;
  double rhs = 0.0, lo = 0.0, hi = 0.0;
};

// Copies the rows instead of pointing into xja and xar, so a list taken before a step still
// describes the old rows after the step has changed or removed some.
std::vector<Row> active_rows() {
  std::vector<Row> rows;
  for (int i = 1; i <= xm; ++i) {
    if (xinact[i] < 2) continue;
    Row r;
    r.index = i;
    for (int k = xirp[i]; k < xirp[i] + xrentr[i]; ++k) r.a.emplace_back(xja[k], xar[k]);
    r.rhs = xmrhs[i];
    r.lo = -xub[xn + i];
    r.hi = -xlb[xn + i];
    rows.push_back(std::move(r));
  }
  return rows;
}

// Faults of x against the engine's column bounds and the rows `rows`.
void check(const std::vector<double>& x, const std::vector<Row>& rows, const std::string& step,
           std::vector<std::string>& faults) {
  for (int j = 1; j <= xn; ++j) {
    const double t = kTol * std::max(1.0, std::fabs(x[j]));
    if (x[j] < xlb[j] - t || x[j] > xub[j] + t) {
      std::ostringstream s;
      s << step << ": x(" << j << ") = " << x[j] << " outside [" << xlb[j] << ", " << xub[j] << "]";
      faults.push_back(s.str());
    }
  }
  for (const Row& r : rows) {
    double act = -r.rhs;
    for (const auto& [j, a] : r.a) act += a * x[j];
    // The tolerance grows with the activity, not with the limit: an activity of 2000 may pass its
    // limit by 0.002, one of 0.5 by 1e-6.
    const double t = kTol * std::max(1.0, std::fabs(act));
    if (act > r.hi + t || act < r.lo - t) {
      std::ostringstream s;
      s << step << ": row " << r.index << " activity " << act << " outside [" << r.lo << ", " << r.hi << "]";
      faults.push_back(s.str());
    }
  }
}

// Leaves out any constant term, which is enough for duality, where only two costs of the same
// model are compared.
double cost(const std::vector<double>& x) {
  double f = 0.0;
  for (int j = 1; j <= xn; ++j) f += xcost[j] * x[j];
  return f;
}

// The kit's start work, then the activity bounds and the clique table with
// the cut-off `zubnd`; false (o.start or o.rc set) when any of it fails.
bool begin(rootkit::RootRun& kit, const std::string& name, Outcome& o) {
  o.start = kit.start_file(name, {});
  if (o.start != 0) return false;
  if (!kit.has_xstar()) {
    o.start = rootkit::kNoOptimum;
    return false;
  }
  // Must precede xcamap and the clique work, so that what they derive rests on the rows and bounds
  // alone and not on a cut-off; lpprobe sets its own only after begin has returned.
  xzubnd = xinf;
  xcamap();
  if ((o.rc = xrtcod) != 0) return false;
  xdercl(xmbase);
  if ((o.rc = xrtcod) != 0) return false;
  xgen01();
  return true;
}

}  // namespace

Outcome sweep(const std::string& name) {
  Outcome o;
  rootkit::RootRun kit;
  if (!begin(kit, name, o)) return o;
  const std::vector<double>& x = kit.xstar();
  // The start work may already have moved these counters, so only their growth from here on is
  // credited to the steps.
  const int inac = xninac, cfrd = xncfrd, stack = xnjstk;
  xtesro();
  if ((o.rc = xrtcod) != 0) return o;
  // The rows are read afresh after each step, because the next one builds on them as changed. x*
  // has to satisfy the new form, and the step name in a fault shows where it was first lost.
  check(x, active_rows(), "xtesro", o.faults);
  xmipbr(0);
  if ((o.rc = xrtcod) != 0) return o;
  check(x, active_rows(), "xmipbr", o.faults);
  xfixal();
  if ((o.rc = xrtcod) != 0) return o;
  check(x, active_rows(), "xfixal", o.faults);
  xrdcof();
  if ((o.rc = xrtcod) != 0) return o;
  check(x, active_rows(), "xrdcof", o.faults);
  o.inactivated = xninac - inac;
  o.fixed = xnjstk - stack;
  o.reduced = xncfrd - cfrd;
  kit.end();
  return o;
}

Outcome duality(const std::string& name) {
  Outcome o;
  rootkit::RootRun kit;
  if (!begin(kit, name, o)) return o;
  // Taken before xfixcj, so the moved point is tested against the rows as they stood, including
  // one the step might drop or alter.
  const std::vector<Row> rows = active_rows();
  const int nfix = xnfix, stack = xnjstk;
  xfixcj();
  if ((o.rc = xrtcod) != 0) return o;
  o.direct = xnfix - nfix;
  o.fixed = xnjstk - stack;
  // x* moved onto every fixing: still feasible, no dearer.
  std::vector<double> x = kit.xstar();
  // Only entries added by xfixcj are walked. A fixed column has equal bounds, so xlb is its value;
  // one met twice adds to moved once at most, since x already agrees the second time.
  for (int k = stack + 1; k <= xnjstk; ++k) {
    const int j = xjstck[k];
    if (std::fabs(x[j] - xlb[j]) > kTol) ++o.moved;
    x[j] = xlb[j];
  }
  check(x, rows, "xfixcj, x* moved onto the fixings", o.faults);
  const double before = cost(kit.xstar()), after = cost(x);
  // x* itself may be cut off by duality fixing, as long as a point at least as good remains. The
  // moved point is that witness, so its cost may exceed the old one only by rounding: 0.003 at a
  // cost of 3000.
  if (after > before + kTol * std::max(1.0, std::fabs(before))) {
    std::ostringstream s;
    s << "xfixcj: x* moved onto the fixings costs " << after << " > " << before;
    o.faults.push_back(s.str());
  }
  kit.end();
  return o;
}

Outcome lpprobe(const std::string& name) {
  Outcome o;
  rootkit::RootRun kit;
  if (!begin(kit, name, o)) return o;
  const double f = kit.fstar_internal();
  // The margin keeps x* strictly below the cut-off, so probing has no ground to discard it: f* =
  // 3000 gives 3000.003.
  xzubnd = f + kTol * std::max(1.0, std::fabs(f));
  // Counted before xprolp runs, since its fixings change xjstat.
  for (int j = 1; j <= xn; ++j) o.moved += xjstat[j] == 0;
  const int stack = xnjstk, chg = xnchg;
  xprolp();
  if ((o.rc = xrtcod) != 0) return o;
  o.direct = xnchg - chg;
  o.fixed = xnjstk - stack;
  o.proposal = xjbrvar;
  // No rows are passed, so only the column bounds are tested, which is where a wrong fixing would
  // show.
  check(kit.xstar(), {}, "xprolp", o.faults);
  if (xprmod != 0) o.faults.push_back("xprolp left xprmod " + std::to_string(xprmod));
  kit.end();
  return o;
}

void expect_sound(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const Outcome s = sweep(name);
    // A failed start leaves the whole function, so later instances are not run; the EXPECT lines
    // below let the loop go on.
    ASSERT_EQ(s.start, 0);
    EXPECT_EQ(s.rc, 0) << "sweep";
    EXPECT_EQ(rootkit::joined(s.faults), "");
    const Outcome d = duality(name);
    EXPECT_EQ(d.rc, 0) << "xfixcj";
    EXPECT_EQ(rootkit::joined(d.faults), "");
    const Outcome p = lpprobe(name);
    EXPECT_EQ(p.rc, 0) << "xprolp";
    EXPECT_EQ(rootkit::joined(p.faults), "");
    std::cout << name << ": sweep: rows inactivated " << s.inactivated << ", fixed " << s.fixed
              << ", coefficients reduced " << s.reduced << "; xfixcj: fixed " << d.direct << " (stack " << d.fixed
              << ", unlike x* " << d.moved << "); xprolp: probed " << p.moved << ", fixed " << p.direct
              << " (stack " << p.fixed << "), proposal " << p.proposal << "\n";
  }
}

}  // namespace rowredkit
