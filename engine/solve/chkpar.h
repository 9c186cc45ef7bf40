// engine/solve/chkpar.h — the check of a fixed list of settings of every
// subsystem against ranges of their own.
#pragma once

#include <string_view>

namespace orbe {

// Checks a fixed list of settings against ranges of its own (notices in the
// message file for clamped reals; 0600/0601/0602 with xrtcod 2 otherwise).
void xchkpa();
// Notice of a real setting pulled back into its range, in the message file.
void xwrrng(std::string_view name, double old_value, double new_value, bool below);

}  // namespace orbe
