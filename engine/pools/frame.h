// engine/pools/frame.h — records of the working objects built in pool memory.
//
// A working object (a row, a row store, a separator's work data) is a record
// from the runtime's small allocation, started as a copy of its type's
// default record, whose arrays are chunks of a size-class manager the caller
// owns (xplarr, xplari of engine/pools/pooled.h) and whose sub-objects are
// built by their own constructors into its handle fields. Construction is
// all or nothing: at the first part that cannot be had, the constructor
// releases what it built, frees the record and leaves null in the caller's
// slot, and reports nothing else. A release gives the arrays back to the
// manager they came from and frees the record.
//
// Single-threaded and not re-entrant, like all of the pooled memory.
#pragma once

#include <new>
#include <type_traits>

#include "platform/runtime/alloc.h"

namespace orbe {

// A record of type T in the slot, a copy of `dflt`; the slot is null (and
// the result false) when the record is refused.
template <class T>
bool xobnew(T*& slot, const T& dflt) {
  static_assert(std::is_trivially_destructible_v<T>, "records of working objects own nothing by themselves");
  void* mem = rt::small_alloc(sizeof(T));
  slot = mem != nullptr ? new (mem) T(dflt) : nullptr;
  return slot != nullptr;
}

// Frees the record in the slot (its parts must have been released) and
// nulls the slot; a null slot is left alone.
template <class T>
void xobfre(T*& slot) {
  if (slot != nullptr) rt::small_free(slot);
  slot = nullptr;
}

}  // namespace orbe
