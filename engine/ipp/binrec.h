// engine/ipp/binrec.h — the saved root bounds and the recognition of 0-1
// columns among the general integer columns.
#pragma once

namespace orbe {

// Saves the bounds of the columns in the LP into xlbsav/xubsav; on an
// unscaled model (xscflg <= 0) also makes every integer column with bounds
// within xtolin of [0, 1] a 0-1 column (bounds exactly 0 and 1, bit 18,
// xjstat 0, counted in xnbinv; a nonbasic one moves with its bound), after
// saving its bounds. With rows scaled by the Euclidean reduction (xmpsec > 0,
// or a logical with bit 31 from an earlier root processing) the bounds of
// the logicals 1 .. xmorig are saved too.
void xgen01();
// xgen01, then no cliques and no implications (every range of both tables
// empty), then xcamapw; xrtcod is xcamapw's.
void xgen01b();

}  // namespace orbe
