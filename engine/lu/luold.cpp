// engine/lu/luold.cpp — older small LU routines that no solve path calls.
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/params.h"
#include "engine/lu/lufac.h"

namespace orbe {

namespace {
// Last member of a successor list through the head 0, list index i kept at
// position i + 1 of the block; 0 for an empty list or when the lists are not
// laid out. The walk is bounded by the list's size.
int last_of(const std::int32_t* succ) {
  if (succ == nullptr) return 0;
  int last = 0;
  for (int i = succ[0], n = 0; i != 0 && n <= xm; i = succ[i], ++n) last = i;
  return last;
}
}  // namespace

int xlustb() { return xm + 1; }
int xlust2() { return xm + 1; }
int xlulsr() { return xisucr == nullptr ? 0 : last_of(xisucr + 1); }
int xlulsc() { return xisucc == nullptr ? 0 : last_of(xisucc + 1); }

}  // namespace orbe
