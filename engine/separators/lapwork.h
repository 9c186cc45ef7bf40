// engine/separators/lapwork.h — what the steps of the lift-and-project
// separator (engine/separators/lap.h) share: the bounds and basic values of
// a variable in the frame the separator measures it in, and the counts the
// object keeps in its count array.
#pragma once

#include <cstdint>

#include "engine/core/numeric.h"
#include "engine/core/params.h"
#include "engine/cuts/rowset.h"
#include "engine/sepobjects/lapobj.h"
#include "engine/simplex/lpaccess.h"

namespace orbe::lap {

inline constexpr double kInf = 1e20;

inline std::int32_t& ncand(LapObj* o) { return o->count[0]; }     // entries of N
inline std::int32_t& nexcl(LapObj* o) { return o->count[1]; }     // entries of the excluded rows
inline std::int32_t& nvalrows(LapObj* o) { return o->count[2]; }  // rows holding reduced costs
inline std::int32_t& npert(LapObj* o) { return o->count[3]; }     // perturbed entries

inline double frac(double v) { return v - xflr9(v); }

// Unscaled bounds of variable j; a logical's in the frame of xbsdst.
inline double lower(int j) { return j > xn ? xgetrg(j) : xgetlb(j); }
inline double upper(int j) { return j > xn ? xubinf(j) : xgetub(j); }
// The value of the basic variable of position i in the same frame.
inline double basic_value(int i) { return xh[i] > xn ? xbsdst(i) : xgetxb(i); }

// R := the tableau row of position i, its basic variable at 1.0 in the
// second row, its rhs that variable's value, every entry of a nonbasic
// variable at its upper bound negated.
void load_row(CutPair* r, int i);

}  // namespace orbe::lap
