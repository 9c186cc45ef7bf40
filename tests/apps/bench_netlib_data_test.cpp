// The LP benchmark run of the program over a list of netlib LPs with their
// optima from the set's table as reference values: every line optimal
// without failure, at the table's optimum, and the totals the sums of the
// lines. The benchmark script's MIP mode on a model of the public MIP set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/apps/bench_file_kit.h"
#include "tests/apps/bench_script_kit.h"
#include "tests/apps/run_kit.h"
#include "tests/engine/simplex/netlib_kit.h"
#include "tests/support/test_support.h"

namespace orbe_test {
namespace {

namespace fs = std::filesystem;

TEST(BenchNetlib, LpListAtTheTableOptima) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  // Small and medium models: ranges (boeing1), an objective constant
  // (e226), free rows (sc205), bounds of every kind (bore3d, share1b).
  const std::vector<netlib::Instance> set = netlib::instances(
      {"afiro", "sc50a", "adlittle", "blend", "boeing1", "bore3d", "e226", "sc205", "share1b", "share2b", "kb2"});
  ASSERT_EQ(set.size(), 11u);
  std::string list = "* netlib LPs and their optima\n";
  for (const netlib::Instance& in : set) {
    char ref[32];
    std::snprintf(ref, sizeof ref, "%.10E", in.optimum);
    list += "netlib/" + in.name + ".mps " + ref + "\n";
  }
  const fs::path dir = bench_folder("netlib_list", -1, list, "xmxtlp = 1\n");
  fs::create_directory_symlink(shared_data_dir("netlib"), dir / "netlib");
  const ProgramRun r = run_orbe(dir, "", 600);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  const BenchFile f = parse_bench(r.file("lpbench.res"), false);
  ASSERT_TRUE(f.well_formed && f.has_total) << r.file("lpbench.res");
  ASSERT_EQ(f.models.size(), set.size()) << r.file("lpbench.res");
  long iterations = 0;
  for (std::size_t p = 0; p < set.size(); ++p) {
    const BenchLine& m = f.models[p];
    const netlib::Instance& in = set[p];
    SCOPED_TRACE(m.text);
    EXPECT_EQ(m.label, in.name);
    EXPECT_FALSE(m.failed);
    EXPECT_EQ(m.s, 0);
    EXPECT_EQ(m.r, 0);
    EXPECT_EQ(m.deviation, 0.0);
    EXPECT_NEAR(m.value, in.optimum, 1e-6 * std::max(1.0, std::fabs(in.optimum)) + 5e-6);
    EXPECT_GT(m.iterations, 0);
    iterations += m.iterations;
  }
  EXPECT_EQ(f.total_iterations, iterations);
  EXPECT_EQ(f.total_ipm, 0);
  std::printf("%s", r.file("lpbench.res").c_str());
}

// The script's MIP mode at the default settings on p0033 (f* 3089), with
// its root table: the search completes at the optimum, root processing
// closes part of the root gap, and Gomory cuts, on by default, are added
// with the family alone and closes a share of the gap there.
TEST(BenchNetlib, MipDefaultsAndRootTableOnP0033) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  const ScriptRun r = run_bench_script("-m -S default -f -t 60 -d '" + shared_data_dir().string() + "' p0033",
                                       "HIGHS= CBC=", 900);
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  const ScriptTable t = instance_table(r.out, "== miplib3 (default settings");
  ASSERT_TRUE(t.found && t.rows.size() == 1) << r.out;
  const std::vector<std::string>& row = t.rows[0];
  ASSERT_EQ(row.size(), t.header.size()) << r.out;
  EXPECT_EQ(row[0], "p0033");
  EXPECT_EQ(row[t.column("closed")], "1");
  EXPECT_LE(field_number(row[t.column("rel.err")]), 2e-4 * 3090 / 3089);
  const double g = field_number(row[t.column("g")]);
  EXPECT_GT(g, 0.0);
  EXPECT_LE(g, 1.0);
  EXPECT_GT(field_number(row[t.column("cuts")]), 0);

  const std::vector<RootRow> rows = root_table(r.out);
  ASSERT_GT(rows.size(), 3u) << r.out;
  EXPECT_NEAR(field_number(rows[0].g_alone), g, 1e-3) << r.out;
  const double off = field_number(rows[1].g_alone);
  const RootRow* gomory = nullptr;
  for (const RootRow& x : rows) {
    if (x.name == "Gomory") gomory = &x;
  }
  ASSERT_NE(gomory, nullptr) << r.out;
  EXPECT_GT(field_number(gomory->added), 0) << r.out;
  EXPECT_GT(field_number(gomory->g_alone), off) << r.out;
  std::printf("%s", r.out.c_str());
}

}  // namespace
}  // namespace orbe_test
