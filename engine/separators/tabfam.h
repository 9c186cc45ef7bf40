// engine/separators/tabfam.h — the drivers of the tableau and multi-row cut
// families, as the tableau cut driver (engine/separators/tabcut.h) calls
// them (engine/separators/tabfam.cpp).
//
// A family driver takes the pass's context first, then as its family needs
// the context's column work area (the rounding's work area), the cut pool
// the driver chose, the tableau row set with the rows-reduced flag, or the
// family's two multi-row dimensions; it returns nothing. Every driver
// returns at once when the pass-wide flag xtbstp or xtbint is set, builds
// its working object in a size-class manager of its own (settings 10 and
// 5) and releases both at its end (a part that cannot be had ends it
// without cuts), tags each cut it hands to the pool with its family's
// separator id, sets xtbstp when the pool refuses one and polls xintrp
// into xtbint after each, and stops on either. The single-row and row-set
// families try at most the context's row limit (xmxfrr) of rows, dropped
// rows included; the multi-row families call their separator for groups
// of d consecutive rows of the tableau row set, d from the lower to the
// upper dimension, at most xmtrwr times per d and xmtrwo times in all.
// The separators are reached through xtscal (engine/separators/tabsep.h).
#pragma once

#include "engine/cuts/cpool.h"
#include "engine/cuts/rowset.h"
#include "engine/sepobjects/colwk.h"
#include "engine/sepobjects/cpctx.h"
#include "engine/sepobjects/parobj.h"
#include "engine/separators/tabsep.h"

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

}  // namespace orbe
