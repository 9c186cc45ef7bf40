// engine/io/mpswrite.h — the pieces of the MPS export (xcrmps, declared in
// engine/io/modfiles.h): the choice of names and the set-up of the model.
//
// The export writes fixed-field cards: fields in columns 2-3, 5-12, 15-22,
// 25-36, 40-47 and 50-61; values right-adjusted to end in column 36 or 61.
#pragma once

#include <cstdint>

namespace orbe {

// A failure of a model export (MPS or triplet file): xrtcod `rc`, message
// `message`, the file xfnnew and its unit xnewun into the message values, the
// unit closed.
void xnewfl(int rc, int message);

// xrtcod 0 when the stored names can stand in the file: names are kept
// (xstorn 1) and each of the xn + xm names has 1 to 8 characters inside the
// store (xrcmax characters), not all blank; else 1 (the export then writes
// every name as its index, right-justified in 8 columns).
void xcrnmk(const std::int32_t* lengths, const std::int32_t* starts, const char* store);

// Set-up of the model for the export (arrays 1-based): integer bounds
// snapped to 0 and 1, free, fixed and 0-1 marks, column lengths, row types
// into `type`, statuses and values zeroed; counts into xmxj, xnbinv and
// xnsosv. xrtcod 0, or 2 with 0405, 0420, 0421 or 0750.
void xcrmpv(std::int32_t* starts, std::int32_t* type, std::int32_t* lengths, std::int32_t* key, double* ub,
            double* lb, double* cost, std::int32_t* stat, double* x, double* rowval, const std::int32_t* nstart,
            const std::int32_t* nlength, const char* store);

}  // namespace orbe
