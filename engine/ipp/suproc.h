// engine/ipp/suproc.h — root processing: the pass loop over the reduction
// loop and the separation stage, and its exit work.
//
// One call: the start work xsupbg (engine/ipp/sepstage.h), then passes
// p = 1, 2, ... (xsuppn): an interrupt poll; the row classes and variable
// bounds; the tableau part xsepta; xipxov kept, the activity bounds and the
// reduction loop xsupre, xipxov put back; the reference stack count; the
// classic part xsepcl. Passes stop once a pass raised the LP value by no
// more than xtolx and the stage's extended coefficient reduction changed
// nothing (xnchg < 1), or after xmxpsu passes; one pass runs at least.
//
// The exit work, on every path: the manager xmmhdl destroyed; on a clean
// end the empty columns fixed by their cost, the LP re-solved when the pass
// fixed columns, the LP value (rounded up for an integral objective) into
// xfunaf and xzlbnd, the first cut-off from xlpgap, the local-branching row
// when a heuristic asks for it, a last re-solve and the model scaled back
// (xscale >= 2); then the final bounds (the incumbent's at codes 7 to 9),
// the progress list flushed, xnfix := xnjstk, the statistics pages, xstage
// raised and xbbphs put back. Codes 7 to 9 are normal ends (the root decided
// the search); an interrupt gives 1 with message 10; an empty column whose
// favoured bound is infinite 6 with message 2006. xertyp is 0 whenever
// xrtcod is 0.
#pragma once

namespace orbe {

// Root processing; `work` is handed unchanged to every LP re-solve.
void xsupro(double* work);

// The reduction loop of a pass: sweeps of redundant rows, duality fixing,
// bound reduction (xbndrd > 0, with a re-solve and xgen01), row-test fixing
// and coefficient reduction (xnored > 0), each ended by an LP re-solve that
// may raise xzlbnd. A sweep follows while the last one fixed columns or
// counted changes (xnchg >= 1), at most xmxecr + 1 sweeps in all. Any code
// ends it at once.
void xsupre(double* work);

}  // namespace orbe
