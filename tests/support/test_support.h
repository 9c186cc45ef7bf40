// tests/support/test_support.h — what every test executable shares: where the
// source tree, the hand-made models and the public test sets are, and the
// private working directory each test process runs in.
#pragma once
#include <filesystem>
#include <string>

namespace orbe_test {

std::filesystem::path source_dir();       // root of the source tree
std::filesystem::path test_data_dir();    // tests/data: models the project ships
std::filesystem::path binary_dir();       // root of the build tree
std::filesystem::path work_dir();         // this process's private temporary directory

// Folder of the public sets (netlib, miplib3, ...) or an empty path when the
// folder is absent; `sub` names a subfolder that must exist as well.
std::filesystem::path shared_data_dir(const std::string& sub = "");

// The engine's layout state as before any model: an empty block table with
// its free-space counters and memory requests at their start, zero model
// counts, no LU entry arrays, an empty name store and no model present. The
// work-memory block must have been released.
void reset_layout_state();

std::string read_file(const std::filesystem::path& p);
void write_file(const std::filesystem::path& p, const std::string& text);

}  // namespace orbe_test

// Skips the current test cleanly when the public set `sub` is not present.
#define ORBE_REQUIRE_SHARED_DATA(sub)                                           \
  do {                                                                          \
    if (::orbe_test::shared_data_dir(sub).empty())                              \
      GTEST_SKIP() << "public test set '" << (sub) << "' is not present";       \
  } while (0)
