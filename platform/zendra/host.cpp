// The host's own side: host errors, the host call wrapper with its clean-up
// of temporaries, host functions by name, and the probes and switches tests use.
#include <algorithm>
#include <cstdlib>
#include <new>

#include "platform/zendra/hoststate.h"

namespace zendra {

using namespace detail;

namespace detail {

State& state() {
  static State& s = *new State;
  return s;
}

void note_fault(std::string text) {
  try {
    state().faults.push_back(std::move(text));
  } catch (...) {
    // A fault that cannot be noted is dropped; the host goes on.
  }
}

}  // namespace detail

namespace {

// Runs one host call at the next depth: catches the error that ends it, hands
// the outputs to the caller (or clears them after an error) and destroys the
// temporaries the call left.
CallOutcome run_call(const std::function<void()>& body, const std::vector<zvArray**>& slots) {
  State& s = state();
  int frame = ++s.depth;
  CallOutcome out;
  // 1. The body; any error ends it here.
  try {
    body();
  } catch (const HostError& e) {
    out = {false, e.identifier(), e.text()};
  } catch (const std::bad_alloc&) {
    out = {false, "zendra:outOfMemory", "Out of memory."};
  } catch (const std::exception& e) {
    out = {false, "zendra:internalError", e.what()};
  } catch (...) {
    out = {false, "zendra:internalError", "The call ended in an unknown exception."};
  }
  // 2. Outputs must be live arrays; one held by a container is returned as a copy.
  std::vector<zvArray*> keep;
  if (out.ok) {
    for (zvArray** slot : slots) {
      if (!slot || !*slot) continue;
      if (!is_live(*slot)) {
        out = {false, "zendra:badOutput", "An output of the call is not a live host array."};
        break;
      }
      if ((*slot)->parent) {
        zvArray* copy = zvDuplicateArray(*slot);
        if (!copy) {
          out = {false, "zendra:outOfMemory", "Out of memory."};
          break;
        }
        *slot = copy;
      }
      keep.push_back(*slot);
    }
  }
  // 3. After an error nothing is handed out; else the outputs pass to the caller.
  if (!out.ok) {
    for (zvArray** slot : slots)
      if (slot) *slot = nullptr;
    keep.clear();
  }
  for (zvArray* a : keep)
    if (a->frame == frame) a->frame = frame - 1;
  // 4. Temporaries of this call go.
  collect_frame(frame, keep);
  --s.depth;
  return out;
}

}  // namespace

HostError::HostError(std::string identifier, std::string text)
    : identifier_(std::move(identifier)), text_(std::move(text)) {}

void raise(std::string_view identifier, std::string_view text) {
  throw HostError(std::string(identifier), std::string(text));
}

CallOutcome call(const std::function<void()>& body, std::initializer_list<zvArray**> outputs) {
  return run_call(body, std::vector<zvArray**>(outputs));
}

void register_function(std::string name, HostFunction fn) { state().functions[std::move(name)] = std::move(fn); }

void unregister_function(std::string_view name) {
  State& s = state();
  if (auto it = s.functions.find(name); it != s.functions.end()) s.functions.erase(it);
}

CallOutcome call_function(std::string_view name, int nlhs, zvArray** plhs, int nrhs, const zvArray* const* prhs) {
  State& s = state();
  int nout = std::max(nlhs, 0);
  if (nout > 0 && !plhs) return {false, "zendra:badArgument", "The output slots are missing."};
  for (int k = 0; k < nout; ++k) plhs[k] = nullptr;
  if (nrhs > 0 && !prhs) return {false, "zendra:badArgument", "The input slots are missing."};
  auto it = s.functions.find(name);
  if (it == s.functions.end())
    return {false, "zendra:undefinedFunction", "Undefined function '" + std::string(name) + "'."};
  HostFunction fn = it->second;  // the function may unregister itself
  // The function always gets one output slot at least, as a host gives it;
  // an output beyond the requested ones is a temporary and goes.
  std::vector<zvArray*> out(static_cast<std::size_t>(std::max(nout, 1)), nullptr);
  std::vector<zvArray**> slots;
  for (int k = 0; k < nout; ++k) slots.push_back(&out[static_cast<std::size_t>(k)]);
  CallOutcome r = run_call(
      [&] {
        fn(nout, out.data(), std::max(nrhs, 0), prhs);
        for (int k = 0; k < nout; ++k)
          if (!out[static_cast<std::size_t>(k)])
            raise("zendra:missingOutput",
                  "Output argument " + std::to_string(k + 1) + " of '" + std::string(name) + "' was not set.");
      },
      slots);
  for (int k = 0; k < nout; ++k) plhs[k] = out[static_cast<std::size_t>(k)];
  return r;
}

const CallOutcome& last_callback_outcome() { return state().last_callback; }

int call_depth() { return state().depth; }

void reset() {
  State& s = state();
  if (s.depth != 0) raise("zendra:resetInCall", "The host cannot be reset inside a host call.");
  for (const zvArray* a : s.arrays) delete a;
  s.arrays.clear();
  for (const auto& [p, b] : s.blocks) std::free(const_cast<char*>(p));
  s.blocks.clear();
  s.bytes_in_use = 0;
  s.ceiling = 0;
  s.console.clear();
  s.echo = nullptr;
  s.commands.clear();
  s.functions.clear();
  s.last_callback = CallOutcome{};
  s.interrupt_pending = false;
  s.interrupt_mode = 0;
  s.interrupt_guards = 0;
  s.thread_disables = 0;
  s.add_field_countdown = 0;
  s.failing_fields.clear();
  s.faults.clear();
}

std::size_t live_arrays() { return state().arrays.size(); }

std::size_t live_blocks() {
  const State& s = state();
  return static_cast<std::size_t>(
      std::count_if(s.blocks.begin(), s.blocks.end(), [](const auto& e) { return e.second.owner == nullptr; }));
}

const std::string& console() { return state().console; }

std::string take_console() {
  std::string text;
  text.swap(state().console);
  return text;
}

void set_console_echo(std::FILE* echo) { state().echo = echo; }

const std::vector<std::string>& commands() { return state().commands; }

void set_interrupt_pending(bool pending) { state().interrupt_pending = pending; }
int interrupt_mode() { return state().interrupt_mode; }
int interrupt_guards() { return state().interrupt_guards; }
int thread_notification_disables() { return state().thread_disables; }

void fail_add_field_at(int k) { state().add_field_countdown = std::max(k, 0); }
void fail_add_field_named(std::string name) { state().failing_fields.insert(std::move(name)); }
void set_allocation_ceiling(std::size_t bytes) { state().ceiling = bytes; }

const std::vector<std::string>& faults() { return state().faults; }

}  // namespace zendra

void zvErrMsgIdAndTxt(const char* identifier, const char* text) {
  zendra::raise(identifier ? identifier : "", text ? text : "");
}
