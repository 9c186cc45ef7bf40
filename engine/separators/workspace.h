// engine/separators/workspace.h — the temporary work blocks of the classic
// separators.
//
// A classic separator keeps its work arrays behind the laid-out memory: it
// registers them in the block table from the next free entry xfrind on,
// without advancing xfrind, packed one behind the other from element xbsize.
// They live until the next such registration (the next separator's), so a
// separator's blocks are valid while it and the separators it hands them to
// run. What a separator does when they do not fit (return code, xmemmb, its
// line, xfresp) is its own.
#pragma once

#include <cstdint>

namespace orbe {

// One temporary block: its 8-character name and length in elements; the
// registration fills in its first element.
struct WsBlock {
  const char* name;
  std::int64_t len;
  std::int64_t start = 0;
};

// Registers blocks[0 .. count - 1] in entries xfrind, xfrind + 1, ... of the
// block table (xfrind unchanged), the first from element xbsize, each behind
// the one before. `end` receives the last element they take (xbsize - 1 for
// none), in 64 bits. True when they fit: end <= xmelem and their entries lie
// in the table. Blocks that do not fit are not entered in the table.
bool xwsreg(WsBlock* blocks, int count, std::int64_t& end);

// Megabytes a layout ending at element `end` needs: end * 8 / 1048576,
// truncated, plus 1 (the figure of the memory warning of the separators).
int xwsmb(std::int64_t end);

}  // namespace orbe
