// Refactorization control: the trigger's requests and the hypersparsity
// switch, the reinversion under every request against the dense basic
// solution, the status renewal, the big-M switch with its log lines, the
// recomputation of the basic values and the crossover form of the
// right-hand side.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/luupd.h"
#include "engine/lu/reinv.h"
#include "engine/simplex/basrenew.h"
#include "engine/simplex/bigm.h"
#include "engine/simplex/crossover.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/units.h"
#include "tests/engine/lu/luupd_kit.h"

using namespace orbe;
using lukit::Basis;

namespace {

std::vector<std::string>& log_lines() {
  static std::vector<std::string> lines;
  return lines;
}

// Right-adjusted integer in w columns.
std::string ifield(long v, int w) {
  std::string s = std::to_string(v);
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// A loaded LP over an exchange basis: row values, nonbasic variables at one
// of their bounds (bit 23 for the upper one), basic values 0, an objective
// constant; the log captured at output level 2.
class Reinv : public ::testing::Test {
 protected:
  Basis b;
  void load(int m, std::uint32_t seed = 3) {
    b = lukit::exchange_basis(seed, m);
    lukit::load(b);
    ASSERT_EQ(xrtcod, 0);
    lukit::clear_work();
    log_lines().clear();
    rt::capture_stdout([](std::string_view line) { log_lines().emplace_back(line); });
    xoutun = rt::kStdoutUnit;
    xoutlv = 2;
    std::mt19937 g(seed);
    std::uniform_real_distribution<double> u(-3.0, 3.0);
    for (int i = 1; i <= xm; ++i) xmrhs[i] = u(g);
    for (int j = 1; j <= xj; ++j) {
      if (xkey[j] & kKeyBasic) continue;
      if (j % 2 == 0) {
        xx[j] = xub[j];
        xkey[j] |= kKeyAtUpper;
      } else {
        xx[j] = xlb[j];
      }
    }
    xobjcn = 1.25;
  }
  void TearDown() override {
    rt::capture_stdout(nullptr);
    xoutlv = 0;
  }

  // The right-hand side of the basic system for the current head, the
  // nonbasic part of the objective, from the test's own copy of the model.
  std::vector<double> rhs(double* sum, bool crossover = false) const {
    const lukit::Model& md = b.model;
    std::vector<double> y(xm + 1, 0.0);
    for (int i = 1; i <= xm; ++i) {
      const bool basic = xkey[md.n + i] & kKeyBasic;
      y[i] = (crossover && basic) ? xmrhs[i] : xmrhs[i] - xx[md.n + i];
    }
    *sum = xobjcn;
    for (int j = 1; j <= md.n; ++j) {
      if (std::fabs(xx[j]) <= xtolzr || (crossover && (xkey[j] & kKeyBasic))) continue;
      *sum += xcost[j] * xx[j];
      for (auto [r, v] : md.col[j]) y[r] -= v * xx[j];
    }
    return y;
  }
  // The basic solution of B x = rhs with the current head.
  std::vector<double> basic_solution(const std::vector<double>& y) const {
    return lukit::DenseSolver(lukit::dense_basis(b.model, lukit::head_now())).solve(y);
  }
  // xbxx, xlpobj and the bounds and costs by position against the model.
  void expect_basic_state(const std::vector<double>& xb, double sum) const {
    double obj = sum;
    for (int i = 1; i <= xm; ++i) {
      const int v = xh[i];
      EXPECT_NEAR(xbxx[i], xb[i], 1e-9 * (1.0 + std::fabs(xb[i]))) << "position " << i;
      EXPECT_EQ(xblb[i], xlb[v]);
      EXPECT_EQ(xbub[i], xub[v]);
      EXPECT_EQ(xbcost[i], xcost[v]);
      EXPECT_EQ(xx[v], 0.0);
      obj += xb[i] * xcost[v];
    }
    EXPECT_NEAR(xlpobj, obj, 1e-9 * (1.0 + std::fabs(obj)));
  }
  // A few exchanges, so that the factors carry update etas.
  void exchanges(int n) {
    std::mt19937 g(17);
    for (int k = 0; k < n; ++k) {
      lukit::Exchange ex = lukit::pick_exchange(b.model, g);
      ASSERT_NE(ex.in, 0);
      lukit::set_pivot_words(ex);
      ++xiter;
      xluupd();
      ASSERT_EQ(xlufdm, 0);
      lukit::finish_exchange(ex);
      xx[ex.in] = 0.0;
    }
    lukit::clear_work();
  }
  // A first reinversion, as at the start of an LP.
  void first_factorization() {
    xlufdm = 1;
    xreinv();
    ASSERT_EQ(xrtcod, 0);
    xlufdm = 0;
    lukit::after_factorization();
  }
};

}  // namespace

// Requests of the trigger: a pending one stands, none before xfrinv
// iterations, then 7 without growth, 2 from a growth by xluctr, 6 below it;
// the growth is taken against xm when the last factorization was empty.
TEST_F(Reinv, TriggerRequests) {
  load(50);
  struct Case {
    const char* what;
    int pending, iter, frinv, nlfac, nufac, lutot, expect;
  };
  const Case cases[] = {
      {"pending request stands", 3, 500, 0, 100, 100, 900, 3},
      {"frequency not reached", 0, 199, 100, 100, 100, 900, 0},
      {"frequency reached exactly", 0, 200, 100, 100, 100, 900, 2},
      {"frequency 0: no growth", 0, 100, 0, 100, 100, 200, 7},
      {"frequency 0: fewer entries", 0, 100, 0, 100, 100, 150, 7},
      {"growth ratio at xluctr", 0, 100, 0, 100, 100, 400, 2},
      {"growth ratio above 1, below xluctr", 0, 100, 0, 100, 100, 399, 6},
      {"empty last factorization: against xm", 0, 100, 0, 0, 0, 100, 2},
      {"empty last factorization: below xluctr", 0, 100, 0, 0, 0, 99, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xlufdm = c.pending;
    xiter = c.iter;
    xitluf = 100;
    xfrinv = c.frinv;
    xnlfac = c.nlfac;
    xnufac = c.nufac;
    xlutot = c.lutot;
    xbasnz = 1000;
    xluctr = 2.0;
    xlutrg();
    EXPECT_EQ(xlufdm, c.expect);
    EXPECT_EQ(xhypth, 0.045);
  }
  // With xfrinv 0 every call without a pending request sets a request.
  xfrinv = 0;
  for (int lutot : {1, 150, 200, 201, 399, 400, 5000}) {
    xlufdm = 0;
    xlutot = lutot;
    xbasnz = 2000;
    xlutrg();
    EXPECT_TRUE(xlufdm == 7 || xlufdm == 6 || xlufdm == 2) << lutot;
  }
  EXPECT_TRUE(log_lines().empty());
}

// An LU file more than three times the basis switches the hypersparse solves
// off for good, once, with two log lines at output level 2.
TEST_F(Reinv, TriggerSwitchesHypersparsityOffOnce) {
  load(50);
  xlufdm = 1;
  xbasnz = 300;
  xlutot = 900;  // three times: not more
  xlutrg();
  EXPECT_EQ(xhypth, 0.045);
  xlutot = 901;
  xlutrg();
  EXPECT_EQ(xhypth, 0.0);
  const std::vector<std::string> expect = {" - turn off hypersparsity",
                                           " - basis elements " + ifield(300, 12) + "    LU elements " + ifield(901, 12)};
  EXPECT_EQ(log_lines(), expect);
  EXPECT_EQ(xlufdm, 1);
  xlutrg();
  EXPECT_EQ(log_lines().size(), 2u);
  // Below output level 2 the switch is silent.
  xhypth = 0.045;
  xoutlv = 1;
  xlutrg();
  EXPECT_EQ(xhypth, 0.0);
  EXPECT_EQ(log_lines().size(), 2u);
}

// The reinversion under every request: what it counts, whether it
// factorizes, and the basic state it leaves (bounds and costs by position,
// xbxx = the dense solution of B xbxx = b - N x_N, xlpobj), with xrowpv
// rebuilt when xlptyp is not 0 and the request left standing.
TEST_F(Reinv, EveryRequestRenewsTheBasicState) {
  struct Case {
    int request, lptyp;
    bool factorizes;
    int accuracy, space;
  };
  const Case cases[] = {{1, 2, true, 0, 0}, {2, 2, true, 0, 0}, {3, 2, true, 1, 0}, {4, 2, true, 0, 1},
                        {5, 2, true, 0, 1}, {6, 0, true, 0, 0}, {7, 2, false, 0, 0}, {8, 2, true, 0, 0},
                        {9, 2, true, 0, 0}, {7, 0, false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "request " << c.request << " xlptyp " << c.lptyp);
    load(40);
    xlptyp = c.lptyp;
    first_factorization();
    exchanges(6);
    const int nfact = xnfact, nrvac = xnrvac, nrvsp = xnrvsp, neta = xneta;
    ASSERT_GT(xneta, xnleta);
    for (int i = 1; i <= xm; ++i) xrowpv[i] = -1;
    xstart = 4;
    xnrjct = 0;
    xiter = 321;
    xdnacc[6] = 5.0;
    xhscnt[11] = 4;
    xlufdm = c.request;
    xreinv();
    ASSERT_EQ(xrtcod, 0) << xertyp;
    // The request and the solve statistics are the caller's to clear.
    EXPECT_EQ(xlufdm, c.request);
    EXPECT_EQ(xdnacc[6], 5.0);
    EXPECT_EQ(xhscnt[11], 4);
    EXPECT_EQ(xitluf, 321);
    EXPECT_EQ(xnrjct, 1);
    EXPECT_EQ(xnrvac - nrvac, c.accuracy);
    EXPECT_EQ(xnrvsp - nrvsp, c.space);
    EXPECT_EQ(xnfact - nfact, c.factorizes ? 1 : 0);
    if (!c.factorizes) {
      EXPECT_EQ(xneta, neta);  // the updated factors serve
      EXPECT_EQ(xtolpv, 1e-8);
    }
    double sum = 0.0;
    const std::vector<double> y = rhs(&sum);
    expect_basic_state(basic_solution(y), sum);
    for (int i = 1; i <= xm; ++i) {
      EXPECT_EQ(xy[i], 0.0);
      EXPECT_EQ(xy2[i], 0.0);
    }
    std::vector<int> map(xm + 1, 0);
    for (int e = 1; e <= xnleta; ++e) map[xpvrow[e]] = e;
    for (int i = 1; i <= xm; ++i) EXPECT_EQ(xrowpv[i], c.lptyp != 0 ? map[i] : -1) << i;
    // Only a reinversion for accuracy says so in the log.
    if (c.request == 3) {
      const std::vector<std::string> expect = {" - refactorization for accuracy at iteration" + ifield(321, 12) +
                                               ": requested by the simplex"};
      EXPECT_EQ(log_lines(), expect);
    } else {
      EXPECT_TRUE(log_lines().empty());
    }
  }
}

// A reinversion after the LU update rejected a new diagonal logs by how much
// it was off, once: the next request 3 comes from the simplex.
TEST_F(Reinv, AccuracyRequestOfTheUpdateLogsItsDifference) {
  load(30);
  first_factorization();
  xiter = 57;
  xluacc = 2.5e-5;
  xlufdm = 3;
  xreinv();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xluacc, 0.0);
  xreinv();
  const std::vector<std::string> expect = {
      " - refactorization for accuracy at iteration" + ifield(57, 12) + ": new LU diagonal off by  2.50E-05",
      " - refactorization for accuracy at iteration" + ifield(57, 12) + ": requested by the simplex"};
  EXPECT_EQ(log_lines(), expect);
}

// Request 7 lowers xtolpv tenfold while it is above 1e-8, and no further.
TEST_F(Reinv, NoGrowthLowersThePivotToleranceDownTo1e8) {
  load(20);
  first_factorization();
  xtolpv = 1e-6;
  const double expect[] = {1e-7, 1e-8, 1e-8};
  for (double t : expect) {
    xlufdm = 7;
    xreinv();
    ASSERT_EQ(xrtcod, 0);
    EXPECT_DOUBLE_EQ(xtolpv, t);
  }
}

// A failed factorization returns its own code and message with nothing renewed.
TEST_F(Reinv, FailedFactorizationRenewsNothing) {
  load(20);
  first_factorization();
  for (int i = 1; i <= xm; ++i) {
    xbxx[i] = 7.0 + i;
    xbub[i] = -3.0;
    xbcost[i] = 9.0;
    xrowpv[i] = -1;
  }
  xlpobj = 42.0;
  xh[3] = 0;  // no variable
  xlufdm = 1;
  xreinv();
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xertyp, 1201);
  EXPECT_EQ(xlpobj, 42.0);
  for (int i = 1; i <= xm; ++i) {
    EXPECT_EQ(xbxx[i], 7.0 + i);
    EXPECT_EQ(xbub[i], -3.0);
    EXPECT_EQ(xbcost[i], 9.0);
    EXPECT_EQ(xrowpv[i], -1);
  }
}

