// The benchmark runs: a list of MPS models solved one after the other, one
// result line per model and a grand total.
#include "engine/solve/bench.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/files.h"
#include "engine/core/fnames.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/token.h"
#include "engine/io/mpsread.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/ipopt.h"
#include "engine/mip/result.h"
#include "engine/simplex/lpstate.h"
#include "engine/solve/lpopt.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/fread.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

constexpr char kEndOfFileMark = 26;  // ends a list, as the end-of-file mark of a text file does
constexpr int kListColumns = 80;     // file name and reference stand in columns 1-80

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// What one run adds up over its models.
struct Totals {
  std::int64_t iterations = 0;  // simplex iterations
  std::int64_t second = 0;      // IPM iterations (LP run) or nodes (integer run)
  double time = 0.0;            // seconds (LP run) or minutes (integer run)
};

// The two runs differ in their names, their set-up and what they add up.
struct Run {
  bool ip;
  const char* result_name;
  const char* read_error;
};
constexpr Run kLpRun{false, "lpbench.res", "error reading LP benchmark file"};
constexpr Run kIpRun{true, "ipbench.res", "error reading IP-benchmark file"};

// Label of a result line as a 64-character text, whatever the caller passed.
std::string label_text(std::string_view label) { return std::string(ftext<64>(label).view()); }

void put(std::string_view record) { rt::write_line(kBenchResultUnit, record); }

void log_list(std::initializer_list<rt::Item> items) { xlogln(rt::list_directed(items)); }

// The header lines below the title.
void put_header(bool ip) {
  if (ip) {
    put("");
    put(rt::format("(A8,3A13,A4,A7,2A8)", {"file    ", "      xfunbf", "      xfunaf", "     xzbest", " r s",
                                            " nodes", "    iter", "   mins"}));
  } else {
    put(rt::format("(A,T22,A8,2A10,A6,3A2,A8)",
                   {" name", "   value", "    sx-its", " IPM-its", " secs", " s", " r", " l", "    %dev"}));
  }
  put(bench_rule(ip));
}

std::string total_line(bool ip, const Totals& t) {
  if (ip) return rt::format("('Grand Total',T51,2I8,F8.1)", {t.second, t.iterations, t.time});
  return rt::format("('Grand Total',T28,I12,I8,F10.1)", {t.iterations, t.second, t.time});
}

// Opens the result file on its unit, an existing file to be overwritten.
bool open_result(const Run& run) {
  rt::OpenSpec spec;
  spec.file = run.result_name;
  spec.status = rt::Status::kUnknown;
  return rt::open(kBenchResultUnit, spec) == rt::kOk && rt::rewind(kBenchResultUnit) == rt::kOk;
}

bool open_list(const ftext<256>& list) {
  rt::OpenSpec spec;
  spec.file = list.trimmed();
  spec.status = rt::Status::kOld;
  return !list.is_blank() && rt::open(kBenchListUnit, spec) == rt::kOk && rt::rewind(kBenchListUnit) == rt::kOk;
}

// Reads the model file `file` and solves it; its result line and the
// totals. `direction` is the list's, `lptyp` the integer run's engine type.
void solve_model(const Run& run, const ftext<256>& file, double reference, const ftext<8>& direction, int lptyp,
                 Totals& totals) {
  // 2. The label, kept apart: a failing read may leave a message name in xernam.
  xfnmps = file;
  int status = 0;
  xbchnm(status);
  const std::string label(xernam.view());
  const std::string name = xernam.str();
  // 3. Every model from the defaults and the profile.
  xinipa();
  xrprof();
  xfnmps = file;
  // The model's pages and files are named after it (no unit's default file).
  xfnams();
  xrtcod = 0;
  xoutlv = 1;
  xconv();
  // 5. A model that could not be read: its failure line, and the run goes on.
  if (xrtcod != 0) {
    put(bench_failure_line(label));
    log_list({name, "convert failed ", xrtcod, xertyp});
    xrtcod = 0;
    return;
  }
  // 4. The solve: no restart basis file and no solution file.
  xminmx = direction;
  xoutlv = run.ip ? 0 : 1;
  xfrbas = -1;
  xoutsl = 0;
  if (run.ip) xlptyp = lptyp;
  xlpope(xmbase);
  if (!run.ip) {
    log_list({"xfnmps ", file.trimmed(), xlpfun});
    put(bench_lp_line(label, reference));
    totals.iterations += xiter;
    totals.second += xipmit;
    totals.time += xlptim;
    return;
  }
  // The integer phase clears the return code as it starts: after a failed LP
  // driver it would report the model as solved, so it runs only after a good one.
  if (xrtcod == 0) xipopt(xmbase);
  log_list({"xfnmps ", file.trimmed(), xipfun});
  put(bench_ip_line(label, reference));
  totals.second += xnodes;
  totals.iterations += xiter;
  totals.time += xctime;
}

// Solves the models of the open list file. False when a line of it cannot
// be read (or its reference cannot), which ends the run without a total.
bool read_list(const Run& run, int lptyp, Totals& totals) {
  ftext<8> direction{"MIN"};
  char buf[256];
  for (;;) {
    const int rc = rt::read_line(kBenchListUnit, buf, 256);
    if (rc == rt::kEof) return true;
    if (rc != rt::kOk) return false;
    // 1. Comments, the end-of-file mark, direction lines, blank lines.
    const ftext<256> line(std::string_view(buf, 256));
    if (line[0] == kEndOfFileMark) return true;
    if (line[0] == '*') continue;
    const std::string_view head = line.view().substr(0, 3);
    if (head == "MIN" || head == "MAX") {
      direction = head;
      continue;
    }
    ftext<256> file;
    double reference = 0.0;
    int status = 0;
    xbchln(line, file, reference, status);
    if (status == 1) continue;
    if (status == 2) return false;
    // 2.-5. A model.
    xdata.blank();
    xobj.blank();
    xrhs.blank();
    xrange.blank();
    xbound.blank();
    solve_model(run, file, reference, direction, lptyp, totals);
  }
}

