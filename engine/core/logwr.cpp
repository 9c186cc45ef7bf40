#include "engine/core/logwr.h"

#include <string>

#include "engine/core/params.h"
#include "engine/core/state.h"
#include "platform/runtime/units.h"

namespace orbe {

// Opens the log stream on first use in a run, or reopens it for appending.
int xlogen() {
  // 1. A connected unit is written as it stands (standard output, or a log
  //    opened earlier in this run).
  if (rt::is_connected(xoutun)) {
    xlogop = 1;
    return rt::kOk;
  }
  // 2. First line of the run: open on xfnlog and start the file afresh; a
  //    log closed behind our back later in the run is reopened for appending.
  rt::OpenSpec spec;
  spec.file = xfnlog.trimmed();
  spec.status = rt::Status::kUnknown;
  spec.position = xlogop == 1 ? rt::Position::kAppend : rt::Position::kRewind;
  if (rt::open(xoutun, spec) != rt::kOk) {
    xlogop = 0;
    return rt::kErr;
  }
  xlogop = 1;
  return rt::kOk;
}

// Writes one record to the log stream.
int xlogln(std::string_view record) {
  if (xlogen() != rt::kOk) return rt::kErr;
  return rt::write_line(xoutun, record);
}

// Writes the records of one fixed-column edit to the log stream.
int xlogfm(std::string_view format, std::initializer_list<rt::Item> items) {
  if (xlogen() != rt::kOk) return rt::kErr;
  for (const std::string& r : rt::format_records(format, items))
    if (rt::write_line(xoutun, r) != rt::kOk) return rt::kErr;
  return rt::kOk;
}

}  // namespace orbe
