#include "tests/engine/mip/ipopt_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "tests/driver/solve_kit.h"
#include "tests/support/mpsref_kit.h"
#include "tests/support/test_support.h"

namespace ipkit {

lpkit::DenseLp fixture(const std::string& file, bool maximise) {
  mpsref::Model md;
  const std::string problem = mpsref::read(orbe_test::test_data_dir() / file, md);
  if (!problem.empty()) {
    ADD_FAILURE() << file << ": " << problem;
    return lpkit::DenseLp(0, 0);
  }
  lpkit::DenseLp lp(md.m, md.n);
  for (int j = 1; j <= md.n; ++j) {
    for (const auto& [i, v] : md.col[j]) lp.at(i, j) += v;
    lp.c[j] = md.cost[j];
    lp.lb[j] = md.lb[j] <= -mpsref::kInf ? -lpkit::kInf : md.lb[j];
    lp.ub[j] = md.ub[j] >= mpsref::kInf ? lpkit::kInf : md.ub[j];
    lp.type[j] = md.integer[j] ? 1 : 0;
  }
  for (int i = 1; i <= md.m; ++i) {
    lp.rl[i] = md.row_lo[i] <= -mpsref::kInf ? -lpkit::kInf : md.row_lo[i];
    lp.ru[i] = md.row_up[i] >= mpsref::kInf ? lpkit::kInf : md.row_up[i];
  }
  lp.maximise = maximise;
  return lp;
}

HostResult solve_on_host(const lpkit::DenseLp& lp, const std::vector<std::pair<std::string, double>>& options,
                         const std::function<void()>& host_setup, EntryRunner entry) {
  using namespace orbe_test;
  fresh_host();
  if (host_setup) host_setup();
  SmallLp h;
  h.m = lp.m;
  h.n = lp.n;
  h.c.assign(lp.n, 0.0);
  h.columns.assign(lp.n, {});
  h.lb.assign(lp.n, 0.0);
  h.ub.assign(lp.n, 0.0);
  h.vartype.assign(lp.n, 0.0);
  for (int j = 1; j <= lp.n; ++j) {
    h.c[j - 1] = lp.maximise ? -lp.c[j] : lp.c[j];
    for (int i = 1; i <= lp.m; ++i) {
      if (lp.at(i, j) != 0.0) h.columns[j - 1].push_back({i - 1, lp.at(i, j)});
    }
    h.lb[j - 1] = lp.lb[j];
    h.ub[j - 1] = lp.ub[j];
    h.vartype[j - 1] = lp.type[j];
  }
  h.rl.assign(lp.rl.begin() + 1, lp.rl.end());
  h.ru.assign(lp.ru.begin() + 1, lp.ru.end());
  std::vector<std::pair<std::string, zvArray*>> fields;
  for (const auto& [name, value] : options) fields.push_back({name, column({value})});
  EntryArgs a = host_arrays(h, structure(fields), cell({text("xline1")}));
  EntryRun run = entry != nullptr ? entry(a) : run_entry(a);
  HostResult r;
  r.returned = run.result != nullptr;
  if (r.returned) {
    r.status = scalar_field(run.result, "rastostatus");
    r.phase = scalar_field(run.result, "phase");
    r.fval = scalar_field(run.result, "fval");
    r.errorcode_hv = scalar_field(run.result, "errorcode_hv");
    r.errorcode_ext = scalar_field(run.result, "errorcode_ext");
    r.errmessage = text_field(run.result, "errmessage");
    r.line1 = text_field(run.result, "xline1");
    while (!r.line1.empty() && r.line1.back() == ' ') r.line1.pop_back();
    const std::vector<double> x = vector_field(run.result, "x");
    if (static_cast<int>(x.size()) >= lp.n) {
      // The columns' values come first (then the rows').
      r.x.assign(1, 0.0);
      r.x.insert(r.x.end(), x.begin(), x.begin() + lp.n);
    }
    zvDestroyArray(run.result);
  }
  destroy(a);
  return r;
}

void expect_answer(const lpkit::DenseLp& lp, const mipcheck::Enumerated& e, const HostResult& r) {
  EXPECT_EQ(r.errorcode_ext, 0) << r.errmessage;
  if (e.found) {
    EXPECT_EQ(r.phase, 1);
    EXPECT_EQ(r.status, 0);
    const double want = lp.maximise ? -e.value : e.value;
    EXPECT_NEAR(r.fval, want, 1e-6 * std::max(1.0, std::fabs(want)));
    EXPECT_EQ(mipcheck::check_point(lp, r.x, 1e-5, 1e-4), "");
  } else {
    // No integer point: the search finds none, or the relaxation is
    // already infeasible (phase 0, LP status 1).
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.x.empty());
  }
}

std::vector<std::pair<std::string, double>> plain_options() {
  return {{"xippre", -1}, {"xheutp", -1}, {"xlppre", -1}};
}

}  // namespace ipkit
