// The start values of IP preprocessing settings and states.
#include "engine/ipp/reset.h"

#include "engine/core/startval.h"
#include "engine/ipp/eucl.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/sepstage.h"

namespace orbe {

namespace {
// Taken during static initialisation, before any engine routine runs.
const StartValues kStart(
    xrowfl, xmxecr, xdeps, xfunbf, xfunaf, xsupit, xsuptm, xsupct, xnimcl, xnimpe, xncbnd, xncfrd, xnecrd,
    xnbdrd, xninac, xnimct, xnprob, xobjmn, xnchg, xmmhdl, xclmrk, xecrct, xncbls, xsupbp, xsuppn, xsupjr,
    xmirsp, xrwtm, xspcal);
// The probing state of the implication table and the stacks of fix-and-propagate.
const StartValues kTable(xjpsav, xjptop, ximbeg);
}  // namespace

void xrsipp() {
  kStart.restore();
  kTable.restore();
  xeucfa.clear();
}

}  // namespace orbe
