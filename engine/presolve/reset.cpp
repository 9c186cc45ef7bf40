// The start values of LP preprocessing: its counts, scratch-file units and open
// flags, the compaction switch.
#include "engine/presolve/reset.h"

#include "engine/core/startval.h"
#include "engine/presolve/compact.h"
#include "engine/presolve/lpprep.h"

namespace orbe {

namespace {
// Taken during static initialisation, before any engine routine runs.
const StartValues kStart(
    xlpcmp, xtmpun, xbndun, xlppfl, xmxjac, xnbin, xbinar, xlppf2);
}  // namespace

void xrspre() { kStart.restore(); }

}  // namespace orbe
