// tests/apps/shared_lib_kit.h — the library as a host loads it: libtavo.so of
// the build tree opened with dlopen, its solve entry resolved by name and run
// as one host call of the host library the tests link.
#pragma once

#include "platform/zendra/zv.h"
#include "tests/driver/solve_kit.h"

namespace orbe_test {

// The solve entry of the loaded libtavo.so (loaded once per process); null
// when the library or the name cannot be had (the reason on standard error).
using SharedSolveEntry = void (*)(const zvArray*, const zvArray*, const zvArray*, const zvArray*, const zvArray*,
                                  const zvArray*, const zvArray*, const zvArray*, const zvArray*, zvArray**);
SharedSolveEntry shared_solve_entry();

// One host call of the loaded library's solve entry; the result is null after
// a host error.
EntryRun run_shared_entry(const EntryArgs& a);

}  // namespace orbe_test
