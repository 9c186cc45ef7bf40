// The progress event list: appenders, droppers, coalescing, the tests the
// engine asks before it reports, the flush and the interrupt tests.
#include "engine/core/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

#include "engine/core/params.h"

namespace orbe {

namespace {

// Start values of a new header.
constexpr ProgressList kListTemplate = {nullptr, -1, -1, -1, 0, 0};

// Sum of two counts, held within the 32-bit range.
std::int32_t count_add(std::int32_t a, std::int32_t b) {
  std::int64_t s = std::int64_t{a} + b;
  s = std::clamp<std::int64_t>(s, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max());
  return static_cast<std::int32_t>(s);
}

// Frees the one payload of an event, then the event.
void free_event(ProgressEvent* e) {
  delete e->cutgen;
  delete e->heuristics;
  delete e->nodeline;
  delete e->rootlp;
  delete e->lpiter;
  delete e->lpprep;
  delete e;
}

// Links a new event with `payload` in the slot `slot` at the end of the list;
// frees the payload and appends nothing when the event cannot be allocated.
// Answers whether the event was appended.
template <class P>
bool append(ProgressList* list, P* payload, P* ProgressEvent::*slot) {
  if (list == nullptr || payload == nullptr) {
    delete payload;
    return false;
  }
  // 1. A node with all eight pointers null, then the payload in its slot.
  auto* e = new (std::nothrow) ProgressEvent{};
  if (e == nullptr) {
    delete payload;
    return false;
  }
  e->*slot = payload;
  // 2. An empty list: the node is the head and points to itself both ways.
  if (list->head == nullptr) {
    list->head = e;
    e->prev = e;
    e->next = e;
    return true;
  }
  // 3. Otherwise between the last node and the head.
  ProgressEvent* last = list->head->prev;
  e->prev = last;
  e->next = list->head;
  last->next = e;
  list->head->prev = e;
  return true;
}

// Removes every event of one kind, walking once from the head.
void drop_kind(ProgressList* list, int kind) {
  if (list == nullptr || list->head == nullptr) return;
  ProgressEvent* e = list->head;
  for (;;) {
    // Remember the successor, and whether this is the last node, before a deletion.
    ProgressEvent* next = e->next;
    bool is_last = (next == list->head);
    if (xevknd(e, kind)) {
      if (!xevdel(list, e)) return;
      if (list->head == nullptr) return;
    }
    if (is_last) return;
    e = next;
  }
}

// Folds event b into the anchor a (same kind and key).
void fold(ProgressEvent* a, const ProgressEvent* b) {
  if (a->cutgen != nullptr && b->cutgen != nullptr) {
    CutGenPayload& x = *a->cutgen;
    const CutGenPayload& y = *b->cutgen;
    x.time += y.time;
    x.ngen = count_add(x.ngen, y.ngen);
    x.nacc = count_add(x.nacc, y.nacc);
    x.nadd = count_add(x.nadd, y.nadd);
    x.lpobj = std::max(x.lpobj, y.lpobj);
    x.upbnd = std::min(x.upbnd, y.upbnd);
    x.incumb = std::min(x.incumb, y.incumb);
    x.pass = -1;
  } else if (a->heuristics != nullptr && b->heuristics != nullptr) {
    HeuristicsPayload& x = *a->heuristics;
    const HeuristicsPayload& y = *b->heuristics;
    x.time += y.time;
    x.nsol = count_add(x.nsol, y.nsol);
    x.lobnd = std::max(x.lobnd, y.lobnd);
    x.upbnd = std::min(x.upbnd, y.upbnd);
    x.incumb = std::min(x.incumb, y.incumb);
  }
}

// Coalescing key of a cut-generation or heuristics event.
int merge_key(const ProgressEvent* e) {
  if (e->cutgen != nullptr) return e->cutgen->family;
  return e->heuristics->heur;
}

}  // namespace

// Creates an empty list from the template.
void xevnew(ProgressList*& list) {
  list = new (std::nothrow) ProgressList(kListTemplate);
}

// Frees every event from the last towards the head, then the header.
void xevfre(ProgressList*& list) {
  if (list == nullptr) return;
  while (list->head != nullptr) {
    ProgressEvent* last = list->head->prev;
    if (!xevdel(list, last)) break;
  }
  delete list;
  list = nullptr;
}

// Counts the events of the list.
int xevcnt(const ProgressList* list) {
  if (list == nullptr || list->head == nullptr) return 0;
  int n = 0;
  const ProgressEvent* e = list->head;
  do {
    ++n;
    e = e->next;
  } while (e != list->head);
  return n;
}

// Queue limit the branch-and-bound loop works against.
int xevmax() { return 50; }

// Appends a cut-generation event.
void xevcut(ProgressList* list, double time, int family, int pass, int ngen, int nacc, int nadd,
            double lpobj, double upbnd, double incumb) {
  if (list == nullptr) return;
  auto* p = new (std::nothrow) CutGenPayload{time, family, pass, ngen, nacc, nadd, lpobj, upbnd, incumb};
  append(list, p, &ProgressEvent::cutgen);
}

// Appends a heuristics event.
void xevheu(ProgressList* list, double time, int heur, int nsol, double lobnd, double upbnd,
            double incumb) {
  if (list == nullptr) return;
  auto* p = new (std::nothrow) HeuristicsPayload{time, heur, nsol, lobnd, upbnd, incumb};
  append(list, p, &ProgressEvent::heuristics);
}

// Appends a node event; a new incumbent raises maxnode to `nodes`.
void xevnod(ProgressList* list, double time, int nodes, int nsols, double lobnd, double upbnd,
            double incumb, int newinc, int waiting) {
  if (list == nullptr) return;
  auto* p = new (std::nothrow) NodeLinePayload{time, nodes, nsols, lobnd, upbnd, incumb, newinc, waiting};
  if (append(list, p, &ProgressEvent::nodeline) && (newinc & 1)) {
    list->maxnode = std::max(list->maxnode, nodes);
  }
}

// Appends a root-LP event.
void xevrlp(ProgressList* list, double time, int iters, double lpobj) {
  if (list == nullptr) return;
  auto* p = new (std::nothrow) RootLpPayload{time, iters, lpobj};
  append(list, p, &ProgressEvent::rootlp);
}

// Appends an LP-iteration event.
void xevitr(ProgressList* list, double time, int iter, double lpobj, int simplex, int phase,
            int npinf, double pinf, int ndinf, double dinf) {
  if (list == nullptr) return;
  auto* p = new (std::nothrow) LpIterPayload{time, lpobj, pinf, dinf, iter, simplex, phase, npinf, ndinf};
  append(list, p, &ProgressEvent::lpiter);
}

// Appends an LP-preprocessing event.
void xevlpp(ProgressList* list, double time, int nineq, int neq, int nvars, int nnz, int nnzleft) {
  if (list == nullptr) return;
  auto* p = new (std::nothrow) LpPrepPayload{time, nvars, nineq, neq, nnz, nnzleft};
  append(list, p, &ProgressEvent::lpprep);
}

void xdlcut(ProgressList* list) { drop_kind(list, kEvCutGen); }
void xdlheu(ProgressList* list) { drop_kind(list, kEvHeur); }
void xdlnod(ProgressList* list) { drop_kind(list, kEvNode); }
void xdlrlp(ProgressList* list) { drop_kind(list, kEvRootLp); }
void xdlitr(ProgressList* list) { drop_kind(list, kEvLpIter); }
void xdllpp(ProgressList* list) { drop_kind(list, kEvLpPrep); }

int xmgcut(ProgressList* list) { return xevmrg(list, kEvCutGen); }
int xmgheu(ProgressList* list) { return xevmrg(list, kEvHeur); }

// Folds, within each maximal run of consecutive events of `kind` (cut
// generation or heuristics), every event into the first one with its key.
int xevmrg(ProgressList* list, int kind) {
  // 1. Nothing to fold in an empty list or a list of one event.
  if (list == nullptr) return 0;
  if (list->head == nullptr || list->head->next == list->head) return -1;
  const bool mergeable = (kind == kEvCutGen || kind == kEvHeur);
  // 2. Every event of the kind is an anchor in turn. Its run ends at the first
  // event of another kind or at the end of the list, so the head (the first
  // anchor or outside every run) is never deleted and the walk ends at it.
  ProgressEvent* anchor = list->head;
  do {
    if (mergeable && xevknd(anchor, kind)) {
      ProgressEvent* q = anchor->next;
      while (q != list->head && xevknd(q, kind)) {
        ProgressEvent* after = q->next;
        if (merge_key(q) == merge_key(anchor)) {
          fold(anchor, q);
          if (!xevdel(list, q)) return 0;
        }
        q = after;
      }
    }
    anchor = anchor->next;
  } while (anchor != list->head);
  return -1;
}

// Unlinks one event, frees it with its payload and clears the caller's pointer.
int xevdel(ProgressList* list, ProgressEvent*& node) {
  if (list == nullptr || node == nullptr || list->head == nullptr) return 0;
  ProgressEvent* e = node;
  // 1. The head moves on, or the list becomes empty.
  if (e == list->head) list->head = (e->next == e) ? nullptr : e->next;
  // 2. Join the neighbours, then free payload and node.
  e->prev->next = e->next;
  e->next->prev = e->prev;
  free_event(e);
  node = nullptr;
  return -1;
}

// True when the event carries the payload of kind code `kind`.
int xevknd(const ProgressEvent* node, int kind) {
  if (node == nullptr) return 0;
  const void* p = nullptr;
  switch (kind) {
    case kEvRootLp: p = node->rootlp; break;
    case kEvCutGen: p = node->cutgen; break;
    case kEvHeur: p = node->heuristics; break;
    case kEvNode: p = node->nodeline; break;
    case kEvLpIter: p = node->lpiter; break;
    case kEvLpPrep: p = node->lpprep; break;
    default: break;
  }
  return p != nullptr ? -1 : 0;
}

// True when a branch-and-bound line is due: `nodes` lies at least the node-line
// interval beyond the last line shown. The interval follows from the time of
// the initial LP and is computed once per list.
int xnoddu(ProgressList* list, int nodes) {
  if (list == nullptr) return 0;
  if (list->nodeint < 0) {
    // 1. The time of the initial LP, scaled (this constant, not 0.01).
    double t = 0.010000000000000009 * xlptim;
    // 2. Rounded to three decimals, halves away from zero.
    t = std::round(t * 1000.0) / 1000.0;
    // 3. At least 0.001 (also when the time is not a number).
    if (!(t >= 0.001)) t = 0.001;
    // 4. 60 / t, truncated, within 1 and 10000.
    double n = std::trunc(60.0 / t);
    list->nodeint = static_cast<std::int32_t>(std::clamp(n, 1.0, 10000.0));
  }
  return (std::int64_t{nodes} - list->lastnode >= list->nodeint) ? -1 : 0;
}

// Totals over the run of `kind` that starts at `cur`. A cursor that is not of
// the kind makes an empty run that ends after it, so that every walk moves on.
ProgressRun progress_run(ProgressEvent* cur, ProgressEvent* last, int kind) {
  ProgressRun run{0, 0, -xinf, xinf, xinf, nullptr};
  if (cur == nullptr) return run;
  ProgressEvent* e = cur;
  while (xevknd(e, kind) && (kind == kEvCutGen || kind == kEvHeur)) {
    ++run.count;
    if (e->cutgen != nullptr) {
      const CutGenPayload& p = *e->cutgen;
      run.total += p.nadd;
      run.lower = std::max(run.lower, p.lpobj);
      run.upbnd = std::min(run.upbnd, p.upbnd);
      run.incumb = std::min(run.incumb, p.incumb);
    } else {
      const HeuristicsPayload& p = *e->heuristics;
      run.total += p.nsol;
      run.lower = std::max(run.lower, p.lobnd);
      run.upbnd = std::min(run.upbnd, p.upbnd);
      run.incumb = std::min(run.incumb, p.incumb);
    }
    // The run ends with the list's last event, or when the walk is back at its start.
    ProgressEvent* after = e->next;
    if (e == last || after == cur) {
      run.next = after;
      return run;
    }
    e = after;
  }
  run.next = (e == cur) ? cur->next : e;
  return run;
}

// Node count of the last node line shown.
int xevlnd(const ProgressList* list) { return list == nullptr ? 0 : list->lastnode; }

int xdsplp() { return (xdispl == 3 || xdispl == 4) ? -1 : 0; }

namespace {
const ProgressSink* g_sink = nullptr;  // the host side registered at engine start-up (null: none)
}  // namespace

int xdspmi() {
  const bool side = g_sink != nullptr && g_sink->integer_events;
  return (xdispl == 2 || xdispl == 4 || xoutfn > 0 || side) ? -1 : 0;
}

void set_progress_sink(const ProgressSink* sink) { g_sink = sink; }

const ProgressSink* progress_sink() { return g_sink; }

void xevflu(ProgressList* list) {
  if (g_sink != nullptr && g_sink->flush != nullptr) g_sink->flush(list);
}

int xintrp() {
  if (xoutfn == 3 || xsigst != 0) return -1;
  if (xctrlc == 1) {
    const bool pending = g_sink != nullptr && g_sink->interrupt_pending != nullptr && g_sink->interrupt_pending();
    return pending ? 1 : 0;
  }
  return 0;
}

int xpolit(const int& count) { return ((xctrlc == 1 || xsigst != 0) && count % 100 == 0) ? -1 : 0; }

}  // namespace orbe
