// engine/core/progress.h — the progress event list: what the engine reports
// while it solves, the flush that hands pending events to the host side, and
// the host's interrupt key as the engine sees it.
//
// The list is circular and doubly linked; its header keeps the counters of
// the display that must survive every flush. All memory is ordinary heap
// memory, never the work-memory block. Nothing here reports an error: an
// event whose memory cannot be had is simply not appended.
//
// Logical results are -1 true and 0 false.
#pragma once

#include <csignal>
#include <cstdint>

namespace orbe {

// Kind codes of the operations that take a kind (they do not follow the order
// of the payload slots of an event).
enum ProgressKind : int {
  kEvRootLp = 0,   // root LP result
  kEvCutGen = 1,   // cut generation (one per family and pass)
  kEvHeur = 2,     // heuristics run
  kEvNode = 3,     // branch-and-bound node line
  kEvLpIter = 4,   // LP iteration line
  kEvLpPrep = 5,   // LP preprocessing summary
};

// Cut generation, one per cut family and pass.
struct CutGenPayload {
  double time;         // seconds (callers pass 0); summed by coalescing
  std::int32_t family; // cut family id 1..26; coalescing key
  std::int32_t pass;   // cut pass; -1 once events were coalesced
  std::int32_t ngen;   // cuts generated in the pass
  std::int32_t nacc;   // cuts accepted into the cut pool
  std::int32_t nadd;   // cuts added to the LP (> 0 for every appended event)
  double lpobj;        // LP objective after the pass (lower bound)
  double upbnd;        // larger of that objective and the cut-off value
  double incumb;       // best integer objective; xinf or more when none
};

// One heuristic run.
struct HeuristicsPayload {
  double time;          // seconds (callers pass 0); summed by coalescing
  std::int32_t heur;    // -1 rounding, -2 diving, 2 local branching, 3 rins, >= 4 rss, else total rounding
  std::int32_t nsol;    // solutions found
  double lobnd;         // best waiting node value (lower bound)
  double upbnd;         // cut-off value
  double incumb;        // best integer objective
};

// One branch-and-bound line candidate.
struct NodeLinePayload {
  double time;          // seconds since the start of the LP
  std::int32_t nodes;   // nodes explored so far
  std::int32_t nsols;   // integer solutions found so far
  double lobnd;         // lower bound of the search
  double upbnd;         // upper bound of the search (never below lobnd)
  double incumb;        // best integer objective; xinf or more when none
  std::int32_t newinc;  // logical: a new integer solution since the previous node event
  std::int32_t waiting; // nodes waiting in the node table and the node file; -1 when not given
};

// Result of the root LP.
struct RootLpPayload {
  double time;          // seconds (callers pass 0)
  std::int32_t iters;   // simplex iterations of the root LP
  double lpobj;         // objective value of the root LP
};

// One iteration-log line of a simplex.
struct LpIterPayload {
  double time;          // seconds since the start of the LP
  double lpobj;         // current objective value
  double pinf;          // primal infeasibility (norm of the bound violations of basic variables)
  double dinf;          // dual infeasibility
  std::int32_t iter;    // iteration count
  std::int32_t simplex; // 1 primal, 2 dual
  std::int32_t phase;   // state word of the reporting simplex
  std::int32_t npinf;   // number of primal infeasibilities
  std::int32_t ndinf;   // number of dual infeasibilities
};

// One LP preprocessing run.
struct LpPrepPayload {
  double time;           // seconds spent in LP preprocessing
  std::int32_t nvars;    // variables removed
  std::int32_t nineq;    // inequality rows removed
  std::int32_t neq;      // equality rows removed
  std::int32_t nnz;      // nonzeros removed; negative when nonzeros were added
  std::int32_t nnzleft;  // nonzeros left
};

// One node of the circular list; exactly one payload pointer is set.
struct ProgressEvent {
  CutGenPayload* cutgen;
  HeuristicsPayload* heuristics;
  NodeLinePayload* nodeline;
  RootLpPayload* rootlp;
  LpIterPayload* lpiter;
  LpPrepPayload* lpprep;
  ProgressEvent* prev;  // the head's prev is the last node
  ProgressEvent* next;  // the last node's next is the head
};

// Header of the list, one per solve; the counters survive flushes and drops.
struct ProgressList {
  ProgressEvent* head;    // first event; null when the list is empty
  std::int32_t nodlines;  // branch-and-bound lines printed; negative until the title was printed
  std::int32_t itlines;   // LP iteration lines printed; negative until the first one
  std::int32_t nodeint;   // node-line interval in nodes; negative until first computed
  std::int32_t lastnode;  // node count of the last node line shown
  std::int32_t maxnode;   // largest node count among node events with a new incumbent
};

inline ProgressList* xprgev = nullptr;  // handle of the progress event list of the running solve (null: none)
// A stop that the stand-alone program's signal handler asked for (SIGINT or
// SIGTERM): set from the handler, read by every interrupt test.
inline volatile std::sig_atomic_t xsigst = 0;

// ---------------------------------------------------------------------------
// The list (every operation is a no-op, or answers 0, on a null handle).
// ---------------------------------------------------------------------------
void xevnew(ProgressList*& list);   // new empty list; the handle stays null when memory is refused
void xevfre(ProgressList*& list);   // frees every event (last first), the header; handle := null
int xevcnt(const ProgressList* list);  // number of events
int xevmax();                       // queue limit of the branch-and-bound loop (50)

// Appenders: each adds one event at the end of the list.
void xevcut(ProgressList* list, double time, int family, int pass, int ngen, int nacc, int nadd,
            double lpobj, double upbnd, double incumb);
void xevheu(ProgressList* list, double time, int heur, int nsol, double lobnd, double upbnd,
            double incumb);
void xevnod(ProgressList* list, double time, int nodes, int nsols, double lobnd, double upbnd,
            double incumb, int newinc, int waiting = -1);
void xevrlp(ProgressList* list, double time, int iters, double lpobj);
// Note the argument orders of the next two, which differ from their payloads.
void xevitr(ProgressList* list, double time, int iter, double lpobj, int simplex, int phase,
            int npinf, double pinf, int ndinf, double dinf);
void xevlpp(ProgressList* list, double time, int nineq, int neq, int nvars, int nnz, int nnzleft);

// Droppers: remove every event of their kind.
void xdlcut(ProgressList* list);
void xdlheu(ProgressList* list);
void xdlnod(ProgressList* list);
void xdlrlp(ProgressList* list);
void xdlitr(ProgressList* list);
void xdllpp(ProgressList* list);

// Coalescing of cut-generation or heuristics events (logical result).
int xmgcut(ProgressList* list);
int xmgheu(ProgressList* list);
int xevmrg(ProgressList* list, int kind);

int xevdel(ProgressList* list, ProgressEvent*& node);  // unlinks and frees one event; node := null
int xevknd(const ProgressEvent* node, int kind);       // the event carries the payload of that kind
int xnoddu(ProgressList* list, int nodes);             // a branch-and-bound line is due at `nodes`
int xevlnd(const ProgressList* list);                  // node count of the last node line shown
int xdsplp();  // LP-iteration and LP-preprocessing events are wanted (display level 3 or 4)
int xdspmi();  // root-LP, cut, heuristics and node events are wanted (level 2 or 4, the output function
               // on, or a host side that shows them whatever the level)

// Totals over a run of consecutive cut-generation or heuristics events: the
// events from a cursor up to the first event of another kind or the list's
// last event. Shared by the display and the output-function reports.
struct ProgressRun {
  int count;            // events in the run
  std::int64_t total;   // summed nadd (cuts) or nsol (heuristics)
  double lower;         // largest lpobj (cuts) or lobnd (heuristics), from -xinf
  double upbnd;         // smallest upbnd, from xinf
  double incumb;        // smallest incumb, from xinf
  ProgressEvent* next;  // first event after the run; the head when the run reaches the end
};
ProgressRun progress_run(ProgressEvent* cur, ProgressEvent* last, int kind);

// ---------------------------------------------------------------------------
// The host side. The engine has no display and no host of its own: the driver
// registers what a flush does with the events and how the interrupt key is
// read at engine start-up, and the engine close takes the registration away.
// Without one a flush leaves the events queued and no interrupt is pending.
// ---------------------------------------------------------------------------
struct ProgressSink {
  void (*flush)(ProgressList* list);  // shows the pending events and reports them to the output function
  bool (*interrupt_pending)();        // the host has an interrupt (the user's break key) pending
  bool integer_events = false;        // the side shows the integer phase's events whatever xdispl and
                                      // xoutfn say (the stand-alone program's progress lines)
};
void set_progress_sink(const ProgressSink* sink);  // registers the host side (null: none)
const ProgressSink* progress_sink();               // the registered host side (null: none)

// Hands the pending events to the host side; the events stay queued.
void xevflu(ProgressList* list);

// The two interrupt tests of the engine's loops. Logical results: -1 true, 0
// false (xintrp may also answer 1, the host's answer widened); callers test
// the lowest bit.
//
// True once the output function asked for a stop (xoutfn 3, until the
// parameters are reset) or a signal did (xsigst); otherwise, with polling on
// (xctrlc 1), whether the host has an interrupt pending; otherwise false.
int xintrp();
// True when the iteration count is a multiple of 100 (0 included) and
// polling is on (xctrlc 1) or a signal asked for a stop: the simplex loops
// then see a signal too.
int xpolit(const int& count);

}  // namespace orbe
