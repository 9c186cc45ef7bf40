// Seeded random small MIPs (integer columns in small boxes, some continuous
// columns, rows of every kind) solved through the host's solve entry under
// one setting changed at a time (branching rule, pseudo-cost start, form of
// the column set-up, scaling): each answer is the enumerated optimum with a
// feasible point, or "no solution" exactly when the enumeration finds none.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/mip/ipopt_kit.h"

namespace {

constexpr double kInf = lpkit::kInf;

// Minimal standard generator, so that the models are the same everywhere.
struct Rng {
  std::uint64_t s;
  int next(int range) {
    s = (s * 16807) % 2147483647;
    return static_cast<int>(s % static_cast<std::uint64_t>(range));
  }
};

// One model: 4 to 10 integer columns (binaries and, among the first four,
// boxes of 3 or 4 values; some start below 0), 0 to 2 bounded continuous
// columns, every column in some row, 2 to 5 rows whose limits lie around the
// activity of a random integer point (so that most models have integer
// points and some do not).
lpkit::DenseLp random_mip(int seed) {
  Rng r{static_cast<std::uint64_t>(seed) * 7919 + 17};
  const int ni = 4 + r.next(7), nc = r.next(3), m = 2 + r.next(4);
  lpkit::DenseLp lp(m, ni + nc);
  std::vector<double> point(lp.n + 1, 0.0);
  for (int j = 1; j <= lp.n; ++j) {
    if (j <= ni) {
      lp.type[j] = 1;
      // General integers among the first four columns only: at most
      // 4^4 * 2^6 points to enumerate.
      const int span = j > 4 || r.next(3) == 0 ? 1 : 2 + r.next(2);
      lp.lb[j] = r.next(4) == 0 ? -1 : 0;
      lp.ub[j] = lp.lb[j] + span;
      point[j] = lp.lb[j] + r.next(span + 1);
    } else {
      lp.lb[j] = r.next(2) == 0 ? 0 : -3;
      lp.ub[j] = lp.lb[j] + 2 + r.next(5);
      point[j] = lp.lb[j] + 0.5 * r.next(5);
    }
    lp.c[j] = r.next(21) - 10;
  }
  for (int i = 1; i <= m; ++i) {
    for (int j = 1; j <= lp.n; ++j) {
      if (r.next(10) < 6) lp.at(i, j) = r.next(9) - 4;
    }
  }
  // Every column in some row (a column without entries is another matter).
  for (int j = 1; j <= lp.n; ++j) {
    bool any = false;
    for (int i = 1; i <= m; ++i) any = any || lp.at(i, j) != 0.0;
    if (!any) lp.at(1 + r.next(m), j) = r.next(2) == 0 ? -1 : 1;
  }
  for (int i = 1; i <= m; ++i) {
    double act = 0.0;
    for (int j = 1; j <= lp.n; ++j) act += lp.at(i, j) * point[j];
    // Fractional slack so that the relaxation rarely lands on integers.
    const double slack = 0.5 * r.next(5) + (r.next(3) == 0 ? -1.5 : 0.0);
    switch (r.next(4)) {
      case 0: lp.rl[i] = -kInf; lp.ru[i] = act + slack; break;
      case 1: lp.rl[i] = act - slack; lp.ru[i] = kInf; break;
      case 2: lp.rl[i] = lp.ru[i] = act + (r.next(4) == 0 ? 0.5 : 0.0); break;
      default: lp.rl[i] = act - std::fabs(slack) - 1.0; lp.ru[i] = act + std::fabs(slack); break;
    }
  }
  lp.maximise = r.next(2) == 0;
  return lp;
}

struct Setting {
  const char* name;
  int value;
  const char* name2 = nullptr;  // a second setting changed with it
  int value2 = 0;
};

TEST(IpOptRandom, EnumeratedOptimaUnderEachSetting) {
  std::vector<Setting> settings = {{"xbrheu", 5}};
  for (int v : {0, 1, 2, 3, 4}) settings.push_back({"xbrheu", v});
  for (int v : {0, 2}) settings.push_back({"xpcini", v});
  // Reliability branching under each start of the pseudo costs.
  for (int v : {0, 1, 2}) settings.push_back({"xbrheu", 6, "xpcini", v});
  settings.push_back({"xnewbb", 0});
  for (int v : {1, 2, 3}) settings.push_back({"xscale", v});
  settings.push_back({"xscale", 0});
  int with_solution = 0, without = 0;
  for (int seed = 1; seed <= 14; ++seed) {
    const lpkit::DenseLp lp = random_mip(seed);
    const mipcheck::Enumerated e = mipcheck::enumerate(lp);
    (e.found ? with_solution : without) += 1;
    for (const Setting& s : settings) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", " + s.name + " " + std::to_string(s.value) +
                   (s.name2 != nullptr ? std::string(", ") + s.name2 + " " + std::to_string(s.value2) : ""));
      auto options = ipkit::plain_options();
      options.push_back({s.name, static_cast<double>(s.value)});
      if (s.name2 != nullptr) options.push_back({s.name2, static_cast<double>(s.value2)});
      const ipkit::HostResult r = ipkit::solve_on_host(lp, options);
      ASSERT_TRUE(r.returned);
      ipkit::expect_answer(lp, e, r);
    }
  }
  // The seeds give both kinds of model.
  EXPECT_GE(with_solution, 8);
  EXPECT_GE(without, 1);
}

}  // namespace
