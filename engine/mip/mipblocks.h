// engine/mip/mipblocks.h — the address variables of the integer-phase blocks
// that the model input and IP preprocessing use as well as the search (set
// by xsetip; index 1 first entry). The addresses of the search's other
// blocks are declared by the units that own them; the layout of all of them
// is engine/mip/miplayout.h.
#pragma once

#include <cstdint>

namespace orbe {

// Blocks that the model-input layout places early (entries xipblk + 12, + 13
// and + 30 of the block table); the integer layout places them again.
inline double* xam = nullptr;           // 132 per row: minimum activity over the column bounds (engine/ipp/activity.h)
inline double* xap = nullptr;           // 133 per row: maximum activity over the column bounds
inline std::int32_t* xrowst = nullptr;  // 150 per row: stack of the rows node bound reduction has to visit; after
                                        // an LP reset the model build takes the logicals' status words from it

// Per column, or per variable of all xj.
inline std::int32_t* xjcm = nullptr;    // 120 per column: position of the first negative coefficient of its
                                        // active entries, which the positive ones precede (its start when empty)
inline std::int32_t* xjstat = nullptr;  // 121 per column: branching status (0 free 0-1, -2 other free integer or
                                        // semicontinuous, -1 continuous, 1 0-1 at 0 and 2 fixed by the set-up,
                                        // 3 and 4 fixed at the upper and lower side, 7 excluded)
inline double* xlbsav = nullptr;        // 146 per variable: lower bound at the root, the bound a column goes back
                                        // to when it leaves the undo list
inline double* xubsav = nullptr;        // 147 per variable: upper bound at the root

// The undo list (engine/mip/nodes.h): the columns whose bounds differ from
// the root, the fixings of root processing among them.
inline std::int32_t* xjstck = nullptr;  // 122 the columns whose bounds differ from the root, in push order
inline std::int16_t* xmarkj = nullptr;  // 183 per column: its xjstat when pushed (1: not listed)
inline int xnjstk = 0;         // entries of the undo list xjstck (the first xnfix of them permanent root fixings)
inline int xnfix = 0;          // permanent root fixings: the first entries of the undo list xjstck

}  // namespace orbe
