// engine/lu/reinv.h — refactorization control.
//
// Callers record a request in xlufdm (1 initial or forced, 2 growth, 3
// inaccurate update pivot, 4 and 5 no room, 6 smaller growth, 7 no growth,
// 8 branch-and-cut, 9 factorize and renew the status words), call xlutrg to
// add the engine's own requests and xreinv to act on them, and set xlufdm
// back to 0 afterwards. After a refactorization they also zero the growth
// sums xdnacc and xhscnt(11) of the solves (xreinv rebuilds xrowpv).
#pragma once

namespace orbe {

// ---- state of the refactorization control ----
inline int xnrvac = 0;  // reinversions for accuracy in the current LP run (reset with the LP counters)
inline int xnrvsp = 0;  // reinversions for lack of LU space in the current LP run (reset with the LP counters)
inline int xnsbas = 0;  // nonbasic variables off their bound, listed in xmdact(1..xnsbas) by the last status renewal

// Refactorization trigger: switches the hypersparse solves off for good when
// the LU file holds more than three times the basis nonzeros, then, without
// a pending request and after xfrinv iterations, sets xlufdm to 7 (no
// growth), 2 (growth by xluctr or more) or 6 (less growth). Never fails.
void xlutrg();
// Acts on the request in xlufdm (not cleared): counts it, refactorizes the
// basis of xh (request 7 only lowers xtolpv), renews the status words after
// request 9 with the composite row choice, rebuilds the bounds and costs of
// the basic variables, the basic values xbxx and xlpobj, the big-M state of
// the primal simplex (the simplex's xrnpre and xrnpst) and xrowpv. A failed
// factorization returns its own code and message with nothing renewed.
void xreinv();
}  // namespace orbe
