// engine/mip/dive.h — the dive scheduler's words: dives and local search
// phases on top of the node table, the rounding sub-search and the rounding
// schedule of local search type 5. The branch-and-cut loop gives the words
// below their start-of-search values when it starts; the dive state xdvact
// and the base xdvnsb of its records are words of the search
// (engine/mip/mipstate.h).
#pragma once

namespace orbe {

inline int xdvlst = 0;         // xnodes at the last start or end of a dive or phase, or at the last sub-search
inline int xdvcnt = 0;         // dives and phases ended in this search
inline double xdvwin = -1e20;  // dive window |xzubnd - xzlbnd| * xdvgap of the mixed LIFO rule 2 (-xinf at the start)
inline int xlsdvn = 0;         // xnodes at the last lock-ordered dive of local search type 5
inline int xlsnxt[6] = {0, 0, 0, 0, 0, 0};  // xnodes at which rounding rule k = 1..5 runs next (type 5; index 0 unused)

}  // namespace orbe
