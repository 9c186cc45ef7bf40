// platform/zendra/wb.h — the Zendra utility interface and the toolbox
// assertion: interrupt key, interrupt-mode guard, console printing.
#pragma once

// True while the user's interrupt key is pending (tests set it, host.h); the
// host does not clear it when asked.
bool wbIsInterruptPending();

// Guard that puts the host's interrupt handling in `mode` for its lifetime
// and restores the previous mode when it goes.
class wbInterruptMode {
 public:
  explicit wbInterruptMode(int mode);
  ~wbInterruptMode();
  wbInterruptMode(const wbInterruptMode&) = delete;
  wbInterruptMode& operator=(const wbInterruptMode&) = delete;

 private:
  int previous_;
};

// printf-style output on the host console; returns the number of characters
// printed. Pass foreign text as an argument of "%s", never as the format.
int wbPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Toolbox assertion: when `condition` is false, raises a host error with the
// identifier "rasto:assertionFailed" and the text; returns otherwise.
void rastoAssert(bool condition, const char* text);
