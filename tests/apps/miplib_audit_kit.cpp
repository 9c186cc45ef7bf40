/*
 * Solves a model while watching the cuts its pool stores, and checks each judged cut against
 * points known to be feasible. run() puts the model, the points and the report in g_audit and
 * registers output_function, which on its first call hooks observe into the engine; from then on
 * every observed store goes through judge, which writes to the report. The callbacks get no
 * context argument, so g_audit is their only link to the caller and runs cannot be nested. The
 * points come from feasible_points, which enumerates a small box, or from reference_point, which
 * rounds the result of a solve. expect_public_audit joins these steps into one test on a public
 * instance.
 */
#include "tests/apps/miplib_audit_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <utility>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/state.h"
#include "engine/cuts/cpool.h"
#include "engine/cuts/cutrow.h"
#include "engine/cuts/rowobj.h"
#include "engine/cuts/sepcut.h"
#include "engine/cuts/sepnames.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/cutpool.h"
#include "engine/mip/ipopt.h"
#include "platform/zendra/host.h"
#include "tests/apps/miplib_kit.h"
#include "tests/driver/solve_kit.h"
#include "tests/support/roads_kit.h"

namespace audit {

namespace {

constexpr double kRefTol = 1e-6;  // x*'s check against the model as given

// Makes a tolerance absolute for small values and relative for large ones: 1e-6 allows 1e-6 at a
// side of 0.5 and 1e-3 at a side of 1000.
double scale(double v) { return std::max(1.0, std::fabs(v)); }

// The rows of md as dense rows, 1..m by 1..n.
std::vector<std::vector<double>> dense_rows(const mpsref::Model& md) {
  std::vector<std::vector<double>> a(static_cast<std::size_t>(md.m) + 1,
                                     std::vector<double>(static_cast<std::size_t>(md.n) + 1, 0.0));
  for (int j = 1; j <= md.n; ++j) {
    // Adding instead of assigning sums up repeated entries of one row in a column.
    for (const auto& [i, v] : md.col[j]) a[i][j] += v;
  }
  return a;
}

// The first row or bound of md that p leaves by more than tol relative to
// max(1, |side|) ("" none).
std::string point_fault(const mpsref::Model& md, const std::vector<std::vector<double>>& a, const Point& p,
                        double tol) {
  for (int j = 1; j <= md.n; ++j) {
    if (p[j] < md.lb[j] - tol * scale(md.lb[j]) || p[j] > md.ub[j] + tol * scale(md.ub[j])) {
      return "column " + md.col_name[j] + " at " + std::to_string(p[j]) + " outside its bounds";
    }
  }
  for (int i = 1; i <= md.m; ++i) {
    double act = 0.0;
    for (int j = 1; j <= md.n; ++j) act += a[i][j] * p[j];
    if (act < md.row_lo[i] - tol * scale(md.row_lo[i]) || act > md.row_up[i] + tol * scale(md.row_up[i])) {
      return "row " + md.row_name[i] + " at " + std::to_string(act);
    }
  }
  return "";
}

std::string point_text(const Point& p) {
  std::ostringstream s;
  s << "(";
  for (std::size_t j = 1; j < p.size(); ++j) s << (j > 1 ? " " : "") << p[j];
  s << ")";
  return s.str();
}

// ---- the observer's state during one call ----
struct Audit {
  // These pointers are borrowed from run() and its caller for one solve; a null report means that
  // no audit is under way.
  const mpsref::Model* md = nullptr;
  const Oracle* oracle = nullptr;
  const Planted* plant = nullptr;
  Report* report = nullptr;
  bool callback_seen = false;
  bool planted = false;
};
Audit g_audit;

// Only the first 20 lines are kept, while judge goes on counting in violations, so that count and
// not the length of this list gives the verdict.
void add_fault(Report& r, const std::string& line) {
  if (r.faults.size() < 20) r.faults.push_back(line);
}
void add_error(Report& r, const std::string& line) {
  if (r.errors.size() < 20) r.errors.push_back(line);
}

// Judges the cut just stored (see the header).
void judge(const orbe::CutRow* c, int family) {
  using orbe::cutrow_get, orbe::cutrow_index, orbe::cutrow_nnz, orbe::cutrow_rhs, orbe::xdscal, orbe::xinf, orbe::xlb,
      orbe::xn, orbe::xscflg, orbe::xsepna, orbe::xub, orbe::xzubnd;
  // Each store ends in exactly one way: after_incumbent, after_stop, audited, or a line in errors.
  Report& r = *g_audit.report;
  const Oracle& o = *g_audit.oracle;
  const mpsref::Model& md = *g_audit.md;
  // Once an incumbent value exists, a cut may validly remove feasible points that are no better,
  // so a point cut off would prove nothing.
  if (std::fabs(xzubnd) < xinf) {
    ++r.after_incumbent;
    return;
  }
  if (r.stopped) {
    ++r.after_stop;
    return;
  }
  // Points and cuts are matched by column number, which means nothing if the engine's columns
  // differ in count from the model's.
  if (xn != md.n) {
    add_error(r, "store " + std::to_string(r.stores) + ": the engine holds " + std::to_string(xn) +
                     " columns, the model " + std::to_string(md.n));
    return;
  }
  // The model's own units: a scaled value is the unscaled one times its
  // column factor (bounds at or beyond xinf are never scaled).
  const bool scaled = xscflg > 1;
  const auto unit = [&](int j) { return scaled ? xdscal[j] : 1.0; };
  const auto bound = [&](double b, int j) { return std::fabs(b) >= xinf ? b : b / unit(j); };
  std::vector<std::pair<int, double>> a;
  for (int k = 1; k <= cutrow_nnz(c); ++k) {
    const int j = cutrow_index(c, k);
    if (j < 1 || j > md.n) {
      add_error(r, "store " + std::to_string(r.stores) + ": a cut of family " + std::to_string(family) +
                       " on column " + std::to_string(j));
      return;
    }
    // The coefficient is multiplied where the bounds are divided, so the product with x stays the
    // same and the right side needs no change. With a factor of 4, a scaled coefficient 0.5
    // becomes 2 and a scaled value 8 becomes 2: 0.5 * 8 = 2 * 2 = 4.
    a.emplace_back(j, cutrow_get(c, j) * unit(j));
  }
  const double rhs = cutrow_rhs(c);
  const long store = r.stores;
  // Tests a point against the bounds standing at this moment, not the model's. A cut derived under
  // tightened bounds owes nothing to a point outside them. The first column that fails goes to
  // `out` when it is given.
  const auto within = [&](const Point& p, int* out) {
    for (int j = 1; j <= md.n; ++j) {
      const double lo = bound(xlb[j], j), up = bound(xub[j], j);
      if (p[j] < lo - o.rel * scale(lo) || p[j] > up + o.rel * scale(up)) {
        if (out != nullptr) *out = j;
        return false;
      }
    }
    return true;
  };
  // Only the first point decides the stop. The stop is final: later stores are not judged even if
  // the bounds would hold the point again.
  if (o.stop_outside && !o.points.empty()) {
    int j = 0;
    if (!within(o.points.front(), &j)) {
      std::ostringstream s;
      s << "store " << store << " (" << xsepna(family) << "): x*(" << md.col_name[j] << ") = " << o.points.front()[j]
        << " outside [" << bound(xlb[j], j) + 0.0 << ", " << bound(xub[j], j) + 0.0 << "]";  // no "-0"
      r.stopped = true;
      r.stop = s.str();
      ++r.after_stop;
      return;
    }
  }
  ++r.audited;
  ++r.by_family[family];
  if (scaled) ++r.scaled;
  for (std::size_t q = 0; q < o.points.size(); ++q) {
    const Point& p = o.points[q];
    if (!within(p, nullptr)) continue;
    ++r.pairs;
    double act = 0.0, sum = 0.0;
    for (const auto& [j, v] : a) {
      act += v * p[j];
      sum += std::fabs(v * p[j]);
    }
    // The tolerance grows with the sum of the absolute terms, since large terms that cancel leave
    // a rounding error of their size. Terms 1000 and -999 give act = 1 and sum = 1999, so at rel
    // 1e-6 an excess of about 0.002 is allowed. A NaN activity fails this comparison and counts as
    // a violation.
    if (act - rhs <= o.rel * std::max({1.0, std::fabs(rhs), sum})) continue;
    ++r.violations;
    ++r.faulty_family[family];
    std::ostringstream s;
    s.precision(12);
    s << "store " << store << ", " << xsepna(family) << " cut (family " << family << ", " << a.size()
      << " entries): point " << q + 1 << " " << point_text(p) << " gives a.x = " << act << " > rhs " << rhs;
    add_fault(r, s.str());
  }
}

// Offers the planted cut to the phase's pool, as a separator would.
void plant_cut() {
  using orbe::CutPool, orbe::SeparatedCut, orbe::xcutpl, orbe::xinf, orbe::xipmgr;
  using orbe::cpool_at, orbe::sepcut_build, orbe::sepcut_free, orbe::sepcut_set, orbe::sepcut_setlhs,
      orbe::sepcut_setrhs, orbe::sepcut_setsep, orbe::xcpadd, orbe::xj;
  const Planted& pl = *g_audit.plant;
  CutPool* pool = cpool_at(xcutpl);
  SeparatedCut* s = nullptr;
  if (pool != nullptr && xipmgr != nullptr) sepcut_build(xipmgr, s, xj);
  // Still null when the pool or xipmgr is absent or the build gave nothing; all three end in the
  // same error line.
  if (s == nullptr) {
    add_error(*g_audit.report, "the planted cut could not be built");
    return;
  }
  for (const auto& [j, v] : pl.a) sepcut_set(s, j, v);
  sepcut_setsep(s, pl.family);
  sepcut_setrhs(s, pl.rhs);
  // An open left side makes the plant a one-sided a.x <= rhs, the only form judge tests.
  sepcut_setlhs(s, -xinf);
  xcpadd(pool, s);
  sepcut_free(xipmgr, s);
}

void observe(const orbe::CutRow* c, int family) {
  if (g_audit.report == nullptr) return;
  // Counted before judging, so the store numbers in the messages start at 1.
  ++g_audit.report->stores;
  judge(c, family);
  // The plant goes in after the first real store has been judged; its own
  // store comes back here (planted is set first).
  if (g_audit.plant != nullptr && !g_audit.planted) {
    g_audit.planted = true;
    plant_cut();
  }
}

// The output function: the observer in place at the first report (the root
// LP's, before the integer phase), a stop asked for once root processing is
// over.
void output_function(int nlhs, zvArray** plhs, int, const zvArray* const*) {
  using orbe::xbbphs, orbe::xcpobs, orbe::xcutpl, orbe::xsupct;
  if (!g_audit.callback_seen) {
    g_audit.callback_seen = true;
    // Must be read before the hook is set on the next line. It records that no pool existed yet
    // and no observer was in place, so no earlier store can have been missed.
    g_audit.report->installed = xcutpl == 0 && xcpobs == nullptr;
    xcpobs = observe;
  }
  const bool root_done = xsupct >= 1 && xbbphs != 3;
  if (nlhs >= 1) plhs[0] = zvCreateDoubleScalar(root_done ? 1.0 : 0.0);
}

}  // namespace

// Walks through every integer point of the bounds box and keeps those that satisfy the rows.
// Points are numbered from 1 like the columns, with slot 0 unused. An unsuitable model adds a test
// failure and returns an empty list, so an empty list without a failure means that the model has
// no feasible point.
std::vector<Point> feasible_points(const mpsref::Model& md, long limit) {
  std::vector<Point> points;
  double box = 1.0;
  for (int j = 1; j <= md.n; ++j) {
    if (!md.integer[j] || md.lb[j] <= -mpsref::kInf || md.ub[j] >= mpsref::kInf) {
      ADD_FAILURE() << md.name << ": column " << md.col_name[j] << " is not a bounded integer column";
      return points;
    }
    // The count is kept as a double so that many columns cannot overflow an integer before the
    // limit is tested. Bounds 0..1 and 0..3 give 2 * 4 = 8 points.
    box *= md.ub[j] - md.lb[j] + 1.0;
  }
  if (box > static_cast<double>(limit)) {
    ADD_FAILURE() << md.name << ": " << box << " points in the box, more than " << limit;
    return points;
  }
  const std::vector<std::vector<double>> a = dense_rows(md);
  Point p(static_cast<std::size_t>(md.n) + 1, 0.0);
  for (int j = 1; j <= md.n; ++j) p[j] = md.lb[j];
  for (;;) {
    if (point_fault(md, a, p, 1e-9).empty()) points.push_back(p);
    int j = 1;
    // Counts like an odometer: columns at their upper bound go back to the lower one and carry to
    // the next. Two 0..1 columns give (0 0), (1 0), (0 1), (1 1); then the carry passes column n
    // and the walk ends.
    while (j <= md.n && p[j] >= md.ub[j]) {
      p[j] = md.lb[j];
      ++j;
    }
    if (j > md.n) break;
    p[j] += 1.0;
  }
  return points;
}

// Returns an empty point when both runs fail, with the reasons collected in `why`. After a success
// on the second run `why` still holds the first run's reason, so callers must test the point and
// not the text.
Point reference_point(const mpsref::Model& md, std::string& why, std::string* source) {
  // The kit's run first; when it ends without a point, the same with root
  // processing on and every cut family off: still no cut.
  const std::vector<std::vector<std::string>> extras = {{}, miplib::families_off()};
  why.clear();
  for (std::size_t k = 0; k < extras.size(); ++k) {
    const miplib::HostRun r = miplib::solve_on_host(md, extras[k]);
    if (!r.returned || (r.status != 0 && r.status != 3) || r.x.size() < static_cast<std::size_t>(md.n)) {
      why += "no point from the run (status " + std::to_string(r.status) + "): " + r.errmessage + "\n";
      continue;
    }
    Point p(static_cast<std::size_t>(md.n) + 1, 0.0);
    // The run's x counts from 0 and the point from 1. Only integer columns are rounded and the
    // continuous ones are not adjusted to match, so a row may break; that is why the point is
    // checked again below.
    for (int j = 1; j <= md.n; ++j) p[j] = md.integer[j] ? std::nearbyint(r.x[j - 1]) : r.x[j - 1];
    const std::string fault = point_fault(md, dense_rows(md), p, kRefTol);
    if (!fault.empty()) {
      why += "the rounded point: " + fault + "\n";
      continue;
    }
    if (source != nullptr) *source = k == 0 ? "the kit's run" : "the kit's run with root processing, families off";
    return p;
  }
  return {};
}

const std::vector<std::string>& audit_lines() {
  static const std::vector<std::string> lines = {"xlppre = -1", "xheutp = -1"};
  return lines;
}

std::string Report::summary(const std::string& name) const {
  std::ostringstream s;
  s << name << ": " << stores << " cuts stored, " << audited << " audited (";
  bool first = true;
  for (const auto& [f, n] : by_family) {
    s << (first ? "" : ", ") << orbe::xsepna(f) << " " << n;
    first = false;
  }
  s << "), " << pairs << " cut-point pairs, " << violations << " violations";
  if (after_incumbent > 0) s << ", " << after_incumbent << " stored after an incumbent";
  if (scaled > 0) s << ", " << scaled << " while scaled";
  if (stopped) s << "; audit stopped at " << stop << ", " << after_stop << " stores not judged";
  return s.str();
}

// Performs one observed solve and undoes its global changes before returning, so that the next run
// starts with no observer and no registered callback.
Report run(const mpsref::Model& md, const Oracle& oracle, const std::vector<std::string>& extra,
           const Planted* plant) {
  Report report;
  orbe_test::fresh_host();
  zendra::register_function("orbeCallback", output_function);
  std::vector<std::string> lines = miplib::defaults().lines;
  lines.insert(lines.end(), audit_lines().begin(), audit_lines().end());
  lines.push_back("xoutfn = 1");
  // The caller's lines come last, after the defaults and the audit's own settings.
  lines.insert(lines.end(), extra.begin(), extra.end());
  orbe_test::EntryArgs args = miplib::host_args(md, lines);
  args.paramNames = orbe_test::cell({});
  g_audit = Audit{&md, &oracle, plant, &report};
  orbe_test::EntryRun run = orbe_test::run_entry(args);
  // Cleared as soon as the solve ends, because g_audit points to the local report and to the
  // caller's objects.
  g_audit = Audit{};
  // A hook left in place would be called by later solves, and the check for `installed` expects to
  // find it null.
  orbe::xcpobs = nullptr;
  zendra::unregister_function("orbeCallback");
  orbe_test::destroy(args);
  report.returned = run.result != nullptr;
  // The status has to be read before the result array is destroyed.
  if (report.returned) {
    report.status = orbe_test::scalar_field(run.result, "rastostatus");
    zvDestroyArray(run.result);
  }
  return report;
}

const std::vector<std::string>& every_family() {
  static const std::vector<std::string> lines = {
      "xclict = 4", "xcovct = 3", "xflwpa = 1", "xmirct = 4", "xzhcut = 1", "xscgct = 1", "xlapct = 1",
      "xlp2ct = 1", "xrasct = 1", "xparct = 1", "xpr2ct = 1", "xcgoct = 1", "xmtrgo = 1", "xmtrt1 = 1",
      "xmtrt2 = 1", "xmtrt3 = 1", "xmtrsp = 1", "xmtlgo = 1", "xmtlt1 = 1", "xmtlt2 = 1", "xmtlt3 = 1", "xmtlsp = 1"};
  return lines;
}

void expect_public_audit(const netlib::Instance& in, const std::vector<std::string>& extra, const std::string& label) {
  if (in.name == "absent") GTEST_SKIP() << "the instance is not present";
  // Lives to the end of the function, so the cap spans the reference solve as well as the audited
  // one.
  orbe_test::WallCap cap(in.name, miplib::kWallSeconds);
  const mpsref::Model md = miplib::model(in);
  std::string why;
  Oracle oracle;
  oracle.rel = 1e-6;
  oracle.stop_outside = true;
  std::string source;
  const Point x = reference_point(md, why, &source);
  ASSERT_FALSE(x.empty()) << in.name << ": " << why;
  oracle.points.push_back(x);
  // The objective at x* serves the summary line only. Valid cuts must keep every feasible point,
  // so an x* that misses the optimum is noted as "not f*" and does not fail the test.
  double f = md.objcn;
  for (int j = 1; j <= md.n; ++j) f += md.cost[j] * x[j];
  const Report r = run(md, oracle, extra);
  ASSERT_TRUE(r.returned);
  EXPECT_TRUE(r.installed) << "the observer came after the pool";
  // The message is evaluated only when the expectation fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(r.errors.empty()) << r.errors.front();
  std::ostringstream s;
  s << r.summary(in.name + (label.empty() ? "" : " (" + label + ")")) << "; x* from " << source << ", at " << f << (std::fabs(f - in.optimum) <= 1e-6 * scale(in.optimum) ? " (f*)" : " (not f*)");
  std::printf("%s\n", s.str().c_str());
  testing::Test::RecordProperty("audit", s.str());
  EXPECT_EQ(r.violations, 0) << [&] {
    std::string t;
    for (const std::string& l : r.faults) t += l + "\n";
    return t;
  }();
}

}  // namespace audit
