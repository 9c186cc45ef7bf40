// engine/mip/branch.h — choosing what to branch on after a fractional node
// LP: the branching rules selected by xbrheu, their fallback, and the older
// rule forms that nothing in the solve selects.
//
// Every rule reads the fractional list of the node LP (xnfrac, xlink, xfrac,
// xxint, xnfrbn, xnfrgn, xnsvio) and leaves its choice for the node store in
// three words: the signed branching code xjbrvar (below; 0 no choice), the
// branching value xbrval and the fraction word xerre1. A rule that makes no
// choice leaves xbrval and xerre1 as they were. The sign of xjbrvar decides
// which child gets which change (xapbrn, nodes.h): the child whose status
// times the code is negative gets x <= xbrval for a general integer column
// and x = 1 for a binary one.
//
// Notation of the rules: a candidate j = |xlink(k)| at list position k has
// the unscaled LP value v = xxint(j), the fractional part f = xfrac(k) and
// the distance d(v) = |nint(v) - v| (halves away from zero); its cost is the
// unscaled objective coefficient xcost(j) * xdscal(j) (scaled models,
// xscflg > 1) or xcost(j). A column is free while xjstat(j) <= 0; the free
// binaries have xjstat 0. The branching value of a column choice is
// floor(v + xtolin).
#pragma once

#include <cstdint>

