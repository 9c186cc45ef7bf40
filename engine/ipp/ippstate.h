// engine/ipp/ippstate.h — settings and state words of IP preprocessing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/core/blocks.h"
#include "engine/core/params.h"
#include "engine/mip/mipblocks.h"
#include "engine/separators/sepstate.h"

#include "engine/pools/manager.h"

namespace orbe {

// ---- settings and states of IP preprocessing ----
inline int xrowfl = 0;         // 1 when rows or nonzeros ran out while appending rows
inline int xmxecr = 10;        // limit of the extended coefficient reduction runs and reduction sweeps
inline double xdeps = 0.01;    // internal tolerance of IP preprocessing
inline int xprmod = 0;         // probing mode: 0 none, 1 a probe at zero runs, 2 and above propagation of a fixing
inline int xnjsro = 0;         // undo-list depth after the column set-up: the permanent root fixings
inline int xnchg = 0;          // reductions counted by root processing; in the search the signed branching
                               // column of the child in hand (set by the node pick, read by the node store)

// ---- one root processing (set by its start work, xsupbg) ----
inline SizeClassManager* xmmhdl = nullptr;  // memory manager of the separators' working objects (10 chunks per
                                            // block, compaction 5); null when it could not be had
inline int xclmrk = 0;         // rows already examined by the clique row marking of the lifted clique cuts
inline int xecrct = 0;         // runs of the extended coefficient reduction
inline int xncbls = 0;         // entries of the conditional-bound list that bound reduction fills while probing
inline int xsupbp = 0;         // xbbphs as root processing found it (3 while it runs)
inline int xsuppn = 0;         // number of the pass under way (1 in the first)
inline int xsupjr = -1;        // reference stack count: xnjstk as last recorded by the pass (-1 none yet)
inline int xrwtm = 0;          // rows the last row classification (xsetrt) saw: xrwtyp of later rows is stale
inline int xmirsp = 0;         // 1 once MIR ran short of memory: no more MIR in this root processing

// ---- fix-and-propagate (engine/ipp/fixprop.h) ----
inline int xjptop = 0;         // top of the pending fixings of the running xassgn: xjstck(xjptop .. xn), xn + 1 empty
inline int ximbeg = 0;         // height of xjstck after the clique partners of the running xassgn's first column

// ---- row activity bounds (engine/ipp/activity.h) ----
inline double xobjmn = 0.0;    // lower bound of the objective over the column bounds (internal sense; xcamap)

// ---- address variables of its integer-phase blocks (set by xsetip; index 1 first entry) ----
// The activity bounds xam and xap themselves are laid out early by the model
// input and declared with the integer phase's blocks (engine/mip/mipblocks.h).
inline std::int32_t* xaminf = nullptr;  // 126 per row: infinite contributions to the minimum activity xam
inline std::int32_t* xapinf = nullptr;  // 127 per row: infinite contributions to the maximum activity xap
inline std::int32_t* xirp = nullptr;    // 128 row-wise copy: start of each row's span
inline std::int32_t* xrentr = nullptr;  // 129 row-wise copy: active entries per row
inline double* xar = nullptr;           // 130 row-wise copy: values
inline std::int32_t* xja = nullptr;     // 131 row-wise copy: column indices
inline std::int32_t* xapzro = nullptr;  // 136 bound reduction: the stack of rows whose maximum activity is to be
                                        // used against the lower limit (room for xm rows)
inline std::int32_t* xamzro = nullptr;  // 137 bound reduction: the stack of rows whose minimum activity is to be
                                        // used against the upper limit (room for xm rows)
inline std::int32_t* ximpt1 = nullptr;  // 139 implication table: per column start of its implications at 1
inline std::int32_t* ximpt0 = nullptr;  // 140 implication table: per column start of its implications at 0
inline double* ximval = nullptr;        // 148 implication table: implied bound values
inline std::int32_t* ximind = nullptr;  // 149 implication table: kind of each entry (kImpFixing, kImpBound)
inline std::int32_t* xvubj = nullptr;   // 151 per column: integer column of its variable upper bound (0: none)
inline double* xvubs = nullptr;         // 152 per column: slope of its variable upper bound
inline double* xvubc = nullptr;         // 153 per column: constant of its variable upper bound
inline std::int32_t* xvlbj = nullptr;   // 154 per column: integer column of its variable lower bound (0: none)
inline double* xvlbs = nullptr;         // 155 per column: slope of its variable lower bound
inline double* xvlbc = nullptr;         // 156 per column: constant of its variable lower bound
inline std::int32_t* xrwtyp = nullptr;  // 157 per row: row class

// ---- counters of root processing (shown on its statistics page) ----
inline double xfunbf = 0.0;    // LP value before root processing (internal sense)
inline double xfunaf = 0.0;    // LP value after root processing (internal sense)
inline int xsupit = 0;         // simplex iterations of root processing (the start count while it runs)
inline double xsuptm = 0.0;    // seconds of root processing (the start time while it runs)
inline int xsupct = 0;         // root processing calls ("supernodes")
inline int xnimcl = 0;         // probe sides of the last probing sweep with an implied fixing; -1 before the
                               // first sweep of a root processing, 0 during a sweep
inline int xnimpe = 0;         // entries of the implication table
inline int xncbnd = 0;         // bound implications found by probing
inline int xncfrd = 0;         // simple coefficient reductions
inline int xnecrd = 0;         // enhanced coefficient reductions
inline int xnbdrd = 0;         // bounds reduced
inline int xninac = 0;         // rows inactivated
inline int xnimct = 0;         // implication cuts added
inline int xnprob = 0;         // probings

// ---- the implication table: layout and accessors ----
// The table shares its three arrays with the clique table: xclar(k) the
// signed column (+c bounds column c from above, -c from below), ximval(k)
// the bound, ximind(k) the kind. Positions 1 .. xclqfl hold the clique
// members (engine/separators/sepstate.h); the implication entries follow
// from xclqfl + 1, and there are xmximp positions in all. The consequences
// of x(j) = 1 are ximpt1(j) .. ximpt0(j) - 1, those of x(j) = 0 are
// ximpt0(j) .. ximpt1(j + 1) - 1, each side in the order the propagation
// changed the columns; ximpt1(xn + 1) is one past the last entry (0 while
// the table is empty). The list of conditional bounds that the bound
// reduction fills during a probe is the first half of xmipwo.
inline int xjpsav = 0;  // height of the bound-change stack xjstck (xnjstk) at the start of the probing sweep

inline constexpr int kImpFixing = 0;  // kind of an implied fixing: the column was fixed during the probe
inline constexpr int kImpBound = 1;   // kind of a conditional bound: tightened without fixing the column

// One side of a column's implications: positions first .. last, empty when
// last < first.
struct ImpSide {
  int first;
  int last;
};
// The consequences of x(j) = 1.
inline ImpSide ximsd1(int j) { return {ximpt1[j], ximpt0[j] - 1}; }
// The consequences of x(j) = 0.
inline ImpSide ximsd0(int j) { return {ximpt0[j], ximpt1[j + 1] - 1}; }

// Implication entry k as stored.
struct ImpEntry {
  int col;       // the column it bounds
  bool upper;    // true: an upper bound (stored +col), false: a lower bound (-col)
  double value;  // the bound
  int kind;      // kImpFixing or kImpBound
};
inline ImpEntry ximent(int k) { return {std::abs(xclar[k]), xclar[k] > 0, ximval[k], ximind[k]}; }

// First position of the implication entries, right behind the clique members.
inline int ximfst() { return xclqfl + 1; }
// Whether position k may hold an implication entry: behind the clique
// members and within the table's xmximp positions.
inline bool ximfit(int k) { return k >= ximfst() && k <= xmximp; }
// Last position in use (the clique members included; 0 when the table is
// empty): the table's "entries" of the statistics page.
inline int ximlst() { return std::max(0, ximpt1[xn + 1] - 1); }

// Entry k := the implied fixing of column c, by the sign rule: a column of
// status 1 (its upper bound lowered onto the lower one) as -c with its lower
// bound, any other as +c with its upper bound.
inline void ximfix(int k, int c) {
  const bool lowered = xjstat[c] == 1;
  xclar[k] = lowered ? -c : c;
  ximval[k] = lowered ? xlb[c] : xub[c];
  ximind[k] = kImpFixing;
}
// Entry k := the conditional bound e of the list as it stands there: +c with
// column c's current upper bound, -c with its current lower bound.
inline void ximcbd(int k, int e) {
  const int c = std::abs(e);
  xclar[k] = e;
  ximval[k] = e > 0 ? xub[c] : xlb[c];
  ximind[k] = kImpBound;
}
// Every range empty, the table's end 0: no column has implications.
inline void ximemp() {
  for (int j = 1; j <= xn; ++j) ximpt1[j] = ximpt0[j] = 0;
  ximpt1[xn + 1] = 0;
}

}  // namespace orbe
