// Residency of memory pages, for the tests of the large blocks and of the
// tables laid out in them.
#pragma once

#include <cstddef>

namespace orbe_test {

// Pages overlapped by [p, p + bytes) that are in memory (-1 when the system
// cannot tell).
int resident_pages(const void* p, std::size_t bytes);

}  // namespace orbe_test
