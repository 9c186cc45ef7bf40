#include "engine/simplex/lplog.h"

#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/simplex/bigm.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

bool header_written = false;  // the column header is written once per process

void write_failed() {
  xrtcod = 3;
  xertyp = 32;
  xerunt = xoutun;
  xerfil = xfnlog.view();
}

}  // namespace

// Detailed iteration line, after the column header at the first call.
void xlghdr() {
  if (!header_written) {
    const bool ok =
        xlogln("   Iter   Vector  Vector   Reduced  Number      Function  Number      Sum") == rt::kOk &&
        xlogln("  Number   Out      In      Cost    Nonopt       Value    Infeas    Infeas") == rt::kOk &&
        xlogln("") == rt::kOk;
    if (!ok) {
      write_failed();
      return;
    }
    header_written = true;
  }
  const int out = xdirot == -1 ? -xout : xout;
  const int in = xdirin == -1 ? -xin : xin;
  if (xlogfm("(1X,I7,I7,1X,I7,D12.4,1X,I6,1X,D14.5,1X,I5,D12.4)",
             {xiter, out, in, xdjinc, xnnopt, xlpobj, xnif, xsuinf}) != rt::kOk) {
    write_failed();
  }
}

// Refactorization line in one of three variants.
void xlglin() {
  // 1. The variant: big-M, phase 1 (the primal without big-M) or phase 2.
  const bool bigm = xbmact >= 1;
  const bool phase1 = !bigm && xnif > 0 && (xbbphs >= 1 ? xlptyp < 2 : xlptyp != 2);
  // 2. The values: objective in the user's sense; the big-M count once the LP
  //    is primal feasible under big-M.
  const double obj = xmaxfl == 1 ? -xlpobj : xlpobj;
  const int count = (xusebm >= 1 && xnif == 0 && xbmact >= 1) ? xbmact : xnif;
  const char* text = phase1 ? " - sum of inf.: " : " - obj. funct.: ";
  const char* tail = bigm ? " - inf. log.:" : " - infeas.:";
  const double value = phase1 ? xsuinf : obj;
  xlogfm("(1X,A,I1,A,I7,A,G12.4,A,I7)",
         {"- luf: ", xlufdm, " - iteration: ", xiter, text, value, tail, count});
  xrtcod = 0;
}

}  // namespace orbe
