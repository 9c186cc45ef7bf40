// The MPS-file host operations over the netlib LPs: every model read by
// readMPSfile and its arrays given back to the solve entry, which must reach
// the known optimum; solveMPSfile over a few of them, with a missing file and
// an option of a number among its inputs, checked against the arrays
// readMPSfile returns for the same files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/driver/mps_files_kit.h"
#include "tests/driver/solve_kit.h"
#include "tests/engine/simplex/netlib_kit.h"
#include "tests/support/test_support.h"

namespace orbe_test {
namespace {

constexpr double kTol = 1e-6;

// No preprocessing, a minute of LP time and the feasibility tolerances of the checks.
const std::vector<std::string> kOptionLines = {"xlppre = -1", "xmxtlp = 1", "xtolx = 1e-6", "xtolx1 = 1e-6",
                                               "xtolx2 = 1e-6"};

double scale(double v) { return std::max(1.0, std::fabs(v)); }

// Columns whose rows are not in strictly increasing order.
int unordered_columns(const SparseValues& s) {
  int bad = 0;
  for (std::size_t j = 0; j < s.n; ++j) {
    for (std::size_t p = s.jc[j] + 1; p < s.jc[j + 1]; ++p) {
      if (s.ir[p] <= s.ir[p - 1]) {
        ++bad;
        break;
      }
    }
  }
  return bad;
}

class NetlibReadMpsFile : public testing::TestWithParam<netlib::Instance> {};

TEST_P(NetlibReadMpsFile, ArraysReachTheOptimum) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  const netlib::Instance& in = GetParam();
  // 1. The objective constant, which the arrays leave out, from the engine's own read.
  ASSERT_EQ(netlib::read(in), 0);
  const double constant = netlib::snapshot().objcn;
  // 2. The arrays.
  fresh_host();
  const ReadResult r = read_mps_file(in.file.string());
  ASSERT_TRUE(r.outcome.ok) << r.outcome.identifier << ": " << r.outcome.text << "\n" << r.console;
  ASSERT_EQ(r.c.size(), static_cast<std::size_t>(in.columns));
  EXPECT_EQ(r.flags, std::vector<std::int32_t>(r.c.size(), 0));
  EXPECT_EQ(r.flags_class, "int32");
  const std::size_t nnz = r.aineq.nnz() + r.aeq.nnz();
  EXPECT_GE(nnz, static_cast<std::size_t>(in.nonzeros));
  EXPECT_LE(nnz, 2 * static_cast<std::size_t>(in.nonzeros));
  EXPECT_GE(r.aineq.m + r.aeq.m, static_cast<std::size_t>(in.rows));
  EXPECT_EQ(unordered_columns(r.aineq), 0);
  EXPECT_EQ(unordered_columns(r.aeq), 0);
  EXPECT_TRUE(engine_is_shut_down());
  // 3. Given back to the solve entry: Aineq x <= bineq, Aeq x = beq.
  EntryArgs a = entry_args(r, kOptionLines);
  EntryRun e = run_entry(a);
  destroy(a);
  ASSERT_TRUE(e.outcome.ok) << e.outcome.text;
  EXPECT_EQ(scalar_field(e.result, "rastostatus"), 0) << text_field(e.result, "errmessage");
  const double optimum = in.optimum - constant;
  const double fval = scalar_field(e.result, "fval");
  EXPECT_NEAR(fval, optimum, kTol * scale(optimum));
  std::vector<double> x = vector_field(e.result, "x");
  x.resize(r.c.size());
  const std::vector<std::string> faults = point_faults(r, x, kTol);
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << (faults.empty() ? "" : faults[0]);
  std::printf("%-10s readMPSfile: %zu inequality and %zu equality rows, %zu entries; rel. error %.1e\n",
              in.name.c_str(), r.aineq.m, r.aeq.m, nnz, std::fabs(fval - optimum) / scale(optimum));
  zvDestroyArray(e.result);
}

// One case per instance (their names are letters and digits); none when the set is absent.
INSTANTIATE_TEST_SUITE_P(Netlib, NetlibReadMpsFile, testing::ValuesIn(netlib::instances()),
                         [](const testing::TestParamInfo<netlib::Instance>& info) { return info.param.name; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(NetlibReadMpsFile);

TEST(NetlibSolveMpsFile, SolvesTheListAroundItsFailures) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  const std::vector<netlib::Instance> set = netlib::instances({"afiro", "sc50a", "e226", "boeing1", "share2b"});
  ASSERT_EQ(set.size(), 5u);
  std::vector<std::string> files;
  for (const netlib::Instance& in : set) files.push_back(in.file.string());
  files.insert(files.begin() + 2, (work_dir() / "missing.mps").string());
  // The options as texts, and one number among them.
  fresh_host();
  std::vector<std::pair<std::string, zvArray*>> options;
  for (const std::string& line : kOptionLines) {
    const std::size_t eq = line.find(" = ");
    options.emplace_back(line.substr(0, eq), text(line.substr(eq + 3)));
  }
  options.emplace_back("xfrlog", column({100}));
  const SolveResult s = solve_mps_files(files, structure(options));
  ASSERT_TRUE(s.outcome.ok) << s.outcome.identifier << ": " << s.outcome.text;
  EXPECT_NE(s.console.find("Error during reading of the MPS file."), std::string::npos);
  EXPECT_NE(s.console.find("All options given to readMPSfile must be chars."), std::string::npos);
  ASSERT_EQ(s.fval.size(), files.size());
  EXPECT_EQ(s.stat_classes,
            (std::vector<std::string>{"int32", "double", "double", "int32", "double", "int32", "double", "double"}));
  const std::vector<double> iterations = s.stat("xiter");
  for (std::size_t p = 0, k = 0; p < files.size(); ++p) {
    if (p == 2) {
      EXPECT_EQ(s.status[p], 5) << "the missing file";
      continue;
    }
    const netlib::Instance& in = set[k++];
    SCOPED_TRACE(in.name);
    EXPECT_EQ(s.status[p], 0);
    EXPECT_NEAR(s.fval[p], in.optimum, kTol * scale(in.optimum));
    EXPECT_GT(iterations[p], 0);
    const ReadResult r = read_mps_file(files[p]);
    ASSERT_TRUE(r.outcome.ok);
    const std::vector<std::string> faults = point_faults(r, s.x[p], kTol);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << (faults.empty() ? "" : faults[0]);
  }
  EXPECT_TRUE(engine_is_shut_down());
}

}  // namespace
}  // namespace orbe_test
