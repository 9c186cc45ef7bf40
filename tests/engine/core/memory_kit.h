// tests/engine/core/memory_kit.h — a fresh engine without work memory, and
// small helpers of the memory, layout, name-store and model-input tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace orbe_test {

// fresh_engine() with the log captured from standard output (capture_log).
void fresh_memory();
// The lines of a text file, without line ends (empty when it is missing).
std::vector<std::string> file_lines(const std::string& name);
// The lines of the file connected to `unit`, flushed first.
std::vector<std::string> unit_lines(int unit);
// Lays out a block for a model of m rows, n columns and nz entries with the
// current settings (xm, xn, xnzero set, then xalmem); returns xrtcod.
int load_memory(int m, int n, int nz);

// A line built from texts placed at 1-based columns (blanks between; a later
// text overwrites an earlier one), as a fixed-column record reads.
std::string at_columns(const std::vector<std::pair<int, std::string>>& parts);
// `text` right-aligned in a field of `width` columns.
std::string rjust(const std::string& text, int width);
std::string rjust(long long value, int width);

}  // namespace orbe_test
