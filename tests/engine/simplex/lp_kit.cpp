/*
 * Builds small linear programs for simplex tests, feeds them to the engine and judges the point
 * that comes back. Data flows from a dense description through the column-wise load into the
 * engine's global variables, and after a run back out into a plain solution struct that is
 * compared with the dense description alone. Loading, preparing and starting the dual build on one
 * another, each stopping at the first nonzero return code. Since nearly all state is global, a
 * test resets the engine before it loads, and reads the results before the next reset.
 */
#include "tests/engine/simplex/lp_kit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <utility>

#include "driver/progress.h"
#include "engine/core/blocks.h"
#include "engine/core/clock.h"
#include "engine/core/imr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/names.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lumem.h"
#include "engine/lu/reinv.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpsetup.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/simplex.h"
#include "engine/solve/readback.h"
#include "platform/runtime/alloc.h"
#include "platform/runtime/units.h"
#include "platform/zendra/host.h"
#include "tests/support/duals_kit.h"
#include "tests/support/test_support.h"

namespace lpkit {

namespace {

constexpr std::int32_t kBasic = 0x400000;
constexpr std::int32_t kAtUpper = 0x800000;
constexpr std::int32_t kOut = 0x1000;

// The comparison is strict, so 1e20 itself counts as infinite, with either sign; negating a
// missing bound therefore leaves it missing.
bool finite(double v) { return std::fabs(v) < kInf; }

std::string describe(const char* what, int index, double value, const char* rel, double limit) {
  std::ostringstream o;
  // The default six digits would print 100.0002 as 100 and hide the very violation being reported.
  o.precision(12);
  o << what << ' ' << index << ": " << value << ' ' << rel << ' ' << limit;
  return o.str();
}

}  // namespace

// Vectors get one extra slot because they are indexed from 1; the matrix gets none, since at()
// subtracts one from both indices.
DenseLp::DenseLp(int rows, int cols)
    : m(rows),
      n(cols),
      a(static_cast<std::size_t>(rows) * cols, 0.0),
      c(cols + 1, 0.0),
      lb(cols + 1, 0.0),
      ub(cols + 1, kInf),
      rl(rows + 1, -kInf),
      ru(rows + 1, kInf),
      type(cols + 1, 0) {}

// The coefficient list is 0-based: its first entry goes to column 1. A short list leaves the
// remaining coefficients of the row as they were, and entries beyond column n are ignored.
void DenseLp::row(int i, double lo, double hi, const std::vector<double>& coef) {
  rl[i] = lo;
  ru[i] = hi;
  for (int j = 1; j <= n && j <= static_cast<int>(coef.size()); ++j) at(i, j) = coef[j - 1];
}

void start() {
  orbe_test::fresh_engine();
  orbe_test::capture_log();
  orbe::xoutlv = 0;
}

int load(const DenseLp& lp) {
  using namespace orbe;
  // Column-wise form of the dense matrix: starts, row indices, values.
  std::vector<std::int32_t> starts(lp.n + 2, 0), rows(1, 0);
  // The dummy entry at index 0 makes the size of the vector the 1-based position of the next
  // coefficient. For a full 2 by 2 matrix the starts become 1, 3 and 5, and nz is 4.
  std::vector<double> vals(1, 0.0);
  for (int j = 1; j <= lp.n; ++j) {
    starts[j] = static_cast<std::int32_t>(vals.size());
    for (int i = 1; i <= lp.m; ++i) {
      if (lp.at(i, j) == 0.0) continue;
      rows.push_back(i);
      vals.push_back(lp.at(i, j));
    }
  }
  int nz = static_cast<int>(vals.size()) - 1;
  // The closing start lets the last column's length be found like the others', as the difference
  // of two neighbouring starts; an empty column simply repeats its neighbour's start.
  starts[lp.n + 1] = nz + 1;
  rows.push_back(0);  // room behind the last entry
  vals.push_back(0.0);
  std::vector<std::int32_t> type(lp.type.begin(), lp.type.end());
  bool integer = false;
  for (int j = 1; j <= lp.n; ++j) integer = integer || type[j] != 0;
  // Set ahead of the model input, and only when some column is integer; a purely continuous model
  // leaves the parameter as the caller had it.
  if (integer) xlpmip = 0;
  int format = 2, m = lp.m, n = lp.n, nsos = 0;
  double inf = kInf;
  xlomod(format, inf, m, n, nz, rows.data(), starts.data(), vals.data(), lp.lb.data(), lp.ub.data(),
         lp.rl.data(), lp.ru.data(), lp.c.data(), type.data(), nullptr, nsos);
  if (xrtcod != 0) return xrtcod;
  xgnimr();
  return xrtcod;
}

int prepare(const DenseLp& lp) {
  using namespace orbe;
  if (load(lp) != 0) return xrtcod;
  xsense = lp.maximise ? -1.0 : 1.0;
  xminmx = lp.maximise ? "MAX" : "MIN";
  xrstlp();
  xchklp();
  if (xrtcod != 0) return xrtcod;
  xacsol();
  if (xrtcod != 0) return xrtcod;
  xsetpt(xmbase);
  xslbas();
  xsetxx();
  return xrtcod;
}

int start_dual(const DenseLp& lp, int dptyp) {
  using namespace orbe;
  start();
  const int rc = prepare(lp);
  if (rc != 0) return rc;
  xdptyp = dptyp;
  xlptyp = 2;
  xbbphs = 0;
  xdstat = 1;
  xlufdm = 1;
  // The sign follows the direction prepare has just set, giving plus infinity for a minimisation
  // and minus infinity for a maximisation, the worst value in either case.
  xlpobj = xlpfun = xinf * xsense;
  xtmbeg = xclock();
  return 0;
}

RunEnd finish(const DenseLp& lp) {
  using namespace orbe;
  RunEnd r;
  // The outcome is copied before the scatter and the check, so nothing those steps do can change
  // what is recorded about the run.
  r.rc = xrtcod;
  r.ertyp = xertyp;
  r.lpsta = lpsta;
  r.iter = xiter;
  r.calps = xcalps;
  r.lpfun = xlpfun;
  // Must precede engine_solution, which reads xx and would otherwise pick up outdated values for
  // the basic variables.
  xscatb();
  r.check = check(lp, engine_solution(), 1e-6);
  return r;
}

void claim_optimal() {
  using namespace orbe;
  xsetxx();
  xlufdm = 1;
  xreinv();
  xlufdm = 0;
  xcalps = 0;
  lpsta = 0;
  // Cleared last, so the verdict is optimal whatever code the factorization left behind.
  xrtcod = xertyp = 0;
}

ScriptedEnd& scripted_end() {
  // One instance serves the whole process, so values set by one test stay in force until another
  // overwrites them.
  static ScriptedEnd e;
  return e;
}

void end_as_scripted() {
  using namespace orbe;
  xcalps = 0;
  lpsta = scripted_end().lpsta;
  xrtcod = scripted_end().rc;
  xertyp = scripted_end().ertyp;
}

std::vector<std::vector<std::string>> event_rows(const std::string& shown) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(shown);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::vector<std::string> t;
    std::string w;
    while (f >> w) t.push_back(w);
    // Both conditions matter: the word count drops other console text, and the first word drops a
    // heading that also has five words.
    if (t.size() == 5 && t[0] != "Iter") rows.push_back(t);
  }
  return rows;
}

