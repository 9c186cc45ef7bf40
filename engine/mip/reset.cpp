// The start values of the integer phase: status, incumbent, node file, search
// and heuristic settings.
#include "engine/mip/reset.h"

#include "engine/core/startval.h"
#include "engine/mip/bcloop.h"
#include "engine/mip/branch.h"
#include "engine/mip/brrel.h"
#include "engine/mip/cutpool.h"
#include "engine/mip/dive.h"
#include "engine/mip/fixrepair.h"
#include "engine/mip/heurfix.h"
#include "engine/mip/heuri.h"
#include "engine/mip/incumbent.h"
#include "engine/mip/ipcert.h"
#include "engine/mip/ipinit.h"
#include "engine/mip/ipopt.h"
#include "engine/mip/locbra.h"
#include "engine/mip/lsearch.h"
#include "engine/mip/miplayout.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/nodecomp.h"
#include "engine/mip/nodefile.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodepick.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodesel.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/pseudocost.h"
#include "engine/mip/rcfix.h"
#include "engine/mip/result.h"
#include "engine/mip/round.h"
#include "engine/mip/setbr.h"
#include "engine/mip/strategy.h"

namespace orbe {

namespace {
// Taken during static initialisation, before any engine routine runs.
const StartValues kStart(
    ipsta, zbest, xptrsh, xlbdel, xhrdlb, xhrdub, xhnbpt, xhchbd, xhtlim, xhgap, xdvgap, xdvpos, xbrwhi,
    xbrwlo, xipflg, xnpibd, xndfpa, xndfrl, xbbheu, xipin1, xipin2, xipin3, xprobl, xcmpfl, xndlim, xprtok, xlbpar,
    xhfxmd, xhfxal, xhmxit, xhnods, xsvcon, xvrins, xbrsw5, xmsos, xclsos, xmodcl, xlbrow, xpcsec,
    xpcfrw, xkeywb, xkeywe, xfxchg, xrecmx, xntsav, xnislg, xiptm0, xndits, xmxnit, xnbrpr, xnifpr, xnfix,
    xnfrb, xnfra, xndfnn, xndfsz, xndfio, xntcmp, xnjstk, xbdinc, xdvact, xdvnsb, xfrsum, xnfrbn, xnfrgn, xnsvio,
    xnpcun, xbbitn, xnnunc, xifwgt, xsbits, xsblps, xrndcn, xnsabs);

// The local-branching row's last size and constant.
const StartValues kLocBra(xlbk, xlbcon);

// Node bound reduction and the branching words.
const StartValues kBounds(xrcact, xbrchg, xnbchg, xjbrvar, xbrval, xbrspl);

// The words of the initial heuristic.
const StartValues kHeur(xhnfxd, xhnnbf, xhadst, xhlkfr);

// The node table in use.
const StartValues kNodes(xnnode, xnodlo, xnodup, nodac, xnodpt, xsnbas, xsnend, xlfstp, xlstcm, xkeymn, xkeymx,
                         xkeyth, xupbmn, xndest, xndfrc, xlstbb, xntver);

// The phase's structures, the dive scheduler, the loop's callees.
const StartValues kPhase(xipmgr, xcutpl, xcpcut, xlsnxt, xdvlst, xdvcnt, xlsdvn, xdvwin, xhrnds, xbccal, xbblnt);

// The node file's state, set again by every open.
const StartValues kNodeFile(xndfbd, xndfmb, xndfnx, xndffr, xndfla, xndfrs, xndfcu, xndfwr);

// The words of the heuristic driver (its cycle count xhrnds is reset with the loop's words).
const StartValues kHeuri(xhnnod, xhjlim);

// The model as given that the check of the integer solutions reads.
const StartValues kGiven(xipgiv);
}  // namespace

void xrsmip() {
  kStart.restore();
  kBounds.restore();
  kLocBra.restore();
  kHeur.restore();
  kNodes.restore();
  kPhase.restore();
  kNodeFile.restore();
  kHeuri.restore();
  kGiven.restore();
  nodepick::clear();
  nodbr::forget();
}

}  // namespace orbe
