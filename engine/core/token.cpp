#include "engine/core/token.h"

#include "engine/core/retcode.h"

namespace orbe {

namespace {

int g_line_len = 0;  // line length taken by the last mode-0 call of xtoken

bool is_separator(char c) { return c == ' ' || c == '\t' || c == '=' || c == '\''; }

}  // namespace

// Applies the token rules to line[1..len] from position `from`.
bool xtknxt(const char* line, int from, int len, bool quoted) {
  // 1. Skip separators; running into the last position leaves no token (a
  //    token there could not have a terminator, nor a quoted text any room).
  int p = from < 1 ? 1 : from;
  while (p < len && is_separator(line[p - 1])) ++p;
  if (p >= len) return false;
  // 2. A "!" opening a token comments out the rest of the line.
  if (line[p - 1] == '!') return false;
  xtkbeg = p;
  int q = p + 1;
  if (quoted) {
    // 3. Quoted text: up to the next apostrophe, else one short of the end.
    while (q <= len && line[q - 1] != '\'') ++q;
    xtkend = q > len ? len - 1 : q - 1;
    return true;
  }
  // 4. Normal token: up to the next blank, "=", apostrophe or tab.
  while (q <= len && !is_separator(line[q - 1])) ++q;
  if (q > len) return false;
  xtkend = q - 1;
  return true;
}

// Scans for the next token of a line; xrtcod 0 found, 1 none left.
void xtoken(const char* line, int mode, int len) {
  int from;
  if (mode == kTokFirst) {
    xtkbeg = 0;
    xtkend = 0;
    g_line_len = len;
    from = 1;
  } else {
    from = xtkend + 1;
  }
  xrtcod = xtknxt(line, from, g_line_len, mode == kTokQuoted) ? 0 : 1;
}

// Upper-cases the current token span of a text.
void xupcas(char* text, int /*len*/) {
  for (int i = xtkbeg; i <= xtkend; ++i) {
    char& c = text[i - 1];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  xtokfl = 0;
}

// Resets the token-scanner state.
void xtokrs() { xtokfl = 0; }

}  // namespace orbe
