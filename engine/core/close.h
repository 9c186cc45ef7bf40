// engine/core/close.h — the close of every engine file at the end of the
// engine's use.
#pragma once

namespace orbe {

// Closes units 1 to 100: the node file and the two presolve scratch files
// with deletion (the runtime deletes only files the engine created), the
// others keeping their files; then the log counts as closed.
void xclose();

}  // namespace orbe
