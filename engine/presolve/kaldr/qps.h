// engine/presolve/kaldr/qps.h — the presolve package's QPS writer: the
// current (reduced) problem as the fixed-field file "kaldr.qps" in the
// working directory, with an optional quadratic objective.
//
// The writer takes no context: a value of magnitude 1e12 or more counts as
// infinite and one of magnitude at most 1e-30 as nothing (not written). Rows
// are named "R" and columns "C" followed by their number right-adjusted in
// seven places, blanks shown as "-" (row 12 is "R-----12", column 7
// "C------7"); the objective row is "OBJ.FUNC".
#pragma once

#include <cstdint>

namespace orbe {

// Writes "kaldr.qps": NAME, ROWS, COLUMNS, RHS, RANGES, BOUNDS, QUADOBJ (when
// `quad` is nonzero; with the off-diagonal entries when `offdiag` is nonzero)
// and ENDATA. Only active rows and columns (status above -2) are written.
// All arrays are 1-based:
//   colstat[n], rowstat[m]        status of the columns and of the rows
//   colstart[n+1], rowind, val    the matrix by columns (entries of removed rows are skipped)
//   qstart[n+1], qdiag[n], qrow, qval
//                                 the quadratic part: the diagonal, and per column the
//                                 off-diagonal entries (other column, value); read only when
//                                 `quad` is nonzero
//   cost[n], mrhs[m]              costs and row constants
//   ub[n+m], lb[n+m]              bounds of the columns, then the row activity bounds:
//                                 row i reads lb[n+i] + mrhs[i] <= a_i.x <= ub[n+i] + mrhs[i]
// The objective is cost.x + objcn. The third argument is not read.
// Returns true when the whole file was written. Nothing is written (false)
// when the file cannot be opened, when m or n is negative or above 9999999
// (the seven places of the names would give two items one name), or when a
// row or column index in the matrices is out of range.
bool write_qps(std::int32_t m, std::int32_t n, std::int32_t unused, std::int32_t quad, std::int32_t offdiag,
               const std::int32_t* colstat, const std::int32_t* rowstat, const std::int32_t* colstart,
               const std::int32_t* rowind, const double* val, const std::int32_t* qstart, const double* qdiag,
               const std::int32_t* qrow, const double* qval, const double* cost, double objcn, const double* mrhs,
               const double* ub, const double* lb);

// Formats `value` into a 12-character field (blank-padded, NUL-terminated;
// `buffer` holds at least 13 characters) and returns `buffer`. The fixed form
// ("%13.11f" cut to 12 characters) serves values of magnitude 0.001 or more
// whose decimal point falls within the first 13 characters; any other value
// is written in exponent form with a compact exponent: "e" or "e-" and one to
// three digits over the tail of the mantissa (1.5 gives "1.5000000000", 1.5e-7
// "1.5000000e-7"). A value that is not finite shows as "inf", "-inf" or "nan".
char* qps_number(char* buffer, double value);

}  // namespace orbe
