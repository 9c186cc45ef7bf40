// The iterative display: the flush, the dispatcher by display level and the
// display blocks of the LP and integer phases.
//
// Every block composes its lines in one 100-character buffer, blank-filled
// first, and hands the whole buffer and its line feeds to the host console,
// followed by the host command that brings the console up to date. Numbers
// go into fixed-column fields; a value too wide for its preferred field is
// found by the asterisks it leaves and written in its second form instead.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "driver/progress.h"
#include "engine/core/params.h"
#include "engine/cuts/sepnames.h"
#include "engine/mip/result.h"
#include "platform/runtime/fmt.h"
#include "platform/zendra/kiv.h"
#include "platform/zendra/wb.h"

namespace orbe {

namespace {

constexpr int kWidth = 100;                    // characters of a display line
constexpr int kPieceLimit = 59;                // a piece joins when line and piece add up to this or less
constexpr int kSentenceColumn = 20;            // column of the sentences of the integer blocks
constexpr char kUpdate[] = "grelk('update');"; // host command after every print

char g_line[kWidth];  // the line being composed

void line_clear() { std::memset(g_line, ' ', kWidth); }

// Writes `s` from 1-based column `col`; what passes column 100 is cut off.
void line_put(int col, std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    int at = col - 1 + static_cast<int>(i);
    if (at >= 0 && at < kWidth) g_line[at] = s[i];
  }
}

// Length of the line without trailing blanks.
int line_len() {
  int n = kWidth;
  while (n > 0 && g_line[n - 1] == ' ') --n;
  return n;
}

bool line_blank() { return line_len() == 0; }

// Passes one text to the console, then the update command.
void console(const std::string& text) {
  KIVPRINTF(text.c_str(), static_cast<int>(text.size()));
  KIVEVALSTRING(kUpdate, static_cast<int>(sizeof(kUpdate) - 1));
}

// Prints the whole buffer with `feeds` line feeds (2: a blank line follows).
void print_line(int feeds) {
  if (xdispl == 0) return;
  std::string text(g_line, kWidth);
  text.append(static_cast<std::size_t>(feeds), '\n');
  console(text);
}

// Prints a blank line: one line feed.
void print_blank() {
  if (xdispl == 0) return;
  console("\n");
}

bool overflows(const std::string& field) { return field.find('*') != std::string::npos; }

// Lowercases every "E" up to the last non-blank character.
std::string lower_e(std::string s) {
  std::size_t end = s.find_last_not_of(' ');
  if (end == std::string::npos) return s;
  for (std::size_t i = 0; i <= end; ++i)
    if (s[i] == 'E') s[i] = 'e';
  return s;
}

// Moves a field to the left and trims it.
std::string trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return std::string();
  std::size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

// A scientific field with one digit before the point.
std::string edit_es(double v, int w, int d) { return rt::edit_e(v, w, d, 1); }

// An integer as text (a 100-column field, moved left and trimmed).
std::string int_text(std::int64_t v) { return trim(rt::edit_i(v, kWidth)); }

// A real as text: fixed w.d, or scientific ew.ed with a lowercase "e" when the
// fixed form overflows; moved left and trimmed.
std::string real_text(double v, int w, int d, int ew, int ed) {
  std::string f = rt::edit_f(v, w, d);
  if (overflows(f)) f = lower_e(edit_es(v, ew, ed));
  return trim(f);
}

// A count in 8 columns, or as a real in scientific form when it does not fit.
std::string count8(std::int64_t v) {
  std::string f = rt::edit_i(v, 8);
  if (overflows(f)) f = edit_es(static_cast<double>(v), 8, 1);
  return f;
}

// A time in fixed 8.2, or scientific 8.1 when it does not fit.
std::string time8(double t) {
  std::string f = rt::edit_f(t, 8, 2);
  if (overflows(f)) f = edit_es(t, 8, 1);
  return f;
}

// Places one piece of a sentence: it joins the line after one blank when the
// line and the piece add up to 59 characters or less; otherwise the line is
// printed and the piece starts the next line at column `col`. A blank buffer
// first receives `label` in column 1 and the piece at column `col`.
void place_piece(std::string_view piece, std::string_view label, int col) {
  if (line_blank()) {
    line_put(1, label);
    line_put(col, piece);
    return;
  }
  int n = line_len();
  if (n + static_cast<int>(piece.size()) <= kPieceLimit) {
    line_put(n + 2, piece);
    return;
  }
  print_line(1);
  line_clear();
  line_put(col, piece);
}

// Decorates the i-th of k pieces (1-based): the first gets `opening` before
// it, the last "and " before it (when k > 1) and "." after it, the others ",".
std::string decorate(std::string piece, int i, int k, std::string_view opening) {
  if (i == 1) piece.insert(0, opening);
  if (k > 1 && i == k) piece.insert(0, "and ");
  piece += (i == k) ? "." : ",";
  return piece;
}

// Prints the sentence of a run of k events from `cur`: one piece per event
// from `piece_of`, decorated and word-wrapped from column 20, the first line
// opening with `label`.
template <class PieceOf>
void print_run_sentence(const ProgressEvent* cur, int k, std::string_view opening, std::string_view label,
                        PieceOf piece_of) {
  line_clear();
  const ProgressEvent* e = cur;
  for (int i = 1; i <= k; ++i, e = e->next) {
    place_piece(decorate(piece_of(*e), i, k, opening), label, kSentenceColumn);
  }
  print_line(1);
}

// Prints the relative gap line from column 20, followed by a blank line.
void print_gap_line(double gap) {
  line_clear();
  line_put(kSentenceColumn, "Relative gap is " + real_text(gap, 6, 2, 9, 2) + "%%.");
  print_line(2);
}

// Next value of a line counter; stays non-negative.
std::int32_t next_count(std::int32_t n) {
  return n == std::numeric_limits<std::int32_t>::max() ? 0 : n + 1;
}

const char* heuristic_name(int heur) {
  if (heur == -1) return "rounding";
  if (heur == -2) return "diving";
  if (heur == 2) return "local branching";
  if (heur == 3) return "rins";
  if (heur >= 4) return "rss";
  return "total rounding";
}

}  // namespace

