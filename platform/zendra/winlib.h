// platform/zendra/winlib.h — the one operating-system library call of the
// library's start: turning off thread attach and detach notifications. This
// platform sends the library none, so the call only records that it was made.
#pragma once

// Always succeeds (returns 1).
int DisableThreadLibraryCalls(void* module);
