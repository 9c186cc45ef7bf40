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

// What the LP code reads and counts for the integer phase. The cut-off value
// xzubnd is a result value of the parameter table (engine/core/params.h); the
// strong-branching iteration limit xsblim and the count xndulp of node LPs
// solved by the dual are internal settings (engine/core/settings.h); the
// solve-phase flag xbbphs is a word of the LP state (engine/simplex/lpstate.h).
inline int xnpdua = 0;  // node LPs that the dual simplex cut off against xzubnd (reset by the integer set-up)
inline int xgistr = 0;  // switch of the node routines; set by the sixth value of a triplet file's header

// The integer phase on an LP relaxation solved to optimality; `base` is
// element 1 of the work-memory block. On return xrtcod follows the return
// convention (normal ends of the search give 0), ipsta is 0 when the search
// completed, xnints counts the integer solutions and xipfun holds the best.
void xipopt(double* base);
// Writes the header record of the node file and closes it.
void xclnof();
}  // namespace orbe
