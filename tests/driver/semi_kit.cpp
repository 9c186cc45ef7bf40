#include "tests/driver/semi_kit.h"

#include <cmath>

namespace semikit {

namespace {

bool semi(int code) { return code == kSemiCont || code == kSemiInt; }

}  // namespace

void PrintTo(const SemiModel& f, std::ostream* os) { *os << f.file; }

const std::vector<SemiModel>& models() {
  static const std::vector<SemiModel> v = {
      // S is 0 at the optimum: its room under B = 1 lies below its threshold.
      {"mip_sc_zero.mps", {"S", "B"}, {kSemiCont, 1}, {-1, -7}, {3, 0}, {10, 1}, {1, 4}, 6, -7, {0, 1}},
      // S sits above its threshold at a value that is not integral.
      {"mip_sc_threshold.mps", {"S", "G"}, {kSemiCont, 2}, {-1, -2}, {2.2, 0}, {10, 4}, {1, 1}, 5.5, -8.5, {2.5, 3}},
      // T is 0 at the optimum; the relaxation has it at 2, integral, below 3.
      {"mip_si_zero.mps", {"T", "Y", "B"}, {kSemiInt, 0, 1}, {-2, -1, -11}, {3, 0, 0}, {8, 1.5, 1}, {1, 1, 4}, 6,
       -12.5, {0, 1.5, 1}},
      // T must reach its threshold: the best point has T = 6.
      {"mip_si_threshold.mps", {"T", "Y", "B"}, {kSemiInt, 0, 1}, {-2, -1, -9}, {3, 0, 0}, {8, 1.5, 1}, {1, 1, 4}, 6,
       -12, {6, 0, 0}},
  };
  return v;
}

lpkit::DenseLp choice(const SemiModel& f, unsigned on) {
  const int n = static_cast<int>(f.names.size());
  lpkit::DenseLp lp(1, n);
  lp.row(1, -lpkit::kInf, f.ru, f.a);
  int k = 0;
  for (int j = 1; j <= n; ++j) {
    const int code = f.type[j - 1];
    lp.c[j] = f.c[j - 1];
    lp.lb[j] = f.lb[j - 1];
    lp.ub[j] = f.ub[j - 1];
    lp.type[j] = code == 0 || code == kSemiCont ? 0 : 1;
    if (semi(code) && !((on >> k++) & 1u)) lp.lb[j] = lp.ub[j] = 0.0;
  }
  return lp;
}

lpkit::DenseLp host_model(const SemiModel& f) {
  lpkit::DenseLp lp = choice(f, ~0u);
  for (std::size_t j = 0; j < f.type.size(); ++j) lp.type[j + 1] = f.type[j];
  return lp;
}

orbe_test::SmallLp host_arrays(const SemiModel& f) {
  orbe_test::SmallLp lp;
  lp.m = 1;
  lp.n = static_cast<int>(f.names.size());
  lp.c = f.c;
  lp.lb = f.lb;
  lp.ub = f.ub;
  lp.rl = {-lpkit::kInf};
  lp.ru = {f.ru};
  lp.vartype.assign(f.type.begin(), f.type.end());
  lp.columns.clear();
  for (double a : f.a) lp.columns.push_back({{0, a}});
  return lp;
}

mipcheck::Enumerated enumerate(const SemiModel& f) {
  int semis = 0;
  for (int code : f.type) semis += semi(code) ? 1 : 0;
  mipcheck::Enumerated best;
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
    if (!semi(f.type[j]) || std::fabs(x[j + 1]) > tol) continue;
    y[j + 1] = 0.0;
    lp.lb[j + 1] = 0.0;  // at 0 the threshold does not apply
  }
  return mipcheck::check_point(lp, y, tol, tol);
}

}  // namespace semikit
