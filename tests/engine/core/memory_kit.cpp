/*
 * Puts the engine into a known state for the memory tests, feeds the sizing a small model, and
 * reads back text written through units. The dimension globals must be set before xalmem runs, and
 * its outcome is read from xrtcod.
 */
#include "tests/engine/core/memory_kit.h"

#include <fstream>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/names.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/namehash.h"
#include "platform/runtime/alloc.h"
#include "platform/runtime/units.h"
#include "tests/support/test_support.h"
#include "tests/engine/core/params_kit.h"

namespace orbe_test {

void fresh_memory() {
  fresh_engine();
  capture_log();
}

std::vector<std::string> file_lines(const std::string& name) {
  std::vector<std::string> lines;
  std::ifstream in(name);
  for (std::string s; std::getline(in, s);) lines.push_back(s);
  return lines;
}

std::string at_columns(const std::vector<std::pair<int, std::string>>& parts) {
  std::string line;
  for (const auto& [col, text] : parts) {
    const std::size_t at = static_cast<std::size_t>(col - 1);
    // Growing with blanks fills the gaps: "ab" at column 3 of an empty line gives two blanks and
    // then the text.
    if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
    line.replace(at, text.size(), text);
  }
  return line;
}

std::string rjust(const std::string& text, int width) {
  return text.size() >= static_cast<std::size_t>(width) ? text : std::string(width - text.size(), ' ') + text;
}

std::string rjust(long long value, int width) { return rjust(std::to_string(value), width); }

std::vector<std::string> unit_lines(int unit) {
  // The file is read through a second stream, so records still buffered in the unit would be
  // missing without this.
  rt::flush(unit);
  return file_lines(rt::connected_name(unit));
}

int load_memory(int m, int n, int nz) {
  orbe::xm = m;
  orbe::xn = n;
  orbe::xj = m + n;
  orbe::xnzero = nz;
  orbe::xalmem();
  return orbe::xrtcod;
}

}  // namespace orbe_test
