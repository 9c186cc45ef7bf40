// engine/core/fnames.h — names of the engine's output files derived from the
// model file name.
#pragma once

#include "engine/core/ftext.h"

namespace orbe {

// Fills every blank one of xfnsta, xfnmsg, xfnlps, xfnbao, xfnsav, xfnips and
// xfndeb with the model name of xfnmps (directory and the extension .MPS or
// .TRP removed, any case) and its own extension; the model name goes to
// xernam. xrtcod 0 when a model name was found, 1 otherwise (nothing changed).
void xfnams();

}  // namespace orbe
