// engine/lu/lustat.h — the LU statistics page and the older LU reports.
#pragma once

namespace orbe {

// Writes the page "lu-factorization statistics" (14 lines of label and value
// pairs) to the statistics file, opened and rewound on its first use in a run.
// A failure leaves xrtcod 3 with message 30 (open), 33 (rewind) or 32 (write).
void xstluf();
// Unreached older form of the page: without the memory line, and with the
// statistics file's header when this page opens the file.
void xstluo();
// Unreached dump of the row and column files of U to standard output.
void xludmp();

}  // namespace orbe