// Request 9 with the composite row choice renews the status words: the form
// of a pure LP, or xsetxx when the model is solved with its integer
// variables; both fail with 1020 when not exactly xm variables are basic.
TEST_F(Reinv, StatusRenewalAfterRequest9) {
  const std::int32_t rejected = kKeyRejected, no_price = kKeyNoPrice, fixed = kKeyFixed, free_bit = kKeyFree;
  for (bool integer : {false, true}) {
    SCOPED_TRACE(integer ? "xsetxx" : "pure LP");
    load(30);
    first_factorization();
    // A fixed nonbasic structural off its bound, one free, one off its lower
    // bound, one rejected.
    int js[4], n = 0;
    for (int j = 1; j <= b.model.n && n < 4; ++j)
      if (!(xkey[j] & kKeyBasic)) js[n++] = j;
    ASSERT_EQ(n, 4);
    xlb[js[0]] = 2.0;
    xub[js[0]] = 2.0 + 1e-9;
    xx[js[0]] = 5.0;
    xlb[js[1]] = -xinf;
    xub[js[1]] = xinf;
    xkey[js[1]] |= free_bit;
    xx[js[1]] = 0.0;
    xx[js[2]] = xlb[js[2]] + 1.0;
    xkey[js[3]] |= rejected;
    xlpmip = integer ? 1 : 0;
    xmxj = integer ? 1 : 0;
    xcmprc = 1;
    xnrjcu = 3;
    xlufdm = 9;
    xreinv();
    ASSERT_EQ(xrtcod, 0);
    for (int j = 1; j <= xj; ++j) {
      const bool basic = xkey[j] & kKeyBasic;
      const bool fix = j == js[0];
      EXPECT_EQ((xkey[j] & no_price) != 0, basic || fix) << j;
      if (basic) {
        EXPECT_EQ(xx[j], 0.0);
      }
    }
    EXPECT_EQ(xkey[js[0]] & fixed, fixed);
    EXPECT_EQ(xub[js[0]], 2.0);
    EXPECT_EQ(xx[js[0]], 2.0);
    if (integer) {
      // xsetxx clears the rejection marks and their count, and puts a
      // nonbasic variable on its bound.
      EXPECT_EQ(xkey[js[3]] & rejected, 0);
      EXPECT_EQ(xnrjcu, 0);
      EXPECT_EQ(xx[js[2]], xlb[js[2]]);
    } else {
      // The renewal of a pure LP keeps them and lists the variable off its bound.
      EXPECT_EQ(xkey[js[3]] & rejected, rejected);
      EXPECT_EQ(xnrjcu, 3);
      ASSERT_EQ(xnsbas, 1);
      EXPECT_EQ(xmdact[1], js[2]);
    }
    // One basic bit too many.
    xkey[js[2]] |= kKeyBasic;
    xlufdm = 9;
    xreinv();
    EXPECT_EQ(xrtcod, 6);
    EXPECT_EQ(xertyp, 1020);
    xcmprc = 0;
    xlpmip = 1;
    xmxj = 0;
  }
}

