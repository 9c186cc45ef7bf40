/*
 * Solves instances of a public MIP set by two roads, the host entry and the program, and judges
 * the answers against the known optima. On the host road a model becomes entry arguments and the
 * result structure is copied into a HostRun; on the program road a control file is written, the
 * program runs in a fresh folder and its statistics, log and solution file are parsed. A Profile
 * accompanies both: its lines set parameters, its tolerances and gap say how far an answer may
 * stray. Values that cannot be read become NaN or an error text, which the checks must tell from
 * real numbers.
 */
#include "tests/apps/miplib_kit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <sstream>
#include <utility>

#include "tests/apps/netlib_roads_kit.h"
#include "tests/driver/solve_kit.h"
#include "tests/support/roads_kit.h"
#include "tests/support/test_support.h"

namespace miplib {

namespace fs = std::filesystem;
using orbe_test::cell;
using orbe_test::column;
using orbe_test::EntryArgs;
using orbe_test::EntryRun;
using orbe_test::host_bound;
using orbe_test::scalar_field;
using orbe_test::text_field;
using orbe_test::vector_field;

// Makes a tolerance relative for large values and absolute for small ones: with 1e-6, a value of
// 5000 may be off by 5e-3 and a value of 0.2 by 1e-6.
double scale(double v) { return std::max(1.0, std::fabs(v)); }

const std::vector<std::string>& settings() {
  static const std::vector<std::string> lines = {
      "xippre = -1", "xlppre = -1",  "xglgap = 1e-7", "xrimpr = 1e-7", "xmxmin = 1",
      "xtolin = 1e-6", "xtolx = 1e-6", "xtolx1 = 1e-6", "xtolx2 = 1e-6"};
  return lines;
}

// After the lines come the point tolerance, the integrality tolerance and the gap. With a gap of
// 0, completed_above leaves only kTol times the scale, which fits the tight gaps that settings()
// asks for.
const Profile& kit() {
  static const Profile p{settings(), kTol, kTol, 0.0};
  return p;
}

// The defaults' point tolerances are xtolx 1e-4 and xtolin 1e-5; the gaps
// xglgap and xrimpr of 1e-4 each let a completed search end up to 2e-4
// above the optimum.
const Profile& defaults() {
  static const Profile p{{"xmxmin = 1"}, 1e-4, 1e-5, 2e-4};
  return p;
}

// Differs from settings() in leaving xippre and xlppre alone, so that preprocessing runs as the
// engine has it, while the gaps and tolerances are tight enough for the strict limits of kit().
const Profile& defaults_tight() {
  static const Profile p{{"xmxmin = 1", "xglgap = 1e-7", "xrimpr = 1e-7", "xtolin = 1e-6", "xtolx = 1e-6",
                          "xtolx1 = 1e-6", "xtolx2 = 1e-6"},
                         kTol,
                         kTol,
                         0.0};
  return p;
}

const std::vector<std::string>& defaults_ci() {
  static const std::vector<std::string> names = {"egout",  "flugpl", "gt2",   "khb05250", "lseu",
                                                 "mod008", "p0033",  "p0201", "p0282",    "p0548",
                                                 "p2756",  "vpm1",   "vpm2",  "bell5",    "fixnet6"};
  return names;
}
bool in_defaults_ci(const std::string& name) {
  return std::find(defaults_ci().begin(), defaults_ci().end(), name) != defaults_ci().end();
}

// The values a completed search may end at: from the optimum less the
// tolerance to the optimum plus what the profile's gaps allow.
namespace {
// The larger of the two, so a gap of 0 still leaves room for rounding. With a gap of 2e-4 and an
// optimum of 3089 the allowance is 2e-4 * 3090 = 0.618. The 1 added keeps the gap's share positive
// at an optimum of 0.
double completed_above(const Profile& profile, double f, double optimum) {
  return std::max(kTol * scale(f), profile.gap * (std::fabs(optimum) + 1.0));
}
}  // namespace

const std::vector<std::string>& families_off() {
  static const std::vector<std::string> lines = {"xippre = 0", "xgomct = 0", "xclict = 0", "ximpli = 1",
                                                 "xcovct = 0", "xflwct = 0", "xflwpa = 0", "xmirct = 0"};
  return lines;
}

// An empty list of names selects the whole set. The order is that of the set, not of names, and a
// name the set lacks is dropped silently.
std::vector<netlib::Instance> table(const std::vector<std::string>& names) {
  std::vector<netlib::Instance> v;
  for (const netlib::Instance& in : netlib::instances_of("miplib3")) {
    if (names.empty() || std::find(names.begin(), names.end(), in.name) != names.end()) v.push_back(in);
  }
  // The placeholder keeps the list from being empty, so a suite instantiated from it still has a
  // case that can deal with the missing data. It has no file, so the test must check for the data
  // before reading a model.
  if (v.empty()) {
    netlib::Instance none;
    none.name = "absent";
    v.push_back(none);
  }
  return v;
}

// GoogleTest accepts only letters, digits and underscores in a parameter name. Two instances that
// differ only in punctuation would get the same name here.
std::string case_name(const netlib::Instance& in) {
  std::string s = in.name;
  for (char& ch : s) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char may
    // hold.
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return s;
}

bool closes(const std::string& name) {
  static const std::set<std::string> closing = {
      "air03",  "bell3a", "blend2", "dcmulti", "egout", "enigma",  "flugpl", "gesa3", "gt2", "khb05250", "lseu",
      "misc03", "misc06", "mod008", "mod010",  "p0033", "p0201",   "p0282",  "qnet1", "qnet1_o", "rgn", "stein27"};
  return closing.count(name) != 0;
}

// Filters the whole set and lets the placeholder through; without that exception a missing set
// would give an empty list.
std::vector<netlib::Instance> closing_table() {
  std::vector<netlib::Instance> v;
  for (const netlib::Instance& in : table()) {
    if (closes(in.name) || in.name == "absent") v.push_back(in);
  }
  return v;
}

namespace {

// On a string of blanks the first loop removes everything, and the second then stops at once. b
// never passes the size, so the final substr cannot throw.
std::string trim(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  std::size_t b = 0;
  while (b < s.size() && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  return s.substr(b);
}

// "name = value" split into its two parts.
std::pair<std::string, double> option(const std::string& line) {
  // "xglgap = 1e-7" gives {"xglgap", 1e-7}. The line needs a '=' with a number behind it, as stod
  // throws where it finds none.
  const std::size_t eq = line.find('=');
  return {trim(line.substr(0, eq)), std::stod(line.substr(eq + 1))};
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The field of `line` in columns first .. first + width - 1 (1-based).
std::string field(const std::string& line, std::size_t first, std::size_t width) {
  // A line that ends before the first column gives an empty text, one that ends inside the field
  // gives what is there: columns 5 and 6 of "ab  cd" give "cd", columns 6 to 9 give "d".
  return first - 1 < line.size() ? trim(line.substr(first - 1, width)) : std::string();
}

double number(const std::string& text) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // The whole text must be a number. An empty text, "none" or "12x" gives NaN, and so does a
  // trailing blank, which is why callers trim first.
  return end != text.c_str() && *end == '\0' ? v : std::nan("");
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& t : lines) s += t + "\n";
  return s;
}

}  // namespace

// Each entry holds one assignment, or several separated by ';'. lines_of splits an entry into
// option lines and variant_name makes a test name of it, so a new entry has to suit both.
std::vector<std::string> variants() {
  std::vector<std::string> v;
  for (int k = 0; k <= 6; ++k) v.push_back("xbrheu = " + std::to_string(k));
  for (int k = 0; k <= 7; ++k) v.push_back("xnodse = " + std::to_string(k));
  for (int k : {-1, 1, 2, 3, 4, 5}) v.push_back("xheutp = " + std::to_string(k));
  for (int k : {1, 2, 3}) v.push_back("xlocs = " + std::to_string(k));
  for (int k : {0, 3}) v.push_back("xlotst = " + std::to_string(k));
  for (int k : {0, 3, 4}) v.push_back("xbndrd = " + std::to_string(k));
  v.push_back("xiplpt = 0");
  v.push_back("xpcini = 2");
  for (int k : {1, 2, 3}) v.push_back("xparnd = " + std::to_string(k));
  v.push_back("xnewbb = 0");
  for (int k : {0, 1, 3}) v.push_back("xscale = " + std::to_string(k));
  // The rounding sub-search with local search: no local-branching row
  // (the point has exactly n + m values).
  v.push_back("xheutp = 2; xlocs = 2");
  return v;
}
// Blanks and '=' fall out: "xheutp = 2; xlocs = 2" becomes "xheutp2_xlocs2". The minus sign must
// survive as 'm', because "xheutp = -1" and "xheutp = 1" are both variants and would otherwise
// share a name.
std::string variant_name(const std::string& variant) {
  std::string s;
  for (char ch : variant) {
    if (std::isalnum(static_cast<unsigned char>(ch))) {
      s += ch;
    } else if (ch == '-') {
      s += 'm';
    } else if (ch == ';') {
      s += '_';
    }
  }
  return s;
}
// The blank after a ';' stays at the head of the next line, and option trims it later. An empty
// variant or a ';' at the end yields an empty line, in which option finds no number.
std::vector<std::string> lines_of(const std::string& variant) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at <= variant.size()) {
    std::size_t end = variant.find(';', at);
    if (end == std::string::npos) end = variant.size();
    lines.push_back(variant.substr(at, end - at));
    // After the last piece end equals the size, so at becomes size + 1 and the loop ends.
    at = end + 1;
  }
  return lines;
}

