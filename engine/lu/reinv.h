// engine/lu/reinv.h — refactorization control.
//
// Callers record a request in xlufdm (1 initial or forced, 2 growth, 3
// inaccurate update pivot, 4 and 5 no room, 6 smaller growth, 7 no growth,
// 8 branch-and-cut, 9 factorize and renew the status words), call xlutrg to
// add the engine's own requests and xreinv to act on them, and set xlufdm
// back to 0 afterwards. After a refactorization they also zero the growth
// sums xdnacc and xhscnt(11) of the solves (xreinv rebuilds xrowpv).
#pragma once

#include <cstdint>

namespace orbe {

// ---- state of the refactorization control ----
inline int xnrvac = 0;  // reinversions for accuracy in the current LP run (reset with the LP counters)
inline int xnrvsp = 0;  // reinversions for lack of LU space in the current LP run (reset with the LP counters)
inline int xnsbas = 0;  // nonbasic variables off their bound, listed in xmdact(1..xnsbas) by the last status renewal

// ---- the basis the LU file factors ----
// A factorization records the basis heading it factored (a signature of the
// variables by position); every update counts, and the simplex driver renews
// the signature from xh when its run ends, since each exchange the file took
// is the exchange of xh. A failed factorization or update, and the
// equation-solver mode (xlpmip < 0, not renumbered), leave no record.
inline int xlubok = 0;            // 1 while xlubsg, xlubm and xlunup describe the factors in the file
inline int xlubst = 0;            // 1 after an update until the driver renews the signature
inline std::uint64_t xlubsg = 0;  // signature of the basis heading the file factors
inline int xlubm = 0;             // rows of that basis
inline int xlunup = 0;            // updates since the last factorization (0: the factors are fresh)

namespace lu {
// The signature of the heading xh(1..xm): a sum over the positions of a mix
// of position and variable.
std::uint64_t heading_signature();
// The file factors the basis in xh as it stands (same rows, same variables
// by position), and, for fresh, without an update since its factorization.
bool factors_current();
bool factors_fresh();
// The same for the heading h(1..xm) in place of xh.
bool factors_heading(const std::int32_t* h);
// Hooks of the factorization and the update; run_ended renews the signature
// once the exchanges the file took are those of xh (the simplex driver at
// the end of its runs, the basis move after its exchanges).
void factored(bool ok);
void updated(bool ok);
void run_ended();
}  // namespace lu

// Refactorization trigger: switches the hypersparse solves off for good when
// the LU file holds more than three times the basis nonzeros, then, without
// a pending request and after xfrinv iterations, sets xlufdm to 7 (no
// growth), 2 (growth by xluctr or more) or 6 (less growth). Never fails.
void xlutrg();
// Acts on the request in xlufdm (not cleared): counts it, refactorizes the
// basis of xh (request 7 only lowers xtolpv; in branch-and-cut request
// 9, the confirmation of a verdict, takes factors still fresh for this very
// heading as they are: a factorization of the same basis would give the
// same factors), renews the status words after
// request 9 with the composite row choice, rebuilds the bounds and costs of
// the basic variables, the basic values xbxx and xlpobj, the big-M state of
// the primal simplex (the simplex's xrnpre and xrnpst) and xrowpv. A failed
// factorization returns its own code and message with nothing renewed.
void xreinv();
}  // namespace orbe
