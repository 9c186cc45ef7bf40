// Runs the tests of one executable inside a fresh temporary directory, so that
// files the engine opens on default names (fort.N, orbe.log, ...) never collide
// between tests that CTest runs in parallel. ORBE_KEEP_TESTDIR=1 keeps it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "driver/progress.h"
#include "tests/support/test_support.h"

namespace orbe_test {
namespace {
std::filesystem::path g_work_dir;

// Every test runs as the host road does: the progress events go to the
// host's console and output function, the interrupt key is the host's.
class HostSide : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { orbe::xhssnk(); }
};
}
std::filesystem::path work_dir() { return g_work_dir; }
}  // namespace orbe_test

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new orbe_test::HostSide);

  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string templ = (base / "orbe-test-XXXXXX").string();
  if (::mkdtemp(templ.data()) == nullptr) {
    perror("mkdtemp");
    return 1;
  }
  orbe_test::g_work_dir = templ;
  fs::path origin = fs::current_path();
  fs::current_path(orbe_test::g_work_dir);

  int rc = RUN_ALL_TESTS();

  fs::current_path(origin, ec);
  const char* keep = std::getenv("ORBE_KEEP_TESTDIR");
  if (!(keep && *keep == '1')) fs::remove_all(orbe_test::g_work_dir, ec);
  return rc;
}
