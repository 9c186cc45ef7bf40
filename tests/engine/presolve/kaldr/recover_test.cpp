// The package's solution recovery against the engine's postsolve core: small
// LPs each built so that the presolve leaves one status code (and the same
// LPs under the engine's default LP mask, which chains several), presolved
// once, the reduced LP solved, and that one reduced solution recovered by
// both routines from copies of the same arrays. Every value, reduced cost,
// dual, decision and changed bound, cost and row constant must agree to the
// bit, and the recovered point must be an optimum of the model. Then the
// arguments the recovery refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/presolve/kaldr/recover.h"
#include "engine/presolve/lpprep.h"
#include "platform/runtime/alloc.h"
#include "tests/engine/presolve/kaldr/kaldr_kit.h"
#include "tests/engine/presolve/lpprep_kit.h"

namespace {

using namespace orbe;
using kaldrkit::Args;
using kaldrkit::make_lp;
using lpkit::DenseLp;
using lpkit::kInf;

// One reduction: the LP, the option mask that isolates it, the status code
// the presolve leaves, and the bound check's mode (0 restores, 1 keeps, 2
// relaxes).
struct Reduction {
  std::string name;
  DenseLp lp;
  int mask;
  int code;
  int bndmode = 1;
};

std::vector<Reduction> reductions() {
  std::vector<Reduction> t;
  t.push_back({"fixed column and free row at entry",
               make_lp({-1, -2, 1}, {{-kInf, 6, {1, 1, 1}}, {-kInf, kInf, {1, 2, 3}}, {1, 8, {2, 1, 0}}}, {0, 0, 2},
                       {10, 10, 2}),
               4096, -3});
  const DenseLp singletons =
      make_lp({-2, 1}, {{-kInf, 5, {1, 1}}, {-kInf, 4, {2, 0}}, {1, kInf, {0, 1}}}, {0, 0}, {10, 10});
  t.push_back({"singleton row, upper side", singletons, 1, -14});
  t.push_back({"singleton row, lower side", singletons, 1, -15});
  t.push_back({"column singleton", make_lp({-1, -1, 1}, {{-kInf, 6, {1, 1, -1}}, {-kInf, 4, {1, 2, 0}}},
                                           {0, 0, -kInf}, {10, 10, kInf}),
               2, -4});
  t.push_back({"column singleton with a doubleton record",
               make_lp({-1, -1, 1}, {{2, 2, {0, 1, 1}}, {-kInf, 4, {1, 2, 0}}}, {0, 0, 0}, {10, 10, 10}), 2, -4});
  // The same record with column 2's implied bound moved on by the doubleton
  // row 2 (column 2 freed).
  t.push_back({"column singleton with a doubleton record, then a doubleton row",
               make_lp({0.5, 0, -1, 0},
                       {{4, 4, {1, 1, 0, 0}}, {0, 0, {0, 1, -1, 0}}, {-kInf, 20, {0, 0, 1, 1}}, {-kInf, 30, {0, 1, 0, 1}}},
                       {0, 0, 0, 0}, {10, 10, 10, 10}),
               2 + 128, -4});
  // Row 2 less the equality row 1 leaves column 3 alone in row 2 (nothing
  // removed: the combination is a side record).
  t.push_back({"sparser combination",
               make_lp({-1, 0, -2}, {{2, 2, {1, 1, 0}}, {-kInf, 5, {1, 1, 1}}}, {0, 0, 0}, {10, 10, 10}), 1024, 0});
  t.push_back({"forcing row", make_lp({1, -1, 2, -1}, {{-kInf, 0, {1, 1, 1, 0}}, {-kInf, 5, {1, 1, 1, 1}}},
                                      {0, 0, 0, 0}, {10, 10, 10, 10}),
               4, -5});
  t.push_back({"cheap dual with its rows",
               make_lp({-1, -1, 0}, {{-kInf, 4, {1, 1, -1}}, {-kInf, 3, {1, 0, -1}}, {-kInf, 5, {1, 2, 0}}},
                       {0, 0, 0}, {10, 10, kInf}),
               8, -6});
  t.push_back({"cheap dual at a bound",
               make_lp({-1, -1, 1}, {{-kInf, 4, {1, 1, 1}}, {-kInf, 5, {1, 2, 1}}}, {0, 0, 0}, {10, 10, 10}), 8,
               -6});
  t.push_back({"dual bounds", make_lp({1, 1, 0}, {{1, kInf, {1, 1, 1}}, {-kInf, 6, {1, 2, 0}}}, {-kInf, 0, 0},
                                      {kInf, 10, 10}),
               16, -7});
  const DenseLp met = make_lp({1, 1, -1}, {{4, kInf, {1, 1, 0}}, {-kInf, 6, {1, 2, 1}}}, {0, 0, 0}, {2, 2, 5});
  for (const int mode : {1, 0, 2}) t.push_back({"bounds met, mode " + std::to_string(mode), met, 32, -8, mode});
  const DenseLp kept = make_lp({-1, 0}, {{-kInf, 4, {1, 1}}, {-kInf, 20, {1, 2}}}, {0, 1}, {10, 10});
  for (const int mode : {1, 0, 2}) t.push_back({"bound check, mode " + std::to_string(mode), kept, 32, 0, mode});
  t.push_back({"bounds kept by the bound check in a chain",
               make_lp({0, 0, -1}, {{-kInf, 4, {1, 1, 0}}, {-kInf, 2, {-1, 0, 1}}}, {0, 1, 0}, {10, 10, 10}), 32, 0});
  t.push_back({"bound kept in a row the aggregator substitutes into",
               make_lp({-1, 0, 0, 1}, {{-kInf, 4, {1, 1, 1, 0}}, {1, 1, {0, 0, 2, -1}}}, {0, 1, 0, 0},
                       {10, 10, 10, 10}),
               32 + 256, -10});
  t.push_back({"bound moved by a doubleton row",
               make_lp({0, -1, 0}, {{0, 0, {1, -1, 0}}, {-kInf, 20, {0, 1, 1}}}, {0, 0, 0}, {3, 10, 10}), 128, 0});
  t.push_back({"aggregator elimination",
               make_lp({1, -1, -2}, {{3, 3, {1, 1, 0}}, {-kInf, 8, {1, 2, 1}}, {-kInf, 5, {-1, 1, 2}}},
                       {-kInf, 0, 0}, {kInf, 10, 10}),
               256, -10});
  t.push_back({"aggregator elimination with a bound transfer",
               make_lp({0, -1, 0}, {{10, 10, {1, 1, 0}}, {-kInf, 20, {0, 1, 1}}}, {3, 0, 0}, {10, 100, 10}), 256,
               -10});
  t.push_back({"dependent row", make_lp({1, -1, -2}, {{4, 4, {1, 1, 1}}, {2, 2, {1, 0, 1}}, {6, 6, {2, 1, 2}}},
                                        {0, 0, 0}, {10, 10, 10}),
               512, -11});
  // Row 1 is half of row 2 and sets its lower (1), upper (2) or both (3)
  // limits, the one the objective presses on.
  const struct {
    double lo1, hi1, lo2, hi2, sign;
  } dup[] = {{3, kInf, 2, kInf, 1}, {-kInf, 8, -kInf, 20, -1}, {3, 8, 2, 20, -1}};
  for (int k = 0; k < 3; ++k) {
    const double s = dup[k].sign;
    t.push_back({"duplicate row, type " + std::to_string(k + 1),
                 make_lp({s, 2 * s, s}, {{dup[k].lo1, dup[k].hi1, {1, 1, 2}}, {dup[k].lo2, dup[k].hi2, {2, 2, 4}},
                                         {-kInf, 5, {1, 0, 1}}},
                         {0, 0, 0}, {10, 10, 10}),
                 64, -19 - 3 - 2});
  }
  // Column 2 is column 3 over f, merged into column 3 with the record type
  // of its infinite bounds (4 lower, 8 upper, 12 both), or a negative ratio.
  const struct {
    const char* what;
    double f, lb2, ub2;
  } cols[] = {{"type 4", 2, -kInf, 3}, {"type 8", 2, 0, kInf}, {"type 12", 2, -kInf, kInf}, {"negative ratio", -2, 0, 3}};
  for (const auto& c : cols) {
    t.push_back({std::string("duplicate column, ") + c.what,
                 make_lp({2, 1, c.f, -1},
                         {{2, kInf, {1, 1, c.f, 1}}, {-kInf, 10, {1, 2, 2 * c.f, 3}}, {1, 12, {3, 1, c.f, -1}}},
                         {0, c.lb2, 0, 0}, {5, c.ub2, 2, 4}),
                 64, -19 - 3});
  }
  return t;
}

// What the presolve left and a solution: the arrays both routines start
// from, 1-based over n + m (pi over m); the presolve's scale factors when it
// scaled (else empty), the solution then in its scaled units.
struct State {
  int n = 0, m = 0, nhist = 0, nside = 0;
  std::vector<std::int32_t> colstart, rowind, stat, prehis, pretyp, basis, sideint;
  std::vector<double> colval, lb, ub, cost, mrhs, x, djsc, pi, dscal, sideval;
};

// The presolve's arrays of `a` with the reduced LP's optimum, solved by the
// engine without preprocessing, put back at the items the reduced LP keeps
// (scaled: column values times their factor, reduced costs over it, duals
// times the row's factor).
State reduced_solution(const Args& a, bool scaled) {
  State s;
  s.n = a.n;
  s.m = a.m;
  s.nhist = a.nhist;
  s.nside = a.nside;
  s.sideint = a.sideint;
  s.sideval = a.sideval;
  s.colstart = a.colstart;
  s.rowind = a.rowind;
  s.colval = a.colval;
  s.stat = a.stat;
  s.prehis = a.prehis;
  s.pretyp = a.pretyp;
  s.lb = a.lb;
  s.ub = a.ub;
  s.cost = a.cost;
  s.mrhs = a.mrhs;
  if (scaled) s.dscal = a.dscal;
  auto column_factor = [&](int j) { return scaled ? a.dscal[j] : 1.0; };
  auto row_factor = [&](int i) { return scaled ? a.dscal[a.n + i] : 1.0; };
  const int jn = a.n + a.m;
  s.x.assign(jn + 1, 0.0);
  s.djsc.assign(jn + 1, 0.0);
  s.pi.assign(a.m + 1, 0.0);
  s.basis.assign(jn + 1, 0);
  const kaldrkit::Reduced r = kaldrkit::read_reduced(a);
  if (r.lp.n == 0 || r.lp.m == 0) return s;
  const prepkit::Solve solved = prepkit::solve(r.lp, -1);
  EXPECT_EQ(solved.rc, 0);
  EXPECT_EQ(solved.status, 0);
  // The engine's own solution of the reduced LP (its values, duals and basis
  // for all its rows; the report covers the columns only without
  // preprocessing), a solution of the reduced LP checked independently.
  const lpkit::Solution z = lpkit::engine_solution();
  const std::size_t rows = static_cast<std::size_t>(r.lp.m), items = rows + static_cast<std::size_t>(r.lp.n);
  if (z.pi.size() != rows + 1 || z.key.size() != items + 1) {
    ADD_FAILURE() << "the engine's solution does not cover the reduced LP";
    return s;
  }
  const lpkit::CheckResult c = lpkit::check(r.lp, z, 1e-9);
  EXPECT_TRUE(c.ok()) << c.text();
  EXPECT_NEAR(c.objective, solved.objective, 1e-9 * (1 + std::fabs(solved.objective)));
  for (int k = 1; k <= r.lp.m; ++k) {
    s.pi[r.row[k - 1]] = z.pi[k] * row_factor(r.row[k - 1]);
    s.basis[a.n + r.row[k - 1]] = (z.key[r.lp.n + k] & kKeyBasic) ? 1 : 0;
  }
  for (int k = 1; k <= r.lp.n; ++k) {
    const int j = r.col[k - 1];
    s.x[j] = z.x[k] * column_factor(j);
    s.basis[j] = (z.key[k] & kKeyBasic) ? 1 : 0;
    double d = r.lp.c[k];
    for (int i = 1; i <= r.lp.m; ++i) d -= r.lp.at(i, k) * z.pi[i];
    s.djsc[j] = d / column_factor(j);
  }
  return s;
}

// The engine's postsolve core on the state, through its address variables
// (the kept items' decisions in their status, as the postsolve driver puts
// them; a scaled model's row factors inverted, as the preprocessing leaves
// them), the engine's words as it finds them put back after.
State engine_core(State s) {
  struct Saved {
    std::int32_t *jcp = xjcp, *ia = xia, *stat = xstat, *his = prehis, *typ = pretyp, *key = xkey, *mdact = xmdact;
    double *a = xa, *lb = xlb, *ub = xub, *cost = xcost, *rhs = xmrhs, *x = xx, *dj = xdjsc, *pi = xpi,
           *dscal = xdscal;
    std::int32_t* sdint = xsdint;
    double* sdval = xsdval;
    int n = xpsn, m = xpsm, nhist = xnhist, mact = xmact, cpd = xlpcpd, scflg = xscflg, nside = xnside;
    ~Saved() {
      xjcp = jcp, xia = ia, xstat = stat, prehis = his, pretyp = typ, xkey = key, xmdact = mdact;
      xa = a, xlb = lb, xub = ub, xcost = cost, xmrhs = rhs, xx = x, xdjsc = dj, xpi = pi, xdscal = dscal;
      xsdint = sdint, xsdval = sdval;
      xpsn = n, xpsm = m, xnhist = nhist, xmact = mact, xlpcpd = cpd, xscflg = scflg, xnside = nside;
    }
  } saved;
  const int jn = s.n + s.m;
  std::vector<std::int32_t> stat = s.stat, key(jn + 1, 0);
  for (int v = 1; v <= jn; ++v)
    if (stat[v] > -2) stat[v] = s.basis[v];
  std::vector<double> dscal(jn + 1, 1.0), act(s.m + 1, 0.0), coef(jn + 1, 0.0);
  std::vector<std::int32_t> step(jn + 1, 0);
  xjcp = s.colstart.data();
  xia = s.rowind.data();
  xa = s.colval.data();
  xstat = stat.data();
  prehis = s.prehis.data();
  pretyp = s.pretyp.data();
  xkey = key.data();
  xmdact = s.basis.data();
  xlb = s.lb.data();
  xub = s.ub.data();
  xcost = s.cost.data();
  xmrhs = s.mrhs.data();
  xx = s.x.data();
  xdjsc = s.djsc.data();
  xpi = s.pi.data();
  xdscal = dscal.data();
  xpsn = s.n;
  xpsm = s.m;
  xnhist = s.nhist;
  xnside = s.nside;
  xsdint = s.sideint.empty() ? nullptr : s.sideint.data();
  xsdval = s.sideval.empty() ? nullptr : s.sideval.data();
  xmact = s.m;
  xlpcpd = 0;
  xscflg = 0;
  if (!s.dscal.empty()) {
    xscflg = 2;
    for (int v = 1; v <= jn; ++v) dscal[v] = v <= s.n ? s.dscal[v] : 1.0 / s.dscal[v];
  }
  xinf = kInf;
  xpscor(act.data(), coef.data(), step.data(), 0);
  return s;
}

PresolveContext context_for(const State& s) {
  PresolveContext ctx;
  ctx.n = s.n;
  ctx.m = s.m;
  ctx.INF = kInf;
  ctx.BIG = 0.9 * kInf;
  return ctx;
}

std::int32_t recover(State& s) {
  PresolveContext ctx = context_for(s);
  const SideRecords side{s.sideint.data(), s.sideval.data(), static_cast<std::int32_t>(s.sideval.size() / 3),
                         &s.nside};
  return presolve_recover(ctx, s.colstart.data(), s.rowind.data(), s.colval.data(), s.stat.data(),
                          s.stat.data() + s.n, s.lb.data(), s.ub.data(), s.cost.data(), s.mrhs.data(),
                          s.pretyp.data(), s.prehis.data(), s.nhist,
                          RecoverSolution{s.x.data(), s.djsc.data(), s.pi.data(), s.basis.data()},
                          s.dscal.empty() ? nullptr : s.dscal.data(), s.sideint.empty() ? nullptr : &side);
}

// Entry by entry, to the bit (the two routines run the same operations).
void expect_same(const State& want, const State& got) {
  const int n = want.n, m = want.m;
  for (int v = 1; v <= n + m; ++v) {
    EXPECT_EQ(got.x[v], want.x[v]) << "x " << v;
    EXPECT_EQ(got.basis[v], want.basis[v]) << "decision " << v;
    EXPECT_EQ(got.lb[v], want.lb[v]) << "lower bound " << v;
    EXPECT_EQ(got.ub[v], want.ub[v]) << "upper bound " << v;
  }
  for (int j = 1; j <= n; ++j) {
    EXPECT_EQ(got.djsc[j], want.djsc[j]) << "reduced cost " << j;
    EXPECT_EQ(got.cost[j], want.cost[j]) << "cost " << j;
  }
  for (int i = 1; i <= m; ++i) {
    EXPECT_EQ(got.pi[i], want.pi[i]) << "dual " << i;
    EXPECT_EQ(got.mrhs[i], want.mrhs[i]) << "row constant " << i;
  }
}

// The recovered columns (unscaled) are a feasible point of the model at its
// optimum.
void expect_optimal(const DenseLp& lp, State s, double tol = 1e-7) {
  const kaldrkit::Optimum best = kaldrkit::reference(lp);
  ASSERT_EQ(best.status, kaldrkit::Optimum::kOptimal);
  if (!s.dscal.empty())
    for (int j = 1; j <= lp.n; ++j) s.x[j] /= s.dscal[j];
  double objective = 0.0;
  for (int j = 1; j <= lp.n; ++j) {
    objective += lp.c[j] * s.x[j];
    EXPECT_GE(s.x[j], lp.lb[j] - tol) << "column " << j;
    EXPECT_LE(s.x[j], lp.ub[j] + tol) << "column " << j;
  }
  for (int i = 1; i <= lp.m; ++i) {
    double act = 0.0;
    for (int j = 1; j <= lp.n; ++j) act += lp.at(i, j) * s.x[j];
    EXPECT_GE(act, lp.rl[i] - tol * (1 + std::fabs(lp.rl[i]))) << "row " << i;
    EXPECT_LE(act, lp.ru[i] + tol * (1 + std::fabs(lp.ru[i]))) << "row " << i;
  }
  EXPECT_NEAR(objective, best.value, tol * (1 + std::fabs(best.value)));
}

class PresolveRecover : public ::testing::Test {
 protected:
  void SetUp() override { kaldrkit::start(); }
  void TearDown() override {
    rt::set_alloc_ceiling(0);
    lpkit::start();
  }
};

TEST_F(PresolveRecover, GivesWhatTheEngineCoreGivesFromTheSameHistoryAndSolution) {
  const struct Variant {
    const char* name;
    bool isolated;  // the case's own mask, else the engine's default LP mask
    int scale;      // presolve scaling (xscale) when positive
  } variants[] = {{"one reduction", true, 0}, {"default mask", false, 0}, {"one reduction, scaled", true, 2}};
  for (const Variant& variant : variants) {
    for (const Reduction& r : reductions()) {
      SCOPED_TRACE(std::string(variant.name) + ": " + r.name);
      // The bound-check mode of the engine's LP preprocessing (dual engine).
      Args a = kaldrkit::lay_out(
          r.lp, {.mask = variant.isolated ? r.mask : 1983, .bndmode = variant.isolated ? r.bndmode : 1, .scale = variant.scale});
      a.run();
      ASSERT_TRUE(a.result == 0 || a.result == 2) << a.result;
      // The reduction the case is built for, on its item or (a dependent
      // row: the package takes the first of the three) on another.
      if (variant.isolated) {
        ASSERT_NE(std::find(a.stat.begin() + 1, a.stat.end(), r.code), a.stat.end());
      }
      const State start = reduced_solution(a, variant.scale > 0);
      const State core = engine_core(start);
      State own = start;
      ASSERT_EQ(recover(own), 0);
      expect_same(core, own);
      expect_optimal(r.lp, own);
    }
  }
}

// Side records (h, kind, p, q) with zero values in place of the state's.
void put_side(State& s, const std::vector<std::int32_t>& ints) {
  s.nside = static_cast<int>(ints.size() / 4);
  for (std::size_t k = 0; k < ints.size(); ++k) s.sideint[k + 1] = ints[k];
}

TEST_F(PresolveRecover, RefusesArgumentsThatDoNotFitAndChangesNothing) {
  // The cheap dual with its rows: rows and columns in the history.
  const std::vector<Reduction> table = reductions();
  const auto r = *std::find_if(table.begin(), table.end(),
                               [](const Reduction& c) { return c.name == "cheap dual with its rows"; });
  Args a = kaldrkit::lay_out(r.lp, {.mask = r.mask, .bndmode = 1});
  a.run();
  ASSERT_EQ(a.result, 0);
  const State start = reduced_solution(a, false);
  ASSERT_GT(start.nhist, 1);
  const struct Case {
    const char* name;
    std::int32_t want;
    void (*spoil)(State&);
  } cases[] = {
      {"history longer than the items", -1, [](State& s) { s.nhist = s.n + s.m + 1; }},
      {"negative history count", -1, [](State& s) { s.nhist = -1; }},
      {"history item 0", -1, [](State& s) { s.prehis[1] = 0; }},
      {"history item beyond the rows", -1, [](State& s) { s.prehis[s.nhist] = s.n + s.m + 1; }},
      {"column starts that fall", -1, [](State& s) { s.colstart[2] = s.colstart[1] - 1; }},
      {"row index beyond the rows", -1, [](State& s) { s.rowind[s.colstart[1]] = s.m + 1; }},
      {"row index 0", -1, [](State& s) { s.rowind[s.colstart[2] - 1] = 0; }},
      {"side record of an unknown kind", -1, [](State& s) { put_side(s, {0, 4, 1, 1}); }},
      {"sparser record naming a row beyond the rows", -1, [](State& s) { put_side(s, {0, 1, s.m + 1, 1}); }},
      {"bound record naming a column beyond the columns", -1, [](State& s) { put_side(s, {0, 2, s.n + 1, 1}); }},
      {"bound record naming row 0", -1, [](State& s) { put_side(s, {0, 3, 1, 0}); }},
      {"side record after the history", -1, [](State& s) { put_side(s, {s.nhist + 1, 1, 1, 2}); }},
      {"side history counts that fall", -1, [](State& s) { put_side(s, {1, 1, 1, 2, 0, 1, 1, 2}); }},
      {"more side records than their storage holds", -1,
       [](State& s) { s.nside = static_cast<int>(s.sideval.size() / 3) + 1; }},
      {"no scratch memory", -2, [](State&) { rt::set_alloc_ceiling(1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s = start;
    c.spoil(s);
    const State spoiled = s;
    EXPECT_EQ(recover(s), c.want);
    rt::set_alloc_ceiling(0);
    expect_same(spoiled, s);
  }
  // A missing solution vector.
  State s = start;
  PresolveContext ctx = context_for(s);
  EXPECT_EQ(presolve_recover(ctx, s.colstart.data(), s.rowind.data(), s.colval.data(), s.stat.data(),
                             s.stat.data() + s.n, s.lb.data(), s.ub.data(), s.cost.data(), s.mrhs.data(),
                             s.pretyp.data(), s.prehis.data(), s.nhist,
                             RecoverSolution{s.x.data(), nullptr, s.pi.data(), s.basis.data()}),
            -1);
  expect_same(start, s);
}

}  // namespace