// Shows the pending events, then hands them to the output function.
void xhsflu(ProgressList* list) {
  xdspev(list);
  xofnev(list);
}

namespace {
bool host_interrupt_pending() { return wbIsInterruptPending(); }
constexpr ProgressSink kHostSink = {&xhsflu, &host_interrupt_pending};
}  // namespace

void xhssnk() { set_progress_sink(&kHostSink); }

// Walks the list and prints its events by the display level.
void xdspev(ProgressList* list) {
  if (list == nullptr || list->head == nullptr) return;
  ProgressEvent* cur = list->head;
  // 1. LP phases: the leading LP-preprocessing and LP-iteration events.
  if (xdispl == 3 || xdispl == 4) {
    for (;;) {
      if (cur->lpprep != nullptr) {
        xdslpp(cur);
      } else if (cur->lpiter != nullptr) {
        xdsitr(list, cur);
      } else {
        break;
      }
      cur = cur->next;
      if (cur == list->head) return;  // the whole list was shown
    }
  }
  // 2. Integer phases: from the cursor to the end of the list.
  if (xdispl == 2 || xdispl == 4) {
    ProgressEvent* last = list->head->prev;
    for (;;) {
      ProgressEvent* next = nullptr;
      if (cur->rootlp != nullptr) {
        xdsrlp(cur);
        next = cur->next;
      } else if (cur->nodeline != nullptr) {
        xdsbab(list, cur);
        next = cur->next;
      } else if (cur->cutgen != nullptr) {
        xdscut(cur, last, next);
      } else if (cur->heuristics != nullptr) {
        xdsheu(cur, last, next);
      } else {
        next = cur->next;  // LP events are not shown here
      }
      if (next == nullptr || next == list->head) break;
      cur = next;
    }
  }
  // 3. Levels 0 and 1 print nothing but follow the node events.
  if (xdispl == 0 || xdispl == 1) {
    ProgressEvent* e = list->head;
    do {
      if (e->nodeline != nullptr) list->lastnode = e->nodeline->nodes;
      e = e->next;
    } while (e != list->head);
  }
}

