// The pivoting separators, lift-and-project and pivot-and-reduce, called on
// the root LP of kit fixtures: their results against the dense tableau of
// the basis they end in, the choices and limits of their steps, and through
// their family drivers the cuts on small mixed sets (valid at every point,
// violated at their pass's LP point) and the LP state put back after every
// row.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/cuts/rowset.h"
#include "engine/cuts/sprow.h"
#include "engine/ipp/sepstage.h"
#include "engine/pools/manager.h"
#include "engine/separators/lap.h"
#include "engine/separators/lapwork.h"
#include "engine/separators/par.h"
#include "engine/separators/pivrows.h"
#include "engine/separators/tabcut.h"
#include "engine/separators/tabsep.h"
#include "engine/sepobjects/cpctx.h"
#include "engine/sepobjects/lapobj.h"
#include "engine/sepobjects/parobj.h"
#include "engine/simplex/basrenew.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpsetup.h"
#include "engine/simplex/lpstate.h"
#include "engine/lu/lufile.h"
#include "platform/runtime/random.h"
#include "tests/engine/mip/ipopt_kit.h"
#include "tests/engine/mip/phase_kit.h"
#include "tests/engine/separators/pivsep_kit.h"
#include "tests/engine/separators/rootpass_kit.h"
#include "tests/engine/separators/tabcut_kit.h"
#include "tests/support/mipcheck_kit.h"

