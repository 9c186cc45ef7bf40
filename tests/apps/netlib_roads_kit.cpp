// The two roads of a netlib LP and the checks of their answers.
#include "tests/apps/netlib_roads_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/solve/pscert.h"
#include "tests/apps/run_kit.h"
#include "tests/support/roads_kit.h"
#include "tests/support/test_support.h"

namespace orbe_test {

namespace {

// Feasibility tolerances of the engine to match the checks and the minute
// of the LP time limit; the runs without preprocessing add its line, the
// default runs leave the setting alone.
const char* const kOptionsLines[] = {"xmxtlp = 1", "xtolx = 1e-6", "xtolx1 = 1e-6", "xtolx2 = 1e-6"};
const char* const kNoPreprocessing = "xlppre = -1";

// Failures recorded in the running test so far.
int failures() {
  const testing::TestResult* r = testing::UnitTest::GetInstance()->current_test_info()->result();
  int k = 0;
  for (int i = 0; i < r->total_part_count(); ++i)
    if (r->GetTestPartResult(i).failed()) ++k;
  return k;
}

// Lines of `text` that hold `part`.
int count_lines(const std::string& text, const std::string& part) {
  int k = 0;
  for (const std::string& l : lines_of(text))
    if (l.find(part) != std::string::npos) ++k;
  return k;
}

}  // namespace

double scale(double v) { return std::max(1.0, std::fabs(v)); }

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t to = std::min(text.find('\n', from), text.size());
    v.push_back(text.substr(from, to - from));
    from = to + 1;
  }
  return v;
}
std::string trimmed(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The host's arrays of a model as read: row i's limits are minus the
// logical's bounds, and an infinite bound is the host's infinity. The
// objective constant has no place in them.
HostModel host_model(const netlib::Model& md) {
  HostModel h;
  const int m = md.m, n = md.n;
  h.m = m;
  h.n = n;
  h.c.resize(n);
  h.lb.resize(n);
  h.ub.resize(n);
  h.rl.resize(m);
  h.ru.resize(m);
  h.types.assign(n, 0.0);
  h.cols.resize(n);
  for (int j = 1; j <= n; ++j) {
    h.c[j - 1] = md.cost[j];
    h.lb[j - 1] = host_bound(md.lb[j]);
    h.ub[j - 1] = host_bound(md.ub[j]);
    for (int p = md.start[j]; p < md.start[j + 1]; ++p) h.cols[j - 1].emplace_back(md.row[p] - 1, md.val[p]);
  }
  for (int i = 1; i <= m; ++i) {
    h.rl[i - 1] = host_bound(-md.ub[n + i]);
    h.ru[i - 1] = host_bound(-md.lb[n + i]);
  }
  return h;
}
// The option lines of a case: the common ones, then `extra`.
std::vector<std::string> option_lines(bool preprocess, const std::vector<std::string>& extra) {
  std::vector<std::string> v(std::begin(kOptionsLines), std::end(kOptionsLines));
  if (!preprocess) v.emplace_back(kNoPreprocessing);
  v.insert(v.end(), extra.begin(), extra.end());
  return v;
}

EntryArgs host_args(const HostModel& h, const std::vector<std::string>& lines) {
  std::vector<std::pair<std::string, zvArray*>> options;
  for (const std::string& l : lines) {
    const std::size_t eq = l.find(" = ");
    const std::string value = l.substr(eq + 3);
    options.emplace_back(l.substr(0, eq), value[0] == '\'' ? text(value) : column({std::stod(value)}));
  }
  EntryArgs a;
  a.c = column(h.c);
  a.A = sparse(h.m, h.n, h.cols);
  a.lconstr = column(h.rl);
  a.uconstr = column(h.ru);
  a.lb = column(h.lb);
  a.ub = column(h.ub);
  a.vartype = column(h.types);
  a.options = structure(options);
  a.paramNames = cell({text("xiter")});
  return a;
}

duals::Faults dual_faults(const HostModel& h, const std::vector<double>& x, const std::vector<double>& lambda,
                          const std::vector<double>& status, double fval, duals::Resolution resolution) {
  duals::Answer a;
  a.x = x;
  a.status.assign(status.begin(), status.end());
  a.d.assign(lambda.begin(), lambda.begin() + h.n);
  a.y.assign(lambda.begin() + h.n, lambda.end());
  a.objective = fval;
  return duals::check(h, a, kTol, resolution);
}

// The host's answer checked from the arrays the test passed: no failure,
// "fval" at the optimum and at c.x of "x", "x" within its bounds with A.x
// within the row limits, no status 6 or 7, the duals; without preprocessing
// also exactly m basic variables.
void expect_host_answer(const HostModel& hm, const zvArray* result, double optimum, bool prep) {
  const int m = hm.m, n = hm.n;
  const std::vector<double>&lb = hm.lb, &ub = hm.ub, &rl = hm.rl, &ru = hm.ru;
  const auto& cols = hm.cols;
  EXPECT_EQ(scalar_field(result, "rastostatus"), 0)
      << "errorcode_ext " << scalar_field(result, "errorcode_ext") << ": " << text_field(result, "errmessage");
  const double fval = scalar_field(result, "fval");
  EXPECT_NEAR(fval, optimum, kTol * scale(optimum));
  const std::vector<double> x = vector_field(result, "x");
  const std::vector<double> status = vector_field(result, "status");
  ASSERT_EQ(x.size(), static_cast<std::size_t>(n + m));
  ASSERT_EQ(status.size(), static_cast<std::size_t>(n + m));
  int faults = 0;
  auto fault = [&](const std::string& what) {
    if (++faults <= 10) ADD_FAILURE() << what;
  };
  std::vector<double> act(m, 0.0);
  double cx = 0.0;
  for (int j = 0; j < n; ++j) {
    if (x[j] < lb[j] - kTol * scale(lb[j]) || x[j] > ub[j] + kTol * scale(ub[j])) {
      fault("column " + std::to_string(j + 1) + " at " + std::to_string(x[j]) + " outside its bounds");
    }
    for (const auto& [row, v] : cols[j]) act[row] += v * x[j];
    cx += hm.c[j] * x[j];
  }
  for (int i = 0; i < m; ++i) {
    if (act[i] < rl[i] - kTol * scale(rl[i]) || act[i] > ru[i] + kTol * scale(ru[i])) {
      fault("row " + std::to_string(i + 1) + " activity " + std::to_string(act[i]) + " outside its limits");
    }
    if (std::fabs(x[n + i] - act[i]) > kTol * scale(act[i])) {
      fault("row " + std::to_string(i + 1) + " reported " + std::to_string(x[n + i]) + " for activity " +
            std::to_string(act[i]));
    }
  }
  EXPECT_EQ(faults, 0);
  EXPECT_NEAR(cx, fval, kTol * scale(optimum)) << "c.x of the reported point";
  // The postsolve may report a structural strictly inside its bounds as
  // basic, so only the run without preprocessing has exactly m basics.
  if (!prep) {
    EXPECT_EQ(std::count(status.begin(), status.end(), 1.0), m) << "basic variables";
  }
  EXPECT_EQ(std::count(status.begin(), status.end(), 6.0), 0);
  EXPECT_EQ(std::count(status.begin(), status.end(), 7.0), 0);
  duals::expect_none(dual_faults(hm, x, vector_field(result, "lambda"), status, fval));
}

// How far a value of the LP solution file may lie from the engine's: half
// the last place of F15.5, or of E15.5's five digits (0.xxxxxE+yy) for the
// values F15.5 cannot hold; the functional value has six decimals.
double printed_resolution(double v) {
  const double a = std::fabs(v);
  return a <= 99999.99999 ? 0.5e-5 : 0.5e-5 * a * 10.0;
}

// The LP solution file's full report (section 1 with the rows, section 2
// with the columns) read back in the host's order (columns, then rows):
// activities, reduced costs and row duals, and the status codes as the host
// entry gives them (1 BS, 2 LL, 3 UL, 4 EQ or FX, 5 SB; 0 for a value the
// file marks outside its limits, "++" or "--", which is listed in
// `violated`). Each line is read from its right end: five 15-column values
// behind the status text, an infinite limit as "none".
FileAnswer read_solution_file(const std::string& text, int m, int n) {
  FileAnswer a;
  a.x.assign(n + m, std::numeric_limits<double>::quiet_NaN());
  a.lambda = a.x;
  a.status.assign(n + m, -1.0);
  const std::map<std::string, double> codes = {{"BS", 1}, {"LL", 2}, {"UL", 3}, {"EQ", 4}, {"FX", 4}, {"SB", 5},
                                               {"++", 0}, {"--", 0}};
  auto value = [](const std::string& field) {
    const std::string t = trimmed(field);
    return t == "none" ? std::numeric_limits<double>::infinity() : std::stod(t);
  };
  int section = 0, seen = 0;
  for (const std::string& line : lines_of(text)) {
    if (line.rfind("functional value:", 0) == 0) a.fval = std::stod(line.substr(17));
    if (line.rfind("section 1 - rows", 0) == 0 || line.rfind("section 2 - columns", 0) == 0) {
      section = line[8] - '0';
      continue;
    }
    if (section == 0 || line.rfind("   number", 0) == 0) continue;
    const std::size_t len = line.size();
    if (len < 24 + 5 * 16 - 1) {
      a.error = "short line: " + line;
      return a;
    }
    const int k = std::stoi(line.substr(0, 9));
    const std::string st = trimmed(line.substr(21, len - 80 - 21));
    const auto code = codes.find(st);
    if (k < 1 || k > n + m || (section == 1) != (k > n) || code == codes.end()) {
      a.error = "unexpected line: " + line;
      return a;
    }
    a.x[k - 1] = value(line.substr(len - 79, 15));
    a.lambda[k - 1] = value(line.substr(len - 15, 15));
    a.status[k - 1] = code->second;
    if (code->second == 0) a.violated.push_back(line);
    ++seen;
  }
  if (seen != n + m) a.error = std::to_string(seen) + " lines for " + std::to_string(n + m) + " variables";
  if (std::isnan(a.fval)) a.error = "no functional value";
  return a;
}


RoadEnd host_road(const netlib::Instance& in, const netlib::Model& md, const HostModel& hm, bool prep,
                  const std::vector<std::string>& extra) {
  RoadEnd end;
  const int before = failures();
  const auto t0 = std::chrono::steady_clock::now();
  fresh_host();
  EntryArgs a = host_args(hm, option_lines(prep, extra));
  EntryRun r = run_entry(a);
  destroy(a);
  end.cleanups = orbe::xcrtcu;
  end.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_TRUE(r.outcome.ok) << r.outcome.text;
  if (r.outcome.ok) {
    expect_host_answer(hm, r.result, in.optimum - md.objcn, prep);
    zvDestroyArray(r.result);
  }
  end.ok = failures() == before;
  return end;
}

RoadEnd program_road(const netlib::Instance& in, const netlib::Model& md, const HostModel& hm, bool prep,
                     const std::vector<std::string>& extra, const std::filesystem::path& dir) {
  RoadEnd end;
  const int before = failures();
  std::string profile = "* netlib " + in.name + "\nxfnmps = '" + in.file.string() + "'\n";
  std::vector<std::string> more = extra;
  more.emplace_back("xoutsl = 2");
  for (const std::string& line : option_lines(prep, more)) profile += line + "\n";
  for (const char* key : {"xfnsta", "xfnmsg", "xfnlps", "xfnbao", "xfnsav", "xfnips", "xfndeb", "xfnlog"}) {
    profile += std::string(key) + " = '" + in.name + "." + std::string(key + 3) + "'\n";
  }
  write_file(dir / "xorbe.pro", profile);
  const auto t0 = std::chrono::steady_clock::now();
  const ProgramRun r = run_orbe(dir, "", 150);
  end.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  end.cleanups = count_lines(r.out, "clean-up solve on the model as given");
  const std::string tail = r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
  EXPECT_EQ(r.exit_status, 0) << tail << r.err;
  EXPECT_NEAR(printed_optimum(r.out), in.optimum, kTol * scale(in.optimum)) << tail;
  // The duals of the LP solution file, checked against the model as given
  // (without its objective constant, which the file's value includes).
  if (r.has(in.name + ".lps")) {
    const FileAnswer fa = read_solution_file(r.file(in.name + ".lps"), hm.m, hm.n);
    EXPECT_EQ(fa.error, "");
    if (fa.error.empty()) {
      duals::Faults df = dual_faults(hm, fa.x, fa.lambda, fa.status, fa.fval - md.objcn, printed_resolution);
      for (const std::string& line : fa.violated) df.add("violated", -1, line);
      duals::expect_none(df);
    }
  } else {
    ADD_FAILURE() << "no LP solution file";
  }
  end.ok = failures() == before;
  return end;
}

std::vector<PassSet> pass_sets() {
  const int passes[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024};
  auto mask = [](int m) { return PassSet{"xpreme " + std::to_string(m), {"xpreme = " + std::to_string(m)}}; };
  std::vector<PassSet> v;
  for (int p : passes) v.push_back(mask(p));
  for (std::size_t a = 0; a < std::size(passes); ++a)
    for (std::size_t b = a + 1; b < std::size(passes); ++b) v.push_back(mask(passes[a] + passes[b]));
  // (1088 is a pair already.)
  for (int m : {1284, 1285, 1311, 131, 1060, 1088, 1568, 1281, 1313})
    if (std::none_of(v.begin(), v.end(), [&](const PassSet& p) { return p.name == mask(m).name; })) v.push_back(mask(m));
  v.push_back({"xscale 0", {"xscale = 0"}});
  for (int t : {1, 3, 4}) v.push_back({"xlptyp " + std::to_string(t), {"xlptyp = " + std::to_string(t)}});
  return v;
}

void sweep(const PassSet& set, const std::vector<netlib::Instance>& instances, const std::string& folder) {
  std::vector<std::string> failed;
  int host_cleanups = 0, program_cleanups = 0;
  double seconds = 0.0;
  for (const netlib::Instance& in : instances) {
    SCOPED_TRACE(in.name + ", " + set.name);
    const netlib::Model md = netlib::reference(in);
    const HostModel hm = host_model(md);
    const RoadEnd host = host_road(in, md, hm, true, set.lines);
    const RoadEnd program = program_road(in, md, hm, true, set.lines, fresh_folder(folder + "_" + in.name));
    host_cleanups += host.cleanups;
    program_cleanups += program.cleanups;
    seconds += host.seconds + program.seconds;
    if (!host.ok || !program.ok) failed.push_back(in.name);
  }
  std::string names;
  for (const std::string& f : failed) names += " " + f;
  std::printf("%-14s %3zu LPs %7.1f s  clean-ups host %d program %d  failed:%s\n", set.name.c_str(),
              instances.size(), seconds, host_cleanups, program_cleanups, failed.empty() ? " none" : names.c_str());
}

}  // namespace orbe_test
