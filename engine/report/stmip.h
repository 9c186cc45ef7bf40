// engine/report/stmip.h — the pages of the statistics file that report the
// integer side of a solve. Each opens the file when no page was written yet
// (and writes the header then); a page that fails ends at once with xrtcod 3
// and message 0030 (open), 0033 (rewind) or 0032 (write) naming xstaun and
// xfnsta, the lines written before staying in the file; a page that succeeds
// leaves xrtcod and xertyp as they were.
#pragma once

#include "engine/pools/handles.h"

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

// ---- the cut pool's pages (pool: the address of a cut pool handle) ----
// A null address or handle writes nothing, not even the file's opening. The
// pages read the pool and change nothing in it. P below is the pool's
// selection number as two digits ("**" from 100 on).
// "cut pool": size and capacities of the pool's row store, the cuts each
// family and all together had added to the LP with their share of the
// stored cuts, the cuts the filters and the ageing removed, the selections
// made and the pool's time. Root processing writes it at its end.
void xstcpl(const Handle* pool);
// "cut statistics in pass P:": for each family with cuts offered since the
// last selection, twelve lines of counts and means, labelled
// "(p. P)<family> cuts ...". Nothing after the opening when no cut was offered.
void xstcps(const Handle* pool);
// "overall cut statistics": the same over the whole integer phase, labelled
// "<family> cuts ...".
void xstcut(const Handle* pool);
// "tableau statistics in pass P:": for every family the tableau driver's sums
// of squared cut norms (xcqnrm, xiqnrm), P from the pool xcutpl; nothing
// without that pool.
void xsttab();
// "overall separator running times": for every family its time (xsptim);
// nothing without the pool xcutpl.
void xstsep();

// ---- settings the pages show ----
inline int xipsw2 = 1;         // run number printed on the MIP statistics page (nothing changes it)
inline int xlipre = 10;        // shown on the IP parameter page under its name (nothing else reads it)
inline int xrbint = 2;         // the same
inline int xrnint = 1;         // the same
inline int xrouty = 3;         // the same
inline int xipst3 = 3;         // kept at 3: nothing reads it
inline int xcutp1 = 10;        // kept at 10: nothing reads it
inline int xcutp2 = 2;         // kept at 2: nothing reads it
inline int xcutp3 = 1;         // kept at 1: nothing reads it

}  // namespace orbe