namespace {

using namespace orbe;

// The root of a kit fixture with the separators' objects (pivsep_kit.h).
class PivotingSeparators : public testing::Test, public pivkit::Root {
 protected:
  void TearDown() override {
    release();
    xtscal = kTabSepCalls;
    xspcal = kSepCalls;
  }
};

using pivkit::against_reference;
using pivkit::sigma_now;

// The variables that left and entered the basis since `head`.
void moves(const std::vector<int>& head, std::vector<int>& left, std::vector<int>& entered) {
  std::map<int, int> was, now;
  for (int j : head) was[j] = 1;
  for (int i = 1; i <= xm; ++i) now[xh[i]] = 1;
  for (int j : head)
    if (!now.count(j)) left.push_back(j);
  for (int i = 1; i <= xm; ++i)
    if (!was.count(xh[i])) entered.push_back(xh[i]);
}

// ---- pivot & reduce ----

// The run on the equations' fractional rows: the result is the disjunction's
// row in the basis it ends in; only integer basic variables left, each to
// its (finite) lower bound, only continuous nonbasic ones entered, at most
// 20 pivots; the output level, lpsta and xd1flg as the run leaves them.
TEST_F(PivotingSeparators, PivotAndReduceEndsOnTheDisjunctionsRow) {
  ASSERT_TRUE(begin(tabkit::equations(8, 12, 4)));
  int pivoted = 0;
  for (int i : fractional_positions()) {
    SCOPED_TRACE(i);
    const int var = xh[i];
    xpar(par_, s(), disjunction(var));
    EXPECT_EQ(xoutlv, outlv_);
    EXPECT_EQ(lpsta, 5);
    EXPECT_EQ(xd1flg, 1);
    ASSERT_GT(cutpair_nnz(s()), 0);
    EXPECT_EQ(sprow_nnz(s()->second), 1);
    EXPECT_EQ(sprow_get(s()->second, var), 1.0);
    EXPECT_EQ(against_reference(s()), "");
    std::vector<int> left, entered;
    moves(head_, left, entered);
    EXPECT_LE(left.size(), 20u);
    EXPECT_EQ(static_cast<int>(left.size()) <= par_->pivots, true);
    for (int j : left) {
      EXPECT_TRUE(xkey[j] & kKeyInteger) << j;
      EXPECT_FALSE(xkey[j] & kKeyAtUpper) << j;  // its lower bound is finite
      EXPECT_NEAR(xx[j], xlb[j], 1e-12);
    }
    for (int j : entered) EXPECT_FALSE(xkey[j] & kKeyInteger) << j;
    // The continuous part shrank.
    pivoted += par_->pivots;
    ASSERT_TRUE(restore());
  }
  EXPECT_GT(pivoted, 0);
}

// No row priced above the threshold, or a continuous norm at the stop
// value: no pivot, the starting row.
TEST_F(PivotingSeparators, PivotAndReduceWithoutAQualifyingStepReturnsTheStartingRow) {
  ASSERT_TRUE(begin(tabkit::equations(8, 12, 4)));
  const int var = xh[fractional_positions().at(0)];
  for (double* setting : {&par_->taumin, &par_->stopnorm}) {
    const double keep = *setting;
    *setting = 1e30;
    xpar(par_, s(), disjunction(var));
    *setting = keep;
    EXPECT_EQ(par_->pivots, 0);
    EXPECT_EQ(std::vector<int>(xh + 1, xh + 1 + xm), head_);
    EXPECT_EQ(against_reference(s()), "");
    ASSERT_TRUE(restore());
  }
}

// The entering choice: a candidate whose combination factor has the sign of
// tau is never chosen; a relative reduction equal to the smallest one does
// not qualify.
TEST_F(PivotingSeparators, PivotAndReduceEnteringChoice) {
  ASSERT_TRUE(begin(tabkit::equations(8, 12, 4)));
  int var = 0;  // a disjunction on which the separator pivots
  for (int i : fractional_positions()) {
    xpar(par_, s(), disjunction(xh[i]));
    const int made = par_->pivots;
    ASSERT_TRUE(restore());
    if (made > 0) {
      var = head_[i - 1];
      break;
    }
  }
  ASSERT_GT(var, 0);
  xprini(par_, disjunction(var));
  pivsep::positions(par_);
  ASSERT_TRUE(pivsep::combination(s(), par_->posrow));
  CutPair* r = par_->leave;
  const double norms = cutpair_sqnrmc(s());
  double tau = 0.0;
  int i = xprrow(par_, s(), r, tau);
  int found = 0;
  int q = -1;
  double normr = 0.0;
  // Every row of the pricing in turn (each excluded after its try).
  while (i > 0) {
    ASSERT_GT(std::fabs(tau), par_->taumin);
    normr = cutpair_sqnrmc(r);
    for (double t : {tau, -tau}) {
      const int c = xprent(par_, s(), r, norms, normr, t);
      if (c < 0) continue;
      ++found;
      const double gamma = -cutpair_get(s(), c) / cutpair_get(r, c);
      EXPECT_LT(gamma * t, 0.0) << "tau " << t;
    }
    q = xprent(par_, s(), r, norms, normr, tau);
    if (q > 0) break;
    par_->exclrow(++par_->nexcl) = i;
    par_->exclflag(i) = 1;
    i = xprnxt(par_, s(), r, tau);
  }
  EXPECT_GT(found, 0);
  ASSERT_GT(q, 0);
  const double gamma = -cutpair_get(s(), q) / cutpair_get(r, q);
  const double red = (-2.0 * gamma * tau - gamma * normr * gamma) / norms;
  const double keep = par_->redmin;
  par_->redmin = red;
  EXPECT_NE(xprent(par_, s(), r, norms, normr, tau), q);
  par_->redmin = keep;
  cutpair_init(r);
}

// ---- lift & project ----

// xmiter 0: no pivot, the disjunction's row in the starting basis.
TEST_F(PivotingSeparators, LiftAndProjectWithoutIterationsReturnsTheStartingRow) {
  ASSERT_TRUE(begin(tabkit::equations(8, 12, 4)));
  const int var = xh[fractional_positions().at(0)];
  const int keep = xmiter;
  xmiter = 0;
  xlap(lap_, s(), disjunction(var));
  xmiter = keep;
  EXPECT_EQ(lap_->pivots, 0);
  EXPECT_EQ(std::vector<int>(xh + 1, xh + 1 + xm), head_);
  EXPECT_EQ(against_reference(s()), "");
  EXPECT_EQ(xoutlv, outlv_);
}

// A generated 0-1 knapsack system in the manner of the small public
// MIPs: m rows a.x <= b over n binaries, entries 10 .. 500 at about a third
// of the places, b 0.4 of the row's sum, profits 1 .. 100 (maximised).
lpkit::DenseLp binary_rows(int m, int n, unsigned seed) {
  std::mt19937 gen(seed);
  lpkit::DenseLp lp(m, n);
  lp.maximise = true;
  for (int j = 1; j <= n; ++j) {
    lp.c[j] = 1.0 + gen() % 100;
    lp.ub[j] = 1.0;
    lp.type[j] = 1;
  }
  for (int i = 1; i <= m; ++i) {
    std::vector<double> a(n, 0.0);
    double sum = 0.0;
    for (int j = 0; j < n; ++j)
      if (gen() % 3 == 0) sum += a[j] = 10.0 + gen() % 491;
    lp.row(i, -lpkit::kInf, std::floor(0.4 * sum), a);
  }
  return lp;
}

// Runs of 1, 2, ... iterations from the same basis and generator state:
// every accepted pivot lowers sigma by more than 1e-7, at most 10 pivots
// are made, and each result is the disjunction's row in its final basis.
TEST_F(PivotingSeparators, LiftAndProjectLowersSigmaAtEveryPivot) {
  int total = 0;
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(seed);
    if (!begin(binary_rows(25, 70, seed))) continue;
    const pivkit::SigmaWalk w = pivkit::sigma_walk(*this);
    EXPECT_EQ(pivkit::joined(w.faults), "");
    total += w.pivots;
  }
  std::printf("  %d pivots in all\n", total);
  EXPECT_GT(total, 0);
}

