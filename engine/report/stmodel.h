// engine/report/stmodel.h — the "model statistics" page of the statistics
// file (opened on first use, engine/io/stats.h).
#pragma once

namespace orbe {

// Writes the page; success leaves xrtcod as it was. Also recounts xmxj and
// xnbinv.
void xstmod();

}  // namespace orbe