// Big-M: while it is on, the basic logicals with a cost keep the bound they
// violated relaxed; any of the four criteria ends it with its log line, and
// then no basic logical keeps a cost or a relaxed bound; the other branch
// notes the iteration at which the LP became feasible.
TEST_F(Reinv, BigMSwitch) {
  struct Case {
    const char* what;
    int iter, bmact;
    double tolx;
    bool ends;
  };
  const Case cases[] = {{"no criterion", 500, 2, 1e-4, false},
                        {"70000 iterations", 70000, 2, 1e-4, true},
                        {"dense matrix", 500, 2, 0.05, true},
                        {"share of big-M logicals", 500, 41, 1e-4, true},
                        {"count of big-M logicals", 500, 100000, 1e-4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load(100);
    first_factorization();
    // Two basic logicals carry a big-M cost: +M above the upper bound, -M below.
    std::vector<int> pos;
    for (int i = 1; i <= xm && pos.size() < 2; ++i)
      if (xh[i] > b.model.n) pos.push_back(i);
    ASSERT_EQ(pos.size(), 2u);
    const int vp = xh[pos[0]], vm = xh[pos[1]];
    xcost[vp] = 1000.0;
    xcost[vm] = -1000.0;
    xusebm = 1;
    xbmact = c.bmact;
    xiter = c.iter;
    xtolx = c.tolx;
    xitfea = 7;
    xnif = 0;
    xdstat = 2;
    xdjscl = 3;
    xlufdm = 8;
    xreinv();
    ASSERT_EQ(xrtcod, 0);
    if (!c.ends) {
      EXPECT_EQ(xusebm, 1);
      EXPECT_EQ(xblb[pos[0]], xub[vp]);
      EXPECT_EQ(xbub[pos[0]], xinf);
      EXPECT_EQ(xblb[pos[1]], -xinf);
      EXPECT_EQ(xbub[pos[1]], xlb[vm]);
      EXPECT_EQ(xbcost[pos[0]], 1000.0);
      EXPECT_EQ(xbcost[pos[1]], -1000.0);
      EXPECT_TRUE(log_lines().empty());
      continue;
    }
    const std::vector<std::string> expect = {"   use composite row choice at iteration" + ifield(c.iter, 12)};
    EXPECT_EQ(log_lines(), expect);
    EXPECT_EQ(xusebm, -1);
    EXPECT_EQ(xnif, 1);
    EXPECT_EQ(xdstat, 1);
    EXPECT_EQ(xitfea, -1);
    EXPECT_EQ(xdjscl, 1);
    EXPECT_EQ(xbmact, 0);
    for (int i = 1; i <= xm; ++i) {
      const int v = xh[i];
      if (v <= b.model.n) continue;
      EXPECT_EQ(xcost[v], 0.0) << i;
      EXPECT_EQ(xbcost[i], 0.0) << i;
      EXPECT_EQ(xblb[i], xlb[v]) << i;
      EXPECT_EQ(xbub[i], xub[v]) << i;
    }
    // The objective of the basic solution without the big-M costs.
    double sum = 0.0;
    const std::vector<double> y = rhs(&sum);
    expect_basic_state(basic_solution(y), sum);
  }
}

// The reset of the big-M treatment on its own.
TEST_F(Reinv, BigMReset) {
  load(20);
  first_factorization();
  int pos = 0;
  for (int i = 1; i <= xm && pos == 0; ++i)
    if (xh[i] > b.model.n) pos = i;
  ASSERT_NE(pos, 0);
  const int v = xh[pos];
  xcost[v] = -50.0;
  xbcost[pos] = -50.0;
  xblb[pos] = -xinf;
  xbub[pos] = xlb[v];
  xbmact = 1;
  xrtcod = 3;
  xbmrst();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xbmact, 0);
  EXPECT_EQ(xcost[v], 0.0);
  EXPECT_EQ(xbcost[pos], 0.0);
  EXPECT_EQ(xblb[pos], xlb[v]);
  EXPECT_EQ(xbub[pos], xub[v]);
}

