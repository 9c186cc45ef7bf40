// Every LP of the netlib set end to end, without LP preprocessing and with
// the LP time limit at one minute, on the two roads a user takes:
// - the host entry: the model read from its file, handed over as host arrays
//   and solved by IntLPSolverDriver; the answer checked from those arrays;
// - the program: orbe in a folder of its own, set up by its profile.
// Each case also caps its wall time, since reading and set-up fall outside
// the engine's own limit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "driver/host_array.h"
#include "engine/core/files.h"
#include "tests/apps/run_kit.h"
#include "tests/apps/shared_lib_kit.h"
#include "tests/driver/solve_kit.h"
#include "tests/engine/simplex/netlib_kit.h"
#include "tests/support/test_support.h"

namespace orbe_test {
namespace {

constexpr int kWallSeconds = 150;  // per case: the engine's minute plus reading and set-up
constexpr double kTol = 1e-6;

// Feasibility tolerances of the engine to match the checks below, the
// minute of the LP time limit and no preprocessing.
const char* const kOptionsLines[] = {"xlppre = -1", "xmxtlp = 1", "xtolx = 1e-6", "xtolx1 = 1e-6",
                                     "xtolx2 = 1e-6"};

// The instances of the table; one placeholder that skips when the set is
// absent, so that the suites always have a case.
std::vector<netlib::Instance> table() {
  std::vector<netlib::Instance> v = netlib::instances();
  if (v.empty()) {
    netlib::Instance none;
    none.name = "absent";
    v.push_back(none);
  }
  return v;
}

std::string case_name(const testing::TestParamInfo<netlib::Instance>& info) {
  std::string s = info.param.name;
  for (char& ch : s) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return s;
}

// Ends the process when a case runs past its wall time: the engine's limit
// does not cover reading and set-up, and a hang must fail, not stall CI.
char g_alarm_text[128];
void on_alarm(int) {
  const ssize_t ignored = ::write(2, g_alarm_text, std::strlen(g_alarm_text));
  (void)ignored;
  ::_exit(1);
}
struct WallCap {
  explicit WallCap(const std::string& name) {
    std::snprintf(g_alarm_text, sizeof g_alarm_text, "%s: wall time cap of %d s exceeded\n", name.c_str(),
                  kWallSeconds);
    std::signal(SIGALRM, on_alarm);
    ::alarm(kWallSeconds);
  }
  ~WallCap() { ::alarm(0); }
};

double scale(double v) { return std::max(1.0, std::fabs(v)); }
double host_bound(double v) {
  if (v >= 1e20) return std::numeric_limits<double>::infinity();
  if (v <= -1e20) return -std::numeric_limits<double>::infinity();
  return v;
}

// The host's arrays of a model as read: row i's limits are minus the
// logical's bounds, and an infinite bound is the host's infinity. The
// objective constant has no place in them.
struct HostModel {
  int m = 0, n = 0;
  std::vector<double> c, lb, ub, rl, ru, types;
  std::vector<std::vector<std::pair<int, double>>> cols;
};
HostModel host_model(const netlib::Model& md) {
  HostModel h;
  const int m = md.m, n = md.n;
  h.m = m;
  h.n = n;
  h.c.resize(n);
  h.lb.resize(n);
  h.ub.resize(n);
  h.rl.resize(m);
  h.ru.resize(m);
  h.types.assign(n, 0.0);
  h.cols.resize(n);
  for (int j = 1; j <= n; ++j) {
    h.c[j - 1] = md.cost[j];
    h.lb[j - 1] = host_bound(md.lb[j]);
    h.ub[j - 1] = host_bound(md.ub[j]);
    for (int p = md.start[j]; p < md.start[j + 1]; ++p) h.cols[j - 1].emplace_back(md.row[p] - 1, md.val[p]);
  }
  for (int i = 1; i <= m; ++i) {
    h.rl[i - 1] = host_bound(-md.ub[n + i]);
    h.ru[i - 1] = host_bound(-md.lb[n + i]);
  }
  return h;
}
EntryArgs host_args(const HostModel& h) {
  std::vector<std::pair<std::string, zvArray*>> options;
  for (const char* line : kOptionsLines) {
    const std::string l(line);
    const std::size_t eq = l.find(" = ");
    options.emplace_back(l.substr(0, eq), column({std::stod(l.substr(eq + 3))}));
  }
  EntryArgs a;
  a.c = column(h.c);
  a.A = sparse(h.m, h.n, h.cols);
  a.lconstr = column(h.rl);
  a.uconstr = column(h.ru);
  a.lb = column(h.lb);
  a.ub = column(h.ub);
  a.vartype = column(h.types);
  a.options = structure(options);
  a.paramNames = cell({text("xiter")});
  return a;
}

// ---- host entry ----------------------------------------------------------

class NetlibHostEntry : public testing::TestWithParam<netlib::Instance> {};

TEST_P(NetlibHostEntry, SolvedFromHostArrays) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  const netlib::Instance& in = GetParam();
  WallCap cap(in.name);
  const auto t0 = std::chrono::steady_clock::now();

