// The start values of the engine foundation: layout limits, model-wide values,
// the units and open flags of the engine's files, the solve phase.
#include "engine/core/reset.h"

#include "engine/core/files.h"
#include "engine/core/imr.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/placeholder.h"
#include "engine/core/progress.h"
#include "engine/core/runfiles.h"
#include "engine/core/startval.h"
#include "engine/core/state.h"

namespace orbe {

namespace {
// Taken during static initialisation, before any engine routine runs.
const StartValues kStart(
    xmmax, xnmax, xblkmx, xtolfx, xsense, xobjcn, xbbphs, xscflg, xstage, xlogop, xmsgop, xmsgrn, xfndeb, xmsgun,
    xprfun, xdebun, xnoict, xtmpun, xbndun, xlppfl, xlppf2, xndfun, xndfst, xopsta, xmpsun, xstaun, xsavun,
    xlpsun, xbaiun, xbaoun, xunsol, xoplps, xopips, xopnfl, xnewun, xopmps, xopsol, xntsiz, xntcnt, xaldsc,
    xlogrw, xloghd, xloghb, xlogno, xplnam, xrsmrk, xdbown, xecbnd, xecset, xsigst);
}  // namespace

void xrscor() { kStart.restore(); }

}  // namespace orbe
