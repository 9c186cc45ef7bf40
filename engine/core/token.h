// engine/core/token.h — the token scanner shared by the engine's line readers
// (parameter lines, model files).
//
// Separators are the blank, the tab, "=" and the apostrophe. A "!" as the first
// character of a token ends the line. Positions are 1-based.
#pragma once

namespace orbe {

inline int xtkbeg = 0;  // first position of the current token
inline int xtkend = 0;  // last position of the current token
inline int xtokfl = 0;  // scanner flag; cleared by xupcas and xtokrs

// Modes of xtoken.
enum : int { kTokFirst = 0, kTokNext = 1, kTokQuoted = 2 };

// Finds the next token of `line`: mode 0 starts at position 1 and takes `len`
// as the line length for this and the later calls on the line; any other mode
// continues behind the previous token; mode 2 reads a text up to the next
// apostrophe (blanks and "=" included). Sets xtkbeg and xtkend and xrtcod: 0
// when a token was found, 1 when none is left. A normal token needs a
// terminator: one that runs into the last position of the line is not taken.
void xtoken(const char* line, int mode, int len);

// Upper-cases a..z at positions xtkbeg..xtkend of `text`; clears xtokfl.
// The length is not used.
void xupcas(char* text, int len = 0);

// Resets the scanner state: xtokfl := 0. Every model read calls it first.
void xtokrs();

// The scanning rule itself, without touching xrtcod: from position `from`
// (1-based) of line[1..len], returns true and sets xtkbeg/xtkend when a token
// is found.
bool xtknxt(const char* line, int from, int len, bool quoted);

}  // namespace orbe
