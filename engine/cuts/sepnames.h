// engine/cuts/sepnames.h — names of the cut separator families.
#pragma once

#include <string_view>

#include "engine/core/ftext.h"

namespace orbe {

// Separator name table: 30 slots of 30 blank-padded characters indexed from 1
// by the cut family id; families 1..26 are named, slots 27..30 are blank.
extern const ftext<30> xsepnm[30];

// Name of cut family `family` with trailing blanks removed (empty outside 1..30).
std::string_view xsepna(int family);

}  // namespace orbe
