#include "tests/support/test_support.h"

#include <fstream>
#include <sstream>

#include "driver/progress.h"
#include "engine/core/memory.h"
#include "engine/core/params.h"
#include "engine/core/state.h"
#include "engine/lu/lesolve.h"
#include "engine/lu/lumem.h"
#include "engine/mip/ipopt.h"
#include "engine/pools/manager.h"
#include "platform/runtime/units.h"

namespace orbe_test {

namespace fs = std::filesystem;

fs::path source_dir() { return fs::path(ORBE_SOURCE_DIR); }
fs::path test_data_dir() { return source_dir() / "tests" / "data"; }
fs::path binary_dir() { return fs::path(ORBE_BINARY_DIR); }

fs::path shared_data_dir(const std::string& sub) {
  std::error_code ec;
  fs::path root = fs::path(ORBE_SHARED_DATA_DIR);
  if (const char* env = std::getenv("ORBE_SHARED_DATA_DIR"); env && *env) root = env;
  fs::path p = sub.empty() ? root : root / sub;
  if (!fs::is_directory(p, ec)) return {};
  return fs::weakly_canonical(p, ec);
}

void fresh_engine() {
  using namespace orbe;
  // 1. What the engine holds, released as the end of a run releases it.
  if (xipmgr != nullptr) xmmdel(xipmgr);
  xfrmem();
  xlufre();
  xlgfre();
  xntrel();
  // 2. Every unit closed, the runtime's test hooks removed.
  rt::reset_for_tests();
  // 3. Every engine word at its start value, then the engine start.
  restore_start_words();
  xinipa();
  // 4. The host side of the progress events (console, output function,
  //    interrupt key), as the test main registers it.
  xhssnk();
}

std::vector<std::string>& captured() {
  static std::vector<std::string> lines;
  return lines;
}

void capture_log() {
  captured().clear();
  rt::capture_stdout([](std::string_view line) { captured().emplace_back(line); });
  orbe::xoutun = rt::kStdoutUnit;
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

}  // namespace orbe_test
