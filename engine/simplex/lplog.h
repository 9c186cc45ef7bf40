// engine/simplex/lplog.h — the iteration log of the simplex codes on the log
// stream xoutun: the detailed line (with its column header once per process)
// and the short refactorization line.
#pragma once

namespace orbe {

// One detailed line: iteration, leaving variable (negative when it leaves at
// its upper bound), entering variable (negative when it decreases), its
// reduced cost, non-optimal count, objective (internal sense), infeasibility
// count and sum. The column header comes before the first line of the
// process. A failed write: xrtcod 3, message 0032 naming xoutun and xfnlog.
void xlghdr();
// One refactorization line: the reason xlufdm, the iteration, the sum of
// infeasibilities (phase 1) or the objective in the user's sense, and the
// infeasibility count (or the big-M count). A failed write is ignored.
void xlglin();

}  // namespace orbe
