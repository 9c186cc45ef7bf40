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
#include <limits>
#include <set>
#include <sstream>
#include <utility>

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

double scale(double v) { return std::max(1.0, std::fabs(v)); }

const std::vector<std::string>& settings() {
  static const std::vector<std::string> lines = {
      "xippre = -1", "xlppre = -1",  "xglgap = 1e-7", "xrimpr = 1e-7", "xmxmin = 1",
      "xtolin = 1e-6", "xtolx = 1e-6", "xtolx1 = 1e-6", "xtolx2 = 1e-6"};
  return lines;
}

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

// The values a completed search may end at: from the optimum less the
// tolerance to the optimum plus what the profile's gaps allow.
namespace {
double completed_above(const Profile& profile, double f, double optimum) {
  return std::max(kTol * scale(f), profile.gap * (std::fabs(optimum) + 1.0));
}
}  // namespace

const std::vector<std::string>& families_off() {
  static const std::vector<std::string> lines = {"xippre = 0", "xgomct = 0", "xclict = 0", "ximpli = 1",
                                                 "xcovct = 0", "xflwct = 0", "xflwpa = 0", "xmirct = 0"};
  return lines;
}

std::vector<netlib::Instance> table(const std::vector<std::string>& names) {
  std::vector<netlib::Instance> v;
  for (const netlib::Instance& in : netlib::instances_of("miplib3")) {
    if (names.empty() || std::find(names.begin(), names.end(), in.name) != names.end()) v.push_back(in);
  }
  if (v.empty()) {
    netlib::Instance none;
    none.name = "absent";
    v.push_back(none);
  }
  return v;
}

