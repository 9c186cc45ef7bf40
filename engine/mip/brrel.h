// engine/mip/brrel.h — branching rule 6, reliability branching: pseudo-cost
// scores, and strong branching on the columns whose pseudo costs rest on
// few observations (xbrrel, declared with the other rules in
// engine/mip/branch.h).
//
// A column is reliable when both its down and its up count exceed 4. The
// unreliable candidates are tried in the order of their pseudo-cost scores:
// each gets a down trial (x <= floor(v)) and an up trial (x >= floor(v) + 1),
// short dual-simplex LPs whose rises over the node's value score the
// candidate and are averaged into its pseudo costs (by true direction, per
// unit of the fractional part f moved: down gain / f, up gain / (1 - f)).
// The trials stop after four scored candidates in a row that did not beat
// the best. A trial child found infeasible forces the other side at the node
// (on its undo list) and runs node bound reduction from the column; after a
// forced change from the down trial the node LP is solved again, which is
// no observation (its rise is in neither trial's direction). Between the
// trials the node's LP state comes back by copies, with fresh factors. A
// choice that forced changes fixed is replaced by the best phase-1 score
// among the columns still free; when none is left the node LP as it now
// stands is solved (xslvlp) and decides: integral or empty gives 7,
// fractional a phase-1 choice on its new list.
#pragma once

#include "engine/mip/dvsch.h"

namespace orbe {

inline int xsblps = 0;  // node LPs counted while the reliability rule ran its trials

// The trial LP solve of rule 6 over the current bounds, with the codes of
// xlsub (7 infeasible or cut off, 0 fractional or failed, 8 or 9 integral
// and recorded); a test may point it at a solve of its own.
inline void (*xrltry)(double* work) = xlsub;

}  // namespace orbe
