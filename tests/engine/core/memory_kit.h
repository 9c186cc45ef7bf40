// tests/engine/core/memory_kit.h — a fresh engine without work memory, and
// small helpers of the memory, layout, name-store and model-input tests.
#pragma once

#include <string>
#include <vector>

namespace orbe_test {

// fresh_engine() (defaults, log captured from standard output), then no work
// memory, an empty block table, zero model counts and no allocation ceiling.
void fresh_memory();
// The lines of a text file, without line ends (empty when it is missing).
std::vector<std::string> file_lines(const std::string& name);
// Lays out a block for a model of m rows, n columns and nz entries with the
// current settings (xm, xn, xnzero set, then xalmem); returns xrtcod.
int load_memory(int m, int n, int nz);

}  // namespace orbe_test
