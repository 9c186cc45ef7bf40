// The start values of IP preprocessing settings and states.
#include "engine/ipp/reset.h"

#include "engine/core/startval.h"
#include "engine/ipp/ippstate.h"

namespace orbe {

namespace {
// Taken during static initialisation, before any engine routine runs.
const StartValues kStart(
    xrowfl, xmxecr, xdeps, xfunbf, xfunaf, xsupit, xsuptm, xsupct, xnimpl, xnimpe, xncbnd, xncfrd, xnecrd,
    xnbdrd, xninac, xnimct, xnprob, xobjmn, xnchg);
}  // namespace

void xrsipp() { kStart.restore(); }

}  // namespace orbe
