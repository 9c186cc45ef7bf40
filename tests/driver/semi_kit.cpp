/*
 * Builds small models with semicontinuous and semi-integer columns and finds their optimum by
 * brute force. A SemiModel, fixed or drawn from a seed, is turned into MPS text, a dense LP or the
 * host's sparse arrays. choice() is the shared core: it replaces the zero-or-range rule by plain
 * bounds, so enumerate() can compare ordinary MIPs and faults() can test a point.
 */
#include "tests/driver/semi_kit.h"

#include <cmath>
#include <random>
#include <sstream>

namespace semikit {

namespace {

bool semi(int code) { return code == kSemiCont || code == kSemiInt; }

}  // namespace

void PrintTo(const SemiModel& f, std::ostream* os) { *os << (f.file.empty() ? "generated" : f.file); }

const std::vector<SemiModel>& models() {
  static const std::vector<SemiModel> v = {
      // S is 0 at the optimum: its room under B = 1 lies below its threshold.
      {"mip_sc_zero.mps", {"S", "B"}, {kSemiCont, 1}, {-1, -7}, {3, 0}, {10, 1}, {{1, 4}}, {6}, -7, {0, 1}},
      // S sits above its threshold at a value that is not integral.
      {"mip_sc_threshold.mps", {"S", "G"}, {kSemiCont, 2}, {-1, -2}, {2.2, 0}, {10, 4}, {{1, 1}}, {5.5}, -8.5,
       {2.5, 3}},
      // T is 0 at the optimum; the relaxation has it at 2, integral, below 3.
      {"mip_si_zero.mps", {"T", "Y", "B"}, {kSemiInt, 0, 1}, {-2, -1, -11}, {3, 0, 0}, {8, 1.5, 1}, {{1, 1, 4}},
       {6}, -12.5, {0, 1.5, 1}},
      // T must reach its threshold: the best point has T = 6.
      {"mip_si_threshold.mps", {"T", "Y", "B"}, {kSemiInt, 0, 1}, {-2, -1, -9}, {3, 0, 0}, {8, 1.5, 1}, {{1, 1, 4}},
       {6}, -12, {6, 0, 0}},
  };
  return v;
}

SemiModel generated(unsigned seed) {
  std::mt19937 rng(seed);
  // Takes the raw generator output modulo the range, both ends included, so a seed gives the same
  // model with every standard library. The order of the calls below is part of that: moving one
  // changes the models.
  const auto pick = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)); };
  SemiModel f;
  f.names = {"S", "T", "B", "G", "Y"};
  f.type = {kSemiCont, kSemiInt, 1, 2, 0};
  // Thresholds: S from 1.5 to 3.5 in halves, T 2 or 3; upper bounds 6, 6, 1, 3, 4.
  f.lb = {0.5 * pick(3, 7), static_cast<double>(pick(2, 3)), 0, 0, 0};
  f.ub = {6, 6, 1, 3, 4};
  for (int j = 0; j < 5; ++j) f.c.push_back(pick(-5, 3));
  for (int i = 0; i < 3; ++i) {
    f.a.emplace_back();
    for (int j = 0; j < 5; ++j) f.a.back().push_back(pick(-2, 4));
    // Right-hand sides run from 1 to 8, so the origin satisfies each row and the choice with both
    // semi columns off is feasible.
    f.ru.push_back(0.5 * pick(2, 16));
  }
  return f;
}

