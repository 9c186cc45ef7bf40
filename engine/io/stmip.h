// engine/io/stmip.h — the pages of the statistics file that report the
// integer side of a solve. Each opens the file when no page was written yet
// (and writes the header then); a page that fails ends at once with xrtcod 3
// and message 0030 (open), 0033 (rewind) or 0032 (write) naming xstaun and
// xfnsta, the lines written before staying in the file; a page that succeeds
// leaves xrtcod and xertyp as they were.
#pragma once

namespace orbe {

// " Supernode processing level": the counters of root processing.
void xstsup();
// "Parameters for IP-optimization": root-processing and heuristic settings
// (rewinds a file it opens).
void xstipp();
// "MIP optimization statistics - run": outcome, bounds, times and counters of
// the integer phase. First turns xndits into the average per node LP and
// xlptot into minutes, in place (a second call divides again).
void xstmip();
// "branch-and-cut": the search settings (rewinds a file it opens).
void xstbcp();

}  // namespace orbe
