// engine/core/logwr.h — the one writer of the log stream xoutun.
//
// The first line of a run (xlogop 0) opens the log: when the unit xoutun is
// not connected it is opened on xfnlog ("orbe.log" when that is blank),
// status unknown. The first open of the log file in a run starts the file
// afresh; a later open (the unit was closed in between) appends. A connected
// unit (standard output in the stand-alone run) is written as it stands.
// Either way xlogop becomes 1, and later lines append. Every notice, banner
// and trace line of the engine that goes to the log goes through these
// routines.
//
// A run holds the log file back while its parameters are still being set
// (xloghl): the lines meant for it are kept until xlogrl opens the file that
// the parameters finally name, or sends them elsewhere.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/fmt.h"

namespace orbe {

inline int xlogrw = 0;                 // 1 once this run has started its log file afresh (later opens append)
inline int xloghd = 0;                 // 1 while the log file is held back (lines kept in xloghb)
inline std::vector<std::string> xloghb;  // lines kept for the log file while it is held back
inline int xlogno = 0;                 // 1 when this run writes no log at all (its file is another file of the run)

// Makes sure the log stream is open by the rule above; rt::kOk or rt::kErr
// (the open failed: xlogop stays 0). While the log file is held back a
// stream that is not connected counts as open.
int xlogen();
// Writes one record to the log stream; rt::kOk or rt::kErr.
int xlogln(std::string_view record);
// Edits `items` under the fixed-column `format` and writes every record.
int xlogfm(std::string_view format, std::initializer_list<rt::Item> items);

// Where the lines kept for the log go when it is released.
enum LogRelease { kLogToFile, kLogToStdout, kLogDropped };
// Holds the log file back from here on.
void xloghl();
// Ends the hold: kLogToFile opens the log (xlogen) and writes the kept lines
// to it; kLogToStdout writes them to standard output and makes it the log
// stream; kLogDropped forgets them and every later line of the run (xlogno).
// rt::kOk, or rt::kErr when the log file did not open: the kept lines then go
// as `otherwise` says (kLogToStdout or kLogDropped).
int xlogrl(LogRelease where, LogRelease otherwise = kLogToStdout);

}  // namespace orbe
