// engine/mip/mipstate.h — state of the integer phase that other subsystems reach.
#pragma once

#include <cstdint>

namespace orbe {

// Integer-phase blocks that the model-input layout places early (entries
// xipblk + 12, + 13 and + 30 of the block table); the integer layout places
// them again.
inline double* xam = nullptr;           // per row
inline double* xap = nullptr;           // per row
inline std::int32_t* xrowst = nullptr;  // per row

// Integer-phase blocks of all xj variables.
inline double* xintso = nullptr;  // values of the last integer solution (unscaled; a row: its activity)
inline double* xdjint = nullptr;  // its reduced costs (a row: its dual)
inline double* xlbsav = nullptr;  // bounds saved at the root: lower
inline double* xubsav = nullptr;  // upper

}  // namespace orbe
