// The two reports of the MPS reader: the warnings block in the message file
// and the "Convert" page of the statistics file.
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/namehash.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/io/mpsread.h"
#include "engine/io/stats.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

// A failure of the message file: return code 3 with its unit and name.
void message_file_failed(int msg) {
  xrtcod = 3;
  xertyp = msg;
  xerunt = xmsgun;
  xerfil = xfnmsg;
}

// Writes every record of an edit to the message file; false on a failure.
bool put_message_lines(std::string_view format, const std::vector<rt::Item>& items) {
  if (rt::write_formatted(xmsgun, format, items) == rt::kOk) return true;
  message_file_failed(32);
  return false;
}

// Writes every record of an edit to the statistics file; false on a failure.
bool put_page_lines(std::string_view format, const std::vector<rt::Item>& items) {
  for (const std::string& r : rt::format_records(format, items)) {
    if (!stgrid::put(r)) return false;
  }
  return true;
}

// `text` right-adjusted in a field of n characters (cut to n).
std::string right_adjusted(std::string_view text, std::size_t n) {
  std::string s(text.substr(0, n));
  s.resize(n, ' ');
  xradj(s.data(), s.size());
  return s;
}

}  // namespace

// Lists a name of a BOUNDS or SOS record that is not a column of the model.
void xcnwrn(const ftext<255>& name) {
  // 1. The first warning of a read starts the block at the start of the file.
  if (xoutlv >= 1 && xmsgop == 0) {
    rt::OpenSpec spec;
    spec.file = xfnmsg.trimmed();
    spec.status = rt::Status::kUnknown;
    if (rt::open(xmsgun, spec) != rt::kOk) {
      message_file_failed(30);
      return;
    }
    xmsgop = 1;
    if (rt::rewind(xmsgun) != rt::kOk) {
      message_file_failed(33);
      return;
    }
    if (!put_message_lines("(1X,/,A,/,A,/,A,/,A,/)",
                           {"Warnings from mps-convert", "the following elements are not used because their ",
                            "name was not specified in row or column section", "mps-Record     section     name"})) {
      return;
    }
  }
  // 2. The section of the record.
  static const char* const kSections[5] = {"COLUMNS ", "RHS     ", "RANGES  ", "BOUNDS  ", "SOS     "};
  if (xmpsec < 4 || xmpsec > 8) return;
  // 3. The line.
  if (xoutlv >= 1) put_message_lines("(2X,I8,T19,A,T31,A)", {xrecrd, kSections[xmpsec - 4], name.view()});
}

// Writes the "Convert" page.
void xstcnv() {
  // 1. Time of the read.
  const double secs = xclock() - xcvclk;
  // 2. The file on first use, with its header.
  if (!xstopn(true)) return;
  // 3. Title, model file, names, records and time.
  if (!put_page_lines("(1X,T22,A18,/)", {"Convert"})) return;
  if (!put_page_lines("(1X,T2,A,T11,A)", {"mps file", right_adjusted(xfnmps.view(), 64)})) return;
  const int last = static_cast<int>(ftext<255>(xfnmps.view().substr(0, 255)).len());
  static const int kPieces[3][2] = {{65, 137}, {138, 210}, {211, 256}};
  for (const auto& piece : kPieces) {
    if (last < piece[0]) break;
    const std::string_view part = xfnmps.view().substr(piece[0] - 1, piece[1] - piece[0] + 1);
    if (!put_page_lines("(1X,T2,A,T11,A)", {right_adjusted(part, 73)})) return;
  }
  const auto name_line = [](const char* label, const ftext<64>& name) {
    return put_page_lines("(1X,T2,A,T43,A)", {label, right_adjusted(name.view(), 64)});
  };
  if (!name_line("Data name", xdata) || !name_line("Objectiv-function name", xobj) ||
      !name_line("RHS-Vector name", xrhs)) {
    return;
  }
  if (!xbound.is_blank() && !name_line("Bound-Vector", xbound)) return;
  if (!xrange.is_blank() && !name_line("Range-Vector", xrange)) return;
  if (!put_page_lines("(1X,T2,A,T63,I12)", {"Number of file records", xrecrd})) return;
  if (!put_page_lines("(1X,T2,A,T63,F12.2)", {"CP-time in convert (secs)", secs})) return;
  // The name searches at output level 3 and above.
  if (xoutlv >= 3) {
    const auto avg = [](int sum, int num) { return num > 0 ? static_cast<double>(sum) / num : 0.0; };
    if (!put_page_lines("(' ',T2,A,T24,I10,T42,A,T65,I10)",
                        {"row names searched", xrssum, "col names searched", xcssum}) ||
        !put_page_lines("(' ',T2,A,T24,F10.2,T42,A,T65,F10.2)",
                        {"avr. row search length", avg(xrssum, xrsnum), "avr. col search length", avg(xcssum, xcsnum)}) ||
        !put_page_lines("(' ',T2,A,T24,I10,T42,A,T65,I10)",
                        {"max. row search length", xrsmax, "max. col search length", xcsmax})) {
      return;
    }
  }
  if (!stgrid::flush()) return;
  xrtcod = 0;
}

}  // namespace orbe
