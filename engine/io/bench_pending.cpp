// Stand-ins for the benchmark runs until they are built: each fails loudly.
#include "engine/core/placeholder.h"
#include "engine/io/bench.h"

namespace orbe {

void xbchlp() { xplace("xbchlp"); }
void xbchip() { xplace("xbchip"); }

}  // namespace orbe
