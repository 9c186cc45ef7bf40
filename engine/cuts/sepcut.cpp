#include "engine/cuts/sepcut.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/logwr.h"
#include "engine/core/params.h"
#include "platform/runtime/fread.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

// The next blank-separated field of `line` from `at` on; empty at the end.
std::string_view next_field(std::string_view line, std::size_t& at) {
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  const std::size_t from = at;
  while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
  return line.substr(from, at - from);
}

bool real_field(std::string_view f, double& v) {
  std::size_t used = 0;
  return !f.empty() && rt::read_real_free(f, v, &used) == rt::kOk && used == f.size();
}

// One line of the columns section: the column number and its value. The
// value is the second field, or, on a line of the full report (number,
// name, status text, activity, ...), the activity in columns 25-39.
void take_line(std::string_view line) {
  std::size_t at = 0;
  std::int32_t j = 0;
  const std::string_view first = next_field(line, at);
  if (first.empty() || rt::read_int(first, j) != rt::kOk) return;
  if (j < 1 || j > xn || j >= static_cast<std::int32_t>(xipsvl.size())) return;
  double v = 0.0;
  if (!real_field(next_field(line, at), v)) {
    if (line.size() < 39) return;
    std::size_t from = 0;
    if (!real_field(next_field(line.substr(24, 15), from), v)) return;
  }
  xipsvl[j] = v;
}

// Reads the solution; false when the file cannot be opened.
bool read_solution() {
  const std::string name(xfnips.trimmed());
  if (name.empty()) return false;
  rt::OpenSpec spec;
  spec.file = name;
  spec.status = rt::Status::kOld;
  if (rt::open(xipdun, spec) != rt::kOk) return false;
  bool columns = false;
  std::string line;
  while (rt::read_line(xipdun, line) == rt::kOk) {
    if (columns)
      take_line(line);
    else
      columns = line.find("section 2") != std::string::npos;
  }
  rt::close(xipdun);
  return true;
}

}  // namespace

void sepcut_init(SeparatedCut* s) {
  cutrow_clear(s->cut);
  s->sep = -1;
  s->dist = 0.0;
}

bool sepcut_isempty(const SeparatedCut* s) {
  return s->sep == -1 && std::fabs(s->dist) <= 1e-9 && cutrow_isempty(s->cut);
}

void sepcut_print(SeparatedCut* s) {
  xlogln("printing cut");
  xlogfm("(A,1PE16.8)", {"distance: ", s->dist});
  xlogfm("(A,I8)", {"separator: ", s->sep});
  cutrow_print(s->cut);
}

bool xipsdbg(const SeparatedCut* s, double* violation) {
  if (xipsrd == 0) {
    xipsvl.assign(static_cast<std::size_t>(std::max(xn, 0)) + 1, 0.0);
    if (read_solution())
      xipsrd = 1;
    else if (xoutlv >= 2)
      xlogln("IPS file for debugging could not be opened");
  }
  const SparseRow* row = s->cut->row;
  double act = 0.0;
  for (int k = 1; k <= row->nnz; ++k) {
    const int j = row->ind(k);
    if (j >= 1 && j < static_cast<int>(xipsvl.size())) act += sprow_get(row, j) * xipsvl[j];
  }
  const double excess = act - s->cut->rhs;
  if (excess <= 1e-6) return true;
  if (violation != nullptr) *violation = excess;
  return false;
}

void tagrow_init(TaggedRow* t) {
  sprow_clear(t->row);
  t->tag = -1;
}

bool tagrow_isempty(const TaggedRow* t) { return t->tag == -1 && sprow_isempty(t->row); }

}  // namespace orbe
