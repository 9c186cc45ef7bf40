// engine/simplex/basrenew.h — what the simplex renews when its basis is
// refactorized, and the basic values and status words it recomputes from the
// factors. The LU's reinversion calls xrnpre and xrnpst around the
// factorization.
#pragma once

namespace orbe {

// Before the factorization: xnrjct 1 for a restart (xstart >= 4); in the
// primal part of the crossover the basic values go to xx.
void xrnpre();
// After it: the status words after request 9 with the composite row choice
// (xsetxx for a model with integer structure, else xrnsta; a failure returns
// its code), the bounds and costs of the basic variables by position, the
// basic values xbxx and xlpobj, xx of the basic variables, xy and xy2 zero,
// and the big-M state of the primal simplex.
void xrnpst();
// Recomputes xbxx and xlpobj from the current factors (xy2 left zero).
void xrcbas();
// Right-hand side of the basic system into xy2: the row values xmrhs less the
// contributions of the nonbasic variables; returns the objective constant
// plus the costs of the nonbasic structurals at their values.
double xrhsbs();
// Status renewal of a pure LP: the no-pricing, fixed and free bits and the
// values of fixed variables from the bounds, xx of basic and out-of-LP
// variables 0, nonbasic variables off their bound listed in xmdact. xrtcod 6
// with message 1020 when not exactly xm variables are basic.
void xrnsta();
// Switch-off of the big-M treatment: every basic logical that carries a cost
// gets its true bounds back and loses the cost; xbmact := 0, xrtcod := 0.
void xbmrst();

}  // namespace orbe
