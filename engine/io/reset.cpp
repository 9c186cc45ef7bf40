// The start values of model files and reports: the model reader's counting
// switch, the triplet header's switch and the basis reader's count.
#include "engine/io/reset.h"

#include "engine/core/startval.h"
#include "engine/io/basfile.h"
#include "engine/io/mpsread.h"
#include "engine/io/triplet.h"

namespace orbe {

namespace {
// Taken during static initialisation, before any engine routine runs.
const StartValues kStart(xdimcn, xgistr, xnvalb);
}  // namespace

void xrsio() { kStart.restore(); }

}  // namespace orbe
