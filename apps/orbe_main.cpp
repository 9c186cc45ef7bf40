// orbe — the stand-alone solver program. It takes no arguments: the profile
// "xorbe.pro" in the working directory names the model and the settings.
//
// Exit status: 0 when the run ended without failure, whatever the LP status;
// otherwise the engine's return code (2 when the run failed without one), with
// the engine's message on standard error and in the message file (the log
// when the run had no message file yet), followed by the result files the run
// did not write.
//
// SIGINT and SIGTERM stop the solve as a limit does: at its next interrupt
// test the run ends with message 0010, the best solution found kept and its
// files written (exit status 1). A second signal ends the run at once; the
// process then ends by that signal, leaving no scratch file and no empty
// file it made only in case it was needed.
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/close.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/messages.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/progress.h"
#include "engine/core/retcode.h"
#include "engine/core/runfiles.h"
#include "engine/core/state.h"
#include "engine/io/stats.h"
#include "engine/lu/lumem.h"
#include "engine/mip/bcloop.h"
#include "engine/mip/ipopt.h"
#include "engine/simplex/lpstate.h"
#include "engine/solve/samain.h"
#include "platform/runtime/units.h"

namespace {

volatile std::sig_atomic_t g_signals = 0;  // SIGINT and SIGTERM received

// Writes a text to standard error from the signal handler.
void say(const char* text) {
  std::size_t n = 0;
  while (text[n] != '\0') ++n;
  const ssize_t w = ::write(STDERR_FILENO, text, n);
  (void)w;
}

// The first signal asks the engine for a stop; the second ends the process
// at once, by that signal.
extern "C" void on_signal(int sig) {
  if (g_signals == 0) {
    g_signals = 1;
    orbe::xsigst = 1;
    say("orbe: stop requested - the run stops at its next interrupt test (a second signal ends it at once)\n");
    return;
  }
  rt::remove_empty_files_now();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// The program's side of the progress events: a branch-and-bound node line
// becomes a line of the log, whatever the display level (the program has no
// display), when kNodeLineSeconds have passed since the last one: node
// count, nodes waiting, the tree's bound and the best solution in the
// objective's own sense, the gap between them in percent and the seconds
// since the LP started. The loop shows a node line at least that often.
double g_last_line = 0.0;  // time of the last progress line (seconds since the LP started)

void show_node_lines(orbe::ProgressList* list) {
  if (list == nullptr || list->head == nullptr) return;
  orbe::ProgressEvent* e = list->head;
  do {
    if (const orbe::NodeLinePayload* p = e->nodeline) {
      list->lastnode = p->nodes;
      if (p->time < g_last_line) g_last_line = 0.0;  // a new LP started the clock again
      if (orbe::xoutlv >= 2 && p->time - g_last_line >= orbe::kNodeLineSeconds) {
        g_last_line = p->time;
        const bool max = orbe::xmaxfl == 1;
        const double bound = max ? p->upbnd : p->lobnd;
        if (p->incumb < orbe::xinf) {
          const double best = max ? -p->incumb : p->incumb;
          const double gap = 100.0 * std::fabs(best - bound) / (std::fabs(best) + 1.0);
          orbe::xlogfm("(A,I10,A,I10,A,E15.7,A,E15.7,A,F10.4,A,F10.1)",
                       {" - node", p->nodes, "  waiting", p->waiting, "  bound", bound, "  best", best, "  gap %",
                        gap, "  time [s]", p->time});
        } else {
          orbe::xlogfm("(A,I10,A,I10,A,E15.7,A,A,F10.1)",
                       {" - node", p->nodes, "  waiting", p->waiting, "  bound", bound,
                        "  best              -  gap %          -", "  time [s]", p->time});
        }
        // Seen at once also when standard output is a file.
        rt::flush(orbe::xoutun);
      }
    }
    e = e->next;
  } while (e != list->head);
}

constexpr orbe::ProgressSink kProgramSink = {&show_node_lines, nullptr, true};

void catch_signals() {
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  // One signal at a time: the second waits for the handler of the first.
  sigemptyset(&sa.sa_mask);
  sigaddset(&sa.sa_mask, SIGINT);
  sigaddset(&sa.sa_mask, SIGTERM);
  sa.sa_flags = SA_RESTART;  // file transfers go on across the first signal
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

// Writes one message line to standard error unless it is blank.
void print_line(std::string_view line) {
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  if (!line.empty()) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace

int main(int argc, char** argv) {
  (void)argv;
  if (argc > 1) {
    std::fprintf(stderr, "usage: orbe   (the run is set up by the profile xorbe.pro in the working directory)\n");
    return 2;
  }
  // 1. One run of the engine, a signal a stop request, the node lines in
  //    the log.
  catch_signals();
  orbe::set_progress_sink(&kProgramSink);
  orbe::xsamai();
  // 2. A failed run is reported: its message written and shown.
  int status = 0;
  if (orbe::xrtcod > 0 || orbe::xsloc == -2) {
    if (orbe::xertyp != 0) orbe::xwrmsg();
    print_line(orbe::xline1.view());
    print_line(orbe::xline2.view());
    status = orbe::xrtcod > 0 ? orbe::xrtcod : 2;
    // The result files the run did not write, so that none of an earlier run
    // is taken for this one's.
    for (const std::string& line : orbe::xrsmis()) {
      print_line(line);
      orbe::xlogln(" - " + line);
    }
  } else {
    // A run without failure that wrote no solution file (an infeasible
    // model, a search without a solution): one an earlier run of this engine
    // left under that name goes, another is named. The notices are in the
    // log and the message file; standard output has them too when the log
    // is a file.
    const std::vector<std::string> stale = orbe::xrsstl(orbe::xsttit.view());
    if (!rt::connected_name(orbe::xoutun).empty()) {
      for (const std::string& line : stale) std::printf("%s\n", line.c_str());
    }
  }
  // 3. Memory released and every engine unit flushed and closed.
  orbe::xfrmem();
  orbe::xlufre();
  orbe::xntrel();
  orbe::xclose();
  std::fflush(stdout);
  return status;
}
