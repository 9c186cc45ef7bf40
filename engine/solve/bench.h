// engine/solve/bench.h — the benchmark runs of the stand-alone program: each reads
// its list of models and solves them one after the other through the LP
// driver's benchmark entry xlpope (the integer run then through xipopt),
// writing one line per model and a grand total into its result file.
//
// The list file is the file xfnmps names when the run starts, read on the
// fixed unit kBenchListUnit with status old, each line as its first 256
// characters: "*" in column 1 is a comment, the character code 26 in column 1
// ends the list, "MIN" or "MAX" in columns 1-3 sets the direction of the
// models that follow (initially "MIN"), a blank line is skipped; any other
// line names a model file (its first token within columns 1-80) and, in the
// rest of the line up to column 80, an optional reference value (blank: 0).
//
// The result file ("lpbench.res" or "ipbench.res" on the fixed unit
// kBenchResultUnit, an existing file overwritten) is left open: it is complete
// once the engine's units are closed; the integer run ends it with an
// end-of-file record, which makes it complete on disk at once.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/ftext.h"

namespace orbe {

// The LP benchmark run (xinfor -1): "lpbench.res". Ends with xrtcod 0 and
// xertyp 0 whatever happened to single models.
void xbchlp();
// The integer benchmark run (xinfor -2): "ipbench.res", the same way.
void xbchip();

// Splits a list line (its first 256 characters) into the model file name and
// the reference value. status 1 for a line blank in columns 1-80, 2 when the
// reference cannot be read as a real, else 0.
void xbchln(const ftext<256>& line, ftext<256>& file, double& reference, int& status);
// The label of a result line, derived from xfnmps into xernam (at most 64
// characters): the name between the last "\" or "/" before the last ".MPS"
// (any case) and that point. status 1 when the name holds no ".MPS"; the
// label is then the name's last path component.
void xbchnm(int& status);

// The records of the result files, as the runs write them; `label` is taken
// as a 64-character text (blank-padded), as xernam holds it.
std::string bench_title(bool ip);   // title line
std::string bench_rule(bool ip);    // 71 (LP) or 74 (integer) hyphens
// The LP line of a solved model from xlpfun, xiter, xipmit, xlptim, lpsta,
// xrtcod, xnlost and the deviation |reference - xlpfun| / |xlpfun| (|reference|
// when xlpfun is 0).
std::string bench_lp_line(std::string_view label, double reference);
// The integer line of a solved model from xfunbf, xfunaf, xipfun ("xinf"
// without an integer solution, xnints < 1), xrtcod, ipsta, xnodes, xiter and
// xctime. With a solution whose |reference - xipfun| / (|xipfun| + 1) exceeds
// xtolin, xrtcod becomes 1 first, so the r column shows 1.
std::string bench_ip_line(std::string_view label, double reference);
// The line of a model that could not be read: label, "convert failed ",
// xrtcod and xertyp.
std::string bench_failure_line(std::string_view label);

}  // namespace orbe
