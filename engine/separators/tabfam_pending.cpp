// Stand-ins for the separators of engine/separators/tabsep.h whose owners
// are not built yet: each fails loudly, so that a pass with its family
// switched on never passes a missing separator off as done. Each goes when
// its owner lands.
#include "engine/core/placeholder.h"
#include "engine/separators/tabsep.h"

namespace orbe {

void xlap(LapObj*, CutPair*, const SparseRow*) { xplace("xlap"); }
void xpar(ParObj*, CutPair*, const SparseRow*) { xplace("xpar"); }
void xlmrhc(MtlgoObj*, RowSetPair*, SeparatedCut*, int, int) { xplace("xlmrhc"); }
void xlmrt1(Mtlt1Obj*, RowSetPair*, SeparatedCut*, int, int) { xplace("xlmrt1"); }
void xmrt2(Mtrt2Obj*, RowSetPair*, SeparatedCut*, int, int) { xplace("xmrt2"); }
void xlmrt2(Mtlt2Obj*, RowSetPair*, SeparatedCut*, int, int) { xplace("xlmrt2"); }
void xmrt3(Mtrt3Obj*, RowSetPair*, SeparatedCut*, int, int) { xplace("xmrt3"); }
void xlmrt3(Mtlt3Obj*, RowSetPair*, SeparatedCut*, int, int) { xplace("xlmrt3"); }
void xlmrsp(MtlspObj*, RowSetPair*, SeparatedCut*, int, int) { xplace("xlmrsp"); }

}  // namespace orbe
