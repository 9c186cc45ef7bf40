// The engine start's reset of every subsystem, each through its own reset
// routine; the parameter table's registration (xinipa) calls it first.
#include "engine/solve/engstart.h"

#include "engine/core/reset.h"
#include "engine/lu/reset.h"
#include "engine/simplex/reset.h"
#include "engine/presolve/reset.h"
#include "engine/io/reset.h"
#include "engine/report/reset.h"
#include "engine/mip/reset.h"
#include "engine/ipp/reset.h"
#include "engine/cuts/reset.h"
#include "engine/separators/reset.h"

namespace orbe {

void xrsall() {
  xrscor();
  xrslu();
  xrssim();
  xrspre();
  xrsio();
  xrsrep();
  xrsmip();
  xrsipp();
  xrscut();
  xrssep();
}

}  // namespace orbe
