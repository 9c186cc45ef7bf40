// Semicontinuous and semi-integer columns beside 0-1 and general integer
// ones, on both roads: the program on the hand-made fixtures of tests/data
// (bounds "SC" and "SI"), and the shared library as a host loads the same
// models (type codes 3 and 4, the threshold as the lower bound). Each answer
// is the optimum the fixture's comment works out, which the test also finds
// by enumeration: a semi column is either 0 or a continuous (semicontinuous)
// or integer (semi-integer) column from its threshold to its upper bound, so
// the model splits into one mixed model per choice. The fixtures are made so
// that the relaxation's best point puts a semi column between 0 and its
// threshold, or at an integral value there, or above it at a value that is
// not integral: a search that took a semi column for an integer one, or left
// out its threshold, ends elsewhere.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/apps/run_kit.h"
#include "tests/apps/shared_lib_kit.h"
#include "tests/engine/mip/ipopt_kit.h"
#include "tests/driver/semi_kit.h"
#include "tests/support/mipcheck_kit.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

using semikit::SemiModel;

std::string case_name(const testing::TestParamInfo<SemiModel>& info) {
  return orbe_test::file_case_name(info.param.file);
}

// The value on the program's "- Best integer solution" line (NaN when none).
double best_printed(const std::string& out) {
  const std::string label = "- Best integer solution";
  const std::size_t p = out.rfind(label);
  if (p == std::string::npos) return std::nan("");
  return std::stod(out.substr(p + label.size()));
}

// The settings each road runs at: the defaults, and without LP
// preprocessing and root processing (the search alone).
struct Setting {
  const char* name;
  std::vector<std::pair<std::string, double>> options;
};
const Setting kSettings[] = {
    {"defaults", {{"xmxmin", 1}}},
    {"search alone", {{"xmxmin", 1}, {"xlppre", -1}, {"xippre", -1}}},
};

class SemiRoads : public testing::TestWithParam<SemiModel> {};

TEST_P(SemiRoads, EnumerationFindsTheHandWorkedOptimum) {
  const SemiModel& f = GetParam();
  const mipcheck::Enumerated e = semikit::enumerate(f);
  ASSERT_TRUE(e.found);
  EXPECT_NEAR(e.value, f.optimum, 1e-9);
  EXPECT_EQ(semikit::faults(f, std::vector<double>(e.x.begin(), e.x.end()), 1e-9), "");
  std::vector<double> point(1, 0.0);
  point.insert(point.end(), f.point.begin(), f.point.end());
  EXPECT_EQ(semikit::faults(f, point, 1e-9), "");
  EXPECT_NEAR(mipcheck::objective(semikit::choice(f, ~0u), point), f.optimum, 1e-9);
}

// The program on the model's file (copied from tests/data, or its MPS text
// written) at each setting: the search completes at `optimum` with a point
// of the model, `point` when given.
void expect_program_answer(const SemiModel& f, const std::string& folder, double optimum) {
  const std::string file = f.file.empty() ? "semi.mps" : f.file;
  for (const Setting& s : kSettings) {
    SCOPED_TRACE(s.name);
    const fs::path dir = orbe_test::fresh_folder(folder + (s.options.size() > 1 ? "_plain" : ""));
    if (f.file.empty()) {
      orbe_test::write_file(dir / file, semikit::mps_text(f));
    } else {
      fs::copy_file(orbe_test::test_data_dir() / file, dir / file);
    }
    std::string profile = "xfnmps = '" + file + "'\n";
    for (const auto& [name, value] : s.options) {
      profile += name + " = " + std::to_string(static_cast<long long>(value)) + "\n";
    }
    orbe_test::write_file(dir / "xorbe.pro", profile);
    const orbe_test::ProgramRun r = orbe_test::run_orbe(dir, "", 60);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("\n- B&B-search completed"), std::string::npos) << r.out;
    EXPECT_NEAR(best_printed(r.out), optimum, 5e-6) << r.out;
    const std::string ips = r.file(fs::path(file).stem().string() + ".ips");
    ASSERT_FALSE(ips.empty()) << "no solution file";
    std::vector<double> x(1, 0.0);
    for (std::size_t k = 0; k < f.names.size(); ++k) {
      x.push_back(orbe_test::solution_column(ips, f.names[k]));
      if (!f.point.empty()) {
        EXPECT_NEAR(x.back(), f.point[k], 5e-6 + 1e-9) << f.names[k];
      }
    }
    EXPECT_EQ(semikit::faults(f, x, 1e-5), "");
  }
}

// The shared library on the model's host arrays at each setting, checked
// as the program's answer is.
void expect_host_answer(const SemiModel& f, double optimum) {
  const lpkit::DenseLp lp = semikit::host_model(f);
  for (const Setting& s : kSettings) {
    SCOPED_TRACE(s.name);
    const ipkit::HostResult r = ipkit::solve_on_host(lp, s.options, {}, orbe_test::run_shared_entry);
    ASSERT_TRUE(r.returned);
    EXPECT_EQ(r.errorcode_ext, 0) << r.errmessage;
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.phase, 1);
    EXPECT_EQ(r.line1.rfind("- B&B-search completed", 0), 0u) << r.line1;
    EXPECT_NEAR(r.fval, optimum, 1e-9);
    ASSERT_EQ(r.x.size(), f.names.size() + 1);
    for (std::size_t k = 0; k < f.point.size(); ++k) EXPECT_NEAR(r.x[k + 1], f.point[k], 1e-9) << f.names[k];
    EXPECT_EQ(semikit::faults(f, r.x, 1e-9), "");
  }
}

TEST_P(SemiRoads, TheProgramGivesTheOptimum) {
  const SemiModel& f = GetParam();
  expect_program_answer(f, "semi_" + fs::path(f.file).stem().string(), f.optimum);
}

TEST_P(SemiRoads, TheSharedLibraryGivesTheOptimum) {
  ASSERT_NE(orbe_test::shared_solve_entry(), nullptr);
  expect_host_answer(GetParam(), GetParam().optimum);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SemiRoads, testing::ValuesIn(semikit::models()), case_name);

// Generated models with a semi column of each kind beside a 0-1, a general
// integer and a continuous column under three rows: both roads reach the
// optimum the enumeration finds.
TEST(SemiRoadsGenerated, BothRoadsReachTheEnumeratedOptimum) {
  ASSERT_NE(orbe_test::shared_solve_entry(), nullptr);
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const SemiModel f = semikit::generated(seed);
    const mipcheck::Enumerated e = semikit::enumerate(f);
    ASSERT_TRUE(e.found);  // 0 is a point of every generated model
    expect_host_answer(f, e.value);
    expect_program_answer(f, "semi_gen_" + std::to_string(seed), e.value);
  }
}

}  // namespace
