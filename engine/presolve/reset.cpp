// The start values of LP preprocessing: the counts, the compaction switch and
// the presolve's side records.
#include "engine/presolve/reset.h"

#include "engine/core/startval.h"
#include "engine/presolve/compact.h"
#include "engine/presolve/lpprep.h"

namespace orbe {

namespace {
// Taken during static initialisation, before any engine routine runs.
const StartValues kStart(xlpcmp, xmxjac, xnbin, xbinar, xpsdif, xsdint, xsdval, xsdcap, xnside, xpsrep, xpskey,
                         xpsbas);
}  // namespace

void xrspre() { kStart.restore(); }

}  // namespace orbe