// Relative gap in percent between the lower bound and the incumbent (when the
// objective is integral on integer solutions) or the upper bound.
int xdsgap(double lobnd, double upbnd, double incumb, double& gap) {
  // 1. No gap without finite bounds.
  if (lobnd <= -xinf || upbnd >= xinf) {
    gap = xinf;
    return 0;
  }
  // 2. Against the incumbent, else 3. against the upper bound.
  if (xintob > 0 && incumb < xinf) {
    gap = std::fabs(lobnd - incumb) / (std::fabs(incumb) + 1.0) * 100.0;
  } else {
    gap = std::fabs(lobnd - upbnd) / (std::fabs(upbnd) + 1.0) * 100.0;
  }
  return -1;
}

// Prints one line of text and a line feed.
void xdsprt(const char* text, int length) {
  if (xdispl == 0) return;
  std::string s;
  if (text != nullptr && length > 0) s.assign(text, static_cast<std::size_t>(length));
  s += '\n';
  console(s);
}

// LP iteration block: one line of the simplex iteration log, with a blank line
// before the first line of the solve and the column headers every 60 lines.
void xdsitr(ProgressList* list, ProgressEvent* cur) {
  if (list == nullptr || cur == nullptr || cur->lpiter == nullptr) return;
  const LpIterPayload& p = *cur->lpiter;
  // 1. Overflow tests of the iteration count and the time.
  std::string iter = count8(p.iter);
  std::string time = time8(p.time);
  // 2. The first line of the solve: a blank line before it.
  if (list->itlines < 0) {
    print_blank();
    list->itlines = 0;
  }
  // 3. Column headers before lines 1, 61, 121, ...
  if (list->itlines % 60 == 0) {
    line_clear();
    line_put(1, "    Iter  " "    Time  " "         Fval  " "Primal Infeas  " "  Dual Infeas");
    print_line(1);
  }
  // 4. Count the line.
  list->itlines = next_count(list->itlines);
  // 5. The data line: count, time, objective and both infeasibilities.
  std::string data = iter + "  " + time + "  " + edit_es(p.lpobj, 13, 6) + "  " +
                     edit_es(p.pinf, 13, 6) + "  " + edit_es(p.dinf, 13, 6);
  // 6. Lowercase exponents, print.
  line_clear();
  line_put(1, lower_e(data));
  print_line(1);
}

// LP preprocessing block: one sentence after a blank line.
void xdslpp(ProgressEvent* cur) {
  if (cur == nullptr || cur->lpprep == nullptr) return;
  const LpPrepPayload& p = *cur->lpprep;
  // 1. A blank line; 2. the opening words.
  print_blank();
  line_clear();
  line_put(1, "LP preprocessing removed");
  // 3. The counts, 4. the time.
  std::int64_t nnz = p.nnz;
  std::string pieces[5] = {
      int_text(p.nineq) + " inequalities,",
      int_text(p.neq) + " equalities,",
      int_text(p.nvars) + " variables,",
      std::string(nnz >= 0 ? "and " : "and added ") + int_text(std::llabs(nnz)) + " non-zero elements",
      "in " + real_text(p.time, 8, 2, 8, 1) + " secs.",
  };
  // 5. Word-wrapped; continuation lines start in column 1.
  for (const std::string& piece : pieces) place_piece(piece, "", 1);
  print_line(1);
}

// Root LP block: the objective value of the root LP, then a blank line.
void xdsrlp(ProgressEvent* cur) {
  if (cur == nullptr || cur->rootlp == nullptr) return;
  // 1. The objective as text.
  std::string obj = real_text(cur->rootlp->lpobj, 13, 6, 13, 6);
  // 2. The line.
  line_clear();
  line_put(1, "LP:");
  line_put(kSentenceColumn, "Optimal objective value is " + obj + ".");
  // 3. After the LP phase lines, a blank line first.
  if (xdispl == 3 || xdispl == 4) print_blank();
  // 4. The line and a blank line.
  print_line(2);
}

