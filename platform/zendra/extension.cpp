// Extension and utility interfaces of the in-process host: the console,
// host commands, calls of host functions, host errors, the interrupt key,
// the toolbox assertion and the thread-notification switch.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/zendra/hoststate.h"
#include "platform/zendra/kiv.h"
#include "platform/zendra/wb.h"
#include "platform/zendra/winlib.h"

using namespace zendra::detail;

namespace {

void to_console(const std::string& text) {
  State& s = state();
  s.console += text;
  if (s.echo) {
    std::fwrite(text.data(), 1, text.size(), s.echo);
    std::fflush(s.echo);
  }
}

// A text given as first character and length; trailing blanks dropped when asked.
std::string counted_text(const char* text, int len, bool trim) {
  if (!text || len <= 0) return std::string();
  std::string t(text, static_cast<std::size_t>(len));
  // For a text of blanks alone, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // text is erased.
  if (trim) t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

}  // namespace

int KIVPRINTF(const char* text, int len) {
  std::string raw = counted_text(text, len, false);
  // "%%" is one percent sign; any other "%" stands for itself.
  std::string shown;
  shown.reserve(raw.size());
  for (std::size_t k = 0; k < raw.size(); ++k) {
    shown += raw[k];
    // Skips the second sign of a pair, so "5%%" prints as "5%" and the result is 2, not 3; of
    // three signs in a row, two are printed.
    if (raw[k] == '%' && k + 1 < raw.size() && raw[k + 1] == '%') ++k;
  }
  to_console(shown);
  return static_cast<int>(shown.size());
}

int KIVEVALSTRING(const char* command, int len) {
  state().commands.push_back(counted_text(command, len, false));
  return 0;
}

int kivEvalString(const char* command) {
  state().commands.emplace_back(command ? command : "");
  return 0;
}

int kivCallZendra(int nlhs, zvArray** plhs, int nrhs, zvArray* const* prhs, const char* name) {
  State& s = state();
  // Stored only after the call ends, so the outcome of an outer call replaces those of calls
  // nested in it. A host error arrives here as a failed outcome, not as an exception.
  s.last_callback = zendra::call_function(name ? name : "", nlhs, plhs, nrhs, prhs);
  return s.last_callback.ok ? 0 : 1;
}

int KIVCALLZENDRA(const int* nlhs, zvPointer* plhs, const int* nrhs, const zvPointer* prhs, const char* name,
                  int namelen) {
  std::string fn = counted_text(name, namelen, true);
  return kivCallZendra(nlhs ? *nlhs : 0, plhs, nrhs ? *nrhs : 0, prhs, fn.c_str());
}

void kivErrMsgIdAndTxt(const char* identifier, const char* text) {
  zendra::raise(identifier ? identifier : "", text ? text : "");
}

bool wbIsInterruptPending() { return state().interrupt_pending; }

// The old mode is saved before the body overwrites it. Nested guards must therefore end in reverse
// order for each to restore the right mode. The guard count only rises here; the destructor leaves
// it alone.
wbInterruptMode::wbInterruptMode(int mode) : previous_(state().interrupt_mode) {
  State& s = state();
  s.interrupt_mode = mode;
  ++s.interrupt_guards;
}

wbInterruptMode::~wbInterruptMode() { state().interrupt_mode = previous_; }

int wbPrintf(const char* format, ...) {
  if (!format) return 0;
  va_list args;
  va_start(args, format);
  va_list again;
  // The measuring pass uses up args, so the printing pass needs its own copy, which must be ended
  // on every path.
  va_copy(again, args);
  int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (n <= 0) {
    va_end(again);
    return n < 0 ? 0 : n;
  }
  // One extra place holds the terminating zero: "%d" with 42 gives n = 2 and a buffer of 3. Only
  // the n characters reach the console.
  std::vector<char> buf(static_cast<std::size_t>(n) + 1);
  std::vsnprintf(buf.data(), buf.size(), format, again);
  va_end(again);
  to_console(std::string(buf.data(), static_cast<std::size_t>(n)));
  return n;
}

void rastoAssert(bool condition, const char* text) {
  // A failed condition leaves by exception, so the caller's next statements do not run.
  if (!condition) zendra::raise("rasto:assertionFailed", text ? text : "");
}

int DisableThreadLibraryCalls(void* /*module*/) {
  ++state().thread_disables;
  return 1;
}
