// driver/mpsfiles.h — two host operations over MPS model files, beside the
// solve entry and not exported. Both have the shape of a host extension call
// (output count and slots, input count and inputs) and reach the engine only
// through the engine call interface.
//
// readMPSfile(probName) reads one MPS file and returns the model in the host's
// matrix form, in output order:
//   c      n-by-1, the objective of the structural columns (no constant)
//   Aineq  sparse, one row per inequality side, n columns: Aineq x <= bineq
//   bineq  one entry per row of Aineq (+Inf for a row without finite side)
//   Aeq    sparse, one row per equality row, n columns: Aeq x = beq
//   beq    one entry per row of Aeq
//   lb, ub n-by-1; engine bounds at or beyond 1e20 in magnitude are -Inf/+Inf
//   flags  n-by-1 int32, the integer flag of each column (1 integer, 0 not)
// A row is an equality when |lo - up| < 2^-52; a row with both sides finite
// gives two rows of Aineq (the upper side, then the lower side negated), a
// row with only its lower side one negated row. Every column of both matrices
// lists its rows in increasing order. A failure prints "Error from orbe:" with
// the engine's message lines and raises a host error
// ("rasto:readMPSfile:..."); the engine is shut down and the working arrays
// are released first, so nothing is left behind.
//
// solveMPSfile(names, options) reads and solves each file of the cell array
// `names` (minimised) after applying the options (a structure whose fields are
// parameter names with character values) and returns, for k files, a k-by-1
// cell of solutions (n-by-1 each), the objective values, the statuses (of the
// integer result fetch, 5 for a file that was skipped; an LP's solution is
// the LP result) and a 1-by-1
// structure of k-by-1 statistics: "xiter", "xnints", "xnodes" (int32) and
// "xctime", "xcmgap", "xipfun", "xzlbnd", "xzubnd" (double). A file that
// fails is reported on the host console and skipped; the others are solved.
// Only the outputs that cannot be made raise a host error.
#pragma once

#include <string>

#include "platform/zendra/zv.h"

namespace orbe {

void readMPSfile(int nlhs, zvArray** plhs, int nrhs, const zvArray* const* prhs);
void solveMPSfile(int nlhs, zvArray** plhs, int nrhs, const zvArray* const* prhs);

// Reads and solves every file of `names` into the four outputs made by
// solveMPSfile (cell, objective and status vectors, statistics structure).
void SolveMPSList(const zvArray* names, const zvArray* options, zvArray* solutions, zvArray* fvals,
                  zvArray* statuses, zvArray* stats);

// The end of readMPSfile: with a text, the engine's message lines on the
// console and the host's display update; then the working arrays are freed
// and the engine is shut down; last, with an identifier the host error is
// raised (it does not come back), without one the text is printed. Both
// arguments may be null (release and shutdown only).
void ReadMPSCleanup(const char* identifier, const char* text);
// A report of solveMPSfile: with a text, the engine's message lines; with an
// identifier the engine is shut down; then the text (no line end added).
// Never raises a host error.
void ReportSolveError(const char* identifier, const char* text);

// The value of the named parameter as its text (xgetpr) and read from it;
// true when either failed.
bool GetIntParameter(const char* name, char* buffer, std::string& text, int& value);
bool GetRealParameter(const char* name, char* buffer, std::string& text, double& value);

}  // namespace orbe
