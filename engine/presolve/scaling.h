// engine/presolve/scaling.h — the methods behind the scaling driver xscalm and
// the descaling xdscl1 (engine/presolve/lpprep.h).
//
// Scale factors: xdscal(j), j = 1..xn, is the factor c_j of column j and
// xdscal(xn + i) the factor r_i of row i (of its logical). A scaled value is
// the unscaled one times its factor: entry a_ij becomes a_ij * r_i / c_j, a
// cost c / c_j, a finite bound or a value xx(j) times xdscal(j), xmrhs(i)
// times r_i, a dual xpi(i) divided by r_i, a reduced cost divided by its
// factor, xbxx(p) times and xbcost(p) divided by the factor of xh(p). Bounds
// at or beyond +-xinf are never touched. The scaling state xscflg
// (engine/core/settings.h) is 0 unscaled, 1 rows only (method 1), 2 rows and
// columns; descaling leaves the factors in xdscal.
//
// The methods assume an unscaled LP (callers test xscflg first), reset every
// factor to 1.0, make a fixed number of sweeps over the column file, keep
// per-row quantities in the work vectors xy1 and xy2 (xm entries each, their
// contents lost) and allocate nothing.
#pragma once

namespace orbe {

// Method 1: each row divided by its largest entry in the columns that are not
// fixed (rows that are free, empty, only in fixed columns or whose largest
// entry is at most xdropm keep 1.0); the logicals' bounds, values xx and xmrhs
// follow; costs and structurals untouched. xscflg := 1.
void xscal1();
// Method 2: geometric-mean passes and equilibration over the columns that are
// neither removed (xstat < -1) nor fixed and the active rows (xinact > 1);
// a row with type 1 or less keeps 1.0, the entries set aside by the
// compaction are divided by their column factors. xscflg := 2.
void xscal2();
// Method 3: method 2 for an LP without preprocessing: every column that is not
// fixed, rows measured unless free, every row given a factor. xscflg := 2.
void xscal3();
// Undoes row and column scaling (state 2): matrix, costs, bounds, xx, xdjsc,
// then without rows nothing more, else xpi, xmrhs and, with xlptyp <= 3, the
// basic costs and values. xscflg := 0.
void xdscl2();
// Undoes method-1 scaling (state 1): matrix, then without rows nothing more,
// else the logicals' bounds, values, reduced costs, xmrhs, xpi and, with
// xlptyp <= 3, the basic values and costs of basic logicals. xscflg := 0.
void xdscr1();

}  // namespace orbe
