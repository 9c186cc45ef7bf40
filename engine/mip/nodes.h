// engine/mip/nodes.h — node records: storing a branching's two children as
// one record of the node save area, the root LP snapshot below the records,
// fetching the next child and putting the LP into its state, and the undo of
// bound changes.
//
// One slot of the node table (engine/mip/nodetable.h) stands for both children
// of one branching; its record, in xnodei from word xnodrc(slot) on, holds
// the parent's subproblem as 32-bit words, each part present or absent for
// the whole run:
//   1 fraction word   xpcfrw 1: xerre1 as float32 bits
//   2 branching value unless the branching column is a binary structural one
//                     (|j| <= xm + xn with the binary bit): xbrval; the split
//                     member of a set branching
//   3 bound changes   model class 3 or 4, or xgistr 1: count c, then c
//                     triples (+j new upper bound, -j new lower bound; the
//                     bound unscaled as a double, low word first) for the
//                     non-binary integer columns (any column with xsvcon 1)
//                     of the undo list whose bounds left the root's
//   4 fixings         the fixed integer or set-member columns of the undo
//                     list, +j at the upper side (xjstat 2 or 3), -j at the
//                     lower: while xn <= 32767 in 16-bit halves (count in the
//                     low half of the first word), else 32-bit words
//   5 basis           the row count, then per variable 1 .. xj a bit 1 when
//                     basic, else 0 followed by 1 at its upper bound and 0
//                     otherwise; bits from the least significant one on,
//                     continuing in the next word
//   6 pseudo costs    xpcsec 1: p pairs (column, fraction as float32 bits),
//                     then p as the record's last word
// The undo list (xjstck, xnjstk) holds the columns whose bounds differ from
// the root: its first xnfix entries are permanent root fixings, every other
// entry has its status before the push in the 16-bit xmarkj (1: not listed).
// Columns that the set-up listed as permanent (xmarkj 1) are never walked.
#pragma once

#include <cstdint>

#include "engine/mip/mipblocks.h"

