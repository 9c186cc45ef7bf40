// engine/io/numfield.h — number fields of the solution files written straight
// into a line buffer: the same characters as the runtime's edits
// (platform/runtime/fmt.h) of the descriptors the reports use, without
// building texts on the way. Digits are correctly rounded (ties to even, as
// the runtime's edits give them); values outside the ranges worked here
// exactly, and values that are not finite, are edited by the runtime.
#pragma once

#include <cstdint>

namespace orbe::numfld {

// Fw.d of v into out[0..w-1] (1 <= w <= 64, 0 <= d <= 9): right-aligned, a
// minus sign for a negative value also when it rounds to zero, the zero
// before the point when it fits, asterisks when the value does not.
void put_f(char* out, double v, int w, int d);
// Ew.d of v into out[0..w-1] (1 <= w <= 64, 1 <= d <= 17): a "0." mantissa
// of d digits and the exponent as E+dd, or +ddd beyond 99.
void put_e(char* out, double v, int w, int d);
// Iw of v into out[0..w-1] (1 <= w <= 24).
void put_i(char* out, std::int64_t v, int w);

}  // namespace orbe::numfld
