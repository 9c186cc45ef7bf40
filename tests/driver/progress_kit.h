// tests/driver/progress_kit.h — what the progress, display and report tests
// share: refused allocations on demand, a readable form of the list, and a
// reset of the words the flush reads.
#pragma once

#include <string>
#include <vector>

#include "driver/progress.h"

namespace orbe_test {

// The n-th non-throwing allocation from now is refused (0: none).
void refuse_nothrow_allocation(int n);

// One line per event of the list, in list order, with its kind and payload;
// fails the current test when the links do not agree in both directions.
std::vector<std::string> describe_list(const orbe::ProgressList* list);

// Engine words the display and the reports read, back at their start values
// (display level and output function off, xinf 1e20, no integral objective).
void reset_flush_words();

}  // namespace orbe_test
