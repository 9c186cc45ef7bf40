// engine/lu/reinv.cpp — refactorization control: the trigger and the
// reinversion. What hangs on the basis in the simplex (bounds and costs by
// position, basic values, objective, big-M state) is renewed by the simplex's
// own routines around the factorization; the row-to-eta map of the
// hypersparse solves is the LU's.
#include "engine/lu/reinv.h"

#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/lufac.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/luupd.h"
#include "engine/simplex/basrenew.h"  // the one call back into the simplex

namespace orbe {

namespace {

std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

}  // namespace

namespace {

std::uint64_t signature_of(const std::int32_t* h) {
  std::uint64_t s = 0;
  for (int i = 1; i <= xm; ++i) {
    s += mix((static_cast<std::uint64_t>(i) << 32) ^ static_cast<std::uint32_t>(h[i]));
  }
  return s;
}

}  // namespace

std::uint64_t lu::heading_signature() { return signature_of(xh); }

bool lu::factors_heading(const std::int32_t* h) {
  return xlubok == 1 && xlubst == 0 && xlubm == xm && h != nullptr && signature_of(h) == xlubsg;
}

bool lu::factors_current() { return factors_heading(xh); }

bool lu::factors_fresh() { return xlunup == 0 && factors_current(); }

void lu::factored(bool ok) {
  xlubok = ok && xlpmip >= 0 && xh != nullptr ? 1 : 0;
  xlubst = 0;
  xlunup = 0;
  xlubm = xm;
  xlubsg = xlubok == 1 ? heading_signature() : 0;
}

void lu::updated(bool ok) {
  if (!ok) {
    xlubok = 0;
    return;
  }
  ++xlunup;
  xlubst = 1;
}

void lu::run_ended() {
  if (xlubok == 1 && xlubst == 1 && xlubm == xm && xh != nullptr) {
    xlubsg = heading_signature();
    xlubst = 0;
  }
}

// Adds the engine's own refactorization requests.
void xlutrg() {
  // 1. Factors far denser than the basis: hypersparse solves off for good.
  if (static_cast<std::int64_t>(xlutot) > 3 * static_cast<std::int64_t>(xbasnz) && xhypth > 0.0) {
    if (xoutlv >= 2) {
      xlogfm("(1X,A)", {"- turn off hypersparsity"});
      xlogfm("(1X,A,I12,A,I12)", {"- basis elements ", xbasnz, "    LU elements ", xlutot});
    }
    xhypth = 0.0;
  }
  // 2.-3. A pending request, or not yet due.
  if (xlufdm > 0) return;
  if (static_cast<std::int64_t>(xiter) - xitluf < xfrinv) return;
  // 4. Growth against the size of the last factorization (xm when it was empty).
  const std::int64_t size = static_cast<std::int64_t>(xnlfac) + xnufac;
  const double D = size < 1 ? static_cast<double>(xm) : static_cast<double>(size);
  if (xlutot <= size) {
    xlufdm = 7;
  } else if (static_cast<double>(xlutot) / D >= xluctr) {
    xlufdm = 2;
  } else {
    xlufdm = 6;
  }
}

// Refactorizes under the request in xlufdm and renews what hangs on the basis.
void xreinv() {
  // 1. Outcome, the iteration of this reinversion.
  xrtcod = 0;
  xitluf = xiter;
  // 2. Count the request; at output level 2 the log says why the factors
  //    are renewed for accuracy.
  if (xlufdm == 3) {
    ++xnrvac;
    if (xoutlv >= 2) {
      if (xluacc > 0.0) {
        xlogfm("(1X,A,I12,A,1P,E10.2)", {"- refactorization for accuracy at iteration", xiter,
                                         ": new LU diagonal off by", xluacc});
      } else {
        xlogfm("(1X,A,I12,A)", {"- refactorization for accuracy at iteration", xiter, ": requested by the simplex"});
      }
    }
  }
  xluacc = 0.0;
  if (xlufdm == 4 || xlufdm == 5) ++xnrvsp;
  // 3. What the simplex keeps before the factors change.
  xrnpre();
  if (xlufdm == 7) {
    // 4. No growth: only the pivot tolerance is lowered.
    if (xtolpv > 1e-8) xtolpv *= 0.1;
  } else if (xlufdm == 9 && xbbphs == 1 && lu::factors_fresh()) {
    // 5. In branch-and-cut the confirmation takes factors still fresh for
    //    this heading: a factorization would make the same ones. The solves'
    //    row markers are left clear as a factorization leaves them.
    for (int i = 1; i <= xm; ++i) xlink[i] = 0;
  } else {
    // 5. Factorize.
    xlufac();
    if (xrtcod != 0) return;
  }
  // 6. What the simplex renews on the new factors.
  xrnpst();
  if (xrtcod != 0) return;
  // 7. Row-to-eta map of the hypersparse solves.
  if (xlptyp != 0) {
    for (int i = 1; i <= xm; ++i) xrowpv[i] = 0;
    for (int e = 1; e <= xnleta; ++e) xrowpv[xpvrow[e]] = e;
  }
}

}  // namespace orbe