// ---- host entry ----------------------------------------------------------

mpsref::Model model(const netlib::Instance& in) {
  mpsref::Model md;
  const std::string problem = mpsref::read(in.file, md);
  // Fatal assertions work only in functions returning void, so a failed read marks the test and
  // the model is returned as the reader left it.
  EXPECT_EQ(problem, "") << in.file;
  return md;
}

// The model counts from 1 and the host arrays from 0, so columns, rows and the row numbers inside
// the sparse columns all shift by one. The objective constant is not passed on. Whoever compares
// values later must apply the same sign to the costs and leave out the constant, as point_faults
// and expect_host_answer do.
EntryArgs host_args(const mpsref::Model& md, const std::vector<std::string>& lines) {
  const int m = md.m, n = md.n;
  std::vector<double> c(n), lb(n), ub(n), types(n), rl(m), ru(m);
  std::vector<std::vector<std::pair<int, double>>> cols(n);
  for (int j = 1; j <= n; ++j) {
    c[j - 1] = md.maximize ? -md.cost[j] : md.cost[j];
    lb[j - 1] = host_bound(md.lb[j]);
    ub[j - 1] = host_bound(md.ub[j]);
    types[j - 1] = md.integer[j] ? 1.0 : 0.0;
    for (const auto& [row, v] : md.col[j]) cols[j - 1].emplace_back(row - 1, v);
  }
  for (int i = 1; i <= m; ++i) {
    rl[i - 1] = host_bound(md.row_lo[i]);
    ru[i - 1] = host_bound(md.row_up[i]);
  }
  std::vector<std::pair<std::string, zvArray*>> options;
  for (const std::string& line : lines) {
    // A quoted value is a text option (a file name), the others numbers.
    const std::size_t eq = line.find('=');
    const std::string value = trim(line.substr(eq + 1));
    if (!value.empty() && value.front() == '\'') {
      // For 'run.sta' in quotes the closing quote is at index 8, and the 7 characters from index 1
      // are taken. A quote inside the text would end it early.
      const std::size_t end = value.find('\'', 1);
      options.emplace_back(trim(line.substr(0, eq)), orbe_test::text(value.substr(1, end - 1)));
      continue;
    }
    const auto [name, number] = option(line);
    options.emplace_back(name, column({number}));
  }
  EntryArgs a;
  a.c = column(c);
  a.A = orbe_test::sparse(m, n, cols);
  a.lconstr = column(rl);
  a.uconstr = column(ru);
  a.lb = column(lb);
  a.ub = column(ub);
  a.vartype = column(types);
  a.options = orbe_test::structure(options);
  return a;
}

