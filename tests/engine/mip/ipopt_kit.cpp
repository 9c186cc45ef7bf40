/*
 * Builds small mixed-integer models, sends them through the host's solve entry and checks what
 * comes back. Models are lpkit::DenseLp objects with rows and columns counted from 1, either read
 * from an MPS fixture or generated from a fixed seed. solve_on_host shifts a model to the host's
 * 0-based arrays, makes the call and copies the outcome into a HostResult, whose point is 1-based
 * again. That result goes to expect_answer for comparison with an enumeration, or is compared
 * across option sets by solve_cases.
 */
#include "tests/engine/mip/ipopt_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "tests/driver/solve_kit.h"
#include "tests/support/mpsref_kit.h"
#include "tests/support/test_support.h"

namespace ipkit {

// A read failure is recorded without ending the test, and the caller gets a 0 by 0 model, so a
// test that needs real data should check lp.n first.
lpkit::DenseLp fixture(const std::string& file, bool maximise) {
  mpsref::Model md;
  const std::string problem = mpsref::read(orbe_test::test_data_dir() / file, md);
  if (!problem.empty()) {
    ADD_FAILURE() << file << ": " << problem;
    return lpkit::DenseLp(0, 0);
  }
  lpkit::DenseLp lp(md.m, md.n);
  for (int j = 1; j <= md.n; ++j) {
    // Adding rather than assigning makes repeated entries for one row and column sum up.
    for (const auto& [i, v] : md.col[j]) lp.at(i, j) += v;
    lp.c[j] = md.cost[j];
    // The reader and the LP kit each have their own infinity constant; a bound at or beyond the
    // reader's is translated so that it still counts as absent.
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
    // The returned fval therefore stays in the minimised sense: a maximum of 19 comes back as -19.
    h.c[j - 1] = lp.maximise ? -lp.c[j] : lp.c[j];
    for (int i = 1; i <= lp.m; ++i) {
      if (lp.at(i, j) != 0.0) h.columns[j - 1].push_back({i - 1, lp.at(i, j)});
    }
    h.lb[j - 1] = lp.lb[j];
    h.ub[j - 1] = lp.ub[j];
    h.vartype[j - 1] = lp.type[j];
  }
  // Slot 0 of the 1-based limits is filler and must not reach the host.
  h.rl.assign(lp.rl.begin() + 1, lp.rl.end());
  h.ru.assign(lp.ru.begin() + 1, lp.ru.end());
  std::vector<std::pair<std::string, zvArray*>> fields;
  for (const auto& [name, value] : options) fields.push_back({name, column({value})});
  EntryArgs a = host_arrays(h, structure(fields), cell({text("xline1")}));
  EntryRun run = entry != nullptr ? entry(a) : run_entry(a);
  HostResult r;
  r.returned = run.result != nullptr;
  // Without a result the HostResult keeps its defaults (status, phase and errorcode_ext at -1),
  // while the arguments are still destroyed below.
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
    // A vector shorter than the column count leaves r.x empty, which the callers read as "no
    // point".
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
    // The enumerated value is in the user's sense, so it is negated here to match the costs
    // solve_on_host passed.
    const double want = lp.maximise ? -e.value : e.value;
    // The tolerance is relative but has a floor: 3.1e-5 for an optimum of 31, 1e-6 for an optimum
    // of 0.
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

lpkit::DenseLp busy_knapsacks() {
  const int nb = 26, n = nb + 3, m = 4;
  lpkit::DenseLp lp(m, n);
  std::uint64_t s = 271828;
  // The draws share one state, so adding or reordering a call changes every coefficient and cost
  // drawn after it.
  const auto next = [&s](int range) {
    s = (s * 16807) % 2147483647;
    return static_cast<int>(s % static_cast<std::uint64_t>(range));
  };
  for (int i = 1; i <= m; ++i) {
    double total = 0.0;
    for (int j = 1; j <= n; ++j) {
      lp.at(i, j) = 4 + next(20);
      // Sums the row's activity with every column at its upper bound.
      total += lp.at(i, j) * (j > nb ? 3 : 1);
    }
    lp.rl[i] = -std::numeric_limits<double>::infinity();
    // Coefficients are whole numbers, so the half keeps integer points off the limit: a total of
    // 405 gives 182.25, hence 182.5.
    lp.ru[i] = std::floor(0.45 * total) + 0.5;
  }
  for (int j = 1; j <= n; ++j) {
    // Costs follow the weights in rows 1 and 3 plus 0 to 11, so valuable columns are also heavy
    // ones.
    lp.c[j] = lp.at(1, j) + lp.at(3, j) + next(12);
    lp.type[j] = 1;
    lp.ub[j] = j > nb ? 3 : 1;
  }
  lp.maximise = true;
  return lp;
}

lpkit::DenseLp facility_blocks() {
  const int blocks = 8, sites = 3, customers = 4;
  // A block has 3 + 12 = 15 columns, its binaries first; with the shared integer last, the model
  // has 121 columns and 58 rows.
  const int per = sites + sites * customers;
  const int n = blocks * per + 1;
  const int m = blocks * (customers + sites) + 2;
  lpkit::DenseLp lp(m, n);
  std::uint64_t seed = 4242;
  struct {
    std::uint64_t& s;
    int next(int range) {
      s = (s * 16807) % 2147483647;
      return static_cast<int>(s % static_cast<std::uint64_t>(range));
    }
  } r{seed};
  int row = 0;
  for (int b = 0; b < blocks; ++b) {
    const int y0 = b * per;
    // Column of site i for customer c, both from 0: in block 1 (y0 = 15), site 1 and customer 2
    // give 15 + 3 + 6 + 1 + 1 = 26.
    const auto x = [y0, sites](int i, int c) { return y0 + sites + c * sites + i + 1; };
    std::vector<int> d(customers);
    for (int c = 0; c < customers; ++c) d[c] = 3 + r.next(6);
    for (int i = 0; i < sites; ++i) {
      lp.type[y0 + i + 1] = 1;
      lp.ub[y0 + i + 1] = 1;
      lp.c[y0 + i + 1] = 30 + r.next(20);
    }
    for (int c = 0; c < customers; ++c) {
      ++row;
      for (int i = 0; i < sites; ++i) {
        lp.ub[x(i, c)] = d[c];
        lp.c[x(i, c)] = 1 + r.next(9);
        lp.at(row, x(i, c)) = 1;
      }
      lp.rl[row] = d[c];
      lp.ru[row] = std::numeric_limits<double>::infinity();
    }
    for (int i = 0; i < sites; ++i) {
      ++row;
      for (int c = 0; c < customers; ++c) lp.at(row, x(i, c)) = 1;
      // The capacity, 10 to 19, is moved to the left side: y = 0 forces the site's flows to 0,
      // while the relaxation can ship 6 from a capacity of 12 with y = 0.5.
      lp.at(row, y0 + i + 1) = -(10 + r.next(10));
      lp.rl[row] = -std::numeric_limits<double>::infinity();
      lp.ru[row] = 0;
    }
  }
  lp.type[n] = 1;
  lp.ub[n] = 5;
  lp.c[n] = 2;
  ++row;
  for (int b = 0; b < blocks; ++b) {
    for (int i = 0; i < sites; ++i) lp.at(row, b * per + i + 1) = 1;
  }
  lp.rl[row] = -std::numeric_limits<double>::infinity();
  lp.ru[row] = 14;
  ++row;
  // Written as z - sum y <= -9: at least nine sites must open even at z = 0, and the cap of 14
  // just allows z = 5.
  lp.at(row, n) = 1;
  for (int b = 0; b < blocks; ++b) {
    for (int i = 0; i < sites; ++i) lp.at(row, b * per + i + 1) = -1;
  }
  lp.rl[row] = -std::numeric_limits<double>::infinity();
  lp.ru[row] = -9;
  return lp;
}

void solve_cases(const lpkit::DenseLp& lp, const std::vector<Options>& cases,
                 const std::function<void(const std::string&)>& before,
                 const std::function<void(const std::string&)>& after) {
  // The first case's value is the reference for the rest, so this shows agreement between
  // settings, not that the shared value is the true optimum.
  double first = 0.0;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    Options options = plain_options();
    std::string what;
    for (const auto& o : cases[k]) {
      options.push_back(o);
      // The label truncates values to whole numbers, so 0.5 is shown as 0; the solve gets the full
      // value.
      what += o.first + " " + std::to_string(static_cast<int>(o.second)) + " ";
    }
    SCOPED_TRACE(what);
    before(what);
    const HostResult res = solve_on_host(lp, options);
    // A failed ASSERT leaves the function: `after` is not run for this case and the remaining
    // cases are skipped.
    ASSERT_TRUE(res.returned);
    ASSERT_EQ(res.errorcode_ext, 0) << res.errmessage;
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(mipcheck::check_point(lp, res.x, 1e-5, 1e-4), "");
    if (k == 0) first = res.fval;
    EXPECT_NEAR(res.fval, first, 1e-6 * std::max(1.0, std::fabs(first)));
    after(what);
  }
}

}  // namespace ipkit
