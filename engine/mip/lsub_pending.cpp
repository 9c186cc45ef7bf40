// Stand-in for the sub-search LP solve until it is built: it fails loudly,
// so the reliability rule never passes a trial off as solved.
#include "engine/core/placeholder.h"
#include "engine/mip/lsub_pending.h"

namespace orbe {

void xlsub(double* work) {
  (void)work;
  xplace("xlsub");
}

}  // namespace orbe