HostRun solve_on_host(const mpsref::Model& md, const std::vector<std::string>& extra, const Profile& profile) {
  // Host arrays live from the fresh host on.
  const auto t0 = std::chrono::steady_clock::now();
  orbe_test::fresh_host();
  std::vector<std::string> lines = profile.lines;
  lines.insert(lines.end(), extra.begin(), extra.end());
  EntryArgs a = host_args(md, lines);
  // Asks the entry to return these four engine values as extra fields of the result, which are
  // read back as texts below.
  a.paramNames = cell({orbe_test::text("xnodes"), orbe_test::text("xnints"), orbe_test::text("xzlbnd"),
                       orbe_test::text("xcmgap")});
  EntryRun run = orbe_test::run_entry(a);
  orbe_test::destroy(a);
  HostRun r;
  r.seconds = seconds_since(t0);
  // Without a result only the message and the time are filled in; expect_host_answer therefore
  // tests returned before anything else.
  r.returned = run.result != nullptr;
  if (!r.returned) {
    r.errmessage = run.outcome.text;
    return r;
  }
  r.status = scalar_field(run.result, "rastostatus");
  r.phase = scalar_field(run.result, "phase");
  r.fval = scalar_field(run.result, "fval");
  r.errorcode_ext = scalar_field(run.result, "errorcode_ext");
  r.errmessage = text_field(run.result, "errmessage");
  r.x = vector_field(run.result, "x");
  r.vstat = vector_field(run.result, "status");
  // atol turns an unreadable count into 0, whereas number turns an unreadable bound into NaN, on
  // which the bound comparison in expect_host_answer fails.
  r.xnodes = std::atol(text_field(run.result, "xnodes").c_str());
  r.xnints = std::atol(text_field(run.result, "xnints").c_str());
  r.xzlbnd = number(trim(text_field(run.result, "xzlbnd")));
  r.xcmgap = number(trim(text_field(run.result, "xcmgap")));
  // Everything needed has been copied into r by now; the result must not be read after this call.
  zvDestroyArray(run.result);
  return r;
}