// Branch-and-bound block: one line of the branch-and-bound table, with the
// title once per solve and the column headers every 60 lines.
void xdsbab(ProgressList* list, ProgressEvent* cur) {
  if (list == nullptr || cur == nullptr || cur->nodeline == nullptr) return;
  const NodeLinePayload& p = *cur->nodeline;
  // 1. Overflow tests of the node count and the time.
  std::string nodes = count8(p.nodes);
  std::string time = time8(p.time);
  // 2. The title once per solve; it carries its own line feed.
  if (list->nodlines < 0) {
    line_clear();
    line_put(1, "Branch and Bound:\n");
    print_line(1);
    list->nodlines = 0;
  }
  // 3. Two header lines before lines 1, 61, 121, ...
  if (list->nodlines % 60 == 0) {
    line_clear();
    line_put(1, "   nodes  " "   total  " " num int  " "      integer  " + rt::edit_a("    relative ", 14));
    print_line(1);
    line_clear();
    line_put(1, "explored  " "time (s)  " "solution  " "         fval  " + rt::edit_a("      gap (%%)", 14));
    print_line(1);
  }
  // 4. Count the line; 5. the gap.
  list->nodlines = next_count(list->nodlines);
  double gap = 0.0;
  xdsgap(p.lobnd, p.upbnd, p.incumb, gap);
  // 6. The data line; without incumbent and upper bound the solutions show 0.
  std::string data = nodes + "  " + time + "  ";
  if (p.incumb < xinf) {
    data += rt::edit_i(p.nsols, 8) + "  " + edit_es(p.incumb, 13, 6) + "  " + edit_es(gap, 13, 6);
  } else if (p.upbnd < xinf) {
    data += rt::edit_i(p.nsols, 8) + "  " + rt::edit_a("-", 13) + "  " + edit_es(gap, 13, 6);
  } else {
    data += rt::edit_i(0, 8) + "  " + rt::edit_a("-", 13) + "  " + rt::edit_a("-", 13);
  }
  // 7. Lowercase exponents, print; 8. the line shown last.
  line_clear();
  line_put(1, lower_e(data));
  print_line(1);
  list->lastnode = p.nodes;
}

// Heuristics block: the solutions found by a run of heuristics events, the
// incumbent and the gap.
void xdsheu(ProgressEvent* cur, ProgressEvent* last, ProgressEvent*& next) {
  next = nullptr;
  if (cur == nullptr || last == nullptr) return;
  // 1. Totals over the run.
  const ProgressRun run = progress_run(cur, last, kEvHeur);
  next = run.next;
  // 2. Nothing found, nothing shown.
  if (run.total <= 0) return;
  // 3. and 4. One piece per event, word-wrapped from column 20.
  print_run_sentence(cur, run.count, "Found ", "Heuristics:", [](const ProgressEvent& e) {
    const HeuristicsPayload& p = *e.heuristics;
    return int_text(p.nsol) + (p.nsol == 1 ? " solution" : " solutions") + " using " + heuristic_name(p.heur);
  });
  // 5. The incumbent.
  line_clear();
  line_put(kSentenceColumn, "Upper bound is " + real_text(run.incumb, 13, 6, 13, 6) + ".");
  print_line(1);
  // 6. The gap, when there is one, and a blank line.
  double gap = 0.0;
  if (xdsgap(run.lower, run.upbnd, run.incumb, gap)) print_gap_line(gap);
}

// Cut-generation block: the cuts added by a run of cut-generation events, the
// LP bound and the gap.
void xdscut(ProgressEvent* cur, ProgressEvent* last, ProgressEvent*& next) {
  next = nullptr;
  if (cur == nullptr || last == nullptr) return;
  // 1. Totals over the run.
  const ProgressRun run = progress_run(cur, last, kEvCutGen);
  next = run.next;
  // 2. Nothing added, nothing shown.
  if (run.total <= 0) return;
  // 3. and 4. One piece per family, word-wrapped from column 20.
  print_run_sentence(cur, run.count, "Applied ", "Cut Generation:", [](const ProgressEvent& e) {
    const CutGenPayload& p = *e.cutgen;
    return int_text(p.nadd) + " " + std::string(xsepna(p.family)) + (p.nadd == 1 ? " cut" : " cuts");
  });
  // 5. The LP bound; 6. with the gap line, or a blank line after it.
  line_clear();
  line_put(kSentenceColumn, "Lower bound is " + real_text(run.lower, 13, 6, 13, 6) + ".");
  double gap = 0.0;
  if (xdsgap(run.lower, run.upbnd, run.incumb, gap)) {
    print_line(1);
    print_gap_line(gap);
  } else {
    print_line(2);
  }
}

}  // namespace orbe
