// The start values of the model files: the model reader's counting
// switch and the triplet header's switch.
#include "engine/io/reset.h"

#include "engine/core/startval.h"
#include "engine/io/mpsread.h"
#include "engine/io/mpsrec.h"
#include "engine/io/triplet.h"

namespace orbe {

namespace {
// Taken during static initialisation, before any engine routine runs.
const StartValues kStart(xdimcn, xcnnch, xgistr);
}  // namespace

void xrsio() {
  kStart.restore();
  // What the last model file read left for the messages about it.
  mps::state = mps::ReadState{};
}

}  // namespace orbe
