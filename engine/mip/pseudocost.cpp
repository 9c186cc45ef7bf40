// The start of the pseudo costs, their means and the estimates of waiting
// nodes recomputed from their records.
#include "engine/mip/pseudocost.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/mip/noderec.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodetable.h"

namespace orbe {

void xpcset() {
  const bool from_costs = xpcini == 1;
  for (int j = 1; j <= xn; ++j) {
    xpcinl[j] = 0;
    xpcinu[j] = 0;
    const float c = from_costs ? static_cast<float>(std::fabs(xcost[j])) : 0.0f;
    xpcl[j] = c;
    xpcu[j] = c;
  }
  // The special ordered sets' own costs behind the columns (read by rule
  // 5's set pass) start from 0.
  for (int s = 1; s <= xnsose; ++s) xpcl[xn + s] = xpcu[xn + s] = 0.0f;
}

void xpcavg(int& mode, float& out) {
  const bool down = mode == 1;
  const float* cost = down ? xpcl : xpcu;
  const std::int32_t* count = down ? xpcinl : xpcinu;
  float sum = 0.0f;
  int n = 0;
  for (int j = 1; j <= xn; ++j) {
    if (!(xkey[j] & kKeyInteger) || count[j] == 0) continue;
    sum += cost[j];
    ++n;
  }
  out = n > 0 ? sum / static_cast<float>(n) : 1.0f;
}

void xgetpc() {
  // 1. Progress line.
  if (xoutlv >= 2) xlogfm("(A,I8)", {" - xgetpc: recompute node pseudo costs at node", xnodes});
  if (xnnode < 2 || xpcsec != 1 || xnodei == nullptr) return;
  ++xntver;
  // 2. Each record ends with the count p of its section, after p pairs
  //    (column, fraction as float bits). The record's own length bounds it,
  //    so records need not lie in slot order.
  for (int s = xnnode; s >= 2; --s) {
    const std::int64_t first = std::llabs(static_cast<long long>(xnodrc[s]));
    const std::int64_t last = noderec::record_end(s);
    if (first < 1 || last < first) continue;
    const std::int64_t p = xnodei[last];
    if (p < 0 || last - 2 * p < first) continue;
    float sum = 0.0f;
    bool whole = true;
    for (std::int64_t w = last - 2 * p; w < last && whole; w += 2) {
      const int j = xnodei[w];
      whole = j >= 1 && j <= xn;
      if (whole) sum += xpcmin(j, noderec::word_float(xnodei[w + 1]));
    }
    if (whole) xnodif[s] = xnodfc[s] + sum;
  }
}

}  // namespace orbe