std::string events_shown() {
  using namespace orbe;
  xevnew(xprgev);
  // A fatal assertion needs a void function, so a failure here is recorded and the run still goes
  // on.
  EXPECT_NE(xprgev, nullptr);
  // Discards whatever was printed earlier, so that the text taken after the run belongs to the run
  // alone.
  zendra::take_console();
  xsiplx();
  const std::string shown = zendra::take_console();
  xevfre(xprgev);
  return shown;
}

Solution reported_solution(bool maximise) {
  using namespace orbe;
  const int n = xn, count = xn + xmorig;
  std::vector<double> x(count + 1, 0.0), d(count + 1, 0.0);
  std::vector<int> code(count + 1, 0);
  int status = 0;
  double fval = 0.0;
  xgetlp(status, fval, x.data(), d.data(), code.data());
  Solution s;
  s.x.assign(count + 1, 0.0);
  s.key.assign(count + 1, 0);
  s.pi.assign(xmorig + 1, 0.0);
  s.shift.assign(xmorig + 1, 0.0);
  for (int v = 1; v <= count; ++v) {
    const bool logical = v > n;
    // With 4 columns, variable 7 is the logical of row 3: a reported activity of 5 becomes a value
    // of -5, and its dual lands in pi[3].
    s.x[v] = logical ? -x[v] : x[v];
    if (logical) s.pi[v - n] = maximise ? -d[v] : d[v];
    const int digit = code[v];
    if (digit == 1 || digit == 5) {
      s.key[v] = kKeyBasic;
    } else if (logical ? digit == 2 : digit == 3) {
      s.key[v] = kKeyAtUpper;
    }
  }
  return s;
}

