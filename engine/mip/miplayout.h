// engine/mip/miplayout.h — lengths of the integer-phase blocks.
#pragma once

#include "engine/core/ftext.h"

namespace orbe {

// Lengths of the integer-phase blocks (entries from xipblk on) for the current
// maxima and integer settings into the block table; names[k] receives their
// names when given; *total receives 1 plus the sum of the lengths, *last the
// last entry used. Either pointer may be null.
void xlnmipe(ftext<8>* names, double* total, int* last);

}  // namespace orbe
