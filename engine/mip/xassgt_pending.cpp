// Stand-in for root processing's assignment until root processing is built:
// it fails loudly, so the older reduced-cost rule never passes a column off
// as assigned.
#include "engine/core/placeholder.h"
#include "engine/mip/rcfix.h"

namespace orbe {

void xassgt(int& j, int& kind) {
  (void)j;
  (void)kind;
  xplace("xassgt");
}

}  // namespace orbe
