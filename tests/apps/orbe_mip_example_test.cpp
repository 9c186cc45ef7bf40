// The README's MIP example: the shipped profile, every setting at its
// default, on the hand-made knapsack runs root processing with its cuts and
// ends with a completed search at the optimum its comment lines work out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/apps/miplib_kit.h"
#include "tests/apps/run_kit.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(OrbeMipExample, CompletesAtTheHandWorkedOptimum) {
  const fs::path dir = orbe_test::fresh_folder("example_mip");
  fs::copy_file(orbe_test::test_data_dir() / "mip_knapsack.mps", dir / "mip_knapsack.mps");
  fs::copy_file(orbe_test::test_data_dir() / "example_mip.pro", dir / "xorbe.pro");
  const orbe_test::ProgramRun r = orbe_test::run_orbe(dir, "", 60);
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("\n- B&B-search completed"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n- Best integer solution                               -31.00000"), std::string::npos);
  // Root processing's bound, rounded up to the integral objective.
  EXPECT_NE(r.out.find("\n - LP-value after supernode processing                             -31.00000"),
            std::string::npos)
      << r.out;
  const std::string sta = r.file("mip_knapsack.sta");
  const auto roots = miplib::root_pages(sta);
  ASSERT_FALSE(roots.empty()) << sta;
  EXPECT_EQ(roots.front().at("LP value before MIP-preprocessing"), -31.25);
  EXPECT_EQ(roots.front().at("LP value after MIP-preprocessing"), -31.0);
  netlib::Instance in;
  in.name = "knapsack";
  in.optimum = -31.0;
  miplib::expect_root_reports(in, sta, r.out);
  const miplib::RunPage page = miplib::run_page(sta);
  // The default gaps of 1e-4.
  EXPECT_EQ(page.mip_status, "search completed - required gap reached");
  EXPECT_NEAR(page.best, -31.0, 1e-9);
  // The solution file's point is a packing of the model as written, of that
  // value.
  mpsref::Model md;
  ASSERT_EQ(mpsref::read(dir / "mip_knapsack.mps", md), "");
  const std::vector<std::string> faults =
      miplib::file_point_faults(md, r.file("mip_knapsack.ips"), page.best, miplib::defaults());
  EXPECT_TRUE(faults.empty()) << faults.front();
  // The check sees a point that breaks the capacity: I4 packed as well.
  std::string ips = r.file("mip_knapsack.ips");
  const std::size_t at = ips.find("  I4        IV         0.00000");
  ASSERT_NE(at, std::string::npos) << ips;
  ips.replace(at, 30, "  I4        IV         1.00000");
  EXPECT_FALSE(miplib::file_point_faults(md, ips, page.best, miplib::defaults()).empty());
}

}  // namespace
