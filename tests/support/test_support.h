// tests/support/test_support.h — what every test executable shares: where the
// source tree, the hand-made models and the public test sets are, the private
// working directory each test runs in, and the engine as a fresh process has
// it.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace orbe_test {

std::filesystem::path source_dir();       // root of the source tree
std::filesystem::path test_data_dir();    // tests/data: models the project ships
std::filesystem::path binary_dir();       // root of the build tree
std::filesystem::path work_dir();         // this test's private temporary directory (its working directory)

// Folder of the public sets (netlib, miplib3, ...) or an empty path when the
// folder is absent; `sub` names a subfolder that must exist as well.
std::filesystem::path shared_data_dir(const std::string& sub = "");

// The engine as a fresh test process has it, and as every test starts with
// it: what the engine holds released as the end of a run releases it (the
// work memory, the LU's and the equation solver's allocations, the node table,
// the integer phase's memory manager), every unit closed and the runtime's
// test hooks removed (the standard-output capture, injected failures, clock,
// random and allocation sources, the allocation ceiling), every engine word at
// the value it had when the program started, then the engine start (xinipa)
// and the host side of the progress events, as the test main registers it.
// Kits call it and set their own settings on top.
void fresh_engine();

// Sends the log stream (xoutun) to standard output and collects every line
// written there from now on in captured(), which it empties.
void capture_log();
std::vector<std::string>& captured();

// The table of the engine words (generated from the engine's headers by
// start_words_gen): how many it holds; keep_start_words() copies their values
// (the test main calls it first, before any engine routine runs) and
// restore_start_words() gives every word that value again.
int start_word_count();
void keep_start_words();
void restore_start_words();

std::string read_file(const std::filesystem::path& p);
void write_file(const std::filesystem::path& p, const std::string& text);

}  // namespace orbe_test

// Skips the current test cleanly when the public set `sub` is not present.
#define ORBE_REQUIRE_SHARED_DATA(sub)                                           \
  do {                                                                          \
    if (::orbe_test::shared_data_dir(sub).empty())                              \
      GTEST_SKIP() << "public test set '" << (sub) << "' is not present";       \
  } while (0)
