// The grid of the statistics file: page titles, pair lines, value and text
// lines, and the right-adjusting of texts.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/files.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/io/stats.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"

namespace orbe {

void xradj(char* t, std::size_t n) {
  if (n == 0 || t[n - 1] != ' ') return;
  std::size_t k = n;  // one past the last nonblank character
  while (k > 0 && t[k - 1] == ' ') --k;
  if (k == 0) return;
  // The text must move before the blanking below, which would otherwise erase its start; source
  // and target overlap when k exceeds n - k, hence memmove. With n = 8 and "abcde" plus three
  // blanks, k is 5: the text moves to t[3..7] and t[0..2] become blanks.
  std::memmove(t + (n - k), t, k);
  std::memset(t, ' ', n - k);
}

namespace stgrid {

namespace {
// Returns false in every case so that a writer can end in "|| write_failed()"; it overwrites
// whatever outcome was recorded before.
bool write_failed() {
  xrtcod = 3;
  xertyp = 32;
  xerunt = xstaun;
  xerfil = xfnsta;
  return false;
}
}  // namespace

bool put(std::string_view record) { return rt::write_line(xstaun, record) == rt::kOk || write_failed(); }

bool flush() { return rt::flush(xstaun) == rt::kOk || write_failed(); }

// The column counts from 1 and must be at least 1, since col - 1 becomes an unsigned length. The
// first failed record stops the rest, and those already written stay.
bool title(std::string_view text, int col, const char* after) {
  std::string line(static_cast<std::size_t>(col - 1), ' ');
  line.append(text);
  return put("") && put(line) && (after == nullptr || put(after));
}

namespace {
bool put_edit(std::string_view format, std::initializer_list<rt::Item> items) {
  return put(rt::format(format, items));
}
}  // namespace

// T22 and T63 are absolute columns, so label 1 has columns 2-21 and label 2 columns 42-62 before
// the values begin.
bool pair_i(std::string_view l1, std::int64_t v1, std::string_view l2, std::int64_t v2) {
  return put_edit("(1X,A,T22,I12,T42,A,T63,I12)", {l1, v1, l2, v2});
}

bool pair_f(std::string_view l1, double v1, std::string_view l2, double v2) {
  return put_edit("(1X,A,T22,F12.2,T42,A,T63,F12.2)", {l1, v1, l2, v2});
}

bool pair_d(std::string_view l1, double v1, std::string_view l2, double v2) {
  return put_edit("(1X,A,T22,D12.4,T42,A,T63,D12.4)", {l1, v1, l2, v2});
}

bool pair_if(std::string_view l1, std::int64_t v1, std::string_view l2, double v2) {
  return put_edit("(1X,A,T22,I12,T42,A,T63,F12.2)", {l1, v1, l2, v2});
}

bool real_line(std::string_view label, double v) { return put_edit("(1X,A,T43,F32.10)", {label, v}); }

bool pool_i(std::string_view l1, std::int64_t v1, std::string_view l2, std::int64_t v2) {
  return put_edit("(1X,A,T24,I12,T42,A,T63,I12)", {l1, v1, l2, v2});
}

bool pool_if(std::string_view l1, std::int64_t v1, std::string_view l2, double v2) {
  return put_edit("(1X,A,T24,I12,T42,A,T63,F12.2)", {l1, v1, l2, v2});
}

bool fam_i(std::string_view label, std::int64_t v) { return put_edit("(1X,A,T50,I32)", {label, v}); }

bool fam_f(std::string_view label, double v) { return put_edit("(1X,A,T50,F32.10)", {label, v}); }

bool text_line(std::string_view label, std::string_view text) {
  // The text ends in column 74, so it starts in column 75 - its length.
  std::string line = " ";
  line.append(label);
  // The cap of 73 keeps start at 2 or more, so the leading blank survives and the subtraction
  // cannot wrap. A text of 10 characters gives start 65 and fills columns 65-74.
  const std::size_t start = 75 - std::min<std::size_t>(text.size(), 73);
  // A label reaching into the text's columns is cut, so the text takes precedence.
  if (line.size() < start - 1) line.resize(start - 1, ' ');
  else line.resize(start - 1);
  // The length limit equals 75 - start, so a text beyond 73 characters loses its tail.
  return put(line.append(text.substr(0, 74 - (start - 1))));
}

}  // namespace stgrid
}  // namespace orbe
