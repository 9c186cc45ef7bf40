// The start values of LP preprocessing: its counts and the compaction switch.
#include "engine/presolve/reset.h"

#include "engine/core/startval.h"
#include "engine/presolve/compact.h"
#include "engine/presolve/lpprep.h"

namespace orbe {

namespace {
// Taken during static initialisation, before any engine routine runs.
const StartValues kStart(
    xlpcmp, xmxjac, xnbin, xbinar);
}  // namespace

void xrspre() { kStart.restore(); }

}  // namespace orbe
