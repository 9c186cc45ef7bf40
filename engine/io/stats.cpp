#include "engine/io/stats.h"

#include <string>

#include "engine/core/files.h"
#include "engine/core/memory.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

// Records a failed operation on the statistics file.
void stats_failed(int message) {
  xrtcod = 3;
  xertyp = message;
  xerunt = xstaun;
  xerfil = xfnsta;
}

// The header: the title from column 2, then an empty line. An outcome left by
// the caller (a failed LP run before its last page) is not mistaken for a
// failure of the header.
bool write_header() {
  if (rt::write_line(xstaun, " " + std::string(xsttit.view())) == rt::kOk && rt::write_line(xstaun, "") == rt::kOk)
    return true;
  stats_failed(32);
  return false;
}

}  // namespace

// Opens the statistics file on first use.
bool xstopn(bool header, bool rewind) {
  if (xopsta != 0) return true;
  // 1. Open by name, or on the unit's default file when the name is blank.
  rt::OpenSpec spec;
  spec.file = xfnsta.trimmed();
  spec.status = rt::Status::kUnknown;
  if (rt::open(xstaun, spec) != rt::kOk) {
    stats_failed(30);
    return false;
  }
  xopsta = 1;
  // 2. Each run rewrites the file from its start.
  if (rewind && rt::rewind(xstaun) != rt::kOk) {
    stats_failed(33);
    return false;
  }
  // 3. Header.
  return !header || xsttit.is_blank() || write_header();
}

// Writes the header: the title from column 2, then an empty line.
void xsthdr() { write_header(); }

// Writes the memory page.
void xstmem() {
  // An earlier failure stays; only this page's own failure is reported.
  const int rc0 = xrtcod, et0 = xertyp;
  // 1. Open on first use, without header.
  if (!xstopn(false)) {
    if (rc0 != 0) {
      xrtcod = rc0;
      xertyp = et0;
    }
    return;
  }
  // 2.-4. Title from column 25, the two pair lines, a closing blank line.
  const char* pair = "(1X,A,T22,I12,T42,A,T63,I12)";
  bool ok = rt::write_line(xstaun, "") == rt::kOk &&
            rt::write_line(xstaun, std::string(24, ' ') + "memory allocation statistics in MB") == rt::kOk &&
            rt::write_line(xstaun, " ") == rt::kOk &&
            rt::write_formatted(xstaun, pair, {"min. memory required", xmbreq, "ideal memory", xmbrq2}) == rt::kOk &&
            rt::write_formatted(xstaun, pair, {"memory requested", xmbeff, "memory allocated", xmreal}) == rt::kOk &&
            rt::write_line(xstaun, " ") == rt::kOk;
  if (!ok && rc0 == 0) {
    stats_failed(32);
    return;
  }
  xrtcod = rc0;
  xertyp = et0;
}

}  // namespace orbe
