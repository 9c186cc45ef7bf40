// Start hook of the shared library. Loading runs only this: thread attach
// and detach notifications are turned off and the start always succeeds. No
// engine state is made at load, and nothing is cleaned up at unload.
#include "platform/zendra/winlib.h"

namespace {

constexpr unsigned kProcessAttach = 1;

// The library entry: on process attach, no thread notifications.
int DllMain(void* instance, unsigned reason, void* /*reserved*/) {
  if (reason == kProcessAttach) DisableThreadLibraryCalls(instance);
  return 1;
}

struct LibraryStart {
  LibraryStart() { DllMain(nullptr, kProcessAttach, nullptr); }
} g_library_start;

}  // namespace