  // 1. The model as read from its file, before set-up or scaling touch it.
  ASSERT_EQ(netlib::read(in), 0);
  const netlib::Model md = netlib::reference(in);
  const int m = md.m, n = md.n;

  // 2. The host's arrays (the options set the engine's feasibility
  //    tolerances to the checks' 1e-6).
  HostModel hm = host_model(md);
  const std::vector<double>&lb = hm.lb, &ub = hm.ub, &rl = hm.rl, &ru = hm.ru;
  const auto& cols = hm.cols;
  const double optimum = in.optimum - md.objcn;

  // 3. One host call.
  fresh_host();
  EntryArgs a = host_args(hm);
  EntryRun r = run_entry(a);
  destroy(a);
  ASSERT_TRUE(r.outcome.ok) << r.outcome.text;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

  // 4. The answer, checked from the arrays the test passed.
  EXPECT_EQ(scalar_field(r.result, "rastostatus"), 0)
      << "errorcode_ext " << scalar_field(r.result, "errorcode_ext") << ": " << text_field(r.result, "errmessage");
  const double fval = scalar_field(r.result, "fval");
  EXPECT_NEAR(fval, optimum, kTol * scale(optimum));
  const std::vector<double> x = vector_field(r.result, "x");
  const std::vector<double> status = vector_field(r.result, "status");
  ASSERT_EQ(x.size(), static_cast<std::size_t>(n + m));
  ASSERT_EQ(status.size(), static_cast<std::size_t>(n + m));
  int faults = 0;
  auto fault = [&](const std::string& what) {
    if (++faults <= 10) ADD_FAILURE() << what;
  };
  std::vector<double> act(m, 0.0);
  for (int j = 0; j < n; ++j) {
    if (x[j] < lb[j] - kTol * scale(lb[j]) || x[j] > ub[j] + kTol * scale(ub[j])) {
      fault("column " + std::to_string(j + 1) + " at " + std::to_string(x[j]) + " outside its bounds");
    }
    for (const auto& [row, v] : cols[j]) act[row] += v * x[j];
  }
  for (int i = 0; i < m; ++i) {
    if (act[i] < rl[i] - kTol * scale(rl[i]) || act[i] > ru[i] + kTol * scale(ru[i])) {
      fault("row " + std::to_string(i + 1) + " activity " + std::to_string(act[i]) + " outside its limits");
    }
    if (std::fabs(x[n + i] - act[i]) > kTol * scale(act[i])) {
      fault("row " + std::to_string(i + 1) + " reported " + std::to_string(x[n + i]) + " for activity " +
            std::to_string(act[i]));
    }
  }
  EXPECT_EQ(faults, 0);
  EXPECT_EQ(std::count(status.begin(), status.end(), 1.0), m) << "basic variables";
  EXPECT_EQ(std::count(status.begin(), status.end(), 6.0), 0);
  EXPECT_EQ(std::count(status.begin(), status.end(), 7.0), 0);
  std::printf("%-10s host entry %8.2f s  %s iterations  rel. error %.1e\n", in.name.c_str(), seconds,
              text_field(r.result, "xiter").c_str(), std::fabs(fval - optimum) / scale(optimum));
  zvDestroyArray(r.result);
}

INSTANTIATE_TEST_SUITE_P(Netlib, NetlibHostEntry, testing::ValuesIn(table()), case_name);

// ---- the shared library, loaded as a host loads it -----------------------

// A subset: small and medium models, ranges (boeing1), an objective constant
// (e226), free rows (sc205).
std::vector<netlib::Instance> shared_table() {
  std::vector<netlib::Instance> v;
  for (const netlib::Instance& in : netlib::instances()) {
    for (const char* name : {"afiro", "sc50a", "adlittle", "blend", "boeing1", "e226", "sc205", "share2b"}) {
      if (in.name == name) v.push_back(in);
    }
  }
  if (v.empty()) {
    netlib::Instance none;
    none.name = "absent";
    v.push_back(none);
  }
  return v;
}

class NetlibSharedLibrary : public testing::TestWithParam<netlib::Instance> {};

TEST_P(NetlibSharedLibrary, AnswersAsTheStaticRoad) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  const netlib::Instance& in = GetParam();
  WallCap cap(in.name);
  ASSERT_EQ(netlib::read(in), 0);
  const netlib::Model md = netlib::reference(in);
  const HostModel hm = host_model(md);
  const double optimum = in.optimum - md.objcn;
  fresh_host();
  EntryArgs a = host_args(hm);
  EntryRun shared = run_shared_entry(a);
  EntryRun stat = run_entry(a);
  destroy(a);
  ASSERT_TRUE(shared.outcome.ok) << shared.outcome.identifier << ": " << shared.outcome.text;
  ASSERT_TRUE(stat.outcome.ok) << stat.outcome.text;
  EXPECT_EQ(scalar_field(shared.result, "rastostatus"), 0);
  EXPECT_NEAR(scalar_field(shared.result, "fval"), optimum, kTol * scale(optimum));
  EXPECT_EQ(field_names(shared.result), field_names(stat.result));
  for (const char* f : {"fval", "x", "lambda", "status", "errorcode_ext"}) {
    EXPECT_EQ(vector_field(shared.result, f), vector_field(stat.result, f)) << f;
  }
  EXPECT_EQ(text_field(shared.result, "xiter"), text_field(stat.result, "xiter"));
  zvDestroyArray(shared.result);
  zvDestroyArray(stat.result);
}

