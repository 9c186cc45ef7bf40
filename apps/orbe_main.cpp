// orbe — the stand-alone solver program. It takes no arguments: the profile
// "xorbe.pro" in the working directory names the model and the settings.
//
// Exit status: 0 when the run ended without failure, whatever the LP status;
// otherwise the engine's return code (2 when the run failed without one), with
// the engine's message on standard error and in the message file (the log
// when the run had no message file yet), followed by the result files the run
// did not write.
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/close.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/messages.h"
#include "engine/core/retcode.h"
#include "engine/core/runfiles.h"
#include "engine/lu/lumem.h"
#include "engine/mip/ipopt.h"
#include "engine/simplex/lpstate.h"
#include "engine/solve/samain.h"

namespace {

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
  // 1. One run of the engine.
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
  }
  // 3. Memory released and every engine unit flushed and closed.
  orbe::xfrmem();
  orbe::xlufre();
  orbe::xntrel();
  orbe::xclose();
  std::fflush(stdout);
  return status;
}
