#include "tests/engine/core/params_kit.h"

#include "engine/core/params.h"
#include "engine/core/state.h"
#include "platform/runtime/units.h"

namespace orbe_test {

std::vector<std::string>& captured() {
  static std::vector<std::string> lines;
  return lines;
}

void fresh_engine() {
  rt::reset_for_tests();
  captured().clear();
  rt::capture_stdout([](std::string_view line) { captured().emplace_back(line); });
  orbe::xinipa();
  orbe::xoutun = rt::kStdoutUnit;
}

std::string param_line(const std::string& text) {
  std::string s = text.substr(0, 256);
  s.resize(256, ' ');
  return s;
}

}  // namespace orbe_test