std::string case_name(const netlib::Instance& in) {
  std::string s = in.name;
  for (char& ch : s) {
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

namespace {

std::string trim(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  std::size_t b = 0;
  while (b < s.size() && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  return s.substr(b);
}

// "name = value" split into its two parts.
std::pair<std::string, double> option(const std::string& line) {
  const std::size_t eq = line.find('=');
  return {trim(line.substr(0, eq)), std::stod(line.substr(eq + 1))};
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The field of `line` in columns first .. first + width - 1 (1-based).
std::string field(const std::string& line, std::size_t first, std::size_t width) {
  return first - 1 < line.size() ? trim(line.substr(first - 1, width)) : std::string();
}

double number(const std::string& text) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  return end != text.c_str() && *end == '\0' ? v : std::nan("");
}

}  // namespace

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
std::vector<std::string> lines_of(const std::string& variant) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at <= variant.size()) {
    std::size_t end = variant.find(';', at);
    if (end == std::string::npos) end = variant.size();
    lines.push_back(variant.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// ---- host entry ----------------------------------------------------------

mpsref::Model model(const netlib::Instance& in) {
  mpsref::Model md;
  const std::string problem = mpsref::read(in.file, md);
  EXPECT_EQ(problem, "") << in.file;
  return md;
}

HostRun solve_on_host(const mpsref::Model& md, const std::vector<std::string>& extra, const Profile& profile) {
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
  // Host arrays live from the fresh host on.
  const auto t0 = std::chrono::steady_clock::now();
  orbe_test::fresh_host();
  std::vector<std::pair<std::string, zvArray*>> options;
  std::vector<std::string> lines = profile.lines;
  lines.insert(lines.end(), extra.begin(), extra.end());
  for (const std::string& line : lines) {
    // A quoted value is a text option (a file name), the others numbers.
    const std::size_t eq = line.find('=');
    const std::string value = trim(line.substr(eq + 1));
    if (!value.empty() && value.front() == '\'') {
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
  a.paramNames = cell({orbe_test::text("xnodes"), orbe_test::text("xnints"), orbe_test::text("xzlbnd"),
                       orbe_test::text("xcmgap")});
  EntryRun run = orbe_test::run_entry(a);
  orbe_test::destroy(a);
  HostRun r;
  r.seconds = seconds_since(t0);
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
  r.xnodes = std::atol(text_field(run.result, "xnodes").c_str());
  r.xnints = std::atol(text_field(run.result, "xnints").c_str());
  r.xzlbnd = number(trim(text_field(run.result, "xzlbnd")));
  r.xcmgap = number(trim(text_field(run.result, "xcmgap")));
  zvDestroyArray(run.result);
  return r;
}

std::vector<std::string> point_faults(const mpsref::Model& md, const HostRun& r, int limit, const Profile& profile) {
  const int m = md.m, n = md.n;
  std::vector<std::string> faults;
  auto fault = [&](const std::string& what) {
    if (static_cast<int>(faults.size()) < limit) faults.push_back(what);
  };
  if (r.x.size() != static_cast<std::size_t>(n + m) || r.vstat.size() != r.x.size()) {
    fault("point of " + std::to_string(r.x.size()) + " values and " + std::to_string(r.vstat.size()) +
          " status codes for " + std::to_string(n + m) + " variables");
    return faults;
  }
  std::vector<double> act(static_cast<std::size_t>(m) + 1, 0.0);
  double cx = 0.0;
  for (int j = 1; j <= n; ++j) {
    const double x = r.x[j - 1];
    const std::string name = "column " + std::to_string(j) + " (" + md.col_name[j] + ") at " + std::to_string(x);
    if (md.integer[j] && std::fabs(x - std::nearbyint(x)) > profile.tol_int + 1e-12) fault(name + " not integral");
    const double tol = profile.tol_x;
    if (x < md.lb[j] - tol * scale(md.lb[j]) || x > md.ub[j] + tol * scale(md.ub[j])) {
      fault(name + " outside [" + std::to_string(md.lb[j]) + ", " + std::to_string(md.ub[j]) + "]");
    }
    for (const auto& [row, v] : md.col[j]) act[row] += v * x;
    cx += (md.maximize ? -md.cost[j] : md.cost[j]) * x;
  }
  for (int i = 1; i <= m; ++i) {
    const double lo = md.row_lo[i], up = md.row_up[i];
    const std::string name = "row " + std::to_string(i) + " (" + md.row_name[i] + ") activity " + std::to_string(act[i]);
    const double tol = profile.tol_x;
    if (act[i] < lo - tol * scale(lo) || act[i] > up + tol * scale(up)) {
      fault(name + " outside [" + std::to_string(lo) + ", " + std::to_string(up) + "]");
    }
    if (std::fabs(r.x[n + i - 1] - act[i]) > kTol * scale(act[i])) {
      fault(name + " reported as " + std::to_string(r.x[n + i - 1]));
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
    ASSERT_TRUE(r.status == 3 || r.status == 4) << "status " << r.status << ": " << r.errmessage;
    EXPECT_EQ(r.errorcode_ext, 3) << r.errmessage;
    EXPECT_LE(r.xzlbnd, f + tol) << "bound of the waiting nodes";
    EXPECT_EQ(r.status == 3, r.xnints > 0);
    if (r.status == 3) {
      EXPECT_GE(r.fval, f - tol);
    }
  }
  if (r.status == 0 || r.status == 3) {
    const std::vector<std::string> faults = point_faults(md, r, 10, profile);
    EXPECT_TRUE(faults.empty()) << [&] {
      std::string s;
      for (const std::string& t : faults) s += t + "\n";
      return s;
    }();
  }
}

// ---- program -------------------------------------------------------------

RunPage run_page(const std::string& statistics) {
  RunPage p;
  p.best = p.bound = std::nan("");
  std::istringstream lines(statistics);
  std::string line;
  bool in_page = false, in_table = false;
  while (std::getline(lines, line)) {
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
    if (label("MIP-status")) p.mip_status = field(line, 22, 53);
    if (label("termination reason")) p.reason = field(line, 22, 53);
    if (label("best integer solution")) p.best = number(field(line, 43, 32));
    if (label("lower bound for IP-solution") || label("upper bound for IP-solution")) {
      p.bound = number(field(line, 43, 32));
    }
    if (label("nodes (total)")) p.nodes = std::atol(field(line, 22, 12).c_str());
    if (label("node table compress.")) p.io = std::atol(field(line, 65, 10).c_str());
  }
  return p;
}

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
    if (!any && line.find("imp. table entries") != std::string::npos) inside = false;
  }
  return pages;
}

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
  const fs::path dir = orbe_test::fresh_folder(folder);
  std::string pro = "* " + in.name + "\nxfnmps = '" + in.file.string() + "'\n";
  for (const std::string& line : profile.lines) pro += line + "\n";
  for (const std::string& line : extra) pro += line + "\n";
  for (const char* key : {"xfnsta", "xfnmsg", "xfnlps", "xfnips", "xfnlog"}) {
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
  const std::string tail = r.out.substr(r.out.size() > 1500 ? r.out.size() - 1500 : 0);
  ASSERT_NE(r.exit_status, 124) << "wall time cap of " << kWallSeconds << " s exceeded";
  ASSERT_TRUE(a.page.found) << tail << r.err;
  const double f = in.optimum, tol = kTol * scale(f);
  const RunPage& p = a.page;
  if (r.exit_status == 0) {
    EXPECT_NE(r.out.find("- B&B-search completed"), std::string::npos) << tail;
    EXPECT_EQ(p.mip_status, "search completed - optimality proved");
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
    EXPECT_NEAR(p.solutions.back(), p.best, 5.1e-6 + 1e-12 * scale(p.best));
  }
}

void expect_root_page(const netlib::Instance& in, const ProgramAnswer& a) {
  const std::string sta = a.run.file("run.sta");
  EXPECT_TRUE(a.page.found) << "no run page";
  const std::vector<std::map<std::string, double>> pages = root_pages(sta);
  ASSERT_FALSE(pages.empty()) << "no root page";
  const auto& p = pages.front();
  ASSERT_TRUE(p.count("LP value before MIP-preprocessing") && p.count("LP value after MIP-preprocessing"));
  const double before = p.at("LP value before MIP-preprocessing"), after = p.at("LP value after MIP-preprocessing");
  const double f = in.optimum, tol = kTol * scale(f);
  // The set's optima are minima: the root raises the bound, never past the
  // optimum.
  EXPECT_GE(after, before - tol) << in.name;
  EXPECT_LE(after, f + tol) << in.name;
}

}  // namespace miplib
