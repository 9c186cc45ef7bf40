// engine/mip/mipstate.h — state words of the branch-and-bound search.
#pragma once

#include <cstdint>

namespace orbe {
inline std::int32_t xintob = 0;  // > 0 when the objective takes integral values on every integer solution
inline double* xintso = nullptr; // address of the best integer solution block (1-based, xn values used)
}  // namespace orbe
