// The README's MIP example: the shipped profile on the hand-made knapsack
// runs root processing and ends with a completed search at the optimum its
// comment lines work out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
  // Root processing ran, the bound rounded up to the integral objective.
  EXPECT_NE(r.out.find("\n - LP-value after supernode processing                             -31.00000"),
            std::string::npos)
      << r.out;
  const std::string sta = r.file("mip_knapsack.sta");
  const auto roots = miplib::root_pages(sta);
  ASSERT_FALSE(roots.empty()) << sta;
  EXPECT_EQ(roots.front().at("LP value before MIP-preprocessing"), -31.25);
  EXPECT_EQ(roots.front().at("LP value after MIP-preprocessing"), -31.0);
  const miplib::RunPage page = miplib::run_page(sta);
  // The default gaps of 1e-4.
  EXPECT_EQ(page.mip_status, "search completed - required gap reached");
  EXPECT_NEAR(page.best, -31.0, 1e-9);
  EXPECT_TRUE(r.has("mip_knapsack.ips"));
}

}  // namespace
