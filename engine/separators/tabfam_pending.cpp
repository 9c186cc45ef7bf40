// Stand-ins for the family drivers and the row reduction of
// engine/separators/tabfam.h whose owners are not built yet: each fails
// loudly, so that a pass with a family switched on never passes a missing
// separator off as done. Each goes when its owner lands.
#include "engine/separators/tabfam.h"

#include "engine/core/placeholder.h"

namespace orbe {

void xdgom(CutPassContext*, ColumnWorkArea*, CutPool*) { xplace("xdgom"); }
void xdscg(CutPassContext*, CutPool*) { xplace("xdscg"); }
void xdlap(CutPassContext*, ColumnWorkArea*, CutPool*) { xplace("xdlap"); }
void xdpar(CutPassContext*, ColumnWorkArea*, CutPool*) { xplace("xdpar"); }
void xdras(CutPassContext*, ColumnWorkArea*, CutPool*) { xplace("xdras"); }
void xdcgo(CutPassContext*, ColumnWorkArea*, CutPool*) { xplace("xdcgo"); }
void xdlp2(CutPassContext*, ColumnWorkArea*, RowSetPair*, CutPool*, const bool*) { xplace("xdlp2"); }
void xdpr2(CutPassContext*, ColumnWorkArea*, RowSetPair*, CutPool*, const bool*) { xplace("xdpr2"); }
void xdmrhc(CutPassContext*, CutPool*, int, int) { xplace("xdmrhc"); }
void xdlmrhc(CutPassContext*, CutPool*, int, int, int) { xplace("xdlmrhc"); }
void xdmrt1(CutPassContext*, CutPool*, int, int) { xplace("xdmrt1"); }
void xdlmrt1(CutPassContext*, CutPool*, int, int, int) { xplace("xdlmrt1"); }
void xdmrt2(CutPassContext*, CutPool*, int, int) { xplace("xdmrt2"); }
void xdlmrt2(CutPassContext*, CutPool*, int, int, int) { xplace("xdlmrt2"); }
void xdmrt3(CutPassContext*, CutPool*, int, int) { xplace("xdmrt3"); }
void xdlmrt3(CutPassContext*, CutPool*, int, int, int) { xplace("xdlmrt3"); }
void xdmrsp(CutPassContext*, CutPool*, int, int) { xplace("xdmrsp"); }
void xdlmrsp(CutPassContext*, CutPool*, int, int) { xplace("xdlmrsp"); }

void xrowred(RasObj*, RowSetPair*) { xplace("xrowred"); }

}  // namespace orbe
