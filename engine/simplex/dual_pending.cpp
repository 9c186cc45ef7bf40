// Stand-ins for the dual phase 1 and the cost perturbation until they are
// built: each fails loudly, so a run that needs them stops with rc 6.
#include "engine/core/placeholder.h"
#include "engine/simplex/dual.h"

namespace orbe {

void xdbxmk() { xplace("xdbxmk"); }
void xdbxun() { xplace("xdbxun"); }
void xdflip() { xplace("xdflip"); }
void xdpan() { xplace("xdpan"); }
void xdupd1() { xplace("xdupd1"); }
void xdfour() { xplace("xdfour"); }
void xdrsbd() { xplace("xdrsbd"); }
void xdptst() { xplace("xdptst"); }
void xdpert() { xplace("xdpert"); }
void xdpapl() { xplace("xdpapl"); }

}  // namespace orbe
