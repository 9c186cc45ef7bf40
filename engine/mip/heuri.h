// engine/mip/heuri.h — the initial MIP heuristic of the integer phase: a
// preliminary rounding of the root LP solution, then cycles in which a fixing
// step of the heuristic type xheutp restricts the problem and the LP, or a
// small branch-and-cut search (the loop in heuristic mode, xbbphs 2), looks
// for a solution over the rest; the fixing fractions adapt between cycles.
// Every solution goes through the node LP solve, so the search proper starts
// with an incumbent and a cut-off.
//
// Heuristic types: 1 total rounding, 2 local branching, 3 rins (total
// rounding while no solution exists and xvrins is not 1), 4 and 5 rss, 6 rss
// with the rounding sub-search on inside the sub-searches. Reports carry the
// kind -1 (preliminary rounding), xheutp (the cycles) or -2 (closing phase).
#pragma once

namespace orbe {

// ---- the heuristics that ran (for tests that follow them through a solve) ----
enum class HeurRun {
  kDriver,          // the initial heuristic, past its integer-column test
  kRounding,        // its preliminary rounding, past the equality-row test
  kRepair,          // the fix-and-repair dive
  kScheduler,       // the dive scheduler, at a node step
  kRoundingSearch,  // the rounding sub-search of the scheduler
  kPhase,           // a local search phase whose restriction took hold
};
using HeurWatch = void (*)(HeurRun run);
// The routine told of every start (nullptr: none).
void heur_watch(HeurWatch f);
// Called by each of them as it starts.
void heur_ran(HeurRun run);

// ---- words of the heuristic driver ----
inline int xhrnds = 0;  // cycles run in the current call (the loop shows its heuristic header at 1)
inline int xhnnod = 0;  // nodes the sub-searches of the last heuristic run used
inline int xhjlim = 0;  // integer-column limit of the closing rounding phase (the integer set-up leaves it 0)
inline int xhadst = 0;  // adaptation state of the fixing fractions (rss: 1 narrowed, -1 widened; rins: retreats)

// ---- settings of the heuristic driver (the strategy defaults set what is unset, -1) ----
inline double xhtlim = -1.0;   // time budget of the heuristic in minutes (10 when unset)
inline double xhgap = -1.0;    // gap target: the cycles stop at a relative tree gap of at most xhgap, which is
                               // also the gap of the sub-searches
inline int xhnods = 3;         // node selection strategy (xnodse) of the sub-searches
inline int xbbheu = 3;         // branching rule (xbrheu) of the sub-searches
inline int xvrins = 1;         // 1: rins runs also before an incumbent exists; 0: total rounding stands in for
                               // it until one does

// The settings the heuristic runs its sub-searches under, as they stood
// before it (taken at its start, put back on every exit).
struct HeurSettings {
  double glgap, abgap, mxmin, dvpos, zlbnd, lpobj;
  int bbphs, mxnod, parnd, locs, pcini, nodse, brheu, nodbf, pcfrw, nlbab, lotst, drwws;
  static HeurSettings now();
  // Puts every setting back; the cut-off's lower tree bound xzlbnd and the
  // dual's xdrwws only with `all`.
  void restore(bool all) const;
};

// The initial heuristic (`work` is element 1 of the work memory). Nothing
// happens without integer columns (xmxj < 1). xrtcod, xertyp on return: 0, 0;
// 9 when the gap targets of the search are met afterwards (xtglgp); 1, 14 on
// the solution limit xmxint; a failing callee's code and message otherwise.
// On every exit the search settings are those it found and the nonbasic
// fixing is undone; after a normal exit the bounds are at xnfix, the root LP
// restored, xhnnod the sub-searches' nodes, xnodes 0 and xnsabs = xsnbas.
// A failure leaves the trace " - xheuri: rc ipsta lpsta ert" at xoutlv >= 3.
void xheuri(double* work);

// Step 2 after the settings were taken: the sub-searches' settings (heuristic
// mode xbbphs 2, node limit xmnheu, gaps xhgap, node selection xhnods,
// branching rule xbbheu, no partitioning, pseudo-cost start or fraction
// word, node bound reduction off, the rounding sub-search for type 6), their
// time limit xhtlim (10 when unset) beyond `minutes` but never past xmxmin;
// xrtcod, xertyp, xhrnds, xhadst 0, fresh factors asked.
void xhset(double minutes);
// Steps 4 and 5: the lock counts and, unless more than a quarter of the rows
// are equalities, the preliminary rounding of the reference solution (the
// integral columns fixed, the repair dive on the rest, the LP over the
// result); the bounds undone to xnfix and, after an LP, the root LP and the
// fractional list back. xrtcod 0, or a failing LP's code (1 to 6).
void xhpre(double* work);
// One fixing step of a cycle (step 10.1), p the previous-look count.
// `total` tells that total rounding ran (it ends the cycles). For types 2
// and 3 without a solution the step compares with the LP solution xlpsol,
// copied into the incumbent block xintso beforehand.
void xhstep(int& p, double* work, bool& total);
// A report step: the solutions found since `start` (the count xnints had)
// as one heuristics event of `kind` when there are any and integer-phase
// events are wanted; merged, flushed and dropped again.
void xhevnt(int kind, int start);
// Clears the first xm 32-bit words of xwork.
void xhclrw();
// The closing rounding phase (step 13): the lock counts, the nonbasic
// columns fixed at their bounds, and rounding dives by the rules 1, 2, 3
// (and 4 with a solution) on the second undo list until the gap target is
// met; undone to xnfix; reported as kind -2. Runs only when xrelgp > xhgap,
// the solution limit is not reached and xmxj <= xhjlim / 2. xrtcod 0 or the
// dive's failure code (1 to 6).
void xhpost(double* work);
// The adaptation of the fixing fractions between cycles by the type's table,
// p the previous-look count. xrtcod 1 ends the cycles, else 0.
void xhadpt(int& p);
// Rebuilds the dual simplex's row copy (xdirp, xdentr, xdja, xdar) from the
// active entries of the columns in the LP; nothing when the dual's blocks are
// not laid out.
void xhdrow();

}  // namespace orbe
