// The start values of the reports: the basis reader's count and the settings
// the statistics pages show.
#include "engine/report/reset.h"

#include "engine/core/startval.h"
#include "engine/report/basfile.h"
#include "engine/report/stlp.h"
#include "engine/report/stmip.h"

namespace orbe {

namespace {
// Taken during static initialisation, before any engine routine runs.
const StartValues kStart(xnvalb, xipst3, xipsw2, xprmfl, xcutp1, xcutp2, xcutp3, xlipre, xrbint, xrnint, xrouty);
}  // namespace

void xrsrep() { kStart.restore(); }

}  // namespace orbe
