#include "engine/core/logwr.h"

#include <string>

#include "engine/core/params.h"
#include "engine/core/state.h"
#include "platform/runtime/units.h"

namespace orbe {

// Opens the log stream on first use in a run, or reopens it for appending.
int xlogen() {
  // A run without a log takes every line and writes none.
  if (xlogno == 1) {
    xlogop = 1;
    return rt::kOk;
  }
  // 1. A connected unit is written as it stands (standard output, or a log
  //    opened earlier in this run).
  if (rt::is_connected(xoutun)) {
    xlogop = 1;
    return rt::kOk;
  }
  // 2. A log file held back is not opened yet.
  if (xloghd == 1) {
    xlogop = 1;
    return rt::kOk;
  }
  // 3. The first open of the run starts the file afresh; a log closed behind
  //    our back later in the run is reopened for appending.
  rt::OpenSpec spec;
  spec.file = xfnlog.is_blank() ? std::string_view("orbe.log") : xfnlog.trimmed();
  spec.status = rt::Status::kUnknown;
  spec.position = xlogrw == 1 ? rt::Position::kAppend : rt::Position::kRewind;
  if (rt::open(xoutun, spec) != rt::kOk) {
    xlogop = 0;
    return rt::kErr;
  }
  xlogrw = 1;
  xlogop = 1;
  return rt::kOk;
}

// Writes one record to the log stream.
int xlogln(std::string_view record) {
  if (xlogen() != rt::kOk) return rt::kErr;
  if (xlogno == 1) return rt::kOk;
  if (xloghd == 1 && !rt::is_connected(xoutun)) {
    xloghb.emplace_back(record);
    return rt::kOk;
  }
  return rt::write_line(xoutun, record);
}

// Writes the records of one fixed-column edit to the log stream.
int xlogfm(std::string_view format, std::initializer_list<rt::Item> items) {
  for (const std::string& r : rt::format_records(format, items))
    if (xlogln(r) != rt::kOk) return rt::kErr;
  return rt::kOk;
}

void xloghl() { xloghd = 1; }

// Ends the hold of the log file.
int xlogrl(LogRelease where, LogRelease otherwise) {
  xloghd = 0;
  std::vector<std::string> kept;
  kept.swap(xloghb);
  int rc = rt::kOk;
  if (where == kLogToFile && !rt::is_connected(xoutun)) {
    xlogop = 0;
    if (xlogen() != rt::kOk) {
      rc = rt::kErr;
      where = otherwise == kLogToFile ? kLogToStdout : otherwise;
    }
  }
  if (where == kLogToStdout) xoutun = rt::kStdoutUnit;
  if (where == kLogDropped) {
    xlogno = 1;
    return rc;
  }
  for (const std::string& line : kept) rt::write_line(xoutun, line);
  return rc;
}

}  // namespace orbe