Solution engine_solution() {
  using namespace orbe;
  Solution s;
  s.x.assign(xj + 1, 0.0);
  s.key.assign(xj + 1, 0);
  s.pi.assign(xm + 1, 0.0);
  s.shift.assign(xm + 1, 0.0);
  for (int j = 1; j <= xj; ++j) {
    s.x[j] = xx[j];
    s.key[j] = xkey[j];
  }
  for (int i = 1; i <= xm; ++i) {
    s.pi[i] = xpi[i];
    s.shift[i] = xmrhs[i];
  }
  return s;
}

int status_code(std::int32_t key, double lo, double hi, bool logical) {
  if (key & kOut) return duals::kOutside;
  if (key & kBasic) return duals::kBasic;
  // Tested before the upper-bound bit, because on an interval this narrow the side no longer
  // matters.
  if (finite(lo) && finite(hi) && hi - lo <= 1e-8) return duals::kFixed;
  if (!finite(lo) && !finite(hi)) return duals::kSuperbasic;  // free: a zero reduced cost
  const bool upper = (key & kAtUpper) != 0 || !finite(lo);
  // The answer for a logical is flipped to name the row's side. A row on [1, 9] has its logical on
  // [-9, -1]; with the upper bit set the logical is at -1, the activity is 1, and the result is
  // kLower.
  return upper != logical ? duals::kUpper : duals::kLower;
}

bool CheckResult::has(Fault::Kind kind, int index) const {
  for (const Fault& f : faults)
    if (f.kind == kind && f.index == index) return true;
  return false;
}

std::string CheckResult::text() const {
  std::string t;
  for (const Fault& f : faults) t += f.text + "\n";
  return t;
}

