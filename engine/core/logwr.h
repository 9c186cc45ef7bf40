// engine/core/logwr.h — the one writer of the log stream xoutun.
//
// The first line of a run (xlogop 0) opens the log: when the unit xoutun is
// not connected it is opened on xfnlog (the unit's default file when that is
// blank), status unknown, rewound; a connected unit (standard output in the
// stand-alone run) is written as it stands. Either way xlogop becomes 1, and
// later lines append. Every notice, banner and trace line of the engine that
// goes to the log goes through these routines.
#pragma once

#include <initializer_list>
#include <string_view>

#include "platform/runtime/fmt.h"

namespace orbe {

// Makes sure the log stream is open by the rule above; rt::kOk or rt::kErr
// (the open failed: xlogop stays 0).
int xlogen();
// Writes one record to the log stream; rt::kOk or rt::kErr.
int xlogln(std::string_view record);
// Edits `items` under the fixed-column `format` and writes every record.
int xlogfm(std::string_view format, std::initializer_list<rt::Item> items);

}  // namespace orbe
