// The postsolve core: the presolve history replayed backwards over the
// work-memory arrays, giving every removed variable a value, a reduced cost
// and a basic/nonbasic decision and every removed row a dual, so that with
// the reduced LP's solution they make a solution of the model before the
// presolve.
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/presolve/kaldr/recover_replay.h"
#include "engine/presolve/lpprep.h"

namespace orbe {

void xpscor(double* act, double* coef, std::int32_t* step, int bit) {
  xpstny = kReplayZero;
  ReplayView v;
  v.n = xpsn;
  v.m = xpsm;
  v.nhist = xnhist;
  v.big = 0.9 * xinf;
  v.inf = xinf;
  // The LP file's entries in the rows the LP kept; after a compaction the
  // removed-entry file's too.
  v.colstart = xjcp;
  v.rowind = xia;
  v.colval = xa;
  v.rowlimit = xmact;
  v.instart = xlpcpd > 0 ? xjcpin : nullptr;
  // The driver left the kept variables' basic (1) or nonbasic (0) decision in
  // their status.
  v.colstat = xstat;
  v.rowstat = xstat + xpsn;
  v.basic = xstat;
  v.prehis = prehis;
  v.pretyp = pretyp;
  v.key = xkey;
  v.bit = bit > 0 ? static_cast<std::int32_t>(1u << bit) : 0;
  v.dscal = xscflg > 0 ? xdscal : nullptr;
  // The side records xpstsl read back (none without them).
  if (xsdint != nullptr && xsdval != nullptr) {
    v.nside = xnside;
    v.sideint = xsdint;
    v.sideval = xsdval;
  }
  v.lb = xlb;
  v.ub = xub;
  v.cost = xcost;
  v.mrhs = xmrhs;
  v.x = xx;
  v.djsc = xdjsc;
  v.pi = xpi;
  v.mdact = xmdact;
  v.act = act;
  v.coef = coef;
  v.step = step;
  // The factorization of the reduced LP's basis stays intact through the
  // core of an LP's basic solution (with integer structure xlucol holds the
  // saved values).
  if (xhasip() != 1 && (xlptyp <= 3 || xipxov > 0)) {
    v.basis_row = xpsbrw;
    v.basis_column = xpsbcl;
  }
  replay_history(v);
}

}  // namespace orbe
