#include "tests/support/test_support.h"

#include <fstream>
#include <sstream>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/names.h"
#include "engine/core/params.h"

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

void reset_layout_state() {
  using namespace orbe;
  for (WorkBlock& b : xblktb) b = WorkBlock{};
  xfrind = 1;
  xbsize = xfresp = 0;
  xipblk = 120;
  xmbreq = xmbrq2 = xmbeff = xmemmb = 0;
  xmreal = 0;
  xm = xn = xj = xnzero = xmxj = xmorig = 0;
  xnbinv = xntyp3 = xntyp4 = xnspc1 = xnspc2 = xnsos = xnsose = xnegty = 0;
  xlenlu = 0;
  xrcfre = xrchct = 0;
  xpbndh = -1;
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
