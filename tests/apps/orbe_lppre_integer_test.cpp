// Integer models through LP preprocessing as a user runs them, at the
// setting the README gives for integer models (xippre = -1, the LP
// preprocessing at its default) and without the preprocessing, on both
// roads: the program on the hand-made fixtures of tests/data, and the shared
// library as a host loads it on the same models. Each answer is the one the
// fixture's comment lines work out: an integral point at the optimum, no
// solution for a model without integer points, and for an infeasible LP
// whose dual is infeasible too never "unbounded". An LP whose rows leave
// most of its columns a single point rides along at the same setting: the
// hand-worked point and value on and off; and so does an unbounded LP whose
// rays all run through a column the dual check could fix: never an optimum.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/apps/run_kit.h"
#include "tests/apps/shared_lib_kit.h"
#include "tests/engine/mip/ipopt_kit.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// What a fixture must give with the preprocessing on and off.
struct Answer {
  double status, phase;        // the host's rastostatus and phase
  const char* line1;           // the message line (xline1; the program prints it), or its start
  const char* line2;           // the program's second line ("" when none is looked for)
};
struct Fixture {
  const char* file;
  Answer on, off;
  double optimum;                 // when status 0, in the model's own sense
  std::vector<double> columns;    // the hand-worked point (when status 0)
  std::vector<std::string> names = {"X", "Z"};  // of those columns
  bool maximise = false;          // run with xminmx = 'MAX'
};

const Fixture kFixtures[] = {
    // The two-entry row moves Z's range onto X rounded: X in 1..5, X = 1.
    {"mip_implied_bound.mps",
     {0, 1, "- B&B-search completed", "- Best integer solution                                 1.00000"},
     {0, 1, "- B&B-search completed", "- Best integer solution                                 1.00000"},
     1.0,
     {1.0, 1.0}},
    // The preprocessing finds that X2 has no integer value; the search
    // without it finds no integer point.
    {"mip_no_integer_point.mps",
     {1, 0, "- problem is infeasible", ""},
     {1, 1, "- B&B-search completed", "- No solution found"},
     0.0,
     {}},
    // X, free and without cost, leaves with its row; it comes back as the
    // least integer the row allows, 3.
    {"mip_free_integer.mps",
     {0, 1, "- B&B-search completed", "- Best integer solution                                 0.00000"},
     {0, 1, "- B&B-search completed", "- Best integer solution                                 0.00000"},
     0.0,
     {3.0, 0.0}},
    // The preprocessing proves the dual infeasible, which leaves the LP
    // infeasible or unbounded; the simplex proves it infeasible.
    {"lp_infeasible_ray.mps",
     {2, 0, "- problem is infeasible or unbounded", ""},
     {1, 0, "- problem is infeasible", ""},
     0.0,
     {}},
    // Unbounded along one ray only, which needs X6; the preprocessing proves
    // the dual infeasible instead of fixing X6 at 0 (which left -1 as the
    // optimum), the simplex finds the ray.
    {"lp_unbounded_ray.mps",
     {2, 0, "- problem is infeasible or unbounded", ""},
     {2, 0, "- problem is unbounded", ""},
     0.0,
     {}},
    // The rows leave four of the five columns one point; the bound check's
    // propagation reaches it only to within its tolerance, and X5 must be
    // fixed at its own bound 1 for the rest to stay feasible.
    {"lp_single_point.mps",
     {0, 0, "- LP solved - optimal value", ""},
     {0, 0, "- LP solved - optimal value", ""},
     18.5,
     {3.0, 2.0, 0.0, 13.0 / 6.0, 1.0},
     {"X1", "X2", "X3", "X4", "X5"},
     true},
};

void PrintTo(const Fixture& f, std::ostream* os) { *os << f.file; }

std::string case_name(const testing::TestParamInfo<Fixture>& info) {
  return orbe_test::file_case_name(info.param.file);
}

class LpPreIntegerFixture : public testing::TestWithParam<Fixture> {};

