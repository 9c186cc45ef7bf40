/*
 * Cuts text to its first 256 characters, or fills it up with blanks to exactly that width.
 */
#include "tests/engine/core/params_kit.h"

namespace orbe_test {

std::string param_line(const std::string& text) {
  std::string s = text.substr(0, 256);
  s.resize(256, ' ');
  return s;
}

}  // namespace orbe_test
