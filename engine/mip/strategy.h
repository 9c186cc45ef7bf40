// engine/mip/strategy.h — model classification and the strategy defaults of
// the integer phase.
#pragma once

namespace orbe {

inline int xmodcl = 0;         // model class: 0 no active integer variables, 1 pure 0-1, 2 mixed 0-1,
                               // 3 mixed with general integers, 4 pure integer with general integers
inline int xnnunc = 0;         // coefficients of the columns in the search whose magnitude differs from 1
                               // (counted by the integer set-up, xipini)

// Classifies the model (xmodcl) from the counts after LP preprocessing
// (xmxjac, xnbin, xn, xbinar); may lower xprlev and xnodis, writes the class
// to the log at xoutlv >= 2 and xline1 for classes 0, 3 and 4 (class 0 also
// sets ipsta 0).
void xipcls();
// Derives the search settings from the parameters and the model class:
// node-record sections (xpcsec, xpcfrw), pseudo-cost mode (xpcini),
// partition key weights, partitioning and neighbourhood search under
// depth-first search, and the heuristic defaults (xhudef's part).
void xbbdef();
// The heuristic defaults of xbbdef alone (only when xheutp >= 0).
void xhudef();

}  // namespace orbe
