// engine/core/retcode.h — how every engine routine reports its outcome.
//
// A routine that fails sets xrtcod, xertyp and the message arguments and
// returns; every caller tests xrtcod after each call and returns at once.
#pragma once

#include "engine/core/ftext.h"

namespace orbe {
inline int xrtcod = 0;  // outcome of the last call: 0 ok, 1 limit or stop, 2 input, 3 output, 4 numerics,
                        // 5 singular system, 6 system failure (7-10: normal ends inside branch-and-cut)
inline int xertyp = 0;  // catalogue number of the message describing it (0: none; negative until written)

// Message arguments: the values a message shows.
inline int xerin1 = 0;          // first integer value
inline int xerin2 = 0;          // second integer value
inline int xerin3 = 0;          // third integer value
inline double xerre1 = 0.0;     // first real value
inline double xerre2 = 0.0;     // second real value
inline double xerre3 = 0.0;     // third real value
inline ftext<64> xernam;        // name shown by the message
inline ftext<256> xerfil;       // file name shown by the message
inline int xerunt = 0;          // unit number shown by the message
inline int xernvl = 0;          // kind or number of the values appended (set by some raisers)

// The text of the last message, as the message writer leaves it for the host;
// both are result values of the character parameter table (blank at start).
inline ftext<80> xline1;        // first message line
inline ftext<80> xline2;        // second message line
}  // namespace orbe
