// engine/presolve/kaldr/parfile.h — the presolve package's two parameter
// files: the optimization parameter file, whose keys set fields of the
// context, and the MPS-input parameter file, whose keys set names and limits
// for reading a model.
//
// Syntax of both: a text file read line by line, of each line its first 80
// characters; "!" ends the useful part (the rest is a comment) and every "="
// counts as a blank. A line holds a key (matched exactly, upper case) and a
// value, the first two words; a line without a value has an empty one, a
// line without a word is skipped. Lines before the begin key ("BEGIN_OPT",
// "BEGIN_PROB") are ignored, the end key ("END_OPT", "END_PROB") ends the
// reading. A value is "YES" (1), "NO" (0) or a number, in which "d" or "D"
// may stand for "e"; it is converted before its key is looked up. Integer
// fields take the value truncated toward zero.
//
// Every problem is written to the presolve log through the context's message
// buffer and reading goes on with the next line: a missing file (which ends
// the call with nothing changed), a missing begin or end key, a value that is
// no number (or, for an integer field, lies outside the 32-bit range), a key
// that is not in the table.
#pragma once

#include <cstdint>

#include "engine/presolve/kaldr/context.h"

namespace orbe {

// Room of the MPS-input file's text values: the problem name and the
// start-solution file name (39 characters and the terminating zero), and the
// objective row and the three set names (8 characters and the zero).
constexpr int kProbTextSize = 40;
constexpr int kProbNameSize = 9;

// Reads the optimization parameter file `filename` into the context. Keys:
// the presolve's (ITERLOG, PRESOLV, PREPASS, BNDCHECK, PRIMALBND, DUALBND,
// DULOOP, BNDLOOP, PRESFEAS, TPLUS, TZER, TABS, TRABS, PIVRTOL, PIVATOL,
// PIVXTOL, FILLTOL, SIGNORE; SPASSES1/SMETHOD1 the low byte and
// SPASSES2/SMETHOD2 the second byte of the scaling passes and methods words)
// and those of the interior-point settings. ITERLOG read with the value v
// leaves (ITERLOG before the call AND 2) OR v. LAM is accepted, but the
// context has no field for it.
void read_opt_file(PresolveContext& ctx, const char* filename);

// Reads the MPS-input parameter file `filename`. The four names are filled
// with 8 blanks first, even when the file cannot be opened. NAME and STARTSOL
// take their text (at most 39 characters); OBJNAM, RHSNAM, BNDNAM and RNGNAM
// copy at most 8 characters over the blanks; ITERLOG and MINMAX set the
// context's fields; OUTPUT, MAXMN, EXPLSLACK (integers), BIGBOUND and
// SMALLVAL (reals) the arguments.
void read_prob_file(PresolveContext& ctx, const char* filename, std::int32_t& output, std::int32_t& maxmn,
                    char (&probname)[kProbTextSize], char (&startsol)[kProbTextSize], char (&objnam)[kProbNameSize],
                    char (&rhsnam)[kProbNameSize], char (&bndnam)[kProbNameSize], char (&rngnam)[kProbNameSize],
                    double& bigbound, double& smallval, std::int32_t& explslack);

}  // namespace orbe