namespace {

// Faults of the columns x (1..n) against `md`, each value known to within
// res[j] (0: exact): integer columns within xtolin of an integer, columns
// within their bounds, A.x within the row limits (each widened by what the
// values' resolution may move it). The row activities go to `act` (1..m).
void column_faults(const mpsref::Model& md, const std::vector<double>& x, const std::vector<double>& res,
                   const Profile& profile, std::vector<double>& act,
                   const std::function<void(const std::string&)>& fault) {
  const int m = md.m, n = md.n;
  act.assign(static_cast<std::size_t>(m) + 1, 0.0);
  std::vector<double> spread(static_cast<std::size_t>(m) + 1, 0.0);
  for (int j = 1; j <= n; ++j) {
    const std::string name = "column " + std::to_string(j) + " (" + md.col_name[j] + ") at " + std::to_string(x[j]);
    // The tolerance is absolute here, not scaled: 2.9999995 is 5e-7 from 3 and passes with a
    // tolerance of 1e-6. The 1e-12 absorbs rounding in the subtraction.
    if (md.integer[j] && std::fabs(x[j] - std::nearbyint(x[j])) > profile.tol_int + 1e-12 + res[j]) {
      fault(name + " not integral");
    }
    const double tol = profile.tol_x;
    // An infinite bound gives an infinite margin on the same side, so the comparison cannot fail
    // there.
    if (x[j] < md.lb[j] - tol * scale(md.lb[j]) - res[j] || x[j] > md.ub[j] + tol * scale(md.ub[j]) + res[j]) {
      fault(name + " outside [" + std::to_string(md.lb[j]) + ", " + std::to_string(md.ub[j]) + "]");
    }
    for (const auto& [row, v] : md.col[j]) {
      act[row] += v * x[j];
      // A coefficient of 3 on a value known to within 5e-5 lets the row's activity move by 1.5e-4.
      // The shares add up over the columns, the worst case in which all errors point the same way.
      spread[row] += std::fabs(v) * res[j];
    }
  }
  // Rows can be judged only after the column loop, since each column adds its share to the
  // activities.
  for (int i = 1; i <= m; ++i) {
    const double lo = md.row_lo[i], up = md.row_up[i], tol = profile.tol_x;
    if (act[i] < lo - tol * scale(lo) - spread[i] || act[i] > up + tol * scale(up) + spread[i]) {
      fault("row " + std::to_string(i) + " (" + md.row_name[i] + ") activity " + std::to_string(act[i]) + " outside [" +
            std::to_string(lo) + ", " + std::to_string(up) + "]");
    }
  }
}

}  // namespace

// Expects r.x to hold the n columns followed by the m row activities, with one status code for
// each. The columns are tested against the model, then the reported activities and fval against
// values recomputed from those columns.
std::vector<std::string> point_faults(const mpsref::Model& md, const HostRun& r, int limit, const Profile& profile) {
  const int m = md.m, n = md.n;
  std::vector<std::string> faults;
  auto fault = [&](const std::string& what) {
    // The limit shortens the report only: with a limit above 0 the list is not empty as soon as
    // there is one fault.
    if (static_cast<int>(faults.size()) < limit) faults.push_back(what);
  };
  // The loops below index up to n + m, so a point of the wrong size ends the check here.
  if (r.x.size() != static_cast<std::size_t>(n + m) || r.vstat.size() != r.x.size()) {
    fault("point of " + std::to_string(r.x.size()) + " values and " + std::to_string(r.vstat.size()) +
          " status codes for " + std::to_string(n + m) + " variables");
    return faults;
  }
  std::vector<double> x(static_cast<std::size_t>(n) + 1, 0.0), act;
  double cx = 0.0;
  for (int j = 1; j <= n; ++j) {
    x[j] = r.x[j - 1];
    // Same sign as in host_args and no objective constant, which makes the sum comparable with the
    // host's fval.
    cx += (md.maximize ? -md.cost[j] : md.cost[j]) * x[j];
  }
  column_faults(md, x, std::vector<double>(x.size(), 0.0), profile, act, fault);
  for (int i = 1; i <= m; ++i) {
    // This tests that the answer agrees with itself, not that it is feasible, so kTol applies
    // whatever the profile allows.
    if (std::fabs(r.x[n + i - 1] - act[i]) > kTol * scale(act[i])) {
      fault("row " + std::to_string(i) + " (" + md.row_name[i] + ") activity " + std::to_string(act[i]) +
            " reported as " + std::to_string(r.x[n + i - 1]));
    }
  }
  if (std::fabs(cx - r.fval) > kTol * scale(r.fval)) {
    fault("c.x " + std::to_string(cx) + " against fval " + std::to_string(r.fval));
  }
  for (std::size_t k = 0; k < r.vstat.size(); ++k) {
    if (r.vstat[k] == 6.0 || r.vstat[k] == 7.0) fault("variable " + std::to_string(k + 1) + " has status 6 or 7");
  }
  return faults;
}

