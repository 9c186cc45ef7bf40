// engine/separators/tabfam.h — the drivers of the tableau and multi-row cut
// families and the row reduction of a tableau row set, as the tableau cut
// driver (engine/separators/tabcut.h) calls them.
//
// A family driver takes the pass's context first, then as its family needs
// the context's column work area (the rounding's work area), the cut pool
// the driver chose, the tableau row set with the rows-reduced flag, or the
// family's two multi-row dimensions; it returns nothing. Every driver
// returns at once when the pass-wide flag xtbstp or xtbint is set, and tags
// each cut it hands to the pool with its family's separator id. The drivers
// that are not built yet stand in loudly (tabfam_pending.cpp): reaching one
// leaves xrtcod 6 and message 500 with its name in xplnam.
#pragma once

#include "engine/cuts/cpool.h"
#include "engine/cuts/rowset.h"
#include "engine/sepobjects/colwk.h"
#include "engine/sepobjects/cpctx.h"
#include "engine/sepobjects/parobj.h"

namespace orbe {

// ---- single-row families over the fractional rows ----
void xdgom(CutPassContext* ctx, ColumnWorkArea* wk, CutPool* pool);  // Gomory (1)
void xdscg(CutPassContext* ctx, CutPool* pool);                      // strong CG (7)
void xdlap(CutPassContext* ctx, ColumnWorkArea* wk, CutPool* pool);  // lift & project (10)
void xdpar(CutPassContext* ctx, ColumnWorkArea* wk, CutPool* pool);  // pivot & reduce (13)
// ---- families over the tableau row set ----
void xdras(CutPassContext* ctx, ColumnWorkArea* wk, CutPool* pool);  // reduce & split (12)
// Combined Gomory (15) over the context's tableau row set; the tableau cut
// driver runs this frame for the family.
void xdcgo(CutPassContext* ctx, ColumnWorkArea* wk, CutPool* pool);
// Lift & project v2 (11) and pivot & reduce v2 (14) over the multiplier rows
// of `set`; without reduced (or with it false) the set is reduced first.
void xdlp2(CutPassContext* ctx, ColumnWorkArea* wk, RowSetPair* set, CutPool* pool, const bool* reduced = nullptr);
void xdpr2(CutPassContext* ctx, ColumnWorkArea* wk, RowSetPair* set, CutPool* pool, const bool* reduced = nullptr);
// ---- multi-row families over groups of the tableau row set ----
// Dimensions lo .. hi; the lifted HC, T1, T2 and T3 families take the
// per-row shift limit of their working objects as well.
void xdmrhc(CutPassContext* ctx, CutPool* pool, int lo, int hi);              // mr (HC) (16)
void xdlmrhc(CutPassContext* ctx, CutPool* pool, int lo, int hi, int shift);  // lifted mr (HC) (21)
void xdmrt1(CutPassContext* ctx, CutPool* pool, int lo, int hi);              // mr (T1) (17)
void xdlmrt1(CutPassContext* ctx, CutPool* pool, int lo, int hi, int shift);  // lifted mr (T1) (22)
void xdmrt2(CutPassContext* ctx, CutPool* pool, int lo, int hi);              // mr (T2) (18)
void xdlmrt2(CutPassContext* ctx, CutPool* pool, int lo, int hi, int shift);  // lifted mr (T2) (23)
void xdmrt3(CutPassContext* ctx, CutPool* pool, int lo, int hi);              // mr (T3) (19)
void xdlmrt3(CutPassContext* ctx, CutPool* pool, int lo, int hi, int shift);  // lifted mr (T3) (24)
void xdmrsp(CutPassContext* ctx, CutPool* pool, int lo, int hi);              // mr (SP) (20)
void xdlmrsp(CutPassContext* ctx, CutPool* pool, int lo, int hi);             // lifted mr (SP) (25)

// ---- the row reduction ----
// Reduces the tableau row set in place with the work storage `obj` built for
// its number of rows.
void xrowred(RasObj* obj, RowSetPair* set);

}  // namespace orbe