TEST_P(LpPreIntegerFixture, TheProgramGivesTheHandWorkedAnswer) {
  const Fixture& f = GetParam();
  const lpkit::DenseLp lp = ipkit::fixture(f.file, f.maximise);
  bool integer = false;
  for (int j = 1; j <= lp.n; ++j) integer = integer || lp.type[j] != 0;
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "with LP preprocessing" : "xlppre = -1");
    const Answer& want = on ? f.on : f.off;
    const fs::path dir = orbe_test::fresh_folder(std::string("lppre_int_") + (on ? "on_" : "off_") + f.file);
    fs::copy_file(orbe_test::test_data_dir() / f.file, dir / f.file);
    orbe_test::write_file(dir / "xorbe.pro", std::string("xfnmps = '") + f.file + "'\nxippre = -1\n" +
                                                 (f.maximise ? "xminmx = 'MAX'\n" : "") +
                                                 (on ? "" : "xlppre = -1\n"));
    const orbe_test::ProgramRun r = orbe_test::run_orbe(dir, "", 60);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(std::string("\n") + want.line1), std::string::npos) << r.out;
    if (*want.line2 != '\0') {
      EXPECT_NE(r.out.find(std::string("\n") + want.line2), std::string::npos) << r.out;
    }
    const bool undecided = std::string(want.line1).find("infeasible or unbounded") != std::string::npos;
    if (want.status != 2 || undecided) {
      EXPECT_EQ(r.out.find("- problem is unbounded"), std::string::npos) << r.out;
    }
    if (!integer && want.status != 0) {
      EXPECT_EQ(r.out.find("- LP solved"), std::string::npos) << r.out;
    }
    const std::string stem = fs::path(f.file).stem().string();
    if (want.status == 2) {
      // The LP page says what was proved, too.
      const std::string sta = r.file(stem + ".sta");
      EXPECT_EQ(sta.find("infeasible or unbounded") != std::string::npos, undecided) << sta;
      EXPECT_NE(sta.find("unbounded"), std::string::npos) << sta;
    }
    if (want.status != 0) continue;
    if (!integer) {
      EXPECT_NEAR(orbe_test::printed_optimum(r.out), f.optimum, 1e-9) << r.out;
    }
    // The solution file's point, printed to five decimals: the hand-worked
    // one.
    const std::string sol = r.file(stem + (integer ? ".ips" : ".lps"));
    ASSERT_FALSE(sol.empty()) << "no solution file";
    for (std::size_t k = 0; k < f.columns.size(); ++k) {
      EXPECT_NEAR(orbe_test::solution_column(sol, f.names[k]), f.columns[k], 5e-6 + 1e-9) << f.names[k];
    }
  }
}

TEST_P(LpPreIntegerFixture, TheSharedLibraryGivesTheHandWorkedAnswer) {
  ASSERT_NE(orbe_test::shared_solve_entry(), nullptr);
  const Fixture& f = GetParam();
  const lpkit::DenseLp lp = ipkit::fixture(f.file, f.maximise);
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "with LP preprocessing" : "xlppre = -1");
    const Answer& want = on ? f.on : f.off;
    std::vector<std::pair<std::string, double>> options = {{"xippre", -1}};
    if (!on) options.push_back({"xlppre", -1});
    const ipkit::HostResult r = ipkit::solve_on_host(lp, options, {}, orbe_test::run_shared_entry);
    ASSERT_TRUE(r.returned);
    EXPECT_EQ(r.errorcode_ext, 0) << r.errmessage;
    EXPECT_EQ(r.status, want.status);
    EXPECT_EQ(r.phase, want.phase);
    EXPECT_EQ(r.line1.rfind(want.line1, 0), 0u) << r.line1;
    if (want.status != 0) {
      EXPECT_TRUE(r.x.empty());
      continue;
    }
    // The host minimises: a maximum comes back negated.
    EXPECT_NEAR(r.fval, f.maximise ? -f.optimum : f.optimum, 1e-9);
    ASSERT_EQ(r.x.size(), f.columns.size() + 1);
    for (std::size_t k = 0; k < f.columns.size(); ++k) EXPECT_NEAR(r.x[k + 1], f.columns[k], 1e-9) << k + 1;
    EXPECT_EQ(mipcheck::check_point(lp, r.x, 1e-9, 1e-9), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LpPreIntegerFixture, testing::ValuesIn(kFixtures), case_name);

}  // namespace
