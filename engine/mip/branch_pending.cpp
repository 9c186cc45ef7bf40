// Stand-ins for reliability branching and for set and clique branching until
// they are built: each fails loudly. The branching choice reaches them only
// with xbrheu 6 or 7, or at a node whose LP violates a special ordered set
// (models with sets) or, for rule 5, with clique-row branching on (xclsos 1).
#include "engine/core/placeholder.h"
#include "engine/mip/branch.h"

namespace orbe {

void xbrrel(double* a) {
  (void)a;
  xplace("xbrrel");
}

void xbrclq() { xplace("xbrclq"); }

void xgetcl() { xplace("xgetcl"); }

void xbrsos(int& rule) {
  (void)rule;
  xplace("xbrsos");
}

}  // namespace orbe
