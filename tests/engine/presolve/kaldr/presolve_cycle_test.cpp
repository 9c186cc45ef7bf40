// The presolve's cycle loop with recording doubles in place of the presolve
// passes, the scaling and the aggregator: the order of the steps, every rule
// that leaves the loop, the row types and right-hand sides around the
// aggregator, the borrowed descriptors it gets and a column file it hands
// back in other storage, the held-back scaling of integer columns, the
// second-stage scaling, the crossed bounds left at the end; and the cycle
// with the real steps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/memview.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/presolve/kaldr/presolve.h"
#include "tests/engine/presolve/kaldr/kaldr_kit.h"

namespace {

using namespace orbe;
using kaldrkit::Args;
using lpkit::kInf;

// Everything an aggregator call receives, by reference.
struct AggCall {
  PresolveContext& ctx;
  std::int32_t* colstart;
  ArrayDesc& rowind;
  ArrayDesc& colval;
  ArrayDesc& colind;
  std::int32_t *statcol, *statrow;
  double *ub, *lb;
  std::int32_t *colbeg, *colend, *rowbeg, *rowend, *nenta;
  const std::int32_t* mdact;
  double *mrhs, *cost;
  std::int32_t* prehis;
  std::int32_t& nhist;
  std::int32_t *iwork, *pretypcol, *pretyprow, *iwork2, *iwork3, *iwork4, *iwork5, *iwork5row;
  double* rwork;
  double& objcn;
  std::int32_t& mask;
  std::int32_t *iwork6, *iwork7;
  double* rwork2;
  std::int32_t& rc;
};

std::function<decltype(aggregator)> aggregator_double(std::function<void(AggCall&)> body) {
  return [body](PresolveContext& ctx, std::int32_t* colstart, ArrayDesc& rowind, ArrayDesc& colval, ArrayDesc& colind,
                std::int32_t* statcol, std::int32_t* statrow, double* ub, double* lb, std::int32_t* colbeg,
                std::int32_t* colend, std::int32_t* rowbeg, std::int32_t* rowend, std::int32_t* nenta,
                const std::int32_t* mdact, double* mrhs, double* cost, std::int32_t* prehis, std::int32_t& nhist,
                std::int32_t* iwork, std::int32_t* pretypcol, std::int32_t* pretyprow, std::int32_t* iwork2,
                std::int32_t* iwork3, std::int32_t* iwork4, std::int32_t* iwork5, std::int32_t* iwork5row,
                double* rwork, double& objcn, std::int32_t& mask, std::int32_t* iwork6, std::int32_t* iwork7,
                double* rwork2, std::int32_t& rc) {
    AggCall call{ctx,    colstart, rowind,    colval,    colind, statcol, statrow, ub,    lb,     colbeg,
                 colend, rowbeg,   rowend,    nenta,     mdact,  mrhs,    cost,    prehis, nhist, iwork,
                 pretypcol, pretyprow, iwork2, iwork3, iwork4, iwork5, iwork5row, rwork, objcn, mask,
                 iwork6, iwork7, rwork2, rc};
    body(call);
  };
}

// What a scaling call receives.
struct ScaleCall {
  PresolveContext& ctx;
  const std::int32_t* colstart;
  std::int32_t* rowind;
  double *colval, *logs, *cost, *mrhs, *ub, *lb;
  const std::int32_t* stat;
  double *dscal, *s;
  std::int32_t method, passes;
  double *work4, *work5, *work6;
  double signore;
  std::int32_t& rc;
};

std::function<decltype(scaling)> scaling_double(std::function<void(ScaleCall&)> body) {
  return [body](PresolveContext& ctx, const std::int32_t* colstart, std::int32_t* rowind, double* colval, double* logs,
                double* cost, double* mrhs, double* ub, double* lb, const std::int32_t* stat, double* dscal, double* s,
                std::int32_t method, std::int32_t passes, double* work4, double* work5, double* work6, double signore,
                std::int32_t& rc) {
    ScaleCall call{ctx,    colstart, rowind, colval, logs,   cost,  mrhs,  ub,    lb,      stat,
                   dscal,  s,        method, passes, work4,  work5, work6, signore, rc};
    body(call);
  };
}

// Takes item k out as a reduction would: status `code`, appended to the history.
void take_out(std::int32_t* stat, std::int32_t* prehis, std::int32_t& nhist, int k, int code) {
  stat[k] = code;
  prehis[++nhist] = k;
}

// Scales the model as the scaling would with column factors s[j] and row
// factors s[n + i] (matrix, costs, finite bounds, row constants, xdscal).
void apply_factors(ScaleCall& c, const std::vector<double>& s) {
  const int n = c.ctx.n, m = c.ctx.m;
  for (int j = 1; j <= n; ++j) {
    for (int k = c.colstart[j]; k < c.colstart[j + 1]; ++k) c.colval[k] /= s[j] * s[n + c.rowind[k]];
    c.cost[j] /= s[j];
    if (std::fabs(c.lb[j]) < 1e19) c.lb[j] *= s[j];
    if (std::fabs(c.ub[j]) < 1e19) c.ub[j] *= s[j];
  }
  for (int i = 1; i <= m; ++i) {
    c.mrhs[i] /= s[n + i];
    if (std::fabs(c.lb[n + i]) < 1e19) c.lb[n + i] /= s[n + i];
    if (std::fabs(c.ub[n + i]) < 1e19) c.ub[n + i] /= s[n + i];
  }
  for (int k = 1; k <= n + m; ++k) c.dscal[k] *= s[k];
}

// min x1 + x2 + x3 + x4 with an equality row x1 + x2 + 2 x3 = 3 (row 1),
// x2 + x4 >= 1 (row 2), x1 - x4 <= 5 (row 3); x1 in [0, 4], x2 >= 0,
// x3 in [-inf, 6], x4 free; column 2 integer.
lpkit::DenseLp cycle_lp() {
  lpkit::DenseLp lp(3, 4);
  lp.c = {0, 1, 1, 1, 1};
  lp.row(1, 3, 3, {1, 1, 2, 0});
  lp.row(2, 1, kInf, {0, 1, 0, 1});
  lp.row(3, -kInf, 5, {1, 0, 0, -1});
  lp.lb = {0, 0, 0, -kInf, -kInf};
  lp.ub = {0, 4, kInf, 6, kInf};
  lp.type[2] = 1;
  return lp;
}

// Doubles that record the order of the calls and the masks they were given,
// with the behaviour of each call set by the test.
struct Recorder {
  std::vector<std::string> calls;
  std::vector<int> masks;
  std::function<void(int call, PresolveContext&, PresolveArrays&)> on_loop;
  std::function<void(int call, AggCall&)> on_aggregate;
  std::function<void(ScaleCall&)> on_scale;
  int loops = 0, aggregations = 0;

