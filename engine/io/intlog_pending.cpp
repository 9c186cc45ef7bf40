// Stand-in for the integer-solution log until it is built: fails loudly.
#include "engine/core/placeholder.h"
#include "engine/io/intlog.h"

namespace orbe {

void xintlg() { xplace("xintlg"); }

}  // namespace orbe
