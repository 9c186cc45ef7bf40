// engine/mip/rcfix.h — reduced-cost fixing: bounds of the nonbasic columns of
// the node in hand drawn in by their reduced costs against the cut-off, and
// the small routines beside it.
//
// A nonbasic column with reduced cost d can move away from the bound it sits
// on by at most g / |d|, g = xzubnd - xlpobj, before the node's LP value
// passes the cut-off. The rule works in the columns' own units: bound /
// xdscal, d * xdscal, a new bound times xdscal when it is stored (xscflg > 1).
// Every change is recorded as node bound reduction records its own
// (engine/mip/nodbr.h): the undo list with the saved xjstat, the fixed and
// free bits, the change list with its marks; the list is left for node bound
// reduction to consume.
#pragma once

namespace orbe {

inline int xrcact = 0;  // 1 while reduced-cost fixing runs: node bound reduction starts from the change list

// Applies the rule to the node in hand (xrcact 1 while it runs): a free 0-1
// column (xjstat 0) with |d| > |g| is fixed at the bound it sits on, a free
// general integer column (-2) gets the opposite bound at the distance
// floor(g / |d|), a continuous one (-1) at g / |d| when xbndrd >= 4. With
// xbndrd >= 3 the changed columns go to node bound reduction, and for models
// with general integers (class 3 and 4) the rule is applied again to the
// undo list while that changes something. xrtcod 0, or 7 when a bound
// crosses the other (the changes made stay on the undo list), or the code of
// node bound reduction. Trace lines "xbdcos nodes rc red", "... nred" and
// "... redc" at xoutlv >= 3.
void xbdcos();
// Applies the proposed upper bound u (lower bound l) of column j in its own
// units, given its current lower bound l (upper bound u): rounded for an
// integer column, xrtcod 7 when it crosses the other bound by more than
// xtolx, else recorded (undo list, fixing at the other bound within xtolfx,
// free bit cleared, change mark) with xrtcod 0 and the bound to store left in
// u (l); the caller stores it, scaled back.
void xrcfub(int& j, double& u, double& l);
void xrcflb(int& j, double& l, double& u);
// Settles the root results of reduced-cost fixing (models of class 2 and
// above, with root processing following, which makes the undo list
// permanent): above xnfix a continuous column gets its root state back, an
// integer column that is not fixed keeps its bounds as its new root bounds
// (xlbsav, xubsav) and leaves the list, a fixed one stays listed with xmarkj
// 1. Line "red. cost fix.: int. var. fix., bounds red: " at xoutlv >= 3.
void xrcsum();
// The older form of the rule: every free 0-1 column with |d| > |g| assigned
// at its bound through root processing's assignment xassgt
// (engine/ipp/fixprop.h). xrtcod 7 when an assignment is contradictory
// (or, for a pure 0-1 model, when the objective bound xobjmn reaches
// xzubnd); a system failure of xassgt (6) stays. Trace " - xfixdj: rc ert
// fixed" at xoutlv >= 3.
void xfixdj();

// Distance of x to the nearest integer, halves rounded away from zero.
double xdstin(double& x);
// While xbbitn is 0: the weight xifwgt of the integer infeasibility in node
// selection rule 4 from the gap of the tree (or of the incumbent) over xfrsum
// (raised to 0.01 when |xfrsum| <= xtolx).
void xifwup();
// Marks the last branching direction as useless for pseudo costs: for the
// signed column (xjbrvar, copied into xnchg, when xnodse <= 0; else xnchg)
// the up pseudo cost of a positive one, the down pseudo cost of a negative
// one becomes the largest single-precision value.
void xpcinf();

}  // namespace orbe
