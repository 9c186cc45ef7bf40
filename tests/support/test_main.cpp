// The main of every test executable. Each test starts as in a fresh process:
// in an empty directory of its own under the process's temporary directory
// (files the engine opens on default names, fort.N, orbe.log, ..., never meet
// another test's, whether CTest runs the tests in parallel processes or one
// process runs them all), with the engine as fresh_engine() leaves it.
// ORBE_KEEP_TESTDIR=1 keeps the directories.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "tests/support/test_support.h"

namespace orbe_test {
namespace {
namespace fs = std::filesystem;

fs::path g_root;      // the process's temporary directory
fs::path g_work_dir;  // the running test's directory in it
int g_started = 0;    // tests started so far

bool keep_dirs() {
  const char* keep = std::getenv("ORBE_KEEP_TESTDIR");
  return keep && *keep == '1';
}

class FreshStart : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& info) override {
    std::string name = std::to_string(++g_started) + "-" + info.test_suite_name() + "." + info.name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    g_work_dir = g_root / name;
    std::error_code ec;
    fs::create_directory(g_work_dir, ec);
    fs::current_path(g_work_dir, ec);
    if (ec) std::fprintf(stderr, "cannot enter %s: %s\n", g_work_dir.c_str(), ec.message().c_str());
    fresh_engine();
  }
  void OnTestEnd(const testing::TestInfo&) override {
    // Nothing the test left open writes into its directory after the test.
    fresh_engine();
    std::error_code ec;
    fs::current_path(g_root, ec);
    if (!keep_dirs()) fs::remove_all(g_work_dir, ec);
  }
};
}  // namespace
std::filesystem::path work_dir() { return g_work_dir; }
}  // namespace orbe_test

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  // Before anything can run an engine routine (the tables of the
  // parameterized tests are built by InitGoogleTest).
  orbe_test::keep_start_words();
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new orbe_test::FreshStart);

  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string templ = (base / "orbe-test-XXXXXX").string();
  if (::mkdtemp(templ.data()) == nullptr) {
    perror("mkdtemp");
    return 1;
  }
  orbe_test::g_root = templ;
  orbe_test::g_work_dir = templ;
  fs::path origin = fs::current_path();
  fs::current_path(orbe_test::g_root);

  int rc = RUN_ALL_TESTS();
  // A filter that selects no test is a list of tests that no longer exist
  // (names CTest found before the program or its data changed): a failure,
  // not an empty success.
  const testing::UnitTest& all = *testing::UnitTest::GetInstance();
  if (rc == 0 && all.test_to_run_count() == 0 && GTEST_FLAG_GET(filter) != "*") {
    std::fprintf(stderr, "no test matches the filter '%s'\n", GTEST_FLAG_GET(filter).c_str());
    rc = 1;
  }

  fs::current_path(origin, ec);
  if (!orbe_test::keep_dirs()) fs::remove_all(orbe_test::g_root, ec);
  return rc;
}
