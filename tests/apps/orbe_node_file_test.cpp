// The program's node file: a search that moves nodes to a file the profile
// names leaves that file in the run's folder once it completes (its header
// written); a scratch node file leaves nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/apps/miplib_kit.h"
#include "tests/apps/run_kit.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(OrbeNodeFile, NamedFileStaysScratchFileGoes) {
  for (const bool named : {true, false}) {
    SCOPED_TRACE(named ? "named" : "scratch");
    const fs::path dir = orbe_test::fresh_folder(named ? "nodefile_named" : "nodefile_scratch");
    fs::copy_file(orbe_test::test_data_dir() / "mip_mknap35.mps", dir / "m.mps");
    std::string profile = "xfnmps = 'm.mps'\nxlppre = -1\nxippre = -1\nxmaxno = 10\nxheutp = -1\nxfnsta = 'm.sta'\n";
    if (named) profile += "xfntre = 'nodes.tre'\n";
    orbe_test::write_file(dir / "xorbe.pro", profile);
    // The scratch file is made in TMPDIR: the run's folder here.
    const orbe_test::ProgramRun r = miplib::run_with_tmpdir(dir, 60);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const miplib::RunPage page = miplib::run_page(r.file("m.sta"));
    EXPECT_NEAR(page.best, -677.0, 1e-6 * 677.0);
    EXPECT_GT(page.io, 0) << "no node-file transfers";
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    std::vector<std::string> want = {"m.ips", "m.lps", "m.mps", "m.sta", "xorbe.pro"};
    if (named) want.insert(want.begin() + 4, "nodes.tre");
    EXPECT_EQ(files, want);
    if (named) {
      EXPECT_GT(fs::file_size(dir / "nodes.tre"), 0u);
    }
  }
}

}  // namespace
