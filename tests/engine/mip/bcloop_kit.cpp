#include "tests/engine/mip/bcloop_kit.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/core/params.h"
#include "engine/core/progress.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/mip/bcloop.h"
#include "tests/engine/mip/mip_kit.h"
#include "tests/engine/mip/phase_kit.h"

namespace bckit {

namespace {

using namespace orbe;

Script g_script;
DiveSave* g_save = nullptr;
std::vector<std::vector<NodeShown>> g_flushes;

void play(std::deque<Step>& steps, char letter, const std::string& entry = "") {
  g_script.calls += (g_script.calls.empty() ? "" : " ") + std::string(1, letter) + entry;
  if (steps.empty()) {
    xrtcod = 6;
    xertyp = 999;
    // Marks the overrun in the log, as in "L0 B!", which tests can search for.
    g_script.calls += "!";
    return;
  }
  Step s = steps.front();
  steps.pop_front();
  // Runs before the codes are set, so whatever the effect leaves in xrtcod is overwritten by the
  // scripted code.
  if (s.effect) s.effect();
  xrtcod = s.rc;
  xertyp = s.ert;
  g_script.calls += std::to_string(s.rc);
}

void fake_lp(double*) { play(g_script.lp, 'L'); }
void fake_sb(double*) { play(g_script.sb, 'S'); }
void fake_rc() { play(g_script.rc, 'R'); }
void fake_br(double*) { play(g_script.br, 'B'); }
void fake_pt() { play(g_script.pt, 'P'); }
void fake_dv(DiveSave& save, double*) {
  g_save = &save;
  play(g_script.dv, 'D');
}
// The entry text is built before play() runs, so it shows the code the previous call left.
void fake_gn() { play(g_script.gn, 'G', "(" + std::to_string(xrtcod) + ")"); }

void record_flush(ProgressList* list) {
  std::vector<NodeShown> shown;
  ProgressEvent* e = list->head;
  if (e != nullptr) {
    // The list is circular: the walk ends on returning to the head.
    do {
      if (e->nodeline != nullptr) {
        shown.push_back({e->nodeline->nodes, e->nodeline->newinc, e->nodeline->waiting});
        list->lastnode = e->nodeline->nodes;
      }
      e = e->next;
    } while (e != list->head);
  }
  // A flush without node events still adds an empty entry.
  g_flushes.push_back(shown);
}

bool no_interrupt() { return false; }

const ProgressSink kSink{&record_flush, &no_interrupt};

}  // namespace

Step S(int rc, int ert, std::function<void()> effect) { return Step{rc, ert, std::move(effect)}; }

Script& script() { return g_script; }

DiveSave* dive_save() { return g_save; }

void install() {
  g_script = Script{};
  g_save = nullptr;
  xbccal = BcCalls{&fake_lp, &fake_sb, &fake_rc, &fake_br, &fake_pt, &fake_dv, &fake_gn};
}

void ready(const std::function<void()>& configure) {
  ASSERT_EQ(phasekit::prepare(mipkit::small_mip(), configure), 0);
  // Must follow the engine start, which restores the engine's own callees.
  install();
  xbbphs = 1;
}

std::vector<std::vector<NodeShown>>& flushes() { return g_flushes; }

void watch_flushes(int interval) {
  g_flushes.clear();
  xevnew(xprgev);
  xprgev->nodeint = interval;
  set_progress_sink(&kSink);
}

void unwatch_flushes() {
  set_progress_sink(nullptr);
  xevfre(xprgev);
}

}  // namespace bckit
