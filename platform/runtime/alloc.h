// platform/runtime/alloc.h — large allocations that report refusal instead of
// throwing, with a ceiling tests can set to simulate a refusing system.
#pragma once

#include <cstddef>

namespace rt {

// Returns nullptr when the system refuses, the request passes the ceiling or
// it exceeds the physical memory and swap of the machine.
// The memory is zero-filled; release with large_free.
void* large_alloc(std::size_t bytes);
void large_free(void* p);

// Requests above `bytes` are refused (0: no ceiling).
void set_alloc_ceiling(std::size_t bytes);
std::size_t alloc_ceiling();

}  // namespace rt