namespace orbe {

// xkey bit 29: first-class column of rules 3 and 7 and of the class cost rule.
inline constexpr std::int32_t kKeyFirstClass = 0x20000000;

// ---- the choice the rules leave for the node store ----
// The signed branching column of the child in hand is xnchg, a word of IP
// preprocessing (engine/ipp/ippstate.h).
inline int xjbrvar = 0;        // signed branching code of the last choice: +-column, above xm + xn a set (0: none)
inline int xbrval = 0;         // branching value of the last choice: the down child gets x <= xbrval, the up
                               // child x >= xbrval + 1; the split member of a set branching
inline int xbrspl = 0;         // split member of the set or clique-row branching in hand (set by the branching
                               // rules and by the node pick)

// ---- settings of the rules ----
inline std::int32_t* xprior = nullptr;  // 125 per column: signed branching priority of rule 4 (the sign picks
                                        // the child)
inline double xbrwhi = 2.0;    // weight of the larger pseudo-cost estimate of a candidate in rule 5's score
inline double xbrwlo = 1.0;    // weight of the smaller one
inline int xbrsw5 = 0;         // kept at 0: nothing reads or sets it

// Chooses the branching of the node in hand (`a` is element 1 of the work
// memory, handed to rule 6) by the rule xbrheu:
//   0 xbrcst(-1)  1 xbrcst(+1)  2 xbrfrc  3 xbrbin  4 xbrpri  5 xbrpcw
//   6 xbrrel (7 returned at once)  7 xbrclq (after xgetcl when xnfrbn < 0)
//   8, 9 no rule  10 xbrbin (7 returned at once).
// When no rule chose, the fallback xbrfbk, and with no free integer column
// left the first violated set that splits (xbrsvf, engine/mip/setbr.h).
// xrtcod 0 with xjbrvar not 0; 7 when rule 6 (or 10) proved the node
// infeasible; -1 when nothing is left to split; 6 when a rule failed with a
// message. Trace " - xbrsel: rc
// j value" at xoutlv >= 3.
void xbrsel(double* a);
// The rule of xbrheu alone: xbrsel's table without the clique preparation
// and without the fallback; xrtcod as the rule left it.
void xbrdsp(double* a);
// The fallback: the lowest-index column with xjstat 0, else the lowest with
// xjstat -2, split at its lower bound: xjbrvar = j, xbrval = nint(xlb(j))
// unscaled, xerre1 = 0.5; xrtcod 0, or -1 (xjbrvar 0) when there is none.
void xbrfbk();
// The fallback with a direction code: dir = 3 when xbrheu is not 0, else 4.
void xbrfbd(int& dir);

// ---- the rules ----
// Rules 0 (dir -1) and 1 (dir +1): the largest (smallest) cost among the
// free binaries of the list when one is fractional, else among the free
// columns of the list; the first of equal costs; xjbrvar = dir * j,
// xerre1 = d(v). Violated sets first (xbrsos), the columns only without them.
void xbrcst(int& dir);
// Rule 2, most fractional: among the free binaries of the list the largest
// d(v), a tie within xtolin going to a strictly smaller cost; without a
// fractional binary, among the free columns the largest d(v) / |v|, within
// xtolin the strictly smaller cost. xjbrvar = +j when v rounds up, else -j;
// xerre1 = d(v). Violated sets first, the columns only without them.
void xbrfrc();
// Rule 3: the largest cost among the free binaries of the list, first-class
// columns (kKeyFirstClass) before the rest, a tie within xtolzr going to the
// larger d(v); xjbrvar = -j, xerre1 = d(v), xbrval left as it is. General
// integer columns never compete. Violated sets first.
void xbrbin();
// Rule 4, priorities: the free column of the list with the largest
// |xprior(j)| of at least 10, the later of equal ones; xjbrvar = +j for a
// positive priority, else -j; xerre1 = d(v). Without one, xbrcla. It is
// also the older priority form (rule 4 followed by the class cost rule).
void xbrpri();
// The class cost rule: among the free binaries and general columns of the
// list with d(v) > xtolin + 1e-12, the largest cost (a strictly larger one
// replaces) of the first class, else of the binaries, else of the others;
// xjbrvar = -j, xerre1 = d(v). No fractional column: xjbrvar = 0.
void xbrcla();
// Rule 5, weighted pseudo costs: D = xpcl(j) * f, U = xpcu(j) * (1 - f)
// (costs in single precision, products in double); the score is
// xbrwhi * D + xbrwlo * U with sign + when D > U, else xbrwlo * D +
// xbrwhi * U with sign -; the largest score, within xtolx the larger d(v);
// xerre1 = f. Violated sets (or clique rows with xclsos 1) first.
void xbrpcw();

// ---- rules of reliability, set and clique branching ----
// Rule 6, reliability branching (engine/mip/brrel.h): pseudo-cost scores,
// strong branching on the candidates with at most 4 observations in a
// direction, forced changes after infeasible trials. xrtcod 0 (a choice
// whenever a free column is fractional), 7 when the node is empty, or the
// failing code of a trial solve. xjbrvar = +-j by j's own estimates,
// xbrval = floor(v + xtolin), xerre1 = v - trunc(v).
void xbrrel(double* a);
// Rule 7, clique branching (engine/mip/clqbr.h): violated sets as rule 3
// takes them; else the clique entries before the free binaries (first-class
// columns first), by key, ties to the larger tie value; else the free
// general columns by cost. A clique: xjbrvar = xn + q (q - xn for a negative
// mark q), xbrval = the clique; a column: -j, floor(v + xtolin).
void xbrclq();
// Prepares the clique entries of the fractional list for rule 7: per free
// set-member column its free clique with the most free literals (at least
// 10, 2 of them fractional), split by the literals' weighted mean position.
// xrtcod 6 with 2040 when a clique has no free literal before its split.
void xgetcl();
// The set pass of rule `rule` (0 to 3, 5 and 7) over the violated special
// ordered sets (and, for rule 5 with xclsos 1, the clique-marked rows): the
// best set or row as the choice, xjbrvar 0 when none qualifies.
void xbrsos(int& rule);

// ---- older rule forms (nothing in the solve selects them) ----
// Pseudo-cost maximum: score D when D - U > xtolzr, else U; larger by more
// than xtolx wins, within xtolx the larger d(v); xjbrvar = +j, xerre1 = f.
void xbrpcm();
// Cost forms over the free columns of the list: dir -1 the largest cost,
// +1 the smallest, the first of equals; xjbrvar = -j, xerre1 = d(v).
void xbrcso(int& dir);
// Fractionality form: binaries by the largest d(v), a tie within xtolin to
// the strictly smaller cost; general columns, only while no binary
// qualifies, by the largest d(v) / |v|; xjbrvar = +j when v rounds up, else
// -j; xerre1 = xtolin + 1e-12.
void xbrfro();
// Most-fractional form: the largest d(v), the first of equals; xjbrvar = +j
// when v rounds up, else -j; xerre1 = d(v).
void xbrmfr();
// Single pseudo-cost forms: dir -1 the smallest down cost xpcl (a tie within
// xtolzr to the larger cost), xjbrvar = -j; dir +1 the smallest up cost
// xpcu (a tie to the smaller cost), xjbrvar = +j; xerre1 = d(v).
void xbrpcs(int& dir);
// Pseudo-cost distance form: the largest max(xpcl(j), xpcu(j)) * d(v), the
// first of equals; xjbrvar = -j, xerre1 = d(v).
void xbrpcd();
// Recomputes xfrsum from the fractional list: the sum of d(v), at least 0.01.
void xfrsmr();

}  // namespace orbe
