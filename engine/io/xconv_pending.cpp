// Stand-in for the MPS model reader until it is built: fails loudly.
#include "engine/core/placeholder.h"
#include "engine/io/mpsread.h"

namespace orbe {

void xconv() { xplace("xconv"); }

}  // namespace orbe
