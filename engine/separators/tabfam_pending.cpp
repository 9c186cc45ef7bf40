// Stand-ins for the separators of engine/separators/tabsep.h whose owners
// are not built yet: each fails loudly, so that a pass with its family
// switched on never passes a missing separator off as done. Each goes when
// its owner lands.
#include "engine/core/placeholder.h"
#include "engine/separators/tabsep.h"

namespace orbe {

void xlap(LapObj*, CutPair*, const SparseRow*) { xplace("xlap"); }
void xpar(ParObj*, CutPair*, const SparseRow*) { xplace("xpar"); }

}  // namespace orbe
