// Root processing's start work and the two parts of the separation stage of
// a pass.
#include "engine/ipp/sepstage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/clock.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/placeholder.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/io/mpsread.h"
#include "engine/ipp/binrec.h"
#include "engine/ipp/ippstate.h"
#include "engine/lu/lufile.h"
#include "engine/mip/cutpool.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/strategy.h"
#include "engine/presolve/lpprep.h"
#include "engine/separators/sepstate.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpstate.h"

namespace orbe {

namespace {

inline void clear_codes() {
  xrtcod = 0;
  xertyp = 0;
}

// A routine that is not built was reached, just now (its message stands) or
// earlier in the run (a later step cleared its message; the stand-in's
// failure sticks, engine/core/placeholder.h): the pass leaves with it,
// whatever later steps would make of its code.
bool not_built() {
  if (xplchk()) return true;
  if (xertyp != kNotBuiltMessage) return false;
  xrtcod = 6;
  return true;
}

// A part whose codes are not acted upon: they are cleared, but a routine
// that is not built still ends the pass. True when the pass must leave.
bool settle_unheeded() {
  if (not_built()) return true;
  clear_codes();
  return false;
}

inline bool first_call() { return xsupct <= 1; }
inline void record_stack() { xsupjr = xnjstk; }

// Zero-half cuts (step 8): on pure 0-1 and pure integer models, with the
// manager; the object's codes are not tested.
void zero_half(const SepCalls& c) {
  if (xzhcut <= 0 || (xmodcl != 1 && xmodcl != 4) || xmmhdl == nullptr) return;
  const std::int64_t nz2 = 2 * static_cast<std::int64_t>(xnzmax);
  const int nz = static_cast<int>(std::min<std::int64_t>(nz2, std::numeric_limits<std::int32_t>::max()));
  ZhObj* zh = nullptr;
  c.zhnew(xmmhdl, zh, nz, xm);
  if (zh == nullptr) return;
  c.zhlim(zh, xm, xnzero);
  c.zhalf(zh, xcutpl);
  c.zhdel(xmmhdl, zh);
}

// Steps 9 to 14, from the manager's compaction to the pool selection.
void closing_steps(const SepCalls& c, double* work) {
  // 9. The manager compacted.
  if (xmmhdl != nullptr) c.mmcmp(xmmhdl);
  // 10. Extended coefficient reduction; without it the pass stops on the LP
  //     gain alone.
  if (xnored == 2 && xecrct <= xmxecr) {
    c.extcr(work);
    record_stack();
    if (xrtcod != 0) return;
  } else {
    xnchg = 0;
  }
  // 11. Euclidean reduction, once: first pass of the first root processing.
  if (xeucrd > 0 && xnnunc > 0 && first_call() && xsuppn == 1) {
    c.eucl();
    if (xrtcod != 0) return;
    if (xmpsec > 0) {
      c.slvlp(work);
      if (xrtcod != 0) return;
    }
  }
  // 12. LP-guided probing, with a cut-off.
  if (xprlev > 0 && std::fabs(xzubnd) < xinf) {
    c.prolp();
    if (xrtcod != 0) return;
  }
  // 13. Activity bounds.
  c.camap();
  if (xrtcod != 0) return;
  // 14. The pool's best cuts into the LP.
  if (xusepl > 0 && xcutpl != 0) {
    c.slvlp(work);
    if (xrtcod != 0) return;
    c.cpsel(xcutpl);
  }
}

// Steps 1 to 7, up to the zero-half cuts. False when the pass must leave
// (xrtcod says with what).
bool separators(const SepCalls& c, double* work) {
  // 1. The reference stack count.
  record_stack();
  // 2. Clique table and clique cuts, probing and implication cuts.
  if (xnnunc > 0) {
    if (xnocct > 0 && first_call()) {
      c.dercl(work);
      if (xrtcod != 0) return false;
    }
    if (xnocct > 1 && xrowfl == 0) {
      c.clqcu(work);
      if (xrtcod != 0) return false;
    }
    if (xnoict > 0) {
      c.probi();
      if (xrtcod != 0) return false;
      if (xnoict > 1) {
        if (xrowfl != 0) return true;
        c.chimp(work);
        record_stack();
        if (xrtcod != 0) return false;
      }
    }
  }
  // 3. Lifted clique cuts; in later passes at level 2 and above, a level of
  //    2 raised to 3 while none was found.
  if (xnocct > 0) {
    if (xrowfl != 0) return true;
    const bool later = xsuppn > 1;
    if (!later || xnocct >= 2) {
      if (later && xnocct == 2 && xnlcli == 0) xnocct = 3;
      xlcfac = 3;
      c.lifcl(work);
      if (not_built()) return false;
      if (xrowfl != 0) return true;
    }
  }
  // 4. Cover cuts; a code 1 (here or of the lifted cliques) is a skipped
  //    separator.
  if (first_call() ? xcovlv > 0 : xcovlv > 2) {
    c.cover(work);
    record_stack();
    if (not_built()) return false;
  }
  if (xrtcod > 1) return false;
  // 5. No more rows: on to the zero-half cuts.
  if (xrowfl != 0) {
    clear_codes();
    return true;
  }
  // 6. Flow cover and flow path cuts.
  if (xflwct > 0 || xflwpa > 0) {
    clear_codes();
    c.flwcu(work);
    record_stack();
    if (not_built()) return false;
    if (xrtcod <= 1) clear_codes();
  } else {
    record_stack();
    clear_codes();
  }
  if (xrowfl != 0 || xmirsp != 0) return true;
  // 7. MIR cuts; a memory shortage stops them for this root processing.
  if (first_call() ? xmirct >= 1 : xmirct >= 2) c.mircu(work);
  if (not_built() || xrtcod > 1) return false;
  if (xrtcod == 1) xmirsp = 1;
  clear_codes();
  record_stack();
  return true;
}

}  // namespace

void xsupbg() {
  const SepCalls& c = xspcal;
  // 1. The counters of this call.
  xclmrk = 0;
  xecrct = 0;
  xncbls = 0;
  xmpsec = 0;
  // 2. Iterations, clock, the LP value, the call number, the phase.
  xsupit = xiter;
  xstart = 1;
  xsuptm = xclock();
  xfunaf = xlpobj;
  ++xsupct;
  xsupbp = xbbphs;
  xbbphs = 3;
  xnimcl = -1;
  xsuppn = 0;
  xsupjr = -1;
  xmirsp = 0;
  // 3. Root processing works on the model's own units.
  if (xscflg > 1) {
    const int level = xoutlv;
    xoutlv = level - 1;
    xdscl1();
    xlufdm = 1;
    xdrwm = 0;
    ximdsc();
    xcamapw();
    xoutlv = level;
  }
  // 4. General integers on [0, 1] become 0-1 columns.
  xgen01();
  // 5. The heading.
  if (xoutlv >= 2) xlogfm("(1X,A,1X,I10)", {"- processing at supernode", xsupct});
  // 6. The manager of the separators' working objects.
  xmmhdl = c.mmnew(10, 5);
  // 7. The random generator.
  xsuprnd();
}

void xsepta() {
  const SepCalls& c = xspcal;
  CutPassContext* ctx = nullptr;
  if (xmmhdl != nullptr) {
    c.ctxnew(xmmhdl, ctx, xnzmax, xm, xnzmax, xm);
    if (ctx != nullptr) {
      c.tabcu(ctx, &xcutpl);
      c.ctxdel(xmmhdl, ctx);
    }
  }
  settle_unheeded();
}

void xsepcl(double* work) {
  const SepCalls& c = xspcal;
  if (!separators(c, work)) return;
  // 8. Zero-half cuts.
  zero_half(c);
  if (settle_unheeded()) return;
  closing_steps(c, work);
}

}  // namespace orbe
