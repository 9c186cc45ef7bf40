// The library as a host loads it.
#include "tests/apps/shared_lib_kit.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "platform/zendra/host.h"
#include "tests/support/test_support.h"

namespace orbe_test {

SharedSolveEntry shared_solve_entry() {
  // The static runs the lambda on the first call only, so a failed load is remembered as well and
  // not tried again. The library is never closed, which keeps the pointer valid.
  static SharedSolveEntry entry = [] {
    const std::string path = (binary_dir() / "lib" / "libtavo.so").string();
    // RTLD_NOW makes unresolved functions fail here, not in the middle of a solve.
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) {
      std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
      return SharedSolveEntry{nullptr};
    }
    return reinterpret_cast<SharedSolveEntry>(dlsym(lib, "IntLPSolverDriver"));
  }();
  return entry;
}

EntryRun run_shared_entry(const EntryArgs& a) {
  EntryRun r;
  SharedSolveEntry solve = shared_solve_entry();
  if (solve == nullptr) {
    r.outcome.ok = false;
    r.outcome.text = "libtavo.so not loaded";
    return r;
  }
  // A host error raised in the solve ends up in r.outcome.
  r.outcome = zendra::call(
      [&] { solve(a.c, a.A, a.lconstr, a.uconstr, a.lb, a.ub, a.vartype, a.options, a.paramNames, &r.result); },
      {&r.result});
  return r;
}

}  // namespace orbe_test
