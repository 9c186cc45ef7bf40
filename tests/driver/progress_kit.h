// tests/driver/progress_kit.h — what the progress, display and report tests
// share: refused allocations on demand and a readable form of the list (the
// words the flush reads start from fresh_engine()).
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

}  // namespace orbe_test
