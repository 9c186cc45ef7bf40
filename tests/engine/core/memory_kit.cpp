#include "tests/engine/core/memory_kit.h"

#include <fstream>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/names.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/settings.h"
#include "engine/io/namehash.h"
#include "platform/runtime/alloc.h"
#include "tests/engine/core/params_kit.h"

namespace orbe_test {

void fresh_memory() {
  using namespace orbe;
  fresh_engine();
  rt::set_alloc_ceiling(0);
  xfrmem();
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
  xrtcod = xertyp = 0;
}

std::vector<std::string> file_lines(const std::string& name) {
  std::vector<std::string> lines;
  std::ifstream in(name);
  for (std::string s; std::getline(in, s);) lines.push_back(s);
  return lines;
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
