// Stand-in for the integer-phase layout until it is built: fails loudly, so a
// model with integer structure cannot be sized yet.
#include "engine/core/placeholder.h"
#include "engine/mip/miplayout.h"

namespace orbe {

void xlnmipe(ftext<8>* names, double* total, int* last) {
  (void)names;
  (void)total;
  (void)last;
  xplace("xlnmipe");
}

}  // namespace orbe
