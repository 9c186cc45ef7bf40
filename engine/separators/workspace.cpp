// The temporary work blocks of the classic separators.
#include "engine/separators/workspace.h"

#include <algorithm>
#include <limits>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"

namespace orbe {

// Lays the blocks end to end from xbsize and enters them in the block table only when all fit; end
// is set even on failure, in the 8-byte units xwsmb turns into megabytes.
bool xwsreg(WsBlock* blocks, int count, std::int64_t& end) {
  std::int64_t at = xbsize;
  for (int b = 0; b < count; ++b) {
    blocks[b].start = at;
    at += std::max<std::int64_t>(blocks[b].len, 0);
  }
  end = at - 1;
  // Tested before the table is touched, which also keeps the narrowing casts below within xmelem.
  if (end > xmelem || count < 0 || static_cast<std::int64_t>(xfrind) + count - 1 > kBlockEntries) return false;
  for (int b = 0; b < count; ++b) {
    WorkBlock& e = xblktb[xfrind + b];
    e.len = static_cast<std::int32_t>(std::max<std::int64_t>(blocks[b].len, 0));
    e.start = static_cast<std::int32_t>(blocks[b].start);
    xsetbn(blocks[b].name, xfrind + b);
  }
  return true;
}

int xwsmb(std::int64_t end) {
  // Always rounds up past a full megabyte: 131071 gives 1, 131072 gives 2.
  const std::int64_t mb = std::max<std::int64_t>(end, 0) * 8 / 1048576 + 1;
  return static_cast<int>(std::min<std::int64_t>(mb, std::numeric_limits<int>::max()));
}

}  // namespace orbe