CheckResult check(const DenseLp& lp, const Solution& s, double tol) {
  CheckResult r;
  const int m = lp.m, n = lp.n;
  const double sense = lp.maximise ? -1.0 : 1.0;
  const auto add = [&](Fault::Kind k, int index, std::string text) { r.faults.push_back({k, index, std::move(text)}); };
  const auto near = [&](double v, double w) { return std::fabs(v - w) <= tol * (1.0 + std::fabs(w)); };
  // Internal bounds and costs of all n + m variables.
  std::vector<double> lo(n + m + 1), hi(n + m + 1), cost(n + m + 1, 0.0);
  for (int j = 1; j <= n; ++j) {
    lo[j] = lp.lb[j];
    hi[j] = lp.ub[j];
    cost[j] = sense * lp.c[j];
  }
  for (int i = 1; i <= m; ++i) {
    // The bounds trade places as well as signs: a row on [1, 9] gives [-9, -1].
    lo[n + i] = -lp.ru[i];
    hi[n + i] = -lp.rl[i];
  }
  // 1. Rows: activities within their bounds; logicals equal to their rows.
  r.activity.assign(m + 1, 0.0);
  for (int i = 1; i <= m; ++i) {
    double act = 0.0;
    for (int j = 1; j <= n; ++j) act += lp.at(i, j) * s.x[j];
    r.activity[i] = act;
    // The slack grows with the bound: at a limit of 1 and a tolerance of 1e-6, activities down to
    // 0.999998 pass.
    if (finite(lp.rl[i]) && act < lp.rl[i] - tol * (1.0 + std::fabs(lp.rl[i])))
      add(Fault::kRow, i, describe("row", i, act, "below", lp.rl[i]));
    if (finite(lp.ru[i]) && act > lp.ru[i] + tol * (1.0 + std::fabs(lp.ru[i])))
      add(Fault::kRow, i, describe("row", i, act, "above", lp.ru[i]));
    const double shift = s.shift.empty() ? 0.0 : s.shift[i];
    if (!near(s.x[n + i], shift - act))
      add(Fault::kLogical, i, describe("logical of row", i, s.x[n + i], "is not shift - activity", shift - act));
  }
  // 2. Bounds of every variable.
  for (int j = 1; j <= n + m; ++j) {
    if (finite(lo[j]) && s.x[j] < lo[j] - tol * (1.0 + std::fabs(lo[j])))
      add(Fault::kBound, j, describe("variable", j, s.x[j], "below", lo[j]));
    if (finite(hi[j]) && s.x[j] > hi[j] + tol * (1.0 + std::fabs(hi[j])))
      add(Fault::kBound, j, describe("variable", j, s.x[j], "above", hi[j]));
  }
  // 3. Reduced costs c - A^T pi.
  r.dj.assign(n + m + 1, 0.0);
  for (int j = 1; j <= n; ++j) {
    double d = cost[j];
    for (int i = 1; i <= m; ++i) d -= lp.at(i, j) * s.pi[i];
    r.dj[j] = d;
  }
  // A logical has cost 0 and a unit column, so only the row's dual remains of the formula.
  for (int i = 1; i <= m; ++i) r.dj[n + i] = -s.pi[i];
  // 4. The duals by the tests' dual check: their signs by the status the
  //    key bits give, and each nonbasic variable on the bound they name.
  duals::Lp dl;
  // The dual check counts from 0, so entries are appended from index 1 on, and 1 is added back to
  // the fault indices below.
  dl.m = m;
  dl.n = n;
  dl.cols.resize(n);
  duals::Answer a;
  a.objective = std::nan("");  // a point under test need not be optimal
  for (int j = 1; j <= n; ++j) {
    dl.c.push_back(cost[j]);
    dl.lb.push_back(lo[j]);
    dl.ub.push_back(hi[j]);
    for (int i = 1; i <= m; ++i) {
      if (lp.at(i, j) != 0.0) dl.cols[j - 1].emplace_back(i - 1, lp.at(i, j));
    }
    a.x.push_back(s.x[j]);
  }
  for (int i = 1; i <= m; ++i) {
    dl.rl.push_back(lp.rl[i]);
    dl.ru.push_back(lp.ru[i]);
    // Rows enter as activities rather than logical values, which is why status_code translates a
    // logical's side into the row's.
    a.x.push_back(r.activity[i]);
    a.y.push_back(s.pi[i]);
  }
  for (int j = 1; j <= n + m; ++j) a.status.push_back(status_code(s.key[j], lo[j], hi[j], j > n));
  // Only sign and bound findings are taken over; any other kind is dropped.
  for (const duals::Fault& f : duals::check(dl, a, tol).list) {
    if (f.check == "sign") add(Fault::kDualSign, f.index + 1, f.text);
    if (f.check == "bound") add(Fault::kOffBound, f.index + 1, f.text);
  }
  //    A free nonbasic variable sits at zero.
  for (int j = 1; j <= n + m; ++j) {
    if (!(s.key[j] & (kBasic | kOut)) && !finite(lo[j]) && !finite(hi[j]) && !near(s.x[j], 0.0))
      add(Fault::kOffBound, j, describe("free nonbasic variable", j, s.x[j], "is not at", 0.0));
  }
  // 5. Objective.
  for (int j = 1; j <= n; ++j) r.internal += cost[j] * s.x[j];
  // The sense is 1 or -1, so applying it twice restores the user's value: maximising 3x at x = 2
  // gives -6 internally and 6 here.
  r.objective = sense * r.internal;
  return r;
}

// Works on its own copy of the matrix, applying the same row operations to it and to an identity.
// Row swaps are applied to both as well, so no reordering is needed at the end.
Dense inverse(Dense a) {
  const int m = static_cast<int>(a.size()) - 1;
  Dense inv(m + 1, std::vector<double>(m + 1, 0.0));
  for (int i = 1; i <= m; ++i) inv[i][i] = 1.0;
  for (int c = 1; c <= m; ++c) {
    int p = c;
    for (int r = c + 1; r <= m; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    std::swap(a[p], a[c]);
    std::swap(inv[p], inv[c]);
    // Saved first, because the loop overwrites the pivot with 1 when k reaches c.
    const double d = a[c][c];
    for (int k = 1; k <= m; ++k) {
      a[c][k] /= d;
      inv[c][k] /= d;
    }
    for (int r = 1; r <= m; ++r) {
      if (r == c) continue;
      // Copied for the same reason: the entry turns to 0 midway through the loop, while later
      // columns still need the factor.
      const double f = a[r][c];
      for (int k = 1; k <= m; ++k) {
        a[r][k] -= f * a[c][k];
        inv[r][k] -= f * inv[c][k];
      }
    }
  }
  return inv;
}

}  // namespace lpkit
