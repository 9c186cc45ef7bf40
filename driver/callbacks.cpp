// Output-function reports: the queued progress events passed on to the host
// function "orbeCallback", one structure per report; an answer of exactly 1.0
// asks the engine to stop.
#include <cstring>

#include "driver/progress.h"
#include "engine/core/params.h"
#include "engine/mip/result.h"
#include "platform/zendra/kiv.h"
#include "platform/zendra/zvref.h"

namespace orbe {

namespace {

constexpr char kFunction[] = "orbeCallback";  // host function the reports go to
constexpr int kFunctionLen = 12;

// Field-name buffer, dimension list and call slots of the host calls.
char g_phase_name[10] = {'p', 'h', 'a', 's', 'e', ' ', ' ', ' ', ' ', ' '};
const int g_dims[2] = {1, 1};
zvPointer g_input[1] = {nullptr};
zvPointer g_output[1] = {nullptr};
double g_answer = 0.0;

int text_len(const char* s) { return static_cast<int>(std::strlen(s)); }

// Number of the named field of the report, added when absent (0: refused).
int field_number(zvArray* s, const char* name, int namelen) {
  zvPointer sp = s;
  int k = ZVGETFIELDNUMBER(&sp, name, namelen);
  if (k == 0) k = ZVADDFIELD(&sp, name, namelen);
  return k;
}

// Stores `value` in the named field, or destroys it when the field cannot be had.
void set_field(zvArray* s, const char* name, int namelen, zvPointer value) {
  if (value == nullptr) return;
  int k = field_number(s, name, namelen);
  if (k <= 0) {
    ZVDESTROYARRAY(&value);
    return;
  }
  zvPointer sp = s;
  const int one = 1;
  ZVSETFIELDBYNUMBER730(&sp, &one, &k, &value);
}

void scalar(zvArray* s, const char* name, double v) { xofscl(s, name, v, text_len(name)); }

// The best integer solution as field "x".
void solution(zvArray* s) {
  if (xintso == nullptr || xn < 0) return;
  xofvec(s, "x", xintso + 1, xn, 1);
}

// Calls the output function with the finished report and destroys it.
void send(zvArray* s) {
  xofcal(s);
  zvPointer sp = s;
  ZVDESTROYARRAY(&sp);
}

}  // namespace

// Walks the queued events and makes one report per root-LP event, per node
// event and per run of cut-generation or heuristics events.
void xofnev(ProgressList* list) {
  // 1. Nothing to do without events or with the output function off.
  if (list == nullptr || list->head == nullptr || xoutfn <= 0) return;
  // 2. and 3. Every event in list order, until the walk is back at the head.
  ProgressEvent* cur = list->head;
  ProgressEvent* last = list->head->prev;
  for (;;) {
    ProgressEvent* next = nullptr;
    if (cur->rootlp != nullptr) {
      xofrlp(cur);
      next = cur->next;
    } else if (cur->cutgen != nullptr) {
      xofcut(cur, last, next);
    } else if (cur->heuristics != nullptr) {
      xofheu(cur, last, next);
    } else if (cur->nodeline != nullptr) {
      xofbrn(list, cur);
      next = cur->next;
    } else {
      next = cur->next;  // LP iteration and LP preprocessing are not reported
    }
    if (next == nullptr || next == list->head) return;
    cur = next;
  }
}

// Report "rootlp": the objective value of the root LP.
void xofrlp(ProgressEvent* cur) {
  if (cur == nullptr || cur->rootlp == nullptr) return;
  zvArray* s = xofnew("rootlp", 6);
  if (s == nullptr) return;
  scalar(s, "fval", cur->rootlp->lpobj);
  send(s);
}

// Report "branching": nodes, bounds, incumbent, gap and a new solution.
void xofbrn(ProgressList* list, ProgressEvent* cur) {
  if (list == nullptr || cur == nullptr || cur->nodeline == nullptr) return;
  const NodeLinePayload& p = *cur->nodeline;
  zvArray* s = xofnew("branching", 9);
  if (s == nullptr) return;
  scalar(s, "numnodes", p.nodes);
  scalar(s, "lowerbound", p.lobnd);
  // Without finite bounds the gap is xinf itself, reported all the same.
  double gap = 0.0;
  xdsgap(p.lobnd, p.upbnd, p.incumb, gap);
  if (p.incumb < xinf) {
    scalar(s, "fval", p.incumb);
    scalar(s, "relativegap", gap);
  } else if (p.upbnd < xinf) {
    scalar(s, "relativegap", gap);
  }
  if (p.newinc & 1) solution(s);
  send(s);
}

// Report "heuristics" over the run of heuristics events at the cursor.
void xofheu(ProgressEvent* cur, ProgressEvent* last, ProgressEvent*& next) {
  next = nullptr;
  if (cur == nullptr || last == nullptr) return;
  const ProgressRun run = progress_run(cur, last, kEvHeur);
  next = run.next;
  if (run.count == 0) return;
  zvArray* s = xofnew("heuristics", 10);
  if (s == nullptr) return;
  scalar(s, "numheuristics", run.count);
  scalar(s, "lowerbound", run.lower);
  if (run.total > 0) {
    scalar(s, "fval", run.incumb);
    solution(s);
    double gap = 0.0;
    if (xdsgap(run.lower, run.upbnd, run.incumb, gap)) scalar(s, "relativegap", gap);
  }
  send(s);
}

// Report "cutgen" over the run of cut-generation events at the cursor.
void xofcut(ProgressEvent* cur, ProgressEvent* last, ProgressEvent*& next) {
  next = nullptr;
  if (cur == nullptr || last == nullptr) return;
  const ProgressRun run = progress_run(cur, last, kEvCutGen);
  next = run.next;
  if (run.count == 0) return;
  zvArray* s = xofnew("cutgen", 6);
  if (s == nullptr) return;
  scalar(s, "numcuts", static_cast<double>(run.total));
  scalar(s, "lowerbound", run.lower);
  double gap = 0.0;
  if (xdsgap(run.lower, run.upbnd, run.incumb, gap)) scalar(s, "relativegap", gap);
  send(s);
}

// A 1-by-1 report structure whose one field "phase" holds the text.
zvArray* xofnew(const char* phase, int length) {
  const int ndim = 1;
  const int nfields = 1;
  zvPointer s = ZVCREATESTRUCTARRAY730(&ndim, g_dims, &nfields, g_phase_name, 10);
  if (s == nullptr) return nullptr;
  zvPointer text = ZVCREATESTRING(phase, length < 0 ? 0 : length);
  if (text != nullptr) {
    const int one = 1;
    ZVSETFIELD730(&s, &one, g_phase_name, &text, 10);
  }
  return s;
}

// Adds the scalar field `name`, or overwrites it when present.
void xofscl(zvArray* s, const char* name, double value, int namelen) {
  if (s == nullptr) return;
  set_field(s, name, namelen, ZVCREATEDOUBLESCALAR(&value));
}

// Adds the field `name` holding a column vector copied from a[0..length-1].
void xofvec(zvArray* s, const char* name, const double* a, int length, int namelen) {
  if (s == nullptr || length < 0 || (a == nullptr && length > 0)) return;
  const int one = 1;
  const int real = 0;
  zvPointer v = ZVCREATEDOUBLEMATRIX730(&length, &one, &real);
  if (v == nullptr) return;
  if (length > 0) {
    zvDataPointer data = ZVGETPR(&v);
    ZVCOPYREAL8TOPTR730(a, &data, &length);
  }
  set_field(s, name, namelen, v);
}

// Calls the output function with the report as its only input. Only a real,
// non-empty numeric answer is read; exactly 1.0 records a stop request. The
// answer array is destroyed once read.
void xofcal(zvArray* s) {
  if (s == nullptr) return;
  const int nlhs = 1;
  const int nrhs = 1;
  g_input[0] = s;
  g_output[0] = nullptr;
  int status = KIVCALLZENDRA(&nlhs, g_output, &nrhs, g_input, kFunction, kFunctionLen);
  zvPointer answer = g_output[0];
  g_output[0] = nullptr;
  g_input[0] = nullptr;
  if (status != 0 || answer == nullptr) return;
  if (ZVISDOUBLE(&answer) && !ZVISCOMPLEX(&answer) && !ZVISSPARSE(&answer) &&
      ZVGETNUMBEROFELEMENTS(&answer) >= 1) {
    zvDataPointer data = ZVGETPR(&answer);
    const int one = 1;
    g_answer = 0.0;
    ZVCOPYPTRTOREAL8730(&data, &g_answer, &one);
    if (g_answer == 1.0) xoutfn = 3;
  }
  if (answer != s) ZVDESTROYARRAY(&answer);
}

int xofon() { return xoutfn > 0 ? -1 : 0; }
int xoflv2() { return xoutfn >= 2 ? -1 : 0; }
int xofstp() { return xoutfn == 3 ? -1 : 0; }

}  // namespace orbe