namespace {

// The column values of a solution file's full report (its section 2, one
// line per column by number) and its functional value. Each line is read
// from its right end: the activity is the first of five 15-column values
// (an infinite limit "none" among them). The rows of section 1 are the rows
// as root processing left them (reduced coefficients, scaled rows), not
// those of the model as given, and are not read.
struct FileValues {
  double fval = std::nan("");
  std::vector<double> x;  // 1..n
  std::string error;      // what could not be read (empty when all was)
};
// The values start as NaN and the column lines are counted, so a report that breaks off is noticed
// instead of being read as zeros.
FileValues file_values(const std::string& text, int n) {
  FileValues a;
  a.x.assign(static_cast<std::size_t>(n) + 1, std::nan(""));
  std::istringstream lines(text);
  std::string line;
  bool columns = false;
  int seen = 0;
  while (std::getline(lines, line)) {
    if (line.rfind("functional value:", 0) == 0) a.fval = number(trim(line.substr(17)));
    // Any section heading switches reading off except that of section 2, so a later section ends
    // the columns as well.
    if (line.rfind("section ", 0) == 0) {
      columns = line.rfind("section 2 - columns", 0) == 0;
      continue;
    }
    if (!columns || line.rfind("   number", 0) == 0) continue;
    // The five values of 15 columns and 4 further characters make 79, so in a line of 100
    // characters the activity starts at index 21. The minimum length of 80 keeps the subtraction
    // from wrapping around.
    const long k = line.size() >= 80 ? std::strtol(line.substr(0, 9).c_str(), nullptr, 10) : 0;
    const double v = k > 0 ? number(trim(line.substr(line.size() - 79, 15))) : std::nan("");
    // Inside section 2 only column lines and the heading that starts with "number" are expected;
    // any other line, a blank one included, stops the reading with an error.
    if (k < 1 || k > n || std::isnan(v)) {
      a.error = "unexpected line: " + line;
      return a;
    }
    a.x[static_cast<std::size_t>(k)] = v;
    ++seen;
  }
  if (seen != n) a.error = std::to_string(seen) + " column lines for " + std::to_string(n) + " columns";
  if (std::isnan(a.fval)) a.error = "no functional value";
  return a;
}

}  // namespace

std::vector<std::string> file_point_faults(const mpsref::Model& md, const std::string& ips, double best,
                                           const Profile& profile, int limit) {
  std::vector<std::string> faults;
  auto fault = [&](const std::string& what) {
    if (static_cast<int>(faults.size()) < limit) faults.push_back(what);
  };
  const int n = md.n;
  const FileValues fa = file_values(ips, n);
  if (!fa.error.empty()) {
    fault("IP solution file: " + fa.error);
    return faults;
  }
  // Each value within half its last printed place of the solver's own.
  std::vector<double> res(fa.x.size(), 0.0), act;
  // Unlike on the host road, the sum starts at the objective constant and the costs keep their
  // sign, because the file's functional value is compared in the model's own terms.
  double cx = md.objcn, cx_spread = 0.0;
  for (int j = 1; j <= n; ++j) {
    // The file holds rounded numbers, so each rounding error is carried along: a cost of 120 on a
    // value known to within 5e-5 widens the comparison of c.x by 6e-3.
    res[j] = orbe_test::printed_resolution(fa.x[j]);
    cx += md.cost[j] * fa.x[j];
    cx_spread += std::fabs(md.cost[j]) * res[j];
  }
  column_faults(md, fa.x, res, profile, act, fault);
  // The functional value has six decimals.
  const double fval = fa.fval;
  // 5e-7 is half a unit of the sixth decimal, the rounding of the functional value itself.
  if (std::fabs(cx - fval) > kTol * scale(fval) + cx_spread + 5e-7) {
    fault("c.x " + std::to_string(cx) + " against the functional value " + std::to_string(fval));
  }
  // Written as a negated <= so that a NaN on either side counts as a fault; a plain > would let it
  // pass.
  if (!(std::fabs(fval - best) <= kTol * scale(best) + 5e-7)) {
    fault("functional value " + std::to_string(fval) + " against the best solution " + std::to_string(best));
  }
  return faults;
}

// f is the optimum as the host sees it. For a maximisation with optimum 100 and constant 10 it is
// -100 + 10 = -90. A fatal assertion leaves only this function, so a caller that goes on must ask
// HasFatalFailure.
void expect_host_answer(const netlib::Instance& in, const mpsref::Model& md, const HostRun& r, bool must_close,
                        const Profile& profile) {
  ASSERT_TRUE(r.returned) << r.errmessage;
  // The host's value leaves out the objective constant.
  const double f = (md.maximize ? -in.optimum : in.optimum) - (md.maximize ? -md.objcn : md.objcn);
  const double tol = kTol * scale(f);
  EXPECT_EQ(r.phase, 1);
  if (r.status == 0) {
    EXPECT_EQ(r.errorcode_ext, 0) << r.errmessage;
    // The host solves a minimisation (a maximisation's costs negated): its
    // value may lie above the optimum by the gaps' allowance.
    EXPECT_GE(r.fval, f - tol);
    EXPECT_LE(r.fval, f + completed_above(profile, f, in.optimum));
    EXPECT_GE(r.xnints, 1);
  } else {
    EXPECT_FALSE(must_close) << "status " << r.status << ", message " << r.errorcode_ext << ": " << r.errmessage;
    // Only a stop at the limit is accepted besides a completed search: status 3 with an integer
    // solution in hand, status 4 without one, as the comparison with xnints below demands.
    ASSERT_TRUE(r.status == 3 || r.status == 4) << "status " << r.status << ": " << r.errmessage;
    EXPECT_EQ(r.errorcode_ext, 3) << r.errmessage;
    // Even an unfinished search makes a claim: in a minimisation its lower bound may not lie above
    // the optimum.
    EXPECT_LE(r.xzlbnd, f + tol) << "bound of the waiting nodes";
    EXPECT_EQ(r.status == 3, r.xnints > 0);
    if (r.status == 3) {
      EXPECT_GE(r.fval, f - tol);
    }
  }
  // Status 4 comes without an integer solution, so there is no point to check.
  if (r.status == 0 || r.status == 3) {
    const std::vector<std::string> faults = point_faults(md, r, 10, profile);
    EXPECT_TRUE(faults.empty()) << joined(faults);
  }
}

