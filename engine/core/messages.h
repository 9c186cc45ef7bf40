// engine/core/messages.h — the numbered message catalogue and the message
// writer.
//
// A failing routine stores the catalogue number in xertyp, the return code in
// xrtcod and the values in the message arguments (retcode.h), and returns.
// After a failed engine call the engine call interface runs xwrmsg once: it
// turns the number into the two lines xline1/xline2 (retcode.h), writes them
// under a heading to the message file (unit xmsgun, file xfnmsg; at xoutlv >= 1)
// and marks the end of the run with a banner in the log (at xoutlv >= 2).
#pragma once

#include <string_view>

namespace orbe {

// One fixed text of the catalogue: its number and the text, which begins with
// the number in four digits and a blank.
struct MessageText {
  int number;
  const char* text;
};

// Numbers this system adds to the catalogue (none of them is raised with
// another meaning anywhere): 0052 an overlong profile line; 0070 two files of a
// run that are one file; 0071 the host option xminmx that is not applied (a
// notice); 0072 no profile; 0141 an objective sense other than MIN or MAX;
// 0142 an MPS name longer than 255 characters; 0143 the MPS name space too
// small for the names (xdfnal); 0433/0434 a NaN bound of a column/row;
// 0435 a NaN matrix element; 0436/0437 a row/column index out of range in a
// matrix element; 0043 an LP answer that fails the check against the model as
// given; 0765 an integer solution that fails the check against the model as
// given; 0144 a word on an MPS marker card that is no marker word or keyword;
// 0145 an integer block of the MPS COLUMNS section left open (a notice);
// 0073/0074 a solution file of an earlier run that a run without failure did
// not write again, removed (this engine wrote it) or left as it was (notices).
// 0427 (an empty or decreasing column start) came earlier.
inline constexpr int kMessageTexts = 229;  // entries of the catalogue
inline constexpr int kMessageWidth = 72;   // columns of a message line as built (xline1/xline2 pad to 80)

// The catalogue in increasing number order (kMessageTexts entries).
const MessageText* xmsgtb();
// The fixed text of catalogue number n, or nullptr when n has none.
const char* xmsgtx(int n);

// Writes the message of |xertyp| (see above) and leaves xertyp positive;
// xrtcod comes back as it was. A number without text gives two blank lines.
// Without a message file name (xfnmsg blank) the heading and the lines go to
// the log instead: no unnamed file is made.
void xwrmsg();
// Writes the message of xertyp as a notice, which is no failure: its lines go
// to the log and, under the heading "notice", to the message file (when
// xfnmsg names one, at xoutlv >= 1), behind what the run wrote to that file
// before. xertyp, xline1 and xline2 come back as they were.
void xwrnot();

// Raises 0421 (return code 2): the lower bound of column (`row` false) or row
// `index` lies above its upper bound. The message names it by `name` or,
// when that is blank, by its name in the name store (else by its index), and
// gives the record of the model file that set the bounds (`record`, 0 for
// none). xerin1, xerin2, xerin3 and xernam carry the index, the record, the
// kind (1 column, 2 row) and the name; 0227 reads them the same way.
void xbdcrs(bool row, int index, int record, std::string_view name = {});
// The name of column (`row` false) or row `index` in the name store, cut to
// 64 characters; blank when the store holds none.
std::string_view xvname(bool row, int index);

// Trimmed length of a text: the position of its last character that is not
// a space (a tab counts as text), 0 for an all-blank text. A declared length
// of 0 or less is returned as it is.
int xlentr(const char* text, int len);
inline int xlentr(std::string_view text) { return xlentr(text.data(), static_cast<int>(text.size())); }

}  // namespace orbe
