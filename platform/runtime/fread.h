// platform/runtime/fread.h — reading numbers from text fields.
//
// No locale is involved. A text that is not a finite number (NaN, infinity,
// hexadecimal, out of range) is an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rt {

// Integer field: optional sign and digits; blanks anywhere are ignored; a
// comma ends the field. Any other character, no digit at all, or a value
// outside the 32-bit range is an error. Returns kOk or kErr (units.h).
int read_int(std::string_view field, std::int32_t& out);

// Real in free form: leading blanks skipped; optional sign, digits with an
// optional point, optional exponent introduced by E, e, D or d (or a bare
// sign after the mantissa); a blank or a comma ends it. `used` receives the
// number of characters consumed (the terminator excluded).
int read_real_free(std::string_view text, double& out, std::size_t* used = nullptr);

// Real in a fixed field with blanks ignored (the whole field is the number,
// up to a comma if there is one; an all-blank field is 0; a number without a
// point is a whole number). Underflow reads as zero; overflow is an error.
int read_real_field(std::string_view field, double& out);

}  // namespace rt