TEST_F(Reinv, BigMFeasibleAtIteration) {
  struct Case {
    int usebm, iter, itfea;
    bool notes;
  };
  const Case cases[] = {{1, 5, -1, true}, {2, 5, 0, true}, {1, 0, -1, false}, {1, 5, 3, false}, {0, 5, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "xusebm " << c.usebm << " xiter " << c.iter << " xitfea " << c.itfea);
    load(20);
    first_factorization();
    xusebm = c.usebm;
    xbmact = 0;
    xiter = c.iter;
    xitfea = c.itfea;
    xnif = 4;
    xdstat = 1;
    xlufdm = 1;
    xreinv();
    ASSERT_EQ(xrtcod, 0);
    if (c.notes) {
      const std::vector<std::string> expect = {"    primal feasible at iteration " + ifield(c.iter, 12)};
      EXPECT_EQ(log_lines(), expect);
      EXPECT_EQ(xitfea, c.iter);
      EXPECT_EQ(xdstat, 2);
      EXPECT_EQ(xnif, 0);
    } else {
      EXPECT_TRUE(log_lines().empty());
      EXPECT_EQ(xitfea, c.itfea);
      EXPECT_EQ(xnif, 4);
    }
  }
}

// xrcbas recomputes the basic values with the updated factors, leaving xy2
// zero for the next spike.
TEST_F(Reinv, RecomputedBasicValues) {
  load(40);
  first_factorization();
  exchanges(8);
  for (int j = 1; j <= b.model.n; ++j)
    if (!(xkey[j] & kKeyBasic)) xx[j] = xub[j];
  const int nfact = xnfact;
  xrcbas();
  EXPECT_EQ(xnfact, nfact);
  double sum = 0.0;
  const std::vector<double> y = rhs(&sum);
  const std::vector<double> xb = basic_solution(y);
  double obj = sum;
  for (int i = 1; i <= xm; ++i) {
    EXPECT_NEAR(xbxx[i], xb[i], 1e-9 * (1.0 + std::fabs(xb[i])));
    obj += xb[i] * xbcost[i];
    EXPECT_EQ(xy2[i], 0.0);
  }
  EXPECT_NEAR(xlpobj, obj, 1e-9 * (1.0 + std::fabs(obj)));
}

