// engine/solve/readback.h — the results of a solve read back into the
// caller's arrays, the model fetched in one of the three matrix forms of
// model input, and the pointing of the integer result vectors.
//
// Per-variable outputs have xn + xmorig entries (1-based): the columns, then
// the rows of the model as loaded. A row's entry is what the solution report
// stores for it: its activity and its dual. The status per variable is a
// digit of the solution status code lptyp: 1 basic, 2 at lower bound, 3 at
// upper bound, 4 fixed, 5 superbasic, 6 below the lower bound, 7 above the
// upper bound (tens digit: LP solution; units digit: integer solution). A
// basic variable's second value is returned as exactly 0.
#pragma once

#include <cstdint>

namespace orbe {

// The integer result. After an integer phase (xbbphs not 0): status 0
// completed with a solution, 1 completed without, 3 stopped with a solution,
// 4 stopped without; fval the best integer objective; the vectors only for 0
// and 3. Otherwise status lpsta and, when that is not 0, fval the missing
// objective (xinf, -xinf for a maximised model); the vectors untouched.
void xgetip(int& status, double& fval, double* x, double* d, int* vstat);
// The LP result: status xlprst; fval the LP objective for status 0, the sum
// of infeasibilities for 1, else 0; the vectors when lpsta is 0 or 1, else
// zero values and status -1 for every variable.
void xgetlp(int& status, double& fval, double* x, double* d, int* vstat);
// The built model (ximrst 1): format 0 triplets in column order, 1 row-wise
// (row starts in rows, m + 1 entries, columns of a row in decreasing order),
// other column-wise (column starts in cols, n + 1 entries); lb and ub hold
// xn + xm entries, the rows' as activity bounds. 0401, 0400 or 0024 with rc
// 2; closes the model-file unit on every exit.
void xgetmd(int& format, double& infinity, int& m, int& n, int& nz, std::int32_t* rows, std::int32_t* cols,
            double* values, double* lb, double* ub, double* c, std::int32_t* intflag);
// Points xintso and xdjint at the integer-phase blocks xipblk + 3 and + 4 of
// the work memory whose element 1 is base.
void xiprpt(double* base);

}  // namespace orbe
