// engine/simplex/basmove.h — moving the LU file to a nearby basis by column
// exchanges instead of a factorization.
#pragma once

#include <cstdint>

namespace orbe {

// `before` (before[1..xm]) is the heading the LU file factors; xh and the
// basic bits of xkey hold a new basis of the same rows. When the two differ
// in at most `limit` variables, each entering variable takes, by one LU
// update, the position of a leaving one where its forward-solved column has
// its largest entry, and true is returned: xh then holds the new basis in
// the positions of the file, which factors it. Otherwise, or when an
// exchange fails (pivot below 1e-7 of the column's largest entry, or the
// update asks for a factorization), false: xh holds the new basis in its
// own order and the caller requests a factorization. The solves' work
// vectors and markers and the row words xwork(1..xm) may hold anything on
// entry; either way they are left zero.
bool xbsmov(const std::int32_t* before, int limit);

}  // namespace orbe
