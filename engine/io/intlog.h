// engine/io/intlog.h — the integer-solution log of the integer search.
#pragma once

namespace orbe {

// Records the LP solution in hand as a new integer solution: counts it, makes
// it the incumbent, writes its line of the "Integer solution(s)" table and of
// the log, its status codes and its solution report, and runs the global gap
// test. xrtcod 8 (recorded), 9 (gap reached) or 3 (a file failed).
void xintlg();

}  // namespace orbe