// One generator state, the same result.
TEST_F(PivotingSeparators, LiftAndProjectRepeatsWithTheSameGenerator) {
  ASSERT_TRUE(begin(tabkit::equations(8, 12, 4)));
  const int var = xh[fractional_positions().at(0)];
  std::map<int, double> first;
  for (int run = 0; run < 2; ++run) {
    rt::reset_uniform();
    xlap(lap_, s(), disjunction(var));
    std::map<int, double> row;
    for (int k = 1; k <= cutpair_nnz(s()); ++k) row[cutpair_index(s(), k)] = cutpair_get(s(), cutpair_index(s(), k));
    if (run == 0) {
      first = row;
    } else {
      EXPECT_EQ(row, first);
    }
    ASSERT_TRUE(restore());
  }
}

// The first iteration of the loop by hand for the disjunction x_var: the
// source row in s() with its rhs fraction, the sign lists, f* and sigma, and
// the leaving row in R.
void first_steps(LapObj* o, CutPair* s, const SparseRow* disj, int var) {
  xlpini(o, disj);
  o->sigma = 0.0;
  o->fstar = lap::frac(o->xbar(var));
  o->sigma = sigma_now(o, s);
  cutpair_setrhs(s, lap::frac(cutpair_rhs(s)));
  xlpspl(o, s, false);
  xlprow(o, s, o->leave);
}

std::map<int, double> entries(const CutPair* p) {
  std::map<int, double> e;
  for (int k = 1; k <= cutpair_nnz(p); ++k) e[cutpair_index(p, k)] = cutpair_get(p, cutpair_index(p, k));
  return e;
}

// The breakpoints of the last entering search (their list ends with -1).
std::vector<std::pair<int, double>> breakpoints(const LapObj* o) {
  std::vector<std::pair<int, double>> b;
  for (int k = 1; k <= xn && o->bpvar(k) != -1; ++k) b.push_back({o->bpvar(k), o->bpval(k)});
  return b;
}