// ---- program -------------------------------------------------------------

RunPage run_page(const std::string& statistics) {
  // Two things are gathered in one pass, the table of integer solutions and the page of run
  // statistics. The last of each counts: a new table heading clears the solutions, a new page
  // heading resets best and bound to NaN.
  RunPage p;
  p.best = p.bound = std::nan("");
  std::istringstream lines(statistics);
  std::string line;
  bool in_page = false, in_table = false;
  while (std::getline(lines, line)) {
    // getline cuts at the line feed only, so a carriage return would remain as the last character.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find("Integer solution(s)") != std::string::npos) {
      in_table = true;
      p.solutions.clear();
      continue;
    }
    // (1X,'Nr',I4,F21.5,...): the value in columns 8 to 28. The table goes
    // on after pages written between two solutions (a root processing's).
    if (in_table && line.rfind(" Nr", 0) == 0 && line.find(" node ") != std::string::npos) {
      p.solutions.push_back(number(field(line, 8, 21)));
      continue;
    }
    if (line.find("MIP optimization statistics - run") != std::string::npos) {
      in_page = true;
      p.found = true;
      p.best = p.bound = std::nan("");
      continue;
    }
    if (!in_page) continue;
    // Labels from column 2; texts end in column 74, reals F32.10 in columns
    // 43 to 74, pairs of integers I12 in columns 22-33 and 63-74 (I10 in
    // 24-33 and 65-74 on the last line).
    const auto label = [&](const char* l) { return line.rfind(std::string(" ") + l, 0) == 0; };
    // Width 53 from column 22 ends at 22 + 53 - 1 = 74, and width 32 from column 43 ends there
    // too.
    if (label("MIP-status")) p.mip_status = field(line, 22, 53);
    if (label("termination reason")) p.reason = field(line, 22, 53);
    if (label("best integer solution")) p.best = number(field(line, 43, 32));
    // The label depends on the direction of the optimization; either one supplies the bound.
    if (label("lower bound for IP-solution") || label("upper bound for IP-solution")) {
      p.bound = number(field(line, 43, 32));
    }
    if (label("nodes (total)")) p.nodes = std::atol(field(line, 22, 12).c_str());
    if (label("node table compress.")) p.io = std::atol(field(line, 65, 10).c_str());
  }
  return p;
}

// Returns one map per root processing, in the order of the text, holding only the labels found
// with a number. A line may carry several labels, so each is searched for anywhere in it.
std::vector<std::map<std::string, double>> root_pages(const std::string& statistics) {
  static const char* const labels[] = {
      "LP value before MIP-preprocessing", "LP value after MIP-preprocessing", "lp-iterations", "CP-time (sec)",
      "fract. iv before", "fract. iv after", "cliques", "clique entries", "implications", "implication entries",
      "bound implications", "variables fixed", "simple coeff. reduc.", "enhanced coeff. red.", "bounds reduced",
      "constr. inactivated", "(lifted) clique cuts", "euclidean scaled rows", "implication cuts", "cover cuts",
      "flow cuts", "MIR cuts", "total cuts added", "active nonzeros"};
  std::vector<std::map<std::string, double>> pages;
  std::istringstream in(statistics);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.find(" Supernode processing level") != std::string::npos) {
      pages.emplace_back();
      inside = true;
      continue;
    }
    if (!inside) continue;
    bool any = false;
    for (const char* label : labels) {
      const std::size_t at = line.find(label);
      if (at == std::string::npos) continue;
      // The value follows its label; a label that is the start of a longer
      // one is not taken for it.
      const std::string rest = line.substr(at + std::string(label).size());
      char* end = nullptr;
      const double v = std::strtod(rest.c_str(), &end);
      if (end == rest.c_str()) continue;
      pages.back()[label] = v;
      any = true;
    }
    // The page ends at a line that names the table entries and yields no labelled value. Later
    // lines are ignored until the next heading, which starts a new map.
    if (!any && line.find("imp. table entries") != std::string::npos) inside = false;
  }
  return pages;
}

