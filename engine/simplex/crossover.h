// engine/simplex/crossover.h — the crossover (basis identification): from a
// given point and basis to a vertex basis of the LP, with its primal passes,
// its dual pass, its statistics page and the diagnostics around it; also the
// interior-point time the LP pages show.
//
// The crossover works on the LP state (engine/simplex/lpstate.h): the point
// in xx, the basis in xkey and xh. A nonbasic variable strictly between its
// bounds (a superbasic one) is a candidate: a primal pass moves it in the
// direction its reduced cost allows until it reaches one of its own bounds
// (a bound flip) or a basic variable reaches a bound (a basis exchange with
// an LU update). Passes repeat while moving the nonbasic variables onto their
// bounds still costs noticeable primal feasibility. The dual pass then takes
// basic logicals with large reduced costs out of the basis by dual steps.
//
// Scratch comes from the solver blocks: the candidate list in xmdact (a ring
// of xj slots), its sort keys in xgamma; for the dual pass its candidate
// rows in xmdact, the row-wise copy in isrp, jsa and xdar, the pivot row in
// xspar1 with the list xmrk, and in xind1 first the row counts, then the
// stamps. The dual pass solves with the LU's own row solve (xbtrhs on xpi3)
// and forward solve (xftcol), so it keeps no map of its own into the etas.
#pragma once

namespace orbe {

// ---- state of the crossover ----
inline double xbitim = 0.0;  // processor seconds of the last basis identification (end minus entry clock;
                             // reset with the LP counters)
inline int xxovph = 0;       // crossover phase: 0 none, 1 primal part, 2 dual pass (read by the
                             // refactorization and the dual pricing)
inline double xipmtm = 0.0;  // processor seconds of the interior-point method (reset with the LP counters)
inline int xxpass = 0;       // passes started by the last crossover; 10 after a normal finish
inline int xxncan = 0;       // entries of the candidate list xmdact of the last pass (re-queued ones included)
inline int xpxitr = 0;       // basis changes of the primal passes of the last crossover
inline int xdxitr = 0;       // basis changes of the dual pass of the last crossover (0 before it runs)
inline int xxnpiv = 0;       // basis changes of the last crossover, primal and dual passes together
inline int xxrinv = 0;       // basis-change count at which the passes refactorize next (grows by 2 xfrinv)
inline int xxbcmp = 0;       // 1 while the given basic values are unknown (a basis file gives none): the
                             // first factorization computes them from the nonbasic values (set by xinbas)

// ---- the crossover ----
// From the point in xx and the basis in xkey/xh to a vertex basis: at most
// six primal passes, then the dual pass when xipxov is 3 or 4. Leaves the
// basis in xkey and xh (exactly xm basic bits, those of xh), in xbxx the
// basic values with the nonbasic variables on their bound sides, lpsta 5 (2
// when a step proved the LP unbounded); xrtcod 0, or the failure (6 with 1020
// for a wrong basic count, the code of a failed factorization or update, 3
// from the statistics page). xfrinv, xlptyp and xxovph come back as they
// were; xipxov 3 becomes 4 when the dual pass made more than four times the
// primal basis changes.
void xxover();
// Candidate list of pass p (0..5) in xmdact(1..xxncan): fixes variables
// whose bounds lie within xtolfx, puts the nonbasic variables near a bound
// on that side, and lists those farther than xtolx2 from both bounds that
// the pass's hold-back rules let through. Marks basic logicals with large
// reduced costs (bit 27). xrtcod 6 with 1020 when not xm variables are basic.
void xxcand(int p);
// Right-hand side of the basic system into xy2: the row values less the
// nonbasic contributions; flag 1 takes the nonbasic variables on their bound
// sides (a logical at most xtolx2 beyond its bound) instead of their values.
void xxbrhs(int flag);

// ---- the primal pass ----
void xpxovr();  // one pass over the candidate list; xrtcod 0, or the failure of a solve or update
// One step of the entering variable xin whose column xftcol left in xy: a
// bound flip (ir 0), a basis exchange (ir > 0), a refused pivot (xlufdm 3),
// or an unbounded direction (ir 0, lpsta 2).
void xpxpiv();
// Ratio test of the current direction: `step` is the room of the entering
// variable on entry and the step length on return; `largest` the largest
// |xy(i)| above xtolpv. Sets ir, xout, xdirot, xtheta (lpsta 2 when infinite).
void xpxrej(double& step, double& largest);
void xpxchg();  // the basis exchange at row ir with its LU update

// ---- the dual pass ----
void xdxovr();  // removes basic logicals with large reduced costs; xrtcod 0 or the failure
// Dual ratio test for the leaving logical xout at basis position ir of row
// `row`: mode 1 takes the pivot row from the matrix row, mode 0 from row ir
// of the basis inverse. Leaves the pivot row in xspar1 over the variables
// xmrk(1..count), the stamp advanced, xin (0: none) and the step.
void xdxrat(int mode, int row, int& count, int& stamp, double& step);
// Reduced costs along the pivot row: dj := dj + step alpha(j), kept within
// xtold2 of their sides; the leaving variable's moves toward 0 by the step.
void xdxdju(int count, double step);
void xdxbtr();  // row ir of the basis inverse, times the entry left in xy(ir), into xy with its list
void xdxftr();  // forward solve of the entering column xin (signed by xdirin): xy and the spike in xy2
// Pivot row of the dense vector y in xy: its nonzero rows into xystck, the
// sums of a_ij y_i into xspar1 over the nonbasic unfixed variables (a logical
// takes y_i), listed in xmrk(1..count).
void xdxrow(int& count, int& stamp);

// ---- the statistics page ----
// "basis identification statistics" on the statistics file (opened on first
// use). xrtcod 3 with 0030, 0033 or 0032 naming xstaun and xfnsta on failure.
void xstbid();

// ---- steps of the crossover, each also callable alone ----
void xxinit();   // start-up: the work vectors, lists and markers of the solves cleared, xfrinv 0 made automatic
void xxst4();    // start type 4: every logical basic in its own row, fixed by xtolfx
void xxst5();    // start type 5: the variables preprocessing keeps basic; 1020 (rc 6) past xm positions
void xxinfc();   // primal infeasibility count: xnif, xsuinf and xchgst (1 feasible, 2 below, 3 above)
void xxflip();   // bound flip of xin to xubpv (xdirin 1) or xlbpv with the basic values updated
void xxbupd();   // xbxx := xbxx - xtheta xy over the listed rows (all rows when none are listed)
bool xxrfdc();   // refactorization due by the pass's rules: sets xlufdm 6, 7 or 2 and returns true
// Heap sort of positions 1..n of list with its keys: ascending by the integer
// key (none: all equal), equal integer keys descending by the real key.
void xxsort(int* list, int n, int* ikey, double* rkey);

// ---- diagnostics ----
void xxcold();  // older candidate list: nonbasic variables farther than xtolx from their side's bound
int xxdinf();   // dual infeasibilities counted (and traced, and returned), reduced costs within xtold2 taken as 0
void xxdjcb();  // reduced costs from scratch: xpi := B^-T xbcost, then xxdjpi; xtolfc := 1
void xxdjpi();  // reduced costs from xpi: c_j - pi.a_j, and for the logical of row i its cost less pi_i
void xxpchk();  // primal point check: nonbasic off their side listed, violations beyond xtolx2 counted
}  // namespace orbe