// One benchmark run over the list that xfnmps names.
void run_list(const Run& run) {
  const ftext<256> list = xfnmps;
  Totals totals;
  int lptyp = xlptyp;
  bool total = true;  // a result file that cannot be opened still gets its zero totals
  // 1. Output level, the result file and its title; the integer run sizes
  //    its models by the enlarged limits and keeps the profile's engine type.
  if (run.ip) xbnlim();
  xoutlv = 1;
  if (open_result(run)) {
    put(bench_title(run.ip));
    if (run.ip) {
      xinipa();
      xmxj = 1;
      xrprof();
      lptyp = xlptyp;
    }
    // 2.-3. The list: the header, then its models. A list that cannot be
    //    read ends the run with the message alone.
    const bool opened = open_list(list);
    if (opened) put_header(run.ip);
    if (!opened || !read_list(run, lptyp, totals)) {
      log_list({run.read_error});
      total = false;
    }
  }
  // 4. Rule and total; the integer run ends its file with an end-of-file
  //    record (nothing after the total, the file complete on disk).
  if (total) {
    put(bench_rule(run.ip));
    put(total_line(run.ip, totals));
    if (run.ip) rt::flush(kBenchResultUnit);
  }
  // 5. The list closed; single models do not make the run fail.
  rt::close(kBenchListUnit);
  xrtcod = 0;
  xertyp = 0;
}

}  // namespace

void xbchlp() { run_list(kLpRun); }

void xbchip() { run_list(kIpRun); }

// Splits a list line into file name and reference value.
void xbchln(const ftext<256>& line, ftext<256>& file, double& reference, int& status) {
  const std::string_view head = line.view().substr(0, kListColumns);
  reference = 0.0;
  // 1. The first token: from the first non-blank character to the next blank.
  std::size_t begin = 0;
  while (begin < head.size() && is_blank(head[begin])) ++begin;
  if (begin == head.size()) {
    status = 1;
    return;
  }
  std::size_t end = begin;
  while (end < head.size() && !is_blank(head[end])) ++end;
  file = head.substr(begin, end - begin);
  // 2. The rest of the line up to column 80: blank, or a real.
  std::string_view rest = head.substr(end);
  while (!rest.empty() && is_blank(rest.front())) rest.remove_prefix(1);
  while (!rest.empty() && is_blank(rest.back())) rest.remove_suffix(1);
  status = 0;
  if (!rest.empty() && rt::read_real_free(rest, reference) != rt::kOk) {
    reference = 0.0;
    status = 2;
  }
}

// Derives the label of the model xfnmps into xernam.
void xbchnm(int& status) {
  // 1. An upper-cased copy for the search of the extension.
  ftext<256> upper = xfnmps;
  xtkbeg = 1;
  xtkend = 256;
  xupcas(upper.c);
  const std::string_view name = xfnmps.trimmed();
  std::size_t point = upper.trimmed().rfind(".MPS");
  status = 0;
  // 2. Without the extension the whole last path component names the model.
  if (point == std::string_view::npos) {
    status = 1;
    point = name.size();
  }
  // 3. The directory ends at the last backslash or slash before the point.
  const std::size_t sep = name.substr(0, point).find_last_of("\\/");
  const std::size_t from = sep == std::string_view::npos ? 0 : sep + 1;
  xernam = name.substr(from, point - from);
}

std::string bench_title(bool ip) {
  return rt::format("(21X,A)", {ip ? "Benchmark results for IP-Models" : "Benchmark results for LP-Models"});
}

std::string bench_rule(bool ip) { return std::string(ip ? 74 : 71, '-'); }

std::string bench_lp_line(std::string_view label, double reference) {
  const double deviation = xlpfun != 0.0 ? std::fabs(reference - xlpfun) / std::fabs(xlpfun) : std::fabs(reference);
  return rt::format("(A9,F20.5,I10,I8,F8.1,3I2,F10.4)",
                    {label_text(label), xlpfun, xiter, xipmit, xlptim, lpsta, xrtcod, xnlost, deviation});
}

std::string bench_ip_line(std::string_view label, double reference) {
  const bool found = xnints >= 1;
  if (found && std::fabs(reference - xipfun) / (std::fabs(xipfun) + 1.0) > xtolin) xrtcod = 1;
  const std::string text = label_text(label);
  if (!found) {
    return rt::format("(A8,2F13.1,A13,2I2,I7,I8,F8.2)",
                      {text, xfunbf, xfunaf, "xinf", xrtcod, ipsta, xnodes, xiter, xctime});
  }
  return rt::format("(A8,3F13.1,2I2,I7,I8,F8.2)", {text, xfunbf, xfunaf, xipfun, xrtcod, ipsta, xnodes, xiter, xctime});
}

std::string bench_failure_line(std::string_view label) {
  return rt::format("(A19,'convert failed ',2I8)", {label_text(label), xrtcod, xertyp});
}

}  // namespace orbe
