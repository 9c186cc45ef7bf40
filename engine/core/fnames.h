// engine/core/fnames.h — names of the engine's output files derived from the
// model file name.
#pragma once

#include <string_view>

#include "engine/core/ftext.h"

namespace orbe {

// Fills every blank one of xfnsta, xfnmsg, xfnlps, xfnbao, xfnsav, xfnips and
// xfndeb with the model name of xfnmps and its own extension (xfnrun); the
// model name goes to xernam. The model name is the file name without its
// directory (a slash or a backslash ends one) and without the extension .MPS
// or .TRP (any case); a file name with another extension, or none, is the
// model name as it stands. xrtcod 0 when a model name was found, 1 otherwise
// (nothing changed).
void xfnams();

// Fills the blank output names of a run: xfnsta, xfnmsg, xfnlps, xfnbao,
// xfnsav, xfnips and xfndeb become `stem` with ".sta", ".msg", ".lps",
// ".bas", ".sav", ".ips" and ".deb" (a stem is cut to 252 characters, so
// that the extension stays); a blank xfnlog becomes "orbe.log" and a
// blank xfnnew "create.mps" ("create.trp" when xwrmps is 2). So no file of
// the run is left to a unit's default file.
void xfnrun(std::string_view stem);

}  // namespace orbe