std::string mps_text(const SemiModel& f) {
  const int m = static_cast<int>(f.ru.size()), n = static_cast<int>(f.names.size());
  std::ostringstream s;
  // 17 significant digits let a double survive the trip through text.
  s.precision(17);
  s << "NAME semi\nROWS\n N obj\n";
  for (int i = 1; i <= m; ++i) s << " L R" << i << "\n";
  s << "COLUMNS\n";
  for (int j = 0; j < n; ++j) {
    // Semi-integer columns get no markers; their SI bound carries the integrality.
    const bool integer = f.type[j] == 1 || f.type[j] == 2;
    if (integer) s << " M 'MARKER' 'INTORG'\n";
    s << " " << f.names[j] << " obj " << f.c[j] << "\n";
    for (int i = 0; i < m; ++i) {
      if (f.a[i][j] != 0.0) s << " " << f.names[j] << " R" << i + 1 << " " << f.a[i][j] << "\n";
    }
    if (integer) s << " M 'MARKER' 'INTEND'\n";
  }
  s << "RHS\n";
  for (int i = 0; i < m; ++i) s << " rhs R" << i + 1 << " " << f.ru[i] << "\n";
  s << "BOUNDS\n";
  for (int j = 0; j < n; ++j) {
    if (f.lb[j] != 0.0) s << " LO bnd " << f.names[j] << " " << f.lb[j] << "\n";
    if (semi(f.type[j])) {
      s << " " << (f.type[j] == kSemiCont ? "SC" : "SI") << " bnd " << f.names[j] << " " << f.ub[j] << "\n";
    } else {
      s << " UP bnd " << f.names[j] << " " << f.ub[j] << "\n";
    }
  }
  s << "ENDATA\n";
  return s.str();
}

lpkit::DenseLp choice(const SemiModel& f, unsigned on) {
  const int n = static_cast<int>(f.names.size()), m = static_cast<int>(f.ru.size());
  lpkit::DenseLp lp(m, n);
  for (int i = 1; i <= m; ++i) lp.row(i, -lpkit::kInf, f.ru[i - 1], f.a[i - 1]);
  int k = 0;
  for (int j = 1; j <= n; ++j) {
    const int code = f.type[j - 1];
    lp.c[j] = f.c[j - 1];
    lp.lb[j] = f.lb[j - 1];
    lp.ub[j] = f.ub[j - 1];
    lp.type[j] = code == 0 || code == kSemiCont ? 0 : 1;
    // The short circuit advances k on semi columns only. For a generated model, on = 2 fixes S at
    // 0 and leaves T between its threshold and 6.
    if (semi(code) && !((on >> k++) & 1u)) lp.lb[j] = lp.ub[j] = 0.0;
  }
  return lp;
}

lpkit::DenseLp host_model(const SemiModel& f) {
  lpkit::DenseLp lp = choice(f, ~0u);
  // choice() reduced the types to 0 and 1; the host's codes go back in, shifted to 1-based
  // columns.
  for (std::size_t j = 0; j < f.type.size(); ++j) lp.type[j + 1] = f.type[j];
  return lp;
}

orbe_test::SmallLp host_arrays(const SemiModel& f) {
  orbe_test::SmallLp lp;
  lp.m = static_cast<int>(f.ru.size());
  lp.n = static_cast<int>(f.names.size());
  lp.c = f.c;
  lp.lb = f.lb;
  lp.ub = f.ub;
  lp.rl.assign(f.ru.size(), -lpkit::kInf);
  lp.ru = f.ru;
  lp.vartype.assign(f.type.begin(), f.type.end());
  lp.columns.assign(f.names.size(), {});
  for (int i = 0; i < lp.m; ++i) {
    for (int j = 0; j < lp.n; ++j) {
      if (f.a[i][j] != 0.0) lp.columns[j].push_back({i, f.a[i][j]});
    }
  }
  return lp;
}

mipcheck::Enumerated enumerate(const SemiModel& f) {
  int semis = 0;
  for (int code : f.type) semis += semi(code) ? 1 : 0;
  mipcheck::Enumerated best;
  // Two semi columns give four passes, on = 0 to 3. Infeasible choices are skipped, and on a tie
  // the earlier one stays.
  for (unsigned on = 0; on < (1u << semis); ++on) {
    const mipcheck::Enumerated e = mipcheck::enumerate(choice(f, on));
    if (e.found && (!best.found || e.value < best.value)) best = e;
  }
  return best;
}

std::string faults(const SemiModel& f, const std::vector<double>& x, double tol) {
  lpkit::DenseLp lp = choice(f, ~0u);
  std::vector<double> y = x;
  for (std::size_t j = 0; j < f.type.size(); ++j) {
    // A semi value beyond tol keeps its threshold, so 1.5 under a threshold of 3 is a fault.
    if (!semi(f.type[j]) || std::fabs(x[j + 1]) > tol) continue;
    y[j + 1] = 0.0;
    lp.lb[j + 1] = 0.0;  // at 0 the threshold does not apply
  }
  return mipcheck::check_point(lp, y, tol, tol);
}

}  // namespace semikit
