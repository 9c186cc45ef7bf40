// The start values of the cut rows' state.
#include "engine/cuts/reset.h"

#include "engine/core/startval.h"
#include "engine/cuts/cpool.h"
#include "engine/cuts/sepcut.h"

namespace orbe {

namespace {
// Taken during static initialisation, before any engine routine runs.
const StartValues kStart(xipdun, xipsrd, xipsvl, xcpobs);
}  // namespace

void xrscut() { kStart.restore(); }

}  // namespace orbe
