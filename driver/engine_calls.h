// driver/engine_calls.h — the engine call interface: the thin layer through
// which the host side reaches the engine.
//
// Each routine runs one engine service, writes the engine's message (xwrmsg)
// when the service failed, and returns the engine's return code (0 success)
// with xrtcod still set. Scalars are passed by value; arrays are 1-based as
// the engine keeps them: p[1] is the first entry (the caller keeps a spare
// entry p[0]). The routines share static buffers and are not reentrant.
#pragma once

#include <cstdint>
#include <string_view>

namespace orbe {

inline constexpr int kParamTextLen = 256;  // longest value text of xgetpr (its buffer holds one more)

// Starts the engine: every parameter at its default, the log on unit 7 with a
// log file, held back until xsetfl (the options may name it), names not
// retained; then closes every engine unit 1..100 but the log, deleting the
// node file and both preprocessing scratch files. Returns the return code of
// the defaults (0).
int xinit();

// Settles the files of a host solve once its options are applied: the blank
// output names are derived from "orbe" (orbe.sta, orbe.msg, orbe.lps, ...),
// no two files of the solve may be one file (0070, return code 2; a clash
// names no message file and keeps the log file closed), the log file held
// back since xinit is opened on xfnlog (the solve goes on without a log when
// it cannot be opened), the debug unit is named (0030, return code 3), and
// how the result and message files stand is remembered. A failure left by an
// earlier option line stands and is returned. Like a rejected option line's,
// the failure is written by the load that follows (xldmod), once.
int xsetfl();

// Writes the notice that the option xminmx with value `value` is not applied:
// the host call gives the sense. Always 0.
int xsnsop(std::string_view value);

// Ends the engine: frees the work-memory block and the separate LU memory,
// closes every engine unit and deletes the scratch files. Returns xrtcod.
int xfinis();

// Applies one parameter line of at most 256 characters (trailing blanks
// aside; a longer line is refused with 0052); commas become points. 0
// applied, 1 the line was refused, or the parser or the model move failed
// (message written).
int xsetpr(std::string_view line);

// Value of the parameter named by the first 6 characters of `name` as text
// (integers as digits, reals by magnitude in exponent or fixed form, texts
// without surrounding blanks), terminated, into text[0..256]. 0 found, 1 no
// such parameter, 2 the value could not be written. Writes no message.
int xgetpr(std::string_view name, char* text);

// Loads a model from arrays through the model input and builds the internal
// model (check level 1). format 0 triplets (ia rows, ja columns), 1 row-wise
// (ia m + 1 row starts, ja columns), 2 column-wise (ja n + 1 column starts, ia
// rows); the last start entry receives nz + 1. A duplicate element gets
// message lines naming its two positions and is not written to the message file.
int xldmod(int format, double infinity, int m, int n, int nz, std::int32_t* ia, std::int32_t* ja, double* a,
           double* lb, double* ub, double* rl, double* ru, double* cost, std::int32_t* types, double* cospi,
           int nsos);

// Load variant over the shorter argument list of xptmod (lb and ub hold xn +
// xm entries; a format of 3 or more appends columns to a built model), with
// the same duplicate-element lines. Names are not retained.
int xputmd(int format, double infinity, int m, int n, int nz, std::int32_t* ia, std::int32_t* ja, double* a,
           double* lb, double* ub, double* cost, std::int32_t* types);

// Special ordered sets: members[starts(s)..starts(s+1)-1] with their weights,
// set types and row flags, as xptsos takes them.
int xputso(int nsets, int nmembers, const std::int32_t* members, const std::int32_t* starts, const double* weights,
           const std::int32_t* settypes, const std::int32_t* rowflags);

// Names the model file (at most 255 characters, no blank) and reads it.
// A blank in the name, or an empty name, is message 0030 with return code 1.
int xsetmp(std::string_view name);

// Derives the working settings, runs the solve entry with simplex type 2 in
// branch-and-cut, and leaves the status, the phase and the objective value.
// After a solve without failure a message file of an earlier solve is not
// left as if it were this one's (xmsgfn).
int xsolve(int sense, int& status, int& phase, double& fval);

// The LP (xgtlps) or integer (xgtips) result: status, objective, and per
// variable (columns, then the model's rows; xn + xmorig entries) the primal
// value, the reduced cost and the status code. Always 0.
int xgtlps(int& status, double& fval, double* x, double* d, std::int32_t* vstat);
int xgtips(int& status, double& fval, double* x, double* d, std::int32_t* vstat);

// Dimensions of the loaded model: rows as loaded, columns, nonzeros. Always 0.
int xgtdim(int& m, int& n, int& nz);

// The loaded model back in `format` (0 triplets, 1 row-wise, else
// column-wise): infinity, sizes, matrix, bounds of the columns then of the
// row activities (xn + xm entries), costs and integer flags (xn entries).
// Refused with message 500 and return code 2 while the model is not in
// column form or has been scaled or processed.
int xgtmdl(int format, double& infinity, int& m, int& n, int& nz, std::int32_t* rows, std::int32_t* cols,
           double* values, double* lb, double* ub, double* c, std::int32_t* intflag);

}  // namespace orbe
