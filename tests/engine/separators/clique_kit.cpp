/*
 * Builds clique tables and checks them, on small dense LPs and on public instances. For an
 * instance, run_instance puts wrappers into the stage's call table xspcal. Each separation pass
 * then goes through them to the engine's clique routines, and they record counts, LP values and
 * faults in the InstanceRun that g_watch points to. After each pass the cuts or rows it made are
 * tested at the pass's first LP point, and after the passes x* is checked. expect_instances turns
 * these records into test expectations. The table itself lives in the engine's global 1-based
 * arrays, so a build or pass must come before anything that reads it.
 */
#include "tests/engine/separators/clique_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/ipp/activity.h"
#include "engine/ipp/sepstage.h"
#include "engine/mip/mipblocks.h"
#include "engine/separators/clique.h"
#include "engine/separators/sepstate.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/mip/bound_kit.h"
#include "tests/engine/separators/rootpass_kit.h"

namespace cliquekit {

using namespace orbe;

void binaries(lpkit::DenseLp& lp) {
  for (int j = 1; j <= lp.n; ++j) {
    lp.type[j] = 1;
    lp.lb[j] = 0.0;
    lp.ub[j] = 1.0;
  }
}

// Stops at the first step that fails; the clique table is derived only once node and xcamap have
// succeeded.
int build(const lpkit::DenseLp& lp) {
  lpkit::start();
  if (boundkit::node(lp) != 0) return xrtcod;
  xcamap();
  if (xrtcod != 0) return xrtcod;
  xdercl(xmbase);
  return xrtcod;
}

// Clique q occupies xclar from xclrpt[q] up to but not including xclrpt[q + 1], so starts 1, 4, 6
// give cliques of 3 and 2 literals. The result is 0-based: clique q is at q - 1.
std::vector<Clique> cliques() {
  std::vector<Clique> out;
  for (int q = 1; q <= xnclq; ++q) out.emplace_back(xclar + xclrpt[q], xclar + xclrpt[q + 1]);
  return out;
}

std::vector<int> source_rows() { return std::vector<int>(xorowcl + 1, xorowcl + xnclq + 1); }

// Checks the table in both directions: the walk over the cliques collects what each column should
// list, and the column ranges are then compared with that. Faults accumulate in one message
// instead of ending the check at the first.
testing::AssertionResult layout_holds() {
  std::ostringstream why;
  if (xnclq > 0 && xclrpt[1] != 1) why << " xclrpt(1) " << xclrpt[1] << ";";
  // The members, clique by clique, and what each column's ranges must hold.
  std::vector<std::vector<int>> plus(xn + 1), minus(xn + 1);
  int members = 0;
  for (int q = 1; q <= xnclq; ++q) {
    if (xclrpt[q + 1] <= xclrpt[q]) why << " clique " << q << " empty;";
    std::set<int> seen;
    for (int k = xclrpt[q]; k < xclrpt[q + 1]; ++k) {
      const int lit = xclar[k], c = std::abs(lit);
      ++members;
      if (c < 1 || c > xn) {
        why << " clique " << q << " literal " << lit << " out of range;";
        // Skips the column checks, since c would index outside the per-column arrays; the entry
        // has already been counted in members.
        continue;
      }
      // The set holds column numbers without sign, so a column appearing both plain and negated in
      // one clique is reported too.
      if (!seen.insert(c).second) why << " clique " << q << " lists column " << c << " twice;";
      if (xjstat[c] != 0) why << " column " << c << " of clique " << q << " has status " << xjstat[c] << ";";
      if (!(xkey[c] & kKeySos)) why << " column " << c << " of clique " << q << " lacks the clique bit;";
      (lit > 0 ? plus : minus)[c].push_back(q);
    }
  }
  if (xclqfl != members) why << " xclqfl " << xclqfl << " not " << members << ";";
  if (xnclqe != members) why << " xnclqe " << xnclqe << " not " << members << ";";
  if (xclcpt[xn + 1] - 1 != members) why << " xclcpt(xn + 1) " << xclcpt[xn + 1] << ";";
  // The column ranges must follow one another without gaps: at is where column c has to start,
  // which is where column c - 1 ended.
  int at = 1;
  for (int c = 1; c <= xn; ++c) {
    if (xclcpt[c] != at) why << " xclcpt(" << c << ") " << xclcpt[c] << " not " << at << ";";
    std::vector<int> listed(xclac + xclcpt[c], xclac + xclcmt[c]);
    // Within a range the cliques stand in falling order, hence the reverse iterators: a column
    // plain in cliques 2 and 7 must list 7, 2.
    std::vector<int> want(plus[c].rbegin(), plus[c].rend());
    if (listed != want) why << " +" << c << " range wrong;";
    listed.assign(xclac + xclcmt[c], xclac + xclcpt[c + 1]);
    want.clear();
    // Negated occurrences fill the second part of the column's range, as negative clique numbers:
    // cliques 3 and 4 give -4, -3.
    for (auto it = minus[c].rbegin(); it != minus[c].rend(); ++it) want.push_back(-*it);
    if (listed != want) why << " -" << c << " range wrong;";
    at = xclcpt[c + 1];
  }
  const std::string s = why.str();
  if (s.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << s;
}

// A positive literal is true near 1, a negated one near 0, each strictly within tol.
int true_literals(const Clique& q, const std::vector<double>& x, double tol) {
  int n = 0;
  for (int lit : q) n += lit > 0 ? (x[lit] > 1.0 - tol) : (x[-lit] < tol);
  return n;
}

// A negated literal contributes 1 - x: literals 2 and -3 at x[2] = 0.75, x[3] = 0.5 give 1.25,
// above the 1 that a clique allows.
double activity(const Clique& q, const std::vector<double>& x) {
  double s = 0.0;
  for (int lit : q) s += lit > 0 ? x[lit] : 1.0 - x[-lit];
  return s;
}

// ---- on a public instance ----

namespace {

// The run under way, seen by the stand-ins of the stage's table.
struct Watch {
  InstanceRun* run = nullptr;
  const std::vector<double>* xstar = nullptr;
  int pass = 0;
};
// Global because the wrappers are plain functions that receive only the stage's argument. They use
// its pointers unchecked, so it must be filled before the first pass.
Watch g_watch;

std::string where(const char* what, int q) {
  return "pass " + std::to_string(g_watch.pass) + ", " + what + " " + std::to_string(q);
}

// The clique table as the stage builds it, checked against x* and its layout.
void watched_dercl(double* a) {
  xdercl(a);
  InstanceRun& r = *g_watch.run;
  if (xrtcod != 0) return;
  // The counts reported are those of the first pass; later passes are still checked but do not
  // overwrite them.
  if (g_watch.pass == 1) {
    r.cliques = xnclq;
    r.entries = xnclqe;
  }
  if (testing::AssertionResult ok = layout_holds(); !ok) r.faults.push_back(where("layout", 0) + ":" + ok.message());
  const std::vector<Clique> qs = cliques();
  for (std::size_t q = 0; q < qs.size(); ++q) {
    const int t = true_literals(qs[q], *g_watch.xstar, 1e-6);
    if (t > 1) r.faults.push_back(where("clique", static_cast<int>(q) + 1) + ": " + std::to_string(t) + " true at x*");
  }
}

// The clique cuts as the stage calls them; the LP value they leave.
void watched_clqcu(double* a) {
  xclqcu(a);
  if (xrtcod == 0) g_watch.run->worst_lp = std::max(g_watch.run->worst_lp, xlpobj);
}

// The lifted clique cuts of the stage, left out.
void no_lifted_cliques(double*) {}

}  // namespace

InstanceRun run_instance(const std::string& name, bool pool, int passes) {
  InstanceRun r;
  rootkit::Switches sw;
  sw.clict = 2;
  sw.usepl = pool ? 1 : 0;
  rootkit::RootRun run;
  r.rc = run.start_file(name, sw);
  // Without an x* there is nothing to check against, so the run ends before any pass is counted.
  if (r.rc != 0 || !run.has_xstar()) return r;
  r.fstar = run.fstar_internal();
  xspcal.dercl = &watched_dercl;
  xspcal.clqcu = &watched_clqcu;
  xspcal.lifcl = &no_lifted_cliques;
  g_watch = {&r, &run.xstar(), 0};
  for (int p = 1; p <= passes; ++p) {
    g_watch.pass = p;
    const rootkit::Pass& ps = run.pass();
    ++r.passes;
    // A failing pass is still counted and ends the loop; the cut and x* checks after the loop
    // still run.
    if (ps.rc != 0) {
      r.rc = ps.rc;
      r.placeholder = ps.placeholder;
      break;
    }
    r.worst_lp = std::max(r.worst_lp, ps.lp_after);
    // What the clique cuts made: the pool's cuts (all of the clique
    // family), or the rows appended without a pool (with the pool the rows
    // are the selection's, checked against x* alone); each violated at the
    // LP point it was made at, the pass's first (nothing between the LP and
    // the clique cuts moves it).
    std::vector<std::pair<rootkit::Coefs, double>> made;
    for (const rootkit::Cut& c : ps.cuts) {
      if (c.family != 3) r.faults.push_back(where("cut of family", c.family));
      made.emplace_back(c.a, c.rhs);
    }
    if (!pool) {
      if (!ps.cuts.empty()) r.faults.push_back(where("cuts in a pool that is not in use", static_cast<int>(ps.cuts.size())));
      for (const rootkit::Row& row : ps.rows) {
        // The violation test below looks only at the upper side, so a row with a finite lower side
        // is reported as a fault.
        if (row.lo > -1e20) r.faults.push_back(where("row with a lower side", row.index));
        made.emplace_back(row.a, row.hi);
      }
    }
    for (std::size_t k = 0; k < made.size(); ++k) {
      double v = 0.0;
      for (const auto& [j, aj] : made[k].first) v += aj * ps.x_before[j];
      // The excess must be more than xtolin: x1 + x2 <= 1 at (0.75, 0.5) has activity 1.25 and
      // passes, while activity of exactly 1 is a fault.
      if (v <= made[k].second + xtolin) r.faults.push_back(where("cut not violated at its LP point", static_cast<int>(k) + 1));
    }
  }
  r.cuts = xnclct;
  const std::vector<std::string> xs = run.xstar_faults(1e-6);
  r.faults.insert(r.faults.end(), xs.begin(), xs.end());
  // Drops the pointers to r and to x* of run before these locals go out of scope.
  g_watch = {};
  return r;
}

Totals expect_instances(const std::vector<std::string>& names) {
  Totals t;
  for (const std::string& name : names) {
    for (const bool pool : {true, false}) {
      SCOPED_TRACE(name + (pool ? ", pool" : ", rows"));
      const InstanceRun r = run_instance(name, pool);
      EXPECT_EQ(r.rc, 0) << r.placeholder;
      // The call above leaves the number of passes to its default, so this value has to change
      // together with it.
      EXPECT_EQ(r.passes, 3);
      EXPECT_EQ(rootkit::joined(r.faults), "");
      // The slack is relative for large optima and absolute for small ones: f* = 3000 allows
      // 0.003, f* = 0.5 allows 1e-6.
      EXPECT_LE(r.worst_lp, r.fstar + 1e-6 * std::max(1.0, std::fabs(r.fstar)));
      std::printf("%-8s %-5s cliques %6d entries %7d cuts %6d  LP %.6f  f* %.6f\n", name.c_str(),
                  pool ? "pool" : "rows", r.cliques, r.entries, r.cuts, r.worst_lp, r.fstar);
      t.cliques += r.cliques;
      t.cuts += r.cuts;
    }
  }
  return t;
}

}  // namespace cliquekit
