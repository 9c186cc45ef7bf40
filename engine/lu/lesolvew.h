// engine/lu/lesolvew.h — pieces the routines of the linear-equation-system
// solver share.
#pragma once

#include <cstdint>

namespace orbe::lgs {

// What a scan of a column form for repeated rows found.
enum class Scan { kClean, kDuplicate, kBadRow };

// Scans columns 1..ncols of the column form (jcp, ia) for a row met twice in
// one column, with mark (nrows entries) as work. On kDuplicate, (i, j) is the
// first entry found twice; on kBadRow, i is a row index outside 1..nrows met
// in column j (nothing is marked for it).
Scan first_duplicate(const std::int32_t* jcp, const std::int32_t* ia, std::int32_t* mark, int ncols, int nrows,
                     int& i, int& j);

}  // namespace orbe::lgs
