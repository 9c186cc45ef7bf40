// engine/separators/sepstate.h — settings of the cut separators.
#pragma once

#include <cstdint>

namespace orbe {

// ---- settings of the separators ----
inline int xmirp3 = 30;        // most candidate rows examined by one MIR row selection
inline int xlcfac = 3;         // memory factor of the lifted clique cuts' neighbour lists (times xnzmax; 3,
                               // 2 or 1), set to 3 by root processing before each of their runs

// ---- clique row marking and knapsack solver (started by the integer set-up) ----
inline int xclrct = 0;         // rows marked by the clique row marking (0 at the start of an integer phase)
inline int xclrln = 5;         // longest row the clique row marking takes (5 at the start of an integer phase)
inline int xmxknp = 500;       // most items of the knapsack solver: min(xmmax, 500), set by the integer set-up
inline double* xknpwa[5] = {};  // the knapsack solver's work blocks (MIN, WSIGN, CRC, CRP, PSIGN), set by its callers

// ---- the knapsack of the cover cuts (engine/separators/cover.h) ----
inline int xcvnit = 0;         // items of the current knapsack
inline double xcvcap = 0.0;    // its capacity after complementing
inline double xcvrhs = 0.0;    // right-hand side of the cover inequality being built
inline int xcvncu = 0;         // cover cuts staged in the current round

// ---- address variables of the clique table (integer-phase blocks, set by xsetip) ----
inline std::int32_t* xclrpt = nullptr;  // 141 per clique: first position of its literals in xclar
inline std::int32_t* xclcpt = nullptr;  // 142 per column: start of its cliques with literal +c in xclac
inline std::int32_t* xclcmt = nullptr;  // 143 per column: start of its cliques with literal -c in xclac
inline std::int32_t* xclar = nullptr;   // 144 member literals of all cliques (the implication table follows)
inline std::int32_t* xclac = nullptr;   // 145 signed clique numbers of each column's incidence lists

// ---- the clique table (engine/separators/clique.h) ----
inline int xclqfl = 0;                    // last position of the clique members in xclar (the implications follow)
inline std::int32_t* xorowcl = nullptr;   // temporary block "xorowcl": per clique the row it was derived from
                                          // (valid until the clique cuts of the same pass have run)
inline int xclqrc = -1;                   // root processing call (xsupct) in which xorowcl was last filled

// ---- counters of the classic separators (shown on the root-processing page) ----
inline int xnclq = 0;          // cliques in the clique table
inline int xnclqe = 0;         // member entries of the cliques (xclcpt(xn + 1) - 1)
inline int xnclct = 0;         // clique cuts added
inline int xnlcli = 0;         // lifted clique cuts added
inline int xncovc = 0;         // cover cuts added
inline int xnflwc = 0;         // flow cover cuts added
inline int xnflpc = 0;         // flow path cuts added
inline int xnflcs = 0;         // flow cover cuts staged in the current pass (cut numbers 1 .. xnflcs)
inline int xnflps = 0;         // flow path cuts staged in the current pass (cut numbers 1 .. xnflps)
inline int xflpln = 6;         // most rows of a flow path: 6 at every call of the flow cuts, lowered to xm
inline int xnmir = 0;          // MIR cuts added
inline int xnmirp = 0;         // MIR cuts of the current separator call

}  // namespace orbe
