// The start values of the engine foundation: layout limits, model-wide values,
// the message, profile and debug files, the solve phase.
#include "engine/core/reset.h"

#include "engine/core/startval.h"
#include "engine/core/fnames.h"
#include "engine/core/memory.h"
#include "engine/core/messages.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/state.h"

namespace orbe {

namespace {
// Taken during static initialisation, before any engine routine runs.
const StartValues kStart(
    xmmax, xnmax, xblkmx, xtolfx, xsense, xobjcn, xbbphs, xscflg, xstage, xlogop, xmsgop, xfndeb, xmsgun,
    xprfun, xdebun, xnoict);
}  // namespace

void xrscor() { kStart.restore(); }

}  // namespace orbe