INSTANTIATE_TEST_SUITE_P(Netlib, NetlibSharedLibrary, testing::ValuesIn(shared_table()), case_name);

// ---- the program ---------------------------------------------------------

class NetlibProgram : public testing::TestWithParam<netlib::Instance> {};

TEST_P(NetlibProgram, SolvedByTheProgram) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  const netlib::Instance& in = GetParam();
  // Every output file of the run is named into the run's folder.
  const std::filesystem::path dir = fresh_folder(in.name);
  std::string profile = "* netlib " + in.name + "\nxfnmps = '" + in.file.string() + "'\n";
  for (const char* line : kOptionsLines) profile += std::string(line) + "\n";
  for (const char* key : {"xfnsta", "xfnmsg", "xfnlps", "xfnbao", "xfnsav", "xfnips", "xfndeb", "xfnlog"}) {
    profile += std::string(key) + " = '" + in.name + "." + std::string(key + 3) + "'\n";
  }
  write_file(dir / "xorbe.pro", profile);
  const auto t0 = std::chrono::steady_clock::now();
  const ProgramRun r = run_orbe(dir, "", kWallSeconds);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const std::string tail = r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
  ASSERT_NE(r.exit_status, 124) << "wall time cap of " << kWallSeconds << " s exceeded";
  EXPECT_EQ(r.exit_status, 0) << tail << r.err;
  const double value = printed_optimum(r.out);
  EXPECT_NEAR(value, in.optimum, kTol * scale(in.optimum)) << tail;
  EXPECT_TRUE(r.has(in.name + ".sta"));
  std::printf("%-10s program    %8.2f s  rel. error %.1e\n", in.name.c_str(), seconds,
              std::fabs(value - in.optimum) / scale(in.optimum));
}

INSTANTIATE_TEST_SUITE_P(Netlib, NetlibProgram, testing::ValuesIn(table()), case_name);

}  // namespace
}  // namespace orbe_test
