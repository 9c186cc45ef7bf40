// tests/engine/core/params_kit.h — a fresh engine state for the parameter
// tests, with the log stream captured.
#pragma once

#include <string>
#include <vector>

namespace orbe_test {

// Closes every unit, restores the engine defaults and sends the log stream
// (xoutun) to standard output, whose lines are collected by captured().
void fresh_engine();
// Lines written to standard output since the last fresh_engine or clear.
std::vector<std::string>& captured();

// A blank-padded 256-character parameter line holding `text`.
std::string param_line(const std::string& text);

}  // namespace orbe_test
