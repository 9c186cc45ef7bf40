/*
 * Builds a small integer model and takes it through the engine's set-up in stages: load_mip must
 * succeed before lay_out_lp, and each stops at the first nonzero xrtcod and hands it back.
 */
#include "tests/engine/mip/mip_kit.h"

#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/imr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"

namespace mipkit {

lpkit::DenseLp small_mip() {
  lpkit::DenseLp lp(3, 5);
  lp.row(1, -lpkit::kInf, 5, {2, 3, 1, 1, 0});
  lp.row(2, -lpkit::kInf, 11, {4, 1, 2, 0, 1});
  lp.row(3, -lpkit::kInf, 8, {3, 4, 5, 1, 1});
  // Slot 0 is padding, so that c[j] belongs to column j as in the 1-based bounds and types.
  lp.c = {0, 5, 4, 3, 2, 1};
  lp.maximise = true;
  for (int j = 1; j <= 3; ++j) {
    lp.ub[j] = 1;
    lp.type[j] = 1;
  }
  lp.ub[4] = 7;
  lp.type[4] = 1;
  return lp;
}

int load_mip(const lpkit::DenseLp& lp) {
  using namespace orbe;
  // Triplets, 1-based, of the nonzero coefficients.
  std::vector<std::int32_t> rows(1, 0), cols(1, 0);
  std::vector<double> vals(1, 0.0);
  for (int i = 1; i <= lp.m; ++i) {
    for (int j = 1; j <= lp.n; ++j) {
      if (lp.at(i, j) == 0.0) continue;
      rows.push_back(i);
      cols.push_back(j);
      vals.push_back(lp.at(i, j));
    }
  }
  // The padding entry at index 0 is not counted: small_mip has 13 nonzeros, so vals holds 14
  // entries and nz is 13.
  int nz = static_cast<int>(vals.size()) - 1;
  std::vector<std::int32_t> type(lp.type.begin(), lp.type.end());
  xlpmip = 1;
  int format = 0, m = lp.m, n = lp.n, nsos = 0;
  double inf = lpkit::kInf;
  xlomod(format, inf, m, n, nz, rows.data(), cols.data(), vals.data(), lp.lb.data(), lp.ub.data(),
         lp.rl.data(), lp.ru.data(), lp.c.data(), type.data(), nullptr, nsos);
  if (xrtcod != 0) return xrtcod;
  xgnimr();
  return xrtcod;
}

int lay_out_lp() {
  using namespace orbe;
  xacsol();
  if (xrtcod != 0) return xrtcod;
  xsetpt(xmbase);
  return xrtcod;
}

std::vector<std::string> lines_with(const std::string& part) {
  std::vector<std::string> out;
  for (const std::string& l : orbe_test::captured())
    if (l.find(part) != std::string::npos) out.push_back(l);
  return out;
}

std::string rjust(const std::string& text, int width) {
  // Text of `width` or more characters comes back whole, never cut, which also keeps the unsigned
  // subtraction from wrapping; "17" in width 8 gets six spaces in front.
  return text.size() >= static_cast<std::size_t>(width) ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace mipkit
