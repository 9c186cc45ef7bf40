// engine/presolve/kaldr/logbridge.h — the bridge through which the presolve
// package's lines reach the engine's log stream.
#pragma once

namespace orbe {

// Writes one presolve line: the text (NUL-terminated; nullptr counts as
// empty) cut to its first 100 characters and padded with blanks to 100,
// after one blank, through the engine's log writer. Every call first points
// the log stream at the log file (xoutun 7) when xlogfl >= 1, else at
// standard output (xoutun 6), so it redirects every later engine trace too,
// even when it writes nothing; it writes only at xoutlv >= 2.
void xlgtxt(const char* text);

}  // namespace orbe
