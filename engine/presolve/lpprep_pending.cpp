// Stand-ins for LP preprocessing, scaling, compaction and postsolve until
// they are built: each fails loudly.
#include "engine/core/placeholder.h"
#include "engine/presolve/lpprep.h"

namespace orbe {

void xprepr() { xplace("xprepr"); }
void xinrow() { xplace("xinrow"); }
void xscalm() { xplace("xscalm"); }
void xdscl1() { xplace("xdscl1"); }
void xcmplp() { xplace("xcmplp"); }
void xpstsl(double* base) {
  (void)base;
  xplace("xpstsl");
}

}  // namespace orbe
