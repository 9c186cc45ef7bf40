// engine/separators/tabcut.h — the tableau cut driver: once in every pass of
// root processing it brings the root LP into a clean state (re-solved,
// unscaled, refactorized), collects the fractional basic integer rows, builds
// the tableau row set when a family needs it, saves the LP, runs the tableau
// and multi-row families (engine/separators/tabfam.h) in their fixed order,
// re-solves the LP and, when it worked on the context's own pool, selects
// that pool's cuts into the LP. Also the two pass-wide flags of the families,
// their interrupt poll and the per-family norm sums (engine/separators/
// tabstat.h).
//
// Family order: Gomory (1), combined Gomory (15), strong CG (7), lift &
// project (10), reduce & split (12), pivot & reduce (13), lift & project v2
// (11), pivot & reduce v2 (14), then the multi-row families HC (16), lifted
// HC (21), T1 (17), lifted T1 (22), T2 (18), lifted T2 (23), T3 (19), lifted
// T3 (24), SP (20), lifted SP (25); each only when its level parameter is
// above 0 (only Gomory is on by default).
#pragma once

#include <cstdint>

#include "engine/cuts/rowset.h"
#include "engine/pools/handles.h"
#include "engine/sepobjects/cpctx.h"

namespace orbe {

// ---- pass-wide flags (logicals, -1 true; cleared at the start of every pass) ----
inline std::int32_t xtbstp = 0;  // the cut pool refused a cut: every family of the pass returns at once
inline std::int32_t xtbint = 0;  // an interrupt was seen: every family of the pass returns at once

// One pass of the tableau and multi-row families on the context. `pool` is
// the address of the caller's cut pool handle: when it is given and not 0
// the families store into that pool and nothing is selected here; otherwise
// they use the context's own pool, which is selected into the LP at the end
// (and without an own pool nothing at all happens). When a routine that is
// not built was reached (xplnam set) the driver returns at once with xrtcod
// 6 and message 500; else xrtcod is that of the final LP re-solve or of the
// selection, or the failure of the refactorization, after which no family
// runs.
void xtabcu(CutPassContext* ctx, Handle* pool = nullptr);

// The fractional and the integral row lists of the context from the basic
// values xbxx: basic integer structural columns in the LP whose value lies
// within 1e-6 of an integer go to the integral rows; those with a
// fractional part f in (0.05, 0.95) to the fractional rows, with f as the
// row fraction of their basis position, sorted by decreasing fraction; the
// others to neither.
void xfrcrw(CutPassContext* ctx);
// Appends the tableau rows of the fractional rows and, with `all`, of the
// integral rows after them to the context's tableau row set, the basic
// variable entered with 1 in each pair's second row; unusable rows are
// passed over. It stops when an append fails or when the set holds L rows,
// L = 215 while the continuous nonbasic count k of the context is at most
// 215, else floor(sqrt(1e7 / k)). Nothing without a tableau row set.
void xtbset(CutPassContext* ctx, bool all = true);

// The nonbasic partition of the context: the non-integer nonbasic variables
// from position 1 on (their count in the context), the integer ones from
// position xn backwards.
void xnbprt(CutPassContext* ctx);
// The LP state into the context: xlpobj, zbest, xzubnd, xobjcn, xnfrac, the
// basis head, the status words and the primal values.
void xtbsav(CutPassContext* ctx);
// The LP state back from the context (the families that pivot restore it
// after every row).
void xtbres(CutPassContext* ctx);
// Prepares the tableau row set for the multi-row families: reduced first
// (with the context's reduce-before switch, unless `reduced` says it is), or
// refilled unreduced from the fractional rows when it was reduced and the
// switch is off; then in every row the basic entries 0, the integer nonbasic
// entries taken modulo 1 into (-1/2, 1/2], the zeros dropped, the row
// complemented by bounds and its scalar set to the fractional part of the
// complemented basic value less 1/2.
void xmrprp(CutPassContext* ctx, bool& reduced);

// The interrupt poll of the families: xtbint when set, else xintrp's answer
// (kept in xtbint).
int xtbpol();
// Adds the squared norms of the pair's cut row over its non-integer and its
// integer columns to xcqnrm(id) and xiqnrm(id).
void xtbnrm(const CutPair* pair, int id);
void xnrmcl();  // the 30 sums of xcqnrm and xiqnrm := 0
void xtimcl();  // the 30 times of xsptim := 0

}  // namespace orbe
