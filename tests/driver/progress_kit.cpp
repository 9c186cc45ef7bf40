/*
 * Replaces the program's non-throwing operator new so that a test can have one chosen allocation
 * refused, and turns a progress event list into lines of text that tests compare. describe_list
 * follows the ring of events through next, checking links and count on the way, and describe
 * writes the line for each event.
 */
#include "tests/driver/progress_kit.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <new>

#include "engine/core/params.h"
#include "engine/mip/result.h"

namespace {
int g_refuse_in = 0;  // countdown to the refused non-throwing allocation
}  // namespace

// Non-throwing allocations of the whole test program pass through here, so
// that a test can make one of them fail.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  // Set to 2, the first call lowers it to 1 and succeeds, the second reaches 0 and is refused, and
  // later calls succeed again because 0 no longer counts down.
  if (g_refuse_in > 0 && --g_refuse_in == 0) return nullptr;
  try {
    // An exception must not leave this noexcept function, as that would end the program, so a
    // failure of the throwing form becomes null.
    return ::operator new(n);
  } catch (...) {
    return nullptr;
  }
}

namespace orbe_test {

void refuse_nothrow_allocation(int n) { g_refuse_in = n; }

namespace {
std::string fmt(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char* f, ...) {
  // Longer text is cut to 255 characters.
  char buf[256];
  va_list ap;
  va_start(ap, f);
  std::vsnprintf(buf, sizeof buf, f, ap);
  va_end(ap);
  return buf;
}

std::string describe(const orbe::ProgressEvent* e) {
  int set = (e->cutgen != nullptr) + (e->heuristics != nullptr) + (e->nodeline != nullptr) +
            (e->rootlp != nullptr) + (e->lpiter != nullptr) + (e->lpprep != nullptr);
  if (set != 1) return fmt("bad event with %d payloads", set);
  if (auto* p = e->cutgen)
    return fmt("cut t=%g fam=%d pass=%d gen=%d acc=%d add=%d lp=%g up=%g inc=%g", p->time, p->family,
               p->pass, p->ngen, p->nacc, p->nadd, p->lpobj, p->upbnd, p->incumb);
  if (auto* p = e->heuristics)
    return fmt("heu t=%g id=%d nsol=%d lo=%g up=%g inc=%g", p->time, p->heur, p->nsol, p->lobnd, p->upbnd,
               p->incumb);
  if (auto* p = e->nodeline)
    return fmt("nod t=%g nodes=%d nsols=%d lo=%g up=%g inc=%g new=%d", p->time, p->nodes, p->nsols,
               p->lobnd, p->upbnd, p->incumb, p->newinc);
  if (auto* p = e->rootlp) return fmt("rlp t=%g it=%d lp=%g", p->time, p->iters, p->lpobj);
  if (auto* p = e->lpiter)
    return fmt("itr t=%g lp=%g pinf=%g dinf=%g it=%d spx=%d ph=%d np=%d nd=%d", p->time, p->lpobj, p->pinf,
               p->dinf, p->iter, p->simplex, p->phase, p->npinf, p->ndinf);
  // Exactly one payload is set and the five above were null, so this one needs no test.
  auto* p = e->lpprep;
  return fmt("lpp t=%g vars=%d ineq=%d eq=%d nnz=%d left=%d", p->time, p->nvars, p->nineq, p->neq, p->nnz,
             p->nnzleft);
}
}  // namespace

std::vector<std::string> describe_list(const orbe::ProgressList* list) {
  std::vector<std::string> out;
  if (list == nullptr || list->head == nullptr) return out;
  const orbe::ProgressEvent* e = list->head;
  // The ring has no null end: the walk starts on the very event that stops it, hence the test at
  // the bottom.
  do {
    EXPECT_EQ(e->next->prev, e) << "links disagree after event " << out.size() + 1;
    out.push_back(describe(e));
    e = e->next;
    // Ends the walk when broken links form a loop that bypasses the head.
    if (out.size() > 10000) {
      ADD_FAILURE() << "list does not return to its head";
      break;
    }
  } while (e != list->head);
  EXPECT_EQ(static_cast<int>(out.size()), orbe::xevcnt(list));
  return out;
}

}  // namespace orbe_test