// In the crossover a basic logical's row counts its row value alone and basic
// structurals are skipped, whatever their values; the reinversion of the
// primal part keeps the basic values it scattered first.
TEST_F(Reinv, CrossoverRightHandSide) {
  load(30);
  first_factorization();
  for (int i = 1; i <= xm; ++i) xx[xh[i]] = 0.5 + 0.1 * i;  // values the crossover carries
  xxovph = 1;
  double sum = 0.0;
  const std::vector<double> y = rhs(&sum, true);
  const double got = xrhsbs();
  EXPECT_NEAR(got, sum, 1e-12);
  for (int i = 1; i <= xm; ++i) EXPECT_NEAR(xy2[i], y[i], 1e-12) << i;
  // Outside the crossover the same values do count.
  xxovph = 0;
  const double got0 = xrhsbs();
  std::vector<double> y0(xm + 1, 0.0);
  for (int i = 1; i <= xm; ++i) y0[i] = xmrhs[i] - xx[b.model.n + i];
  double sum0 = xobjcn;
  for (int j = 1; j <= b.model.n; ++j) {
    if (std::fabs(xx[j]) <= xtolzr) continue;
    sum0 += xcost[j] * xx[j];
    for (auto [r, v] : b.model.col[j]) y0[r] -= v * xx[j];
  }
  EXPECT_NEAR(got0, sum0, 1e-12);
  for (int i = 1; i <= xm; ++i) EXPECT_NEAR(xy2[i], y0[i], 1e-12) << i;
  // The reinversion of the crossover's primal part: xbxx scattered first,
  // the values kept replace the computed ones, xx of the basic variables 0.
  for (int i = 1; i <= xm; ++i) {
    xx[xh[i]] = 0.0;
    xbxx[i] = 2.0 + i;
  }
  std::vector<double> kept(xj + 1, 0.0);
  for (int i = 1; i <= xm; ++i) kept[xh[i]] = xbxx[i];
  xxovph = 1;
  xlufdm = 1;
  xreinv();
  xxovph = 0;
  ASSERT_EQ(xrtcod, 0);
  for (int i = 1; i <= xm; ++i) {
    EXPECT_EQ(xbxx[i], kept[xh[i]]) << i;
    EXPECT_EQ(xx[xh[i]], 0.0) << i;
  }
  // The objective is that of the computed solution.
  double sumc = 0.0;
  const std::vector<double> xb = basic_solution(rhs(&sumc, true));
  double obj = sumc;
  for (int i = 1; i <= xm; ++i) obj += xb[i] * xcost[xh[i]];
  EXPECT_NEAR(xlpobj, obj, 1e-9 * (1.0 + std::fabs(obj)));
}