// Takes the largest value over the pages, not their sum. A label that occurs on no page counts as
// 0, so a missing label and a count of zero look the same.
double root_count(const std::vector<std::map<std::string, double>>& pages, const std::string& label) {
  double most = 0.0;
  for (const auto& p : pages) {
    const auto it = p.find(label);
    if (it != p.end()) most = std::max(most, it->second);
  }
  return most;
}

orbe_test::ProgramRun run_with_tmpdir(const fs::path& dir, int wall_seconds) {
  const char* before = std::getenv("TMPDIR");
  // Copied before setenv, which may invalidate the pointer from getenv. Afterwards the pointer
  // serves only to tell an unset variable, to be removed again, from one that was set, if only to
  // an empty text.
  const std::string saved = before != nullptr ? before : "";
  ::setenv("TMPDIR", dir.c_str(), 1);
  orbe_test::ProgramRun run = orbe_test::run_orbe(dir, "", wall_seconds);
  if (before != nullptr) {
    ::setenv("TMPDIR", saved.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  return run;
}

ProgramAnswer run_program(const netlib::Instance& in, const std::string& folder, const std::vector<std::string>& extra,
                          const Profile& profile) {
  // A fresh folder for each run, so that the files read afterwards cannot stem from an earlier
  // one.
  const fs::path dir = orbe_test::fresh_folder(folder);
  std::string pro = "* " + in.name + "\nxfnmps = '" + in.file.string() + "'\n";
  for (const std::string& line : profile.lines) pro += line + "\n";
  for (const std::string& line : extra) pro += line + "\n";
  for (const char* key : {"xfnsta", "xfnmsg", "xfnlps", "xfnips", "xfnlog"}) {
    // The file's ending is the key without its first three letters: xfnsta gives the line xfnsta =
    // 'run.sta', the name under which the statistics are read below.
    pro += std::string(key) + " = 'run." + std::string(key + 3) + "'\n";
  }
  orbe_test::write_file(dir / "xorbe.pro", pro);
  ProgramAnswer a;
  const auto t0 = std::chrono::steady_clock::now();
  a.run = run_with_tmpdir(dir, kWallSeconds);
  a.seconds = seconds_since(t0);
  a.page = run_page(a.run.file("run.sta"));
  return a;
}

void expect_program_answer(const netlib::Instance& in, const ProgramAnswer& a, bool must_close,
                           const Profile& profile) {
  const orbe_test::ProgramRun& r = a.run;
  // The last 1500 characters of the output, for the messages; the size is compared first because
  // the unsigned subtraction would wrap on a shorter text.
  const std::string tail = r.out.substr(r.out.size() > 1500 ? r.out.size() - 1500 : 0);
  ASSERT_NE(r.exit_status, 124) << "wall time cap of " << kWallSeconds << " s exceeded";
  ASSERT_TRUE(a.page.found) << tail << r.err;
  // The optimum is used as it stands, constant included and sign unchanged, and the limits below
  // take it for a minimum.
  const double f = in.optimum, tol = kTol * scale(f);
  const RunPage& p = a.page;
  if (r.exit_status == 0) {
    EXPECT_NE(r.out.find("- B&B-search completed"), std::string::npos) << tail;
    // Gaps above the tolerance may end the search with the gap reached.
    const bool gap_reached = profile.gap > 0.0 && p.mip_status == "search completed - required gap reached";
    if (!gap_reached) {
      EXPECT_EQ(p.mip_status, "search completed - optimality proved");
    }
    EXPECT_GE(p.best, f - tol);
    EXPECT_LE(p.best, f + completed_above(profile, f, f));
    ASSERT_FALSE(p.solutions.empty()) << "no integer-solution table";
  } else {
    EXPECT_FALSE(must_close) << "exit " << r.exit_status << ": " << r.err << tail;
    ASSERT_EQ(r.exit_status, 1) << r.err << tail;
    EXPECT_EQ(r.err.rfind("0003", 0), 0u) << r.err;
    EXPECT_EQ(p.mip_status, "search not completed");
    EXPECT_EQ(p.reason, "IP time limit reached");
    EXPECT_LE(p.bound, f + tol) << "bound of the waiting nodes";
    // A NaN best means the limit struck before any integer solution was found; the table must then
    // be empty as well.
    if (!std::isnan(p.best)) {
      EXPECT_GE(p.best, f - tol);
      ASSERT_FALSE(p.solutions.empty()) << "no integer-solution table";
    } else {
      EXPECT_TRUE(p.solutions.empty());
    }
  }
  // Each solution of the table strictly better than the one before, the
  // best (to the table's five decimals) the last.
  for (std::size_t k = 1; k < p.solutions.size(); ++k) {
    EXPECT_LT(p.solutions[k], p.solutions[k - 1]) << "solution " << k + 1;
  }
  if (!p.solutions.empty() && !std::isnan(p.best)) {
    // Half a unit of the fifth decimal is 5e-6, with a little added for binary rounding: 8.1234567
    // is printed as 8.12346, 3.3e-6 away. The scaled term covers rounding in large values.
    EXPECT_NEAR(p.solutions.back(), p.best, 5.1e-6 + 1e-12 * scale(p.best));
  }
}

void expect_root_reports(const netlib::Instance& in, const std::string& statistics, const std::string& log) {
  std::istringstream text(statistics);
  std::string line;
  bool root = false, pool = false;
  // Starts below any valid count, so a text without a "calls" line fails the check for at least
  // one call.
  double calls = -1.0;
  while (std::getline(text, line)) {
    // The flags are set in order and stay set: a "cut pool" heading counts only after a root page,
    // and a "calls" line only after that heading.
    if (line.find(" Supernode processing level") != std::string::npos) root = true;
    if (root && trim(line) == "cut pool") pool = true;
    // (" calls", the count in columns 24-35.)
    if (pool && line.rfind(" calls ", 0) == 0) calls = std::max(calls, number(field(line, 24, 12)));
  }
  EXPECT_TRUE(root) << "no root page";
  EXPECT_TRUE(pool) << "no \"cut pool\" page after the root page";
  EXPECT_GE(calls, 1.0) << "no selection from the cut pool";
  const std::string label = "- LP-value after supernode processing";
  const double tol = kTol * scale(in.optimum);
  int found = 0;
  // Every value logged after root processing is tested, not just the last, since none of these
  // bounds may pass the optimum. On a last line without a line feed the value runs to the end of
  // the text.
  for (std::size_t at = log.find(label); at != std::string::npos; at = log.find(label, at + 1)) {
    const std::size_t end = log.find('\n', at);
    const double v =
        number(trim(log.substr(at + label.size(), end == std::string::npos ? end : end - at - label.size())));
    EXPECT_LE(v, in.optimum + tol) << log.substr(at, end - at);
    ++found;
  }
  EXPECT_GT(found, 0) << "no \"" << label << "\" line in the log";
}

void expect_root_page(const netlib::Instance& in, const ProgramAnswer& a) {
  const std::string sta = a.run.file("run.sta");
  EXPECT_TRUE(a.page.found) << "no run page";
  const std::vector<std::map<std::string, double>> pages = root_pages(sta);
  ASSERT_FALSE(pages.empty()) << "no root page";
  const auto& p = pages.front();
  // Fatal, because at() below would throw on a missing label.
  ASSERT_TRUE(p.count("LP value before MIP-preprocessing") && p.count("LP value after MIP-preprocessing"));
  const double before = p.at("LP value before MIP-preprocessing"), after = p.at("LP value after MIP-preprocessing");
  const double f = in.optimum, tol = kTol * scale(f);
  // The set's optima are minima: the root raises the bound, never past the
  // optimum.
  EXPECT_GE(after, before - tol) << in.name;
  EXPECT_LE(after, f + tol) << in.name;
}

// The wall cap covers reading the model as well as the solve. The reports are examined only once
// the answer has passed without a fatal failure.
void check_host_road(const netlib::Instance& in, const Profile& profile, bool must_close, bool reports) {
  orbe_test::WallCap cap(in.name, kWallSeconds);
  const mpsref::Model md = model(in);
  const HostRun r = solve_on_host(md, {}, profile);
  expect_host_answer(in, md, r, must_close, profile);
  if (testing::Test::HasFatalFailure()) return;
  // A host solve writes the engine's files under their default names into
  // the working directory, the test's own.
  if (reports) {
    expect_root_reports(in, orbe_test::read_file(orbe_test::work_dir() / "orbe.sta"),
                        orbe_test::read_file(orbe_test::work_dir() / "orbe.log"));
  }
  std::printf("%-10s host    %7.2f s  status %.0f  nodes %8ld  fval %.10g  bound %.10g  f* %.10g\n", in.name.c_str(),
              r.seconds, r.status, r.xnodes, r.fval, r.xzlbnd, in.optimum);
}

// No wall cap object is needed here, as run_program gives the program the same limit itself.
void check_program_road(const netlib::Instance& in, const std::string& folder, const Profile& profile, bool must_close,
                        bool reports) {
  const mpsref::Model md = model(in);
  const ProgramAnswer a = run_program(in, folder, {}, profile);
  expect_program_answer(in, a, must_close, profile);
  if (testing::Test::HasFatalFailure()) return;
  // Without an integer solution there is no point in the solution file to compare.
  if (!std::isnan(a.page.best)) {
    const std::vector<std::string> faults = file_point_faults(md, a.run.file("run.ips"), a.page.best, profile);
    EXPECT_TRUE(faults.empty()) << joined(faults);
  }
  if (reports) {
    expect_root_page(in, a);
    // The log lines are searched in the program's standard output, whereas the host road reads
    // them from a log file.
    expect_root_reports(in, a.run.file("run.sta"), a.run.out);
  }
  std::printf("%-10s program %7.2f s  exit %d  nodes %8ld  best %.10g  bound %.10g  f* %.10g\n", in.name.c_str(),
              a.seconds, a.run.exit_status, a.page.nodes, a.page.best, a.page.bound, in.optimum);
}

}  // namespace miplib
