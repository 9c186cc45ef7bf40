// platform/zendra/host.h — the host's own side of the in-process Zendra
// environment: host errors, the host call wrapper, host functions registered
// by name, and what tests set and read (console, commands, interrupt key,
// live-array count, injected failures, reset).
//
// A host error does not return to the library. It unwinds as a HostError
// exception to the innermost host call wrapper (`call`, `call_function`, or
// KIVCALLZENDRA for a host function called from the library), which catches
// it and reports the identifier and the text, as the host takes control back.
// The host state is process-wide and single-threaded; `reset` returns it to
// its start.
#pragma once

#include <cstddef>
#include <cstdio>
#include <exception>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/zendra/zv.h"

namespace zendra {

// The exception a host error travels as; only host calls catch it.
class HostError : public std::exception {
 public:
  HostError(std::string identifier, std::string text);
  const std::string& identifier() const { return identifier_; }
  const std::string& text() const { return text_; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string identifier_;
  std::string text_;
};

// Raises a host error; does not return.
[[noreturn]] void raise(std::string_view identifier, std::string_view text);

// Outcome of one host call: ok, or the identifier and text of the host error
// that ended it (any other exception is reported as "zendra:internalError").
struct CallOutcome {
  bool ok = true;
  std::string identifier;
  std::string text;
};

// Runs `body` as one host call. Root arrays and blocks it made that are still
// temporary when it ends are destroyed, except the arrays left in the output
// slots, which pass to the caller. When the call ends in an error the output
// slots are set to null.
CallOutcome call(const std::function<void()>& body, std::initializer_list<zvArray**> outputs = {});

// A host function in the extension-call shape.
using HostFunction = std::function<void(int nlhs, zvArray** plhs, int nrhs, const zvArray* const* prhs)>;
void register_function(std::string name, HostFunction fn);
void unregister_function(std::string_view name);
// Calls the registered function as one host call (as `call`); every
// requested output must be set. An unknown name is the error
// "zendra:undefinedFunction".
CallOutcome call_function(std::string_view name, int nlhs, zvArray** plhs, int nrhs, const zvArray* const* prhs);
// The failure of the last host function called from the library through
// KIVCALLZENDRA (ok when it succeeded or none was called).
const CallOutcome& last_callback_outcome();
int call_depth();  // host calls in progress

// Returns all host state to its start: destroys every array, frees every
// block, clears the console, the commands, the functions, the faults and
// every injected failure, releases the interrupt key and mode.
void reset();

std::size_t live_arrays();  // arrays alive, those held in cells and fields included
std::size_t live_blocks();  // zvCalloc blocks alive that no array holds

// Console: everything printed by KIVPRINTF and wbPrintf since the last reset
// or take_console. `echo` also copies it to a stream (nullptr: none).
const std::string& console();
std::string take_console();
void set_console_echo(std::FILE* echo);

const std::vector<std::string>& commands();  // host commands evaluated, in order

void set_interrupt_pending(bool pending);
int interrupt_mode();     // mode of the innermost live wbInterruptMode guard, 0 without one
int interrupt_guards();   // wbInterruptMode guards made since the reset

int thread_notification_disables();  // DisableThreadLibraryCalls calls since the reset

// Injected failures of zvAddField: the k-th call from now fails once
// (k >= 1), and every call adding `name` fails.
void fail_add_field_at(int k);
void fail_add_field_named(std::string name);
// zvCalloc/zvRealloc and array creation refuse when the host memory in use
// would pass `bytes` (0: no ceiling).
void set_allocation_ceiling(std::size_t bytes);

// Misuse the host noticed and ignored (a destroy of an array that is not a
// live root, a free of a block it did not hand out, ...), one text each.
const std::vector<std::string>& faults();

}  // namespace zendra
