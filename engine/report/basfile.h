// engine/report/basfile.h — the basis files: the MPS basis input and its
// pieces (the rebuild of the name-hash tables, the value field of a card, the
// name helpers), the dump of the current basis, and the restart basis file.
//
// An MPS basis file is a NAME card, one card per basis change and ENDATA;
// "*" in column 1 marks a comment. A card carries its indicator in columns
// 2-3 ("XU", "XL", "UL", "LL", "BS"), a first name in 5-12, a second name in
// 15-22, a first value in 25-36 and a second value in 50-61. Values are the
// model's own: a row's value is its activity. The dump writes its values in
// columns of its own (23-36 or 25-38, and 52-64), not in those the reader
// reads.
#pragma once

#include <cstdint>

#include "engine/core/ftext.h"

namespace orbe {

inline int xnvalb = 0;  // values the last basis file read took from its cards (0 again after the crossover)

// ---- the files the LP driver reads and writes ----
// Reads a start basis in MPS basis format (above) from xfnbai
// on unit xbaiun: the slack basis, changed by the cards; when a card carried
// a value, the crossover (with xipxov 1) turns that point into a vertex
// basis. xrtcod 0; 1 with 0034 when cards were rejected, 0110 when the file
// ends before ENDATA (no crossover then); the crossover's outcome when it
// ran; 2 with 0030, 0033, 0031, 0301, 0128, 0157 or 0129 (unit and file in
// xerunt, xerfil). The unit is closed on every path.
void xinbas();
// Restores bits 22 and 23 of xkey and the basis head from the restart basis
// file xfnsav on unit xsavun. xrtcod 0, or 2 with 0030, 0033, 0110, 0031,
// 0353 (the letter, or "blank", in xernam) or 0034 (not xm letters "B"); a
// damaged file changes no status word.
void xrsbas();
// Writes the restart basis file: the header and one letter per variable.
// xrtcod 0, 2 with 0030, or 3 with 0032.
void xsvbas();

// ---- the pieces of the basis input and the dump ----
// Rebuilds the row and column name-hash tables from the name store: rows
// 1..rows with the names at rptr/rlen, then columns 1..xn at cptr/clen, each
// entered under its number (no name copied). A failing row above the rows
// the model had before the integer preprocessing (xmold; all rows when 0) is
// left out; any other failure ends the rebuild: xrtcod 2 with 0128 (row) or
// 0157 (column) for a duplicate name (the name in xernam, the number in
// xerin1) or 0129 for a full table. xmdflg := 1 when every column entered.
void xrhash(const std::int32_t* rptr, const std::int32_t* rlen, int rows, const std::int32_t* cptr,
            const std::int32_t* clen);
// The value field of a card (12 characters) for variable k: read as a real,
// multiplied by the scale factor while the model is scaled, turned from a row
// activity into the logical's value for a logical, stored in xx(k) and
// counted in xnvalb. An unreadable field is traced and ignored.
void xinbvl(const char* field, int k);
// 1 when name(1..len) equals the stored name of variable k (same length, same
// characters), else 0.
int xinbnc(const char* name, int len, int k);
// The stored name of variable k into buffer ("?" and blanks first, the name
// cut at 64 characters); status 1 when k lies outside 1..xj, else 0.
void xinbnm(int k, ftext<64>& buffer, int& status);
// Writes the current basis in this format to xfnbao on unit xbaoun. Every
// failure, the open and the rewind included, is 0032 with xrtcod 3.
void xdmbas();

}  // namespace orbe
