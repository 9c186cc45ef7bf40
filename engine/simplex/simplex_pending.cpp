// Stand-ins for the start-basis and model-conditioning routines until they are
// built: each fails loudly, so the LP driver never reports an unsolved LP as
// solved.
#include "engine/core/placeholder.h"
#include "engine/simplex/simplex.h"

namespace orbe {

void xcrash() { xplace("xcrash"); }
void xrngcv() { xplace("xrngcv"); }
void xbdrdu() { xplace("xbdrdu"); }

}  // namespace orbe