// The leaving-row and entering steps by hand: xlpent gives R back as it
// found it and records breakpoints only for entries above 1e-5 of
// variables not rejected, in increasing order; xlpnxt compares its stored
// values in the order b, a, d, c.
TEST_F(PivotingSeparators, LiftAndProjectChoiceSteps) {
  ASSERT_TRUE(begin(binary_rows(15, 40, 1)));
  int var = 0;
  for (int i : fractional_positions()) {
    first_steps(lap_, s(), disjunction(xh[i]), xh[i]);
    if (lap_->chosen > 0) {
      var = xh[i];
      break;
    }
  }
  ASSERT_GT(var, 0) << "no leaving row for any fractional row";
  CutPair* r = lap_->leave;
  const std::map<int, double> before = entries(r);
  const double rhs = cutpair_rhs(r), xb = lap_->xbar(xh[lap_->chosen]);
  xlpent(lap_, s(), r);
  EXPECT_EQ(entries(r), before);
  EXPECT_DOUBLE_EQ(cutpair_rhs(r), rhs);
  EXPECT_DOUBLE_EQ(lap_->xbar(xh[lap_->chosen]), xb);
  const auto bps = breakpoints(lap_);
  ASSERT_FALSE(bps.empty());
  for (std::size_t k = 0; k < bps.size(); ++k) {
    const int j = bps[k].first;
    EXPECT_GT(std::fabs(cutpair_get(r, j)), 1e-5) << j;
    EXPECT_FALSE(xkey[j] & kKeyRejected) << j;
    EXPECT_GE(bps[k].second, 0.0);
    if (k > 0) {
      EXPECT_LE(bps[k - 1].second, bps[k].second);
    }
  }
  // A variable marked rejected makes no breakpoint.
  const int j0 = bps.front().first;
  xkey[j0] |= kKeyRejected;
  xlpent(lap_, s(), r);
  for (const auto& [j, t] : breakpoints(lap_)) EXPECT_NE(j, j0);
  xkey[j0] &= ~kKeyRejected;
  // A first breakpoint whose combined rhs f0 + rho d t has a fractional
  // part outside (0.05, 0.95) ends the walk before it is evaluated: no
  // entering variable.
  {
    const int xi = xh[lap_->chosen];
    const double rho = lap_->side == -1 ? cutpair_rhs(r) - lap::lower(xi) : lap::upper(xi) - cutpair_rhs(r);
    const double f0 = cutpair_rhs(s()), t1 = bps.front().second;
    for (double fr : {0.03, 0.97}) {
      cutpair_setrhs(s(), lap::frac(fr - rho * lap_->dir * t1));
      xlpent(lap_, s(), r);
      EXPECT_EQ(lap_->entering, -1) << fr;
    }
    cutpair_setrhs(s(), f0);
  }
  // One stored row with ties.
  int row = 0;
  for (int i = 1; i <= xm && row == 0; ++i)
    if (xh[i] != var) row = i;
  struct Case {
    double a, b, c, d;
    int side, dir;
  } cases[] = {{-1, -1, -1, -1, -1, -1}, {-1, 0, -1, -1, -1, 1}, {0, 0, -1, -1, 1, -1}, {0, 0, -1, 0, 1, 1},
               {-1, -2, -1, -3, 1, -1}};
  for (const Case& c : cases) {
    lap::nvalrows(lap_) = 1;
    lap_->valrows(1) = row;
    lap_->rowok(row) = 1;
    lap_->rva(row) = c.a;
    lap_->rvb(row) = c.b;
    lap_->rvc(row) = c.c;
    lap_->rvd(row) = c.d;
    xlpnxt(lap_, s(), r);
    EXPECT_EQ(lap_->chosen, row);
    EXPECT_EQ(lap_->side, c.side);
    EXPECT_EQ(lap_->dir, c.dir);
  }
  lap_->rowok(row) = 0;
  xlpnxt(lap_, s(), r);
  EXPECT_EQ(lap_->chosen, -1);
  cutpair_init(r);
  sprow_clear(lap_->basic);
  sprow_clear(lap_->nonbasic);
  ASSERT_TRUE(restore());
}

// ---- through the family drivers ----

struct Family {
  const char* name;
  int id;
  int* level;
};
const Family kFamilies[] = {{"lift & project", 10, &xlapct},
                            {"lift & project v2", 11, &xlp2ct},
                            {"pivot & reduce", 13, &xparct},
                            {"pivot & reduce v2", 14, &xpr2ct}};

std::vector<double> g_point;  // the LP point of the pass (1..xn)
std::vector<phasekit::LpState> g_states;

void point_then_tabcu(CutPassContext* ctx, Handle* pool) {
  xscatb();
  g_point.assign(static_cast<std::size_t>(xn) + 1, 0.0);
  for (int j = 1; j <= xn; ++j) g_point[j] = xgetx(j);
  xtabcu(ctx, pool);
}
void state_then_lap(LapObj* o, CutPair* s, const SparseRow* d) {
  g_states.push_back(phasekit::LpState::take());
  xlap(o, s, d);
}
void state_then_par(ParObj* o, CutPair* s, const SparseRow* d) {
  g_states.push_back(phasekit::LpState::take());
  xpar(o, s, d);
}

