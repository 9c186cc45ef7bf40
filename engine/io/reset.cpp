// The start values of model files and reports: units and open flags of their
// files, settings of the statistics pages.
#include "engine/io/reset.h"

#include "engine/core/startval.h"
#include "engine/io/modfiles.h"
#include "engine/io/mpsread.h"
#include "engine/io/solfile.h"
#include "engine/io/stats.h"

namespace orbe {

namespace {
// Taken during static initialisation, before any engine routine runs.
const StartValues kStart(
    xdimcn, xopsta, xmpsun, xstaun, xsavun, xlpsun, xbaiun, xbaoun, xunsol, xoplps, xopips, xopnfl, xnewun,
    xipst3, xopmps, xopsol, xipsw2, xprmfl, xcutp1, xcutp2, xcutp3, xlipre, xrbint, xrnint, xrouty);
}  // namespace

void xrsio() { kStart.restore(); }

}  // namespace orbe
