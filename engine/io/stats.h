// engine/io/stats.h — the statistics file: opening on first use, its header
// and the memory page.
//
// Every page writer opens the file on unit xstaun when xopsta is 0 (named
// xfnsta, or the unit's default file when that is blank), rewinds it so each
// run rewrites it, and sets xopsta. A failed open, rewind or write ends the
// page with xrtcod 3, xerunt = xstaun, xerfil = xfnsta and message 0030, 0033
// or 0032.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/ftext.h"

namespace orbe {

// Title of the statistics-file header and first line of the solution files
// (blank: the statistics file gets no header).
inline ftext<80> xsttit{"orbe 1.0 - mixed-integer linear optimization engine"};

// Opens the file when it is not open yet, rewinds it (unless `rewind` is
// false) and, with `header`, writes the header. Returns false after a failure
// (xrtcod 3 set).
bool xstopn(bool header, bool rewind = true);
// Writes the header line (title in columns 2-81) and an empty line.
void xsthdr();
// Writes the "memory allocation statistics in MB" page. An earlier failure
// stays as it is; only a failure of the page itself sets xrtcod 3.
void xstmem();

// Right-adjusts the blank-padded text t(1..n) in place (unchanged when it ends
// in a nonblank character or is all blank).
void xradj(char* t, std::size_t n);
template <std::size_t N>
inline void xradj(ftext<N>& t) { xradj(t.c, N); }

// The grid shared by the pages: every record starts with a blank; pair lines
// carry label 1 from column 2, value 1 in columns 22-33, label 2 from column
// 42 and value 2 in columns 63-74. Each writer returns false after a failed
// write (xrtcod 3, message 0032 naming xstaun and xfnsta).
namespace stgrid {
bool put(std::string_view record);
// An empty line, the title from column `col`, then `after` as a record of
// its own (an empty line, or one holding a blank), unless it is null.
bool title(std::string_view text, int col, const char* after);
bool pair_i(std::string_view l1, std::int64_t v1, std::string_view l2, std::int64_t v2);  // I12, I12
bool pair_f(std::string_view l1, double v1, std::string_view l2, double v2);              // F12.2, F12.2
bool pair_d(std::string_view l1, double v1, std::string_view l2, double v2);              // D12.4, D12.4
bool pair_if(std::string_view l1, std::int64_t v1, std::string_view l2, double v2);       // I12, F12.2
bool real_line(std::string_view label, double v);        // F32.10 in columns 43-74
bool text_line(std::string_view label, std::string_view text);  // text ending in column 74
// The cut pool page's pairs: value 1 in columns 24-35, label 2 from column
// 42, value 2 in columns 63-74.
bool pool_i(std::string_view l1, std::int64_t v1, std::string_view l2, std::int64_t v2);  // I12, I12
bool pool_if(std::string_view l1, std::int64_t v1, std::string_view l2, double v2);       // I12, F12.2
// The per-family lines of the cut and tableau pages: the value in columns 50-81.
bool fam_i(std::string_view label, std::int64_t v);  // I32
bool fam_f(std::string_view label, double v);        // F32.10
// Ends a page: what was written reaches the file (a failure is 0032 too).
bool flush();
}  // namespace stgrid

}  // namespace orbe
