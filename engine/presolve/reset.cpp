// The start values of LP preprocessing and the crossover: the counts, the
// compaction switch and the crossover's state.
#include "engine/presolve/reset.h"

#include "engine/core/startval.h"
#include "engine/presolve/compact.h"
#include "engine/presolve/crossover.h"
#include "engine/presolve/lpprep.h"

namespace orbe {

namespace {
// Taken during static initialisation, before any engine routine runs.
const StartValues kStart(
    xlpcmp, xmxjac, xnbin, xbinar, xsdint, xsdval, xsdcap, xnside,
    xbitim, xxovph, xipmtm, xxpass, xxncan, xpxitr, xdxitr, xxnpiv, xxrinv, xxbcmp);
}  // namespace

void xrspre() { kStart.restore(); }

}  // namespace orbe
