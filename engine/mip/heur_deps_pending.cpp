// Stand-ins for the routines of the initial heuristic whose owners are not
// built yet: each fails loudly, so no run passes a missing step off as done.
#include "engine/mip/heur_deps_pending.h"

#include "engine/core/placeholder.h"

namespace orbe {

void xhtrnd(double* work) {
  (void)work;
  xplace("xhtrnd");
}
void xhrins(int& p, double* work) {
  (void)p;
  (void)work;
  xplace("xhrins");
}
void xhrss(double* work) {
  (void)work;
  xplace("xhrss");
}
void xhfxnb(int& n7, int& nroot) {
  (void)n7;
  (void)nroot;
  xplace("xhfxnb");
}
void xhrcfx() { xplace("xhrcfx"); }
void xhfrac() { xplace("xhfrac"); }
void xhunfx() { xplace("xhunfx"); }
void xhlock() { xplace("xhlock"); }
void xhrepr(int& nfrac, int& row) {
  (void)nfrac;
  (void)row;
  xplace("xhrepr");
}
void locBra(int& flag) {
  (void)flag;
  xplace("locBra");
}
void locBra2(int& flag) {
  (void)flag;
  xplace("locBra2");
}
void xlbrlx() { xplace("xlbrlx"); }
void xlbrem() { xplace("xlbrem"); }
void xbcloop(double* work) {
  (void)work;
  xplace("xbcloop");
}

}  // namespace orbe
