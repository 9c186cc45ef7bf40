// engine/io/valtext.h — the 12-column value fields of the model exports (MPS
// and triplet files), edited so that the engine's readers read back the value
// that was written.
#pragma once

#include <string>

namespace orbe {

inline constexpr int kValueWidth = 12;  // columns of a value field

// Text of v for a value field, without padding (at most 12 characters):
// - the general form with 5 significant digits and scale factor 1 (1.0 gives
//   "1.0000", 0.5 "0.50000", 0 "0.0000", 123456.0 "1.23456E+05") when it
//   reads back as v;
// - else the shortest text that reads back as v and fits 12 columns (no
//   leading zero, the shortest exponent: 0.1234567 gives ".1234567",
//   1.234567e-7 "1.234567E-7");
// - else the text of the nearest value that 12 columns hold.
// A value that is not finite gives 12 asterisks.
std::string xedval(double v);

// Writes the field of v into out[0..11]: the general form as it is edited
// (F-form values with four trailing blanks, the triplet file), or
// right-adjusted (the MPS file); the other texts right-justified.
void xputvl(char* out, double v, bool right);

// Writes the field of a pseudo-infinite integer bound (-32767, 32767) into
// out[0..11]: fixed form with 2 decimals, right-justified ("   -32767.00");
// the exponent form with 5 decimals and the letter D when that overflows.
void xputib(char* out, double v);

}  // namespace orbe
