// engine/io/bench.h — the benchmark runs of the stand-alone program: each reads
// its list of models and solves them one after the other through the LP
// driver's benchmark entry xlpope.
#pragma once

namespace orbe {

void xbchlp();  // LP benchmark run (xinfor -1)
void xbchip();  // integer benchmark run (xinfor -2)

}  // namespace orbe
