// driver/progress.h — the host side of the progress events: the iterative
// display on the host console and the reports to the host's output function.
// The event list itself and the engine's flush are the engine's
// (engine/core/progress.h); xhssnk registers these routines as its host side.
#pragma once

#include "engine/core/progress.h"

struct zvArray;  // host array (platform/zendra/zv.h)

namespace orbe {

// Registers the host console, the output function and the host's interrupt key
// as the engine's progress sink (the engine start-up of the host road calls it).
void xhssnk();
// The host side of a flush: display, then output-function reports.
void xhsflu(ProgressList* list);

// ---------------------------------------------------------------------------
// Flush and iterative display.
// ---------------------------------------------------------------------------
void xdspev(ProgressList* list);  // display dispatcher by the display level
int xdsgap(double lobnd, double upbnd, double incumb, double& gap);  // relative gap in percent (logical: exists)
void xdsprt(const char* text, int length);  // prints one line (text and one line feed)

// Display blocks; `cur` is the walking cursor, `last` the list's last event and
// `next` receives the first event after the run a block consumed.
void xdsitr(ProgressList* list, ProgressEvent* cur);  // LP iteration line
void xdslpp(ProgressEvent* cur);                      // LP preprocessing sentence
void xdsrlp(ProgressEvent* cur);                      // root LP line
void xdsbab(ProgressList* list, ProgressEvent* cur);  // branch-and-bound line
void xdsheu(ProgressEvent* cur, ProgressEvent* last, ProgressEvent*& next);  // heuristics sentence
void xdscut(ProgressEvent* cur, ProgressEvent* last, ProgressEvent*& next);  // cut-generation sentence

// ---------------------------------------------------------------------------
// Output-function reports to the host function "orbeCallback".
// ---------------------------------------------------------------------------
void xofnev(ProgressList* list);  // report dispatcher: one report per root-LP event, node event and run
void xofrlp(ProgressEvent* cur);  // "rootlp" report
void xofbrn(ProgressList* list, ProgressEvent* cur);  // "branching" report
void xofheu(ProgressEvent* cur, ProgressEvent* last, ProgressEvent*& next);  // "heuristics" report of a run
void xofcut(ProgressEvent* cur, ProgressEvent* last, ProgressEvent*& next);  // "cutgen" report of a run
// The single steps of a report.
zvArray* xofnew(const char* phase, int length);  // structure with its "phase" field (null when refused)
void xofscl(zvArray* s, const char* name, double value, int namelen);  // adds or overwrites a scalar field
void xofvec(zvArray* s, const char* name, const double* a, int length, int namelen);  // column vector field
void xofcal(zvArray* s);  // calls "orbeCallback"; an answer of exactly 1.0 sets xoutfn to 3
int xofon();   // output function enabled (xoutfn > 0)
int xoflv2();  // xoutfn is 2 or more
int xofstp();  // the output function asked for a stop (xoutfn == 3)

}  // namespace orbe
