// engine/mip/mipstate.h — state words of the branch-and-bound search.
#pragma once

#include <cstdint>

namespace orbe {
inline std::int32_t xintob = 0;  // > 0 when the objective takes integral values on every integer solution
inline double* xintso = nullptr; // address of the best integer solution block (1-based, xn values used)

// Integer-phase blocks that the model-input layout places early (entries
// xipblk + 12, + 13 and + 30 of the block table); the integer layout places
// them again.
inline double* xam = nullptr;           // per row
inline double* xap = nullptr;           // per row
inline std::int32_t* xrowst = nullptr;  // per row

// Integer-phase blocks of all xj variables.
inline double* xdjint = nullptr;  // reduced costs of the last integer solution (a row: its dual)
inline double* xlbsav = nullptr;  // bounds saved at the root: lower
inline double* xubsav = nullptr;  // upper
}  // namespace orbe
