// The initial MIP heuristic: the settings swap, the root re-solve, the
// preliminary rounding, the nonbasic fixing, the cycles of fixing step and
// sub-search with the adaptation of the fixing fractions, the clean-up, the
// closing rounding phase and the exits; its events and the dual's row copy.
#include "engine/mip/heuri.h"

#include <algorithm>
#include <cmath>

#include "engine/core/blocks.h"
#include "engine/core/clock.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/progress.h"
#include "engine/core/retcode.h"
#include "engine/core/sorts.h"
#include "engine/core/state.h"
#include "engine/ipp/ippstate.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/mip/dive.h"
#include "engine/mip/gaps.h"
#include "engine/mip/bcloop.h"
#include "engine/mip/fixrepair.h"
#include "engine/mip/locbra.h"
#include "engine/mip/heurfix.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/noderec.h"
#include "engine/mip/nodes.h"
#include "engine/mip/result.h"
#include "engine/mip/round.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"

namespace orbe {

HeurSettings HeurSettings::now() {
  HeurSettings s;
  s.glgap = xglgap;
  s.abgap = xabgap;
  s.mxmin = xmxmin;
  s.dvpos = xdvpos;
  s.zlbnd = xzlbnd;
  s.lpobj = xlpobj;
  s.bbphs = xbbphs;
  s.mxnod = xmxnod;
  s.parnd = xparnd;
  s.locs = xlocs;
  s.pcini = xpcini;
  s.nodse = xnodse;
  s.brheu = xbrheu;
  s.nodbf = xnodbf;
  s.pcfrw = xpcfrw;
  s.nlbab = xnlbab;
  s.lotst = xlotst;
  s.drwws = xdrwws;
  return s;
}

void HeurSettings::restore(bool all) const {
  xglgap = glgap;
  xabgap = abgap;
  xmxmin = mxmin;
  xdvpos = dvpos;
  xlpobj = lpobj;
  xbbphs = bbphs;
  xmxnod = mxnod;
  xparnd = parnd;
  xlocs = locs;
  xpcini = pcini;
  xnodse = nodse;
  xbrheu = brheu;
  xnodbf = nodbf;
  xpcfrw = pcfrw;
  xnlbab = nlbab;
  xlotst = lotst;
  if (all) {
    xzlbnd = zlbnd;
    xdrwws = drwws;
  }
}

namespace {

using noderec::unit;

// The dual's row copy is rebuilt for local branching (and xdrwws kept at 0
// meanwhile) when the search's LP runs the dual simplex.
bool dual_rows_kept() { return xheutp == 2 && xlptyp == 2 && xiplpt >= 2; }

// Undoes the bound changes of the undo list down to the permanent fixings.
void undo_to_root() {
  int depth = xnfix;
  xrstbd(depth);
}

// The failure exit: its trace, the settings put back (they would otherwise
// keep the heuristic's node limit, gaps, time limit and node selection) and
// the nonbasic fixing undone (it made its fixings root bounds, which the
// integer driver's end would keep), the codes as they stand.
void failure_exit(const HeurSettings& saved) {
  const int rc = xrtcod, ert = xertyp;
  if (xoutlv >= 3) xlogfm("(A,T30,4I8)", {" - xheuri: rc ipsta lpsta ert ", rc, ipsta, lpsta, ert});
  saved.restore(true);
  if (xhfinb == 1 && xsnend < xnsabs) {
    undo_to_root();
    xhunfx();
  }
  xrtcod = rc;
  xertyp = ert;
}

// The normal exit with the exit codes rc, ert.
void normal_exit(const HeurSettings& saved, int rc, int ert) {
  xnsabs = xsnbas;
  saved.restore(false);
  xhnnod = xnodes;
  xnodes = 0;
  xrtcod = rc;
  xertyp = ert;
  if (rc == 0 && ert == 0) xtglgp();
}

// Fixes column j at v (in its own units) as the preliminary rounding does:
// upper side (xjstat 3) when v lies at its upper bound, else lower side (4).
void fix_at(int j, double v) {
  const double d = unit(j);
  undo_push(j);
  const int status = xub[j] / d - v < xtolin ? 3 : 4;
  xlb[j] = xub[j] = v * d;
  xjstat[j] = status;
  xkey[j] = (xkey[j] | kKeyFixed) & ~kKeyFree;
}

// The sub-search is worth running: always for local branching, else when
// more than half of the integer columns outside the root fixings are fixed
// and more than a fifth of the columns (status 7 not counted) are listed.
// A zero denominator runs none.
bool subsearch_due(int f, int nroot, int n7, double nstored) {
  if (xheutp == 2) return true;
  const double ints = static_cast<double>(xmxj) - nroot;
  const double cols = static_cast<double>(xn) - n7;
  if (ints <= 0.0 || cols <= 0.0) return false;
  return f / ints > 0.5 && (xnjstk + nstored) / cols > 0.2;
}

}  // namespace

void xhclrw() {
  for (int i = 1; i <= xm; ++i) xwork[i] = 0;
}

void xhdrow() {
  // Without the dual's blocks there is no copy to keep.
  if (xdirp == nullptr || xdentr == nullptr || xdja == nullptr || xdar == nullptr) return;
  xdrwcp();
}

void xhevnt(int kind, int start) {
  const int n = xnints - start;
  if (n <= 0 || !xdspmi()) return;
  xevheu(xprgev, 0.0, kind, n, xzlbnd, xzubnd, zbest);
  xmgheu(xprgev);
  xevflu(xprgev);
  xdlheu(xprgev);
}

void xhpre(double* work) {
  // 4. Lock counts.
  xhlock();
  if (xrtcod != 0) return;
  // 5. Preliminary rounding, unless more than a quarter of the rows are
  //    equalities.
  int equalities = 0;
  for (int i = 1; i <= xm; ++i) {
    if (xinact[i] > 1 && xub[xn + i] - xlb[xn + i] <= xtolfx) ++equalities;
  }
  if (equalities > 0.25 * xm) return;
  heur_ran(HeurRun::kRounding);
  // 5.1 The columns integral in the reference solution fixed there.
  for (int j = 1; j <= xn; ++j) {
    if (xjstat[j] >= 1 || xjstat[j] == -1) continue;
    double v = xlpsnp[j];
    if (xkey[j] & kKeyInteger) {
      const double r = std::round(v);
      if (std::fabs(r - v) > xtolin) continue;
      v = r;
    }
    fix_at(j, v);
  }
  // 5.2 The repair dive on the fractional ones.
  int nfrac = 0, row = 0;
  if (xnfrac > 0) {
    xhrepr(nfrac, row);
    if (xrtcod != 0) {
      undo_to_root();
      return;
    }
  }
  // 5.3 Everything fixed and no row violated: the LP over the result, which
  //     records an integral solution; then the root LP and its list back. A
  //     failing LP keeps its code.
  if (nfrac == 0 && row == 0) {
    xslvlp(work);
    const int code = xrtcod;
    const int message = xertyp;
    undo_to_root();
    if (code >= 1 && code <= 6) {
      xrtcod = code;
      xertyp = message;
      return;
    }
    xgtlpn();
    if (xrtcod != 0) return;
    xhfrac();
    if (xrtcod != 0) return;
  } else {
    xrtcod = 0;
    undo_to_root();
  }
  // 5.4
  xclrmk();
}

void xhstep(int& p, double* work, bool& total) {
  total = false;
  // Types 2 and 3 compare with the LP solution while no solution exists: it
  // goes into the incumbent's own block, which holds nothing yet.
  if ((xheutp == 2 || xheutp == 3) && xnints == 0) {
    for (int j = 1; j <= xn; ++j) xintso[j] = xlpsol[j];
  }
  switch (xheutp) {
    case 4:
    case 5:
    case 6:
      xhrss(work);
      return;
    case 3:
      if (xnints > 0 || xvrins == 1) {
        xhrins(p, work);
      } else {
        total = true;
        xhtrnd(work);
      }
      return;
    case 2: {
      int flag = xnints > 0 ? 1 : 0;
      if (xlptyp == 2 || xiplpt >= 2) {
        locBra(flag);
      } else {
        locBra2(flag);
      }
      return;
    }
    default:
      total = true;
      if (xmxj < 100000) {
        xhtrnd(work);
      } else {
        xrtcod = 7;
        xstart = 0;
      }
      return;
  }
}

void xhadpt(int& p) {
  xrtcod = 0;
  const bool fresh = p < xnints;  // new solutions since the previous look
  switch (xheutp) {
    case 1:
      return;
    case 2:
      if (xhnfxd == 0) {
        xrtcod = 1;
      } else if (fresh) {
        p = xnints;
        xhadst = 0;
      } else {
        xhnfxd = 1;  // the next step widens the neighbourhood instead of building a new row
      }
      return;
    case 3:
      if (fresh) {
        if (p == 0 && xvrins == 0) {
          xhrdlb = 0.1;
          xhchbd = 0.05;
          xhnods = 3;
        } else {
          xhrdlb -= xhadst * xhchbd;
        }
      } else if (xhnfxd >= 1 && xhadst >= 0) {
        xhrdlb -= xhchbd;
        ++xhadst;
        if (xhrdlb < 0.0) xrtcod = 1;
      } else if (xhnfxd == 0) {
        xhrdlb += (xhadst + 1) * xhchbd;
        --xhadst;
        if (xhrdlb > 0.5) xrtcod = 1;
      } else {
        xrtcod = 1;
      }
      return;
    case 4:
    case 5:
    case 6:
      if (xhnfxd >= 1 && xhadst == 1) {
        xrtcod = 1;
      } else if (xhnfxd >= 1) {
        xhrdlb -= xhchbd;
        xhrdub += xhchbd;
        if (xhrdlb < 0.0 && xhrdub > 1.0) xrtcod = 1;
      } else if (xhnfxd == 0 && xhadst != -1) {
        xhrdlb += xhchbd;
        xhrdub -= xhchbd;
        if (xhrdlb > xhrdub) xrtcod = 1;
      } else {
        xrtcod = 1;
      }
      return;
    default:
      xrtcod = 1;
      return;
  }
}

void xhpost(double* work) {
  xrtcod = 0;
  if (!(xrelgp() > xhgap && xnints < xmxint && xmxj <= xhjlim / 2)) return;
  const int start = xnints;
  xhlock();
  if (xrtcod != 0) return;
  xhfxbd();
  if (xrtcod == 0) xhfrac();
  if (xrtcod != 0) {
    if (xrtcod == 7) xrtcod = 0;
    undo_to_root();
    return;
  }
  // The dives run on the second undo list.
  const UndoList kept = xswlst();
  int failure = 0, message = 0;
  const int last = xnints > 0 ? 4 : 3;
  for (int rule = 1; rule <= last; ++rule) {
    int r = rule;
    xround(r, work);
    if (xrtcod >= 1 && xrtcod <= 6) {
      failure = xrtcod;
      message = xertyp;
      break;
    }
    xrtcod = 0;
    if (xrelgp() <= xhgap) break;
  }
  xrslst(kept);
  undo_to_root();
  xhevnt(-2, start);
  xrtcod = failure;
  xertyp = message;
}

void xhset(double minutes) {
  const double limit = xmxmin;
  xbbphs = 2;
  xmxnod = xmnheu;
  xparnd = 0;
  xglgap = xabgap = xhgap;
  xpcini = 0;
  xnodse = xhnods;
  xbrheu = xbbheu;
  xnodbf = 0;
  xpcfrw = 0;
  xmxmin = std::min((xhtlim < 0.0 ? 10.0 : xhtlim) + minutes, limit);
  if (xmxj > xhjlim) xlotst = 0;
  if (xheutp == 6) {
    xlocs = 4;
    xdvpos = 1.0;
    xnlbab = 5;
  } else {
    xlocs = 0;
  }
  xprmod = 0;
  xlufdm = 1;
  xertyp = xrtcod = 0;
  xhrnds = 0;
  xhadst = 0;
}

namespace {
HeurWatch watcher = nullptr;
}  // namespace

void heur_watch(HeurWatch f) { watcher = f; }

void heur_ran(HeurRun run) {
  if (watcher != nullptr) watcher(run);
}

void xheuri(double* work) {
  // 1. Entry.
  const double minutes = (xclock() - xtmbeg) / 60.0;
  if (xmxj < 1) return;
  heur_ran(HeurRun::kDriver);
  // 2. Settings swap.
  const HeurSettings saved = HeurSettings::now();
  xhset(minutes);
  // 3. Root re-solve and its snapshot.
  if (xoutlv >= 2) xlogln(" - MIP-heuristic");
  const int start = xnints;
  xslvlp(work);
  if (xrtcod != 0) return failure_exit(saved);
  xnif = 0;
  xcmpdj();
  xclrmk();
  xstlpn();
  if (xrtcod != 0) return failure_exit(saved);
  // 4.-5. Lock counts and the preliminary rounding.
  xhpre(work);
  if (xrtcod != 0) return failure_exit(saved);
  // 6. Report.
  xhevnt(-1, start);
  // 7. Early ends.
  if (xnints >= xmxint) return normal_exit(saved, 1, 14);
  if (xrelgp() <= xhgap) return normal_exit(saved, 0, 0);
  // 8. Nonbasic fixing, made permanent.
  int n7 = 0, nroot = 0;
  double nstored = 0.0;
  if (xhfinb == 1) {
    xhnnbf = 0;
    xhfxnb(n7, nroot);
    if (xrtcod != 0) return failure_exit(saved);
    nstored = xnjstk;
    if (xnjstk > xnfix) {
      xhrcfx();
      if (xrtcod != 0) return failure_exit(saved);
    }
  }
  // 9. The dual's row copy for local branching.
  xhnfxd = 0;
  if (dual_rows_kept()) {
    xhdrow();
    xdrwws = 0;
  }
  // 10. Cycles.
  const int cycles_start = xnints;
  int p = 0;
  int exit_rc = 0, exit_ert = 0;
  for (;;) {
    // 10.1 The fixing step.
    ++xhrnds;
    bool total = false;
    xhstep(p, work, total);
    // 10.2 Its outcome: total rounding ends the cycles; otherwise the
    //      sub-search decision.
    bool done = total;
    if (xrtcod != 0) {
      xstart = 0;
      if (xrtcod == 1 || xrtcod == 6) return failure_exit(saved);
      if (xrtcod == 7) done = true;
    } else if (!total) {
      const int f = xhnfxd + xhnnbf;
      if (!subsearch_due(f, nroot, n7, nstored)) {
        xrtcod = 7;
        xstart = 0;
        done = true;
      } else {
        // 10.3 The sub-search over the current bounds.
        xstart = 0;
        if (f > 0) {
          xbcloop(work);
          // A node table that filled ends the sub-search like its node
          // limit: the sub-search moves no nodes to the node file, so a
          // small table would otherwise end the whole run that the search
          // proper, which has the file, can finish.
          if (xrtcod == 1 && (xertyp == 3 || xertyp == 6 || xertyp == 7 || xertyp == 14)) {
            done = true;
          } else if ((xrtcod == 1 && xertyp != 0) || xrtcod == 6) {
            return failure_exit(saved);
          } else if (xrtcod == 9) {
            xhclrw();
          }
        }
      }
    }
    // 10.4 Tail: the tree bound, the cut-off, the bounds and the root LP.
    double z = saved.zlbnd;
    xsetzl(z);
    xcutup();
    undo_to_root();
    xbbitn = 0;
    xgtlpn();
    if (xrtcod != 0) return failure_exit(saved);
    // 10.5 The end of the run, the gap target, the adaptation.
    if (done) {
      if (xnints >= xmxint) {
        exit_rc = 1;
        exit_ert = 14;
      }
      break;
    }
    if (xrelgp() <= xhgap) break;
    xhadpt(p);
    if (xrtcod == 1) break;
  }
  // 11. Report.
  xhevnt(xheutp, cycles_start);
  xrtcod = xertyp = 0;
  // 12. Local-branching clean-up and the nonbasic fixing undone.
  if (xheutp == 2) {
    if (saved.locs == 2) {
      xlbrlx();
    } else {
      xlbrem();
      if (xrtcod == 0) xhdrow();
    }
  } else if (saved.locs == 2) {
    xlbrlx();
  }
  if (xrtcod != 0) return failure_exit(saved);
  if (xhfinb == 1 && xsnend < xnsabs) {
    xhunfx();
    if (xrtcod != 0) return failure_exit(saved);
  }
  if (dual_rows_kept()) xdrwws = saved.drwws;
  // 13. Closing rounding phase.
  if (exit_rc == 0) {
    xhpost(work);
    if (xrtcod != 0) return failure_exit(saved);
  }
  // 14. Normal exit.
  normal_exit(saved, exit_rc, exit_ert);
}

}  // namespace orbe