  PresolveServices services() {
    PresolveServices s;
    s.loop = [this](PresolveContext& ctx, PresolveArrays& a, std::int32_t& mask) {
      calls.push_back("presolve");
      masks.push_back(mask);
      if (on_loop) on_loop(++loops, ctx, a);
    };
    s.scale = scaling_double([this](ScaleCall& c) {
      calls.push_back("scaling");
      masks.push_back(c.method * 100 + c.passes);
      if (on_scale) on_scale(c);
    });
    s.aggregate = aggregator_double([this](AggCall& c) {
      calls.push_back("aggregator");
      masks.push_back(c.mask);
      c.ctx.nelim = 0;
      if (on_aggregate) on_aggregate(++aggregations, c);
    });
    return s;
  }
};

class PresolveCycle : public ::testing::Test {
 protected:
  void SetUp() override { kaldrkit::start(); }
  void TearDown() override { lpkit::start(); }
};

TEST_F(PresolveCycle, TheDefaultOrderIsPresolveScalingAggregatorPresolveAggregator) {
  Args a = kaldrkit::lay_out(cycle_lp(), {.mask = 383, .scale = 2});
  Recorder r;
  // Each presolve step removes a new row, each aggregation eliminates once.
  r.on_loop = [](int call, PresolveContext& c, PresolveArrays& p) {
    take_out(p.stat, p.prehis, *p.nhist, c.n + (call == 1 ? 3 : 2), -5);
  };
  r.on_aggregate = [](int, AggCall& c) { c.ctx.nelim = 1; };
  a.run(r.services());
  EXPECT_EQ(r.calls, (std::vector<std::string>{"presolve", "scaling", "aggregator", "presolve", "aggregator"}));
  // Default scaling: method 2, 5 passes; after the first aggregation the
  // bound-check bit 0x20 (and 0x200) are cleared for good.
  EXPECT_EQ(r.masks, (std::vector<int>{383, 205, 383, 383 & ~0x220, 383 & ~0x220}));
  EXPECT_EQ(a.result, 0);
  for (const char* line : {"Process: presolv", "Presolv done...", "Process: aggregator", "Aggregator done..."})
    EXPECT_TRUE(kaldrkit::was_logged(line)) << line;
}

TEST_F(PresolveCycle, EveryRuleThatLeavesTheLoop) {
  struct Case {
    const char* name;
    int mask, scale;
    int removals_second;  // rows the second presolve step removes
    int nelim;            // eliminations of each aggregation (each takes out a column and a row)
    int loop_result, agg_result;
    int room;             // row-file capacity (-1: the kit's default)
    std::vector<std::string> calls;
    int result;
  };
  const std::vector<std::string> P{"presolve"}, S{"scaling"}, A{"aggregator"};
  auto seq = [](std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  const Case cases[] = {
      {"second presolve removes nothing new", 383, 2, 0, 1, 0, 0, -1, seq({P, S, A, P}), 0},
      {"no eliminations", 383, 2, 1, 0, 0, 0, -1, seq({P, S, A}), 0},
      {"no aggregator bit", 0xff, 2, 1, 1, 0, 0, -1, seq({P, S}), 0},
      {"cycle limit", 383, 2, 1, 1, 0, 0, -1, seq({P, S, A, P, A}), 0},
      {"presolve finds infeasibility", 383, 2, 1, 1, 4, 0, -1, seq({P}), 4},
      {"aggregator finds infeasibility", 383, 2, 1, 1, 0, 4, -1, seq({P, S, A}), 4},
      {"aggregator out of memory", 383, 2, 1, 1, 0, -2, -1, seq({P, S, A}), -2},
      {"mask 0: scaling only", 0, 2, 1, 1, 0, 0, -1, seq({S}), 0},
      {"negative mask: aggregator without presolve", -1, 2, 1, 1, 0, 0, -1, seq({S, A, A}), 0},
      {"xscale 0: no scaling", 383, 0, 1, 1, 0, 0, -1, seq({P, A, P, A}), 0},
      {"no room for the row file", 383, 2, 1, 1, 0, 0, 5, seq({A}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kaldrkit::start();
    Args a = kaldrkit::lay_out(cycle_lp(), {.room = c.room, .mask = c.mask, .scale = c.scale});
    Recorder r;
    r.on_loop = [&](int call, PresolveContext& ctx, PresolveArrays& p) {
      if (call == 1) take_out(p.stat, p.prehis, *p.nhist, ctx.n + 3, -5);
      if (call == 2 && c.removals_second > 0) take_out(p.stat, p.prehis, *p.nhist, ctx.n + 2, -5);
      *p.result = c.loop_result;
    };
    r.on_aggregate = [&](int call, AggCall& g) {
      g.ctx.nelim = c.nelim;
      for (int e = 0; e < c.nelim; ++e) {
        take_out(g.statcol, g.prehis, g.nhist, call, -10);
        take_out(g.statcol, g.prehis, g.nhist, g.ctx.n + call, -10);
      }
      g.rc = c.agg_result;
    };
    a.run(r.services());
    EXPECT_EQ(r.calls, c.calls);
    EXPECT_EQ(a.result, c.result);
    // The statistics come unless the presolve was abandoned.
    const bool statistics = orbe_test::captured().back().substr(0, 23) == " Largest column count :";
    EXPECT_EQ(statistics, c.result >= 0);
  }
  // The short row file skips the presolve and, the value array being short
  // too, the scaling, each with its line.
  EXPECT_TRUE(kaldrkit::was_logged("Not enough memory, presolve skipped"));
  EXPECT_TRUE(kaldrkit::was_logged("Not enough memory, scaling skipped"));
}

TEST_F(PresolveCycle, TheAggregatorSeesRowTypesRightHandSidesAndBorrowedFiles) {
  lpkit::DenseLp lp = cycle_lp();
  lp.lb[3] = lp.ub[3] = 1;  // x3 fixed at entry: row 1's constant becomes -2
  lp.row(2, 2, 2, {0, 1, 0, 1});  // row 2 an equality too, removed by the first presolve step
  Args a = kaldrkit::lay_out(lp, {.mask = 383, .scale = 0});
  Recorder r;
  r.on_loop = [](int call, PresolveContext& c, PresolveArrays& p) {
    if (call == 1) take_out(p.stat, p.prehis, *p.nhist, c.n + 2, -5);
  };
  bool seen = false;
  r.on_aggregate = [&](int, AggCall& g) {
    seen = true;
    const int n = g.ctx.n;
    // Column codes: 1 finite lower bound, + 2 finite upper bound.
    EXPECT_EQ(g.pretypcol[1], 3);
    EXPECT_EQ(g.pretypcol[2], 1);
    EXPECT_EQ(g.pretypcol[4], 0);
    EXPECT_EQ(g.pretypcol[3], 1);  // fixed at entry: its entry code stays
    // Row types; the active equality holds b = 3 - 2 * 1 in xmrhs.
    EXPECT_EQ(g.pretyprow[1], 0);
    EXPECT_EQ(g.pretyprow[2], 0);
    EXPECT_EQ(g.pretyprow[3], 1);
    EXPECT_EQ(g.mrhs[1], 1.0);
    EXPECT_EQ(g.mrhs[2], 0.0);  // removed: left alone
    EXPECT_EQ(g.mrhs[3], 0.0);
    // Borrowed descriptors of the caller's files.
    EXPECT_EQ(g.rowind.raw, nullptr);
    EXPECT_EQ(g.rowind.data, a.rowind.data() + 1);
    EXPECT_EQ(g.rowind.count, a.colcap);
    EXPECT_EQ(g.rowind.elsize, 4);
    EXPECT_EQ(g.colval.data, a.colval.data() + 1);
    EXPECT_EQ(g.colval.count, a.colcap);
    EXPECT_EQ(g.colval.elsize, 8);
    EXPECT_EQ(g.colind.data, a.colind.data() + 1);
    EXPECT_EQ(g.colind.count, a.rowcap);
    // The arrays in their roles.
    EXPECT_EQ(g.statrow, a.stat.data() + n);
    EXPECT_EQ(g.rowbeg, a.beg.data() + n);
    EXPECT_EQ(g.rowend, a.end.data() + n);
    EXPECT_EQ(g.iwork, a.work11.data());
    EXPECT_EQ(g.iwork2, a.cand.data());
    EXPECT_EQ(g.iwork5row, a.listmark.data() + n);
    EXPECT_EQ(g.rwork, a.work7.data());
    EXPECT_EQ(g.iwork6, as_ints(a.work8.data()));
    EXPECT_EQ(g.rwork2, a.work3.data());
    EXPECT_EQ(g.colbeg[1], a.colstart[1]);  // the active parts are set up
  };
  a.run(r.services());
  ASSERT_TRUE(seen);
  EXPECT_EQ(a.mrhs[1], -2.0);  // the fold undone
  EXPECT_EQ(a.mrhs[2], 0.0);
  EXPECT_EQ(a.result, 0);
}

TEST_F(PresolveCycle, AColumnFileHandedBackInOwnedStorageIsCopiedOrEndsShortOfMemory) {
  for (bool fits : {true, false}) {
    SCOPED_TRACE(fits ? "fits" : "too large");
    kaldrkit::start();
    Args a = kaldrkit::lay_out(cycle_lp(), {.mask = 0x100, .scale = 0});
    const std::vector<double> values_before = a.colval;
    Recorder r;
    r.on_aggregate = [&](int, AggCall& g) {
      // A rebuilt file in owned storage: the old entries, the first value
      // doubled; too large for the caller when the count passes colcap.
      const int nz = fits ? g.ctx.nz : a.colcap + 3;
      ArrayDesc ri{nullptr, nullptr, nz, 4}, cv{nullptr, nullptr, nz, 8}, ci{nullptr, nullptr, 10, 4};
      arralloc(ri);
      arralloc(cv);
      arralloc(ci);
      std::memset(ri.data, 0, static_cast<std::size_t>(nz) * 4);
      std::memset(cv.data, 0, static_cast<std::size_t>(nz) * 8);
      std::memcpy(ri.data, static_cast<std::int32_t*>(g.rowind.data), static_cast<std::size_t>(g.ctx.nz) * 4);
      std::memcpy(cv.data, static_cast<double*>(g.colval.data), static_cast<std::size_t>(g.ctx.nz) * 8);
      static_cast<double*>(cv.data)[0] *= 2;
      g.rowind = ri;
      g.colval = cv;
      g.colind = ci;
      g.ctx.nz = nz;
    };
    a.run(r.services());
    EXPECT_EQ(r.calls, (std::vector<std::string>{"presolve", "aggregator"}));
    if (fits) {
      EXPECT_EQ(a.result, 0);
      EXPECT_EQ(a.colval[1], 2 * values_before[1]);
      EXPECT_EQ(a.colval[2], values_before[2]);
    } else {
      EXPECT_EQ(a.result, -2);
      EXPECT_EQ(a.colval, values_before);
    }
    // Either way the owned storage is released (the sanitizer build's leak
    // check would report it otherwise).
  }
}

TEST_F(PresolveCycle, IntegerColumnsKeepTheirColumnFactorBackUntilTheEnd) {
  lpkit::DenseLp lp = cycle_lp();
  lp.type[3] = 1;  // column 3 integer too, removed by the second presolve step
  Args a = kaldrkit::lay_out(lp, {.mask = 383, .scale = 2});
  const Args original = a;
  const int n = 4;
  // Column factors 2, 4, 8, 0.5; row factors 10, 1, 0.25.
  const std::vector<double> s{0, 2, 4, 8, 0.5, 10, 1, 0.25};
  Recorder r;
  r.on_scale = [&](ScaleCall& c) { apply_factors(c, s); };
  r.on_loop = [&](int call, PresolveContext&, PresolveArrays& p) {
    if (call == 2) take_out(p.stat, p.prehis, *p.nhist, 3, -8);
  };
  r.on_aggregate = [&](int call, AggCall& g) {
    g.ctx.nelim = call == 1 ? 1 : 0;
    if (call != 1) return;
    // Held back: column 2 has its own bounds and cost, its values scaled by
    // the row factors only, and factor -4; column 1 is scaled in full.
    EXPECT_EQ(a.dscal[2], -4);
    EXPECT_EQ(a.dscal[1], 2);
    EXPECT_EQ(a.cost[2], original.cost[2]);
    EXPECT_EQ(a.lb[2], original.lb[2]);
    for (int k = a.colstart[2]; k < a.colstart[3]; ++k)
      EXPECT_DOUBLE_EQ(a.colval[k], original.colval[k] / s[n + a.rowind[k]]);
    EXPECT_EQ(a.cost[1], original.cost[1] / 2);
    EXPECT_EQ(a.ub[1], original.ub[1] * 2);
  };
  a.run(r.services());
  ASSERT_EQ(a.result, 0);
  // At the end column 2 carries its factor like the others; the removed
  // integer column 3 gets factor 1 and keeps its unscaled values.
  EXPECT_EQ(a.dscal[2], 4);
  EXPECT_EQ(a.cost[2], original.cost[2] / 4);
  for (int k = a.colstart[2]; k < a.colstart[3]; ++k)
    EXPECT_DOUBLE_EQ(a.colval[k], original.colval[k] / (4 * s[n + a.rowind[k]]));
  EXPECT_EQ(a.dscal[3], 1);
  EXPECT_EQ(a.ub[3], original.ub[3]);
  EXPECT_EQ(a.dscal[n + 1], 10);
  // Unscaled through xdscal the reduced LP is the original one.
  const kaldrkit::Reduced red = kaldrkit::read_reduced(a);
  EXPECT_EQ(red.col, (std::vector<int>{1, 2, 4}));
  EXPECT_DOUBLE_EQ(red.lp.at(1, 2), 1.0);
  EXPECT_DOUBLE_EQ(red.lp.at(3, 3), -1.0);
  EXPECT_DOUBLE_EQ(red.lp.rl[1], 3.0);
  EXPECT_DOUBLE_EQ(red.lp.ru[3], 5.0);
  EXPECT_DOUBLE_EQ(red.lp.c[2], 1.0);
}

TEST_F(PresolveCycle, TheSecondStageScalesWithTheSecondByteOfTheSettings) {
  Args a = kaldrkit::lay_out(cycle_lp(), {.mask = 0xff, .scale = 2});
  Recorder r;
  PresolveServices s = r.services();
  s.configure = [](PresolveContext& c) {
    c.smethod = 2 | (3 << 8);
    c.spasses = 5 | (7 << 8);
  };
  a.run(s);
  EXPECT_EQ(r.calls, (std::vector<std::string>{"presolve", "scaling", "scaling"}));
  EXPECT_EQ(r.masks, (std::vector<int>{0xff, 205, 307}));
}

TEST_F(PresolveCycle, BoundsCrossedBeyondToleranceAtTheEndGiveResultFour) {
  struct Case {
    const char* name;
    int item;         // 2: column 2; 4 + 2: row 2
    double lb, ub;    // bounds the aggregator (or a presolve step that fails) leaves
    bool second;      // row 3 crossed as well
    int loop_result;  // result of the presolve step
    int result, stat;
    double lb_after, ub_after;
    const char* message;
  };
  const Case cases[] = {
      {"column crossed a little", 2, 3 + 2e-8, 3, false, 0, 0, 0, 3, 3, nullptr},
      {"row crossed a little", 6, -1e-9, -2e-9, false, 0, 0, 0, -1e-9, -1e-9, nullptr},
      {"column crossed", 2, 3, 1, true, 0, 4, 3, 3, 1, "Inconsistent bounds on variable 2"},
      {"row crossed", 6, 2, 1, true, 0, 4, 3, 2, 1, "Inconsistent bounds on constraint 2"},
      {"an earlier result stands", 2, 3, 1, false, 3, 3, 0, 3, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kaldrkit::start();
    Args a = kaldrkit::lay_out(cycle_lp(), {.mask = 383, .scale = 0});
    Recorder r;
    auto cross = [&](double* lb, double* ub) {
      lb[c.item] = c.lb;
      ub[c.item] = c.ub;
      if (c.second) lb[7] = 6, ub[7] = 5;
    };
    r.on_loop = [&](int, PresolveContext&, PresolveArrays& p) {
      if (c.loop_result == 0) return;
      cross(p.lb, p.ub);
      *p.result = c.loop_result;
    };
    r.on_aggregate = [&](int, AggCall& g) { cross(g.lb, g.ub); };
    a.run(r.services());
    EXPECT_EQ(a.result, c.result);
    EXPECT_EQ(a.stat[c.item], c.stat);
    EXPECT_EQ(a.lb[c.item], c.lb_after);
    EXPECT_EQ(a.ub[c.item], c.ub_after);
    int messages = 0;
    for (const std::string& l : orbe_test::captured()) messages += l.find("Inconsistent bounds") != std::string::npos;
    EXPECT_EQ(messages, c.message != nullptr ? 1 : 0);
    if (c.message != nullptr) {
      EXPECT_TRUE(kaldrkit::was_logged(c.message));
    }
    EXPECT_EQ(a.stat[7], 0);  // only the first crossing is reported
  }
}

TEST_F(PresolveCycle, WithTheRealStepsTheCycleRunsThroughAndKeepsTheOptimum) {
  // Every reduction, the scaling and every aggregator step on the cycle's
  // LP and on one with a dependent equality row and a row that holds
  // another's pattern.
  lpkit::DenseLp wider(5, 4);
  wider.c = {0, 1, 2, -1, 1};
  wider.row(1, 3, 3, {1, 1, 2, 0});
  wider.row(2, 6, 6, {2, 2, 4, 0});
  wider.row(3, -kInf, 9, {1, 1, 2, 1});
  wider.row(4, 1, kInf, {0, 1, 0, 1});
  wider.row(5, -kInf, 5, {1, 0, 0, -1});
  wider.lb = {0, 0, 0, 0, -kInf};
  wider.ub = {0, 4, kInf, 6, 8};
  for (const lpkit::DenseLp& lp : {cycle_lp(), wider}) {
    kaldrkit::start();
    Args a = kaldrkit::lay_out(lp, {.mask = 383 | 0x600, .scale = 2});
    a.run();
    EXPECT_TRUE(a.result == 0 || a.result == 2) << a.result;
    EXPECT_EQ(xrtcod, 0);
    for (const char* line : {"Process: scaling", "Scaling done...", "Aggregator done..."})
      EXPECT_TRUE(kaldrkit::was_logged(line)) << line;
    EXPECT_TRUE(kaldrkit::history_matches(lp, a));
    EXPECT_TRUE(kaldrkit::same_optimum(lp, a));
  }
}

}  // namespace
