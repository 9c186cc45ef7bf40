// Stand-ins for the column, dual and bound reductions until they are built:
// each fails loudly and abandons the presolve.
#include "engine/core/placeholder.h"
#include "engine/presolve/kaldr/passes.h"

namespace orbe {

namespace {

void not_built(PassStep& st, const char* name) {
  xplace(name);
  *st.a.result = kPresolveNotBuilt;
}

}  // namespace

void COLSNG(PassStep& st) { not_built(st, "COLSNG"); }
void CHEPDU(PassStep& st) { not_built(st, "CHEPDU"); }
void DUCHEK(PassStep& st) { not_built(st, "DUCHEK"); }
void BNDCHK(PassStep& st) { not_built(st, "BNDCHK"); }
void COLDBL(PassStep& st) { not_built(st, "COLDBL"); }

}  // namespace orbe