int start_family(rootkit::RootRun& run, const lpkit::DenseLp& lp, int* level) {
  rootkit::Switches sw;
  sw.tableau = true;
  sw.xstar = false;
  sw.more = [level] {
    tabkit::families_off();
    *level = 1;
  };
  return run.start(lp, sw);
}

// Each family alone on small mixed sets: every cut holds at every point of
// the set and cuts its pass's LP point off.
TEST_F(PivotingSeparators, CutsHoldOnTheMixedSetAndCutOffTheirPoint) {
  const struct {
    const char* file;
    bool maximise;
  } models[] = {{"mip_knapsack.mps", false}, {"mip_setcover.mps", false}, {"mip_general.mps", false},
                {"mip_max.mps", true},       {"mip_mixed_vub.mps", false}};
  for (const Family& f : kFamilies) {
    int total = 0;
    for (const auto& m : models) {
      SCOPED_TRACE(std::string(f.name) + " on " + m.file);
      const lpkit::DenseLp lp = ipkit::fixture(m.file, m.maximise);
      std::vector<std::vector<double>> points;
      mipcheck::each_mixed_point(lp, [&](const std::vector<double>& x) { points.push_back(x); });
      ASSERT_FALSE(points.empty());
      rootkit::RootRun run;
      const int rc = start_family(run, lp, f.level);
      if (rc == 8 || rc == 9) continue;
      ASSERT_EQ(rc, 0);
      xspcal.tabcu = point_then_tabcu;
      rt::reset_uniform();
      for (int p = 1; p <= 3; ++p) {
        const rootkit::Pass& r = run.pass();
        ASSERT_EQ(r.placeholder, "");
        ASSERT_TRUE(r.rc == 0 || r.rc == 8 || r.rc == 9) << r.rc;
        for (const rootkit::Cut& c : r.cuts) {
          ++total;
          EXPECT_EQ(c.family, f.id);
          EXPECT_EQ(tabkit::cut_fault(c, g_point, points), "") << "pass " << p;
        }
        if (r.rc != 0 || r.would_stop) break;
      }
      xspcal = kSepCalls;
    }
    std::printf("  %-18s %d cuts on the mixed sets\n", f.name, total);
    EXPECT_GT(total, 0) << f.name;
  }
}

// The LP state at every separator call of a pass is the one the pass saved:
// the driver put it back after every row (values within rounding of the
// refactorization, the LP value the saved one).
TEST_F(PivotingSeparators, TheDriversPutTheLpBackAfterEveryRow) {
  for (const Family& f : kFamilies) {
    SCOPED_TRACE(f.name);
    rootkit::RootRun run;
    ASSERT_EQ(start_family(run, tabkit::equations(10, 16, 3), f.level), 0);
    g_states.clear();
    xtscal.lap = state_then_lap;
    xtscal.par = state_then_par;
    const rootkit::Pass& r = run.pass();
    EXPECT_EQ(r.placeholder, "");
    EXPECT_TRUE(r.rc == 0 || r.rc == 7) << r.rc;  // 7: the pass's reductions find these equations infeasible
    ASSERT_GE(g_states.size(), 2u);
    const phasekit::LpState& a = g_states[0];
    for (std::size_t k = 1; k < g_states.size(); ++k) {
      const phasekit::LpState& b = g_states[k];
      SCOPED_TRACE(k + 1);
      EXPECT_EQ(b.key, a.key);
      EXPECT_EQ(b.head, a.head);
      EXPECT_EQ(b.nfrac, a.nfrac);
      EXPECT_EQ(b.link, a.link);
      EXPECT_EQ(b.outlv, a.outlv);
      EXPECT_NEAR(b.obj, a.obj, 1e-9 * std::max(1.0, std::fabs(a.obj)));
      ASSERT_EQ(b.x.size(), a.x.size());
      for (std::size_t j = 0; j < a.x.size(); ++j) EXPECT_NEAR(b.x[j], a.x[j], 1e-9 * (1.0 + std::fabs(a.x[j])));
      ASSERT_EQ(b.bx.size(), a.bx.size());
      for (std::size_t j = 0; j < a.bx.size(); ++j) EXPECT_NEAR(b.bx[j], a.bx[j], 1e-9 * (1.0 + std::fabs(a.bx[j])));
    }
    xtscal = kTabSepCalls;
  }
}

}  // namespace
