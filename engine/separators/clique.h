// engine/separators/clique.h — the clique table and the clique cuts.
//
// A literal is a signed column: +c stands for x(c) = 1, -c for x(c) = 0 (the
// term 1 - x(c)). A clique is a set of literals of which at most one can be
// true. The table (engine/separators/sepstate.h):
//
//   xclar(xclrpt(q) .. xclrpt(q + 1) - 1)   the literals of clique q = 1 .. xnclq
//   xclac(xclcpt(c) .. xclcmt(c) - 1)       +q for each clique q holding +c,
//   xclac(xclcmt(c) .. xclcpt(c + 1) - 1)   -q for each clique q holding -c,
//                                           both in decreasing order of q
//   xorowcl(q)                              the row clique q was derived from
//
// xclqfl is the last member position (the implication table follows it),
// xnclqe = xclcpt(xn + 1) - 1 the number of members. Every member column
// carries bit kKeySos of xkey (set, never cleared here).
#pragma once

namespace orbe {

// Builds the clique table from the active rows (xinact >= 2), `a` being
// element 1 of the work memory. A row is read in the row-wise copy (its
// valid entries by decreasing |a|) over its free 0-1 columns (xjstat 0),
// on the side whose extreme activity is finite: its upper limit (slack
// -xlb(s) - xam(i), s = xn + i) when the minimum activity has no infinite
// part, else its lower limit (room xap(i) + xub(s)) when the maximum has
// none; an equality whose upper side was read is read on its lower side
// too. With d minus the slack (or the room), two columns conflict when
// |a| + |a'| + d > xtolx; a > 0 gives the literal +c on the upper side and
// -c on the lower, a < 0 the opposite. Per row side: the longest prefix of
// pairwise conflicting columns, then extensions (a shorter prefix with one
// later column). At most min(xmmax, xmncli, xn) cliques; their members at
// most min(xclqsz, xmximp) positions, the first clique that does not fit and
// every later one dropped. When the members reach past the old member list
// over entries of the implication table behind it, that table is emptied
// (ximemp: no column has implications until probing stores them again).
// Workspace: the temporary block "xorowcl" of 2 xmmax elements from xbsize
// (engine/separators/workspace.h). When it does not fit: xrtcod 1, xertyp
// 19, xmemmb the megabytes needed, at xoutlv >= 2 the line "- warning
// insuff. memory to derive cuts - set xmreal to: " with them and xfresp 0;
// the table stays as it was. Otherwise xrtcod 0, xfresp as at entry, and the
// layout is printed at xdebug >= 2 (xprlay).
void xdercl(double* a);

// Adds the clique inequalities sum(+c: x(c)) + sum(-c: 1 - x(c)) <= 1 that
// the LP solution xx violates by more than xtolin (values divided by xdscal
// on a scaled model, xscflg >= 2), clique after clique; `a` goes unchanged to
// the LP solve. The cuts are staged (xrowi, xcoli, xluval with coefficients
// +-1, or +-1/xdscal(c) scaled; xy1 -xinf, xy2 1 minus the complemented
// members) until the next one would take the row count to xmmax or the
// entries past xnenmx (with xjcp(xn + 1)); a fully covered source row
// appended during IP preprocessing (above xmold) is inactivated while the
// source rows are at hand: in the root processing call that derived the
// table, before another separator's workspace replaced the block "xorowcl"
// (a later call cuts from the table as it stands, leaving the rows). With the
// cut pool (xusepl 1) they go to it as family 3 (xcpadc), xnclct counts them
// and the LP is re-solved (xlufdm 1, xslvlp); otherwise they are appended as
// rows (xaprow; "  clique cuts added" at xoutlv >= 2), xnclct counts the rows
// appended, the column-wise matrix follows (xcrimr) and, unless the row
// space ran out (xrowfl), the LP is re-solved. Nothing violated: nothing
// done. Result in xrtcod (from the row append or the LP solve).
void xclqcu(double* a);

}  // namespace orbe
