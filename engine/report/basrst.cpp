// The restart basis file: thirteen header lines that describe the run, then
// one status letter per variable ("B" basic, "U" at its upper bound, "L"
// otherwise) in lines of 255, closed by "E".
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/ftext.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/io/stats.h"
#include "engine/report/basfile.h"
#include "engine/report/stlp.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

constexpr int kLine = 255;    // letters per line
constexpr int kHeader = 13;   // header lines

void fail(int rc, int message) {
  xrtcod = rc;
  xertyp = message;
  xerunt = xsavun;
  xerfil = xfnsav;
  rt::close(xsavun);
}

bool open_file(rt::Status status) {
  rt::OpenSpec spec;
  spec.file = xfnsav.trimmed();
  spec.status = status;
  return rt::open(xsavun, spec) == rt::kOk;
}

}  // namespace

// Writes the restart basis file.
void xsvbas() {
  // 1. Trace.
  if (xoutlv >= 2) xlogfm("(1X,A,A)", {"- save basis ", xfnsav.view()});
  // 2. The file, rewritten from its start.
  if (!open_file(rt::Status::kReplace)) return fail(2, 30);
  // 3.-4. The header.
  ftext<38> status(xlpstt());
  xradj(status);
  const char* direction = xsense >= 0.0 ? "minimization" : "maximization";
  const char* text = "(1X,A,T40,A)";
  const char* number = "(1X,A,T60,I12)";
  bool ok = rt::write_formatted(xsavun, text, {"file name with mps-data", xfnmps.view()}) == rt::kOk &&
            rt::write_formatted(xsavun, text, {"data name", xdata.view()}) == rt::kOk &&
            rt::write_formatted(xsavun, text, {"objectiv-function name", xobj.view()}) == rt::kOk &&
            rt::write_formatted(xsavun, text, {"rhs-vector name", xrhs.view()}) == rt::kOk &&
            rt::write_formatted(xsavun, text, {"range-vector", xrange.view()}) == rt::kOk &&
            rt::write_formatted(xsavun, text, {"bound-vector", xbound.view()}) == rt::kOk &&
            rt::write_formatted(xsavun, number, {"structurals", xn}) == rt::kOk &&
            rt::write_formatted(xsavun, number, {"constraints", xm}) == rt::kOk &&
            rt::write_formatted(xsavun, "(1X,A,T34,A)", {"lp-status", status.view()}) == rt::kOk &&
            rt::write_formatted(xsavun, "(1X,A,T60,A12)", {"optim. direction", direction}) == rt::kOk &&
            rt::write_formatted(xsavun, number, {"numb. of iterations", xiter}) == rt::kOk &&
            rt::write_formatted(xsavun, number, {"numb. of infeasibilities", xnif}) == rt::kOk &&
            rt::write_formatted(xsavun, "(1X,A,T40,F32.10)", {"objective function value", xlpobj}) == rt::kOk;
  if (!ok) return fail(3, 32);
  // 5.-6. The letters in lines of 255, then the end marker.
  std::string line;
  line.reserve(kLine);
  for (int j = 1; j <= xj; ++j) {
    const std::int32_t key = xkey[j];
    line.push_back((key & kKeyBasic) ? 'B' : (key & kKeyAtUpper) ? 'U' : 'L');
    if (static_cast<int>(line.size()) == kLine) {
      if (rt::write_line(xsavun, line) != rt::kOk) return fail(3, 32);
      line.clear();
    }
  }
  line.push_back('E');
  if (rt::write_line(xsavun, line) != rt::kOk) return fail(3, 32);
  // 7. Done.
  if (rt::close(xsavun) != rt::kOk) return fail(3, 32);
  xrtcod = 0;
}

// Restores the basis from the restart basis file. Every letter is read and
// checked, and exactly xm of them must be "B", before a status word
// changes: a damaged file leaves the basis as it was.
void xrsbas() {
  // 1. Trace.
  if (xoutlv >= 2) xlogfm("(1X,A)", {"- restore basis"});
  // 2. The file must exist.
  if (!open_file(rt::Status::kOld)) return fail(2, 30);
  if (rt::rewind(xsavun) != rt::kOk) return fail(2, 33);
  // 3. The header is not compared with the model.
  std::string record;
  for (int k = 0; k < kHeader; ++k) {
    const int s = rt::read_line(xsavun, record);
    if (s == rt::kEof) return fail(2, 110);
    if (s != rt::kOk) return fail(2, 31);
  }
  // 4. The letters and the end marker, 255 characters per line.
  const int want = xj + 1;
  std::vector<char> letters(static_cast<std::size_t>(want) + 1, ' ');
  for (int got = 0; got < want;) {
    char buf[kLine];
    const int s = rt::read_line(xsavun, buf, kLine);
    if (s == rt::kEof) return fail(2, 110);
    if (s != rt::kOk) return fail(2, 31);
    for (int c = 0; c < kLine && got < want; ++c) letters[++got] = buf[c];
  }
  // 5. Every letter valid, xm of them basic.
  int basic = 0;
  for (int j = 1; j <= xj; ++j) {
    const char c = letters[j];
    if (c == 'B') {
      ++basic;
    } else if (c != 'U' && c != 'L') {
      xernam.blank();
      xernam = c == ' ' ? std::string("blank") : std::string(1, c);
      return fail(2, 353);
    }
  }
  if (basic != xm) return fail(2, 34);
  // 6. The status words: only the basic and upper-bound bits change. A
  //    variable open on the side its letter names goes to the other side,
  //    a free one to its lower side.
  int k = 0;
  for (int j = 1; j <= xj; ++j) {
    std::int32_t& key = xkey[j];
    key &= ~kKeyBasic;
    const bool lb = xlb[j] > -xinf, ub = xub[j] < xinf;
    switch (letters[j]) {
      case 'U':
        if (ub) {
          key |= kKeyAtUpper;
        } else {
          key &= ~kKeyAtUpper;
        }
        break;
      case 'L':
        if (lb || !ub) {
          key &= ~kKeyAtUpper;
        } else {
          key |= kKeyAtUpper;
        }
        break;
      default:
        xh[++k] = j;
        key = (key | kKeyBasic) & ~kKeyAtUpper;
        break;
    }
  }
  // 7. Done.
  if (xoutlv >= 2) xlogfm("(1X,A)", {"- basis restored"});
  rt::close(xsavun);
  xrtcod = 0;
}

}  // namespace orbe