namespace orbe {

// ---- what the records carry (set by the strategy defaults, xbbdef) ----
inline int xpcfrw = 0;         // 1: node records carry the fraction word (part 1)
inline int xpcsec = 0;         // 1: node records carry the pseudo-cost section (part 6)
inline int xsvcon = 0;         // 1: the bound-change list (part 3) takes every column of the undo list that
                               // the LP keeps, not only the integer ones

// ---- the record in hand ----
inline double xndest = 0.0;    // estimate of the node being stored: its bound plus the pseudo-cost section's sum
inline double xndfrc = 0.0;    // fraction word of the record of the child in hand (0 when records carry none)

// ---- the root LP snapshot (words 1 .. xnsabs of the save area) ----
inline int xsnbas = 0;         // last word of the root LP snapshot's basis (word 1 holds its row count)
inline int xsnend = 0;         // last word of the root LP snapshot, reduced costs included
inline int xnsabs = 0;         // words of the node save area held by the root LP snapshot (0: none)
inline double* xlpsnp = nullptr;  // 180 per variable: the root LP's values, unscaled (set by xstlpn; the
                                  // heuristics' reference point)

// ---- the undo list: engine/mip/mipblocks.h (root processing pushes on it too) ----

// ---- the second undo list of the heuristics' dives and trials, and the bounds they keep ----
inline std::int32_t* xhstck = nullptr;  // 189 the second undo list: columns in push order
inline std::int16_t* xpmark = nullptr;  // 188 per column: marks of the second undo list (1: not listed)
inline double* xsavlb = nullptr;        // 186 per variable: lower bounds kept around a trial, a dive or a pass
inline double* xsavub = nullptr;        // 187 per variable: upper bounds kept the same way

// ---- storing a node ----
// Stores one node for the branching just chosen (xjbrvar, xbrval, xerre1,
// xlpobj, xfrsum): the record from word xnodpt + 1 on and a new slot; with
// records carrying fraction words also the pseudo-cost update from the child
// just solved. xrtcod 0; 6 with 2010, 2012, 2018 (record left beyond xnodpt,
// table unchanged) or 2014 (no free slot); when the table or the save area is
// nearly full the code of the last compression, 1 with 7 for a stop in
// depth-first mode, during a dive or when the save area still has no room;
// codes of the node file pass. Trace " - xptnod: rc ert node j" on the
// failure and stop exits at xoutlv >= 3.
void xptnod();
// Writes the fraction word and the branching value from word pos + 1 on;
// pos becomes the last word written. 6 with 2018 past xmaxni.
void xpthdr(int& pos);
// Writes the bound-change list (part 3) from word pos + 1 on; pos becomes
// the last word written. 6 with 2018 past xmaxni.
void xptbdc(int& pos);
// Writes the fixing list (part 4) from word pos + 1 on; pos becomes the last
// word written. 6 with 2018 past xmaxni.
void xptfix(int& pos);
// Enters the record first .. last into the table (after the rounding of
// xlpobj when xintob is 1 and the partition key): the slot, its seven
// arrays and xnodpt := last.
void xptslt(int& first, int& last);
// Pseudo-cost update from the child just solved (slot nodac, signed column
// xnchg, fraction xndfrc): gain = max(0, xlpobj - bound of the slot); a
// negative child sets xpcu := gain / (1 - xndfrc) and counts an up
// observation, a positive one xpcl := gain / xndfrc and a down one. Nothing
// when nodac <= 1, the column is not structural or xndfrc is not strictly
// inside (0, 1).
void xpcupd();
// The older pseudo-cost update: column and fraction from the third and
// fourth word before the record of slot nodac + 1 (in depth-first mode the
// fraction from word k and the parent's value from word k + xn of the save
// area, k the undo-list position of the branching column; 2047 with xrtcod 6
// when it is not listed); a negative column sets xpcl := gain / f, any other
// xpcu := gain / (1 - f), without counts.
void xpcold();
// xrtcod := 0, xertyp := 0.
void xclrer();

// ---- basis bit strings ----
// Writes xm at word pos and the basis bit string after it; pos becomes the
// last word written. 6 with 2010 when the basic variables are not xm (or xj
// < 1 with xm not 0), 2012 past xmaxni (nothing written there).
void xstolp(int& pos);
// Reads a basis written by xstolp at word pos into xkey and xh (entries of
// the stored row count plus xn variables): beyond the current xm basic
// variables a basic one becomes nonbasic, at its upper bound when that is
// finite and its lower bound infinite or its cost negative; missing basic
// positions k take the logicals xn + k. pos becomes the last word of the bit
// string. 6 with 2018 past xmaxni.
void xrenod(int& pos);
// The same with the row count `rows` given and the bit string starting at
// word pos; pos becomes the word after the bit string.
void xrenob(int& rows, int& pos);

// ---- the root LP snapshot (words 1 .. xnsabs of the save area) ----
// Writes the basis from word 1 (xsnbas its last word); with xheutp >= 1 and
// no snapshot before, the reduced costs xdjsc(1 .. xn) as doubles from the
// element after it (element floor((xsnbas + 1) / 2) + 1 for an odd xsnbas,
// + 2 for an even one); xsnend = xnsabs = xnodpt := the word after the
// element past the last of them, else xsnbas; records held before are given
// up. xlpsnp := the unscaled primal values of all variables. xrtcod 0 or 6
// with 2010, 2012. Trace " - xstlpn: rc" at xoutlv >= 3.
void xstlpn();
// Restores the snapshot's basis (fresh factors requested) and, while
// xbbphs is 2 and the snapshot holds them, the reduced costs. xrtcod 0 or 6
// with 2018 (no snapshot, or a damaged one). Trace " - xgtlpn: rc".
void xgtlpn();

// ---- fetching the next child ----
// Turns the next waiting child into the current subproblem: picks it
// (xgtnod), restores the root bounds of the undo list, the record's bound
// changes and fixings and, unless depth-first, its basis (fresh factors
// requested), applies the child's branching (xapbrn) and, with xlotst > 0,
// runs node bound reduction; an impossible or empty child is dropped and
// the next fetched. xrtcod 0 (child set up in slot nodac), 10 no waiting
// node, 9, 1, 2, 6 from the pick, 6 with 2018 or 2047-2050; never below 0.
// A change list left by the node before (change marks included) is dropped.
// Trace " - xgetnd: rc ert j" at xoutlv >= 3.
void xgetnd();
// The node pick of the fetch, run with the code of the last node in
// xrtcod. Depth-first (xnodse 0): after a node that was stored (code 0) the
// top slot without popping (restore 0); after any other code the table is
// popped down to its first live slot (xnodpt cut back to its record,
// restore 1), 10 when none is left. Otherwise (restore 1) the sibling of the
// child just solved, or the slot xselnd chooses (fresh factors requested).
// Then: cursor after the fraction word (into xndfrc) and the branching value
// (value, or xbrspl for a set), j the slot's branching column, status its
// child status before the pick (1 first child, -1 second), xnchg the
// child's signed column. 6 with 2027 for an erased top slot after a store
// ("error in lifo node selection" at xoutlv >= 3) or a branching code out
// of range, 6 with 2018 for a record past its end.
void xgtnod(int& cursor, int& restore, int& j, int& status, int& value);
// Applies one child's branching change: column a = |j| (child negative when
// s * j < 0): a binary fixed (negative at its upper bound, xjstat 3;
// positive at its lower, 4), a general integer x <= v / x >= v + 1, a
// semicontinuous split x <= 0 / x >= its threshold, fixed when its bounds
// meet; a logical unchanged; a set n + m + k or a clique row n + m + q + r
// split at xbrspl (s -2 on a row: xbrspl alone at its upper bound). Every
// change is pushed on the undo list. xrtcod 0, -1 the branching column (the
// row's split member) is already fixed (xjstat >= 1), -2 a set or row fixed
// nothing or a column's new bound crosses its other bound (an empty child). Except after -1: depth-first with flag 0 leaves xbdinc 1 and a
// (the set or row number) in xmipwo(1), otherwise xbdinc 0; a change list
// found at entry is dropped with its marks.
void xapbrn(int& j, int& v, int& s, int& flag);
// Fixes the members first .. last of a set (mode 1: positions of xsovar) or
// a row (mode 0: positions of xja) around the split member: `negative` the
// members before it (the one just before it kept free when the split member
// carries bit 0x20), otherwise the split member and the members after it,
// each at its lower bound (xjstat 4) when its xjstat is at most 0; count
// receives the fixings. xrtcod 0, or -2 when the split member is not among
// the members.
void xfxset(int& first, int& last, int& mode, int& split, int& negative, int& count);
// Fixes the free literals of clique c of the clique table (xclrpt, xclar):
// negative entries at their upper bound (xjstat 3), positive ones at their
// lower bound (4); mode 1 walks forward from the first literal, any other
// mode backward from the last, stopping at the split column. count receives
// the fixings.
void xfxclq(int& c, int& mode, int& split, int& count);
// The clique check of the IP driver: when no clique of the table has at
// least 10 members, " - no cliques to branch -> xbrheu = 3" at xoutlv >= 2,
// xbrheu := 3 and xnodes := -1; else xnodes := 0.
void xclqck();

// ---- undoing bound changes ----
// Gives the columns of the undo list above `depth` their root state back
// (bounds xlbsav, xubsav; free bit from them, fixed bit cleared; xjstat from
// xmarkj; xmarkj 1) and cuts the list to depth. A depth at or above xnjstk
// changes nothing.
void xrstbd(int& depth);
// Erases the node of slot `slot` (xnodrc negative); trace " - xernod: rc
// nodac" at xoutlv >= 3.
void xernod(int& slot);
// Consistency test of the node table's slots, erased ones included: 2047
// branching column 0 (or beyond xn unless xbrheu is 7 or xndwrd is set), 2048
// child status, 2049 record start, 2050 record length, each with xrtcod 6 at
// the first bad slot; else xrtcod 0.
void xtstnt();

}  // namespace orbe
