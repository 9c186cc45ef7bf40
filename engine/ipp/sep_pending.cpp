// Stand-ins for the routines of engine/ipp/sep_pending.h: each fails
// loudly, so a root pass never passes a missing separator off as done. The
// object builders leave their slot null.
#include "engine/ipp/sep_pending.h"

#include "engine/core/placeholder.h"

namespace orbe {

void xchimp(double*) { xplace("xchimp"); }
void xprolp() { xplace("xprolp"); }
void xextcr(double*) { xplace("xextcr"); }
void xeucl() { xplace("xeucl"); }
void xflwcu(double*) { xplace("xflwcu"); }

void zhobj_create(SizeClassManager*, ZhObj*& slot, int, int) {
  slot = nullptr;
  xplace("zhobj_create");
}
void zhobj_limits(ZhObj*, int, int) { xplace("zhobj_limits"); }
void xzhalf(ZhObj*, Handle) { xplace("xzhalf"); }
void zhobj_destroy(SizeClassManager*, ZhObj*& slot) {
  slot = nullptr;
  xplace("zhobj_destroy");
}

}  // namespace orbe
