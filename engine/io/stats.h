// engine/io/stats.h — the statistics file: opening on first use, its header
// and the memory page.
//
// Every page writer opens the file on unit xstaun when xopsta is 0 (named
// xfnsta, or the unit's default file when that is blank), rewinds it so each
// run rewrites it, and sets xopsta. A failed open, rewind or write ends the
// page with xrtcod 3, xerunt = xstaun, xerfil = xfnsta and message 0030, 0033
// or 0032.
#pragma once

#include "engine/core/ftext.h"

namespace orbe {

inline ftext<80> xsttit;  // title text of the file's header (blank: no header)

// Opens the file when it is not open yet, rewinds it and, with `header`,
// writes the header. Returns false after a failure (xrtcod 3 set).
bool xstopn(bool header);
// Writes the header line (title in columns 2-81) and an empty line.
void xsthdr();
// Writes the "memory allocation statistics in MB" page. An earlier failure
// stays as it is; only a failure of the page itself sets xrtcod 3.
void xstmem();

}  // namespace orbe
