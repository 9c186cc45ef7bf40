// tests/engine/core/params_kit.h — helpers of the parameter tests (the fresh
// engine and the captured log are the test support's).
#pragma once

#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace orbe_test {

// A blank-padded 256-character parameter line holding `text`.
std::string param_line(const std::string& text);

}  // namespace orbe_test
