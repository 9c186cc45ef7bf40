// How often the check of the postsolved answer on the model as given sends
// the LP driver into its clean-up solve at the default settings: the netlib
// LPs and the LP relaxations of the public MIP set (xlpmip = 0), each with
// LP preprocessing on (the product's default, which the test kit's fresh
// engine turns off). Every answer must end optimal and pass the tests'
// own check of the model as read; the LPs that needed the clean-up and its
// iterations are printed (the aim is none).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "engine/solve/pscert.h"
#include "tests/engine/simplex/netlib_kit.h"
#include "tests/support/test_support.h"

namespace {

struct Figures {
  int solved = 0;
  std::vector<std::string> cleaned;  // "name (iterations)"
  std::vector<std::string> why;      // the failed checks' log lines, "name: line"
  long iterations = 0;
};

// Solves every instance at the default settings (plus `lines`, the log at
// output level 1 for the lines of the failed checks) and checks
// its answer: against the optimum when `relaxation` is false, else against
// the integer optimum as a bound.
Figures run(const std::vector<netlib::Instance>& set, const std::vector<std::string>& lines, bool relaxation) {
  Figures f;
  for (const netlib::Instance& in : set) {
    SCOPED_TRACE(in.name);
    std::vector<std::string> all = lines;
    all.emplace_back("xoutlv = 1");
    if (netlib::read(in, all) != 0) {
      ADD_FAILURE() << "read";
      continue;
    }
    const netlib::Model md = netlib::reference(in);
    const netlib::Run r = netlib::solve();
    ++f.solved;
    if (orbe::xcrtcu > 0) {
      f.cleaned.push_back(in.name + " (" + std::to_string(orbe::xcrtci) + ")");
      f.iterations += orbe::xcrtci;
      for (const std::string& l : orbe_test::captured())
        if (l.find("check on the model as given failed") != std::string::npos) f.why.push_back(in.name + ":" + l);
    }
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.status, 0);
    const double optimum = relaxation ? std::numeric_limits<double>::quiet_NaN() : in.optimum;
    const netlib::Check c = netlib::check(md, lpkit::reported_solution(), optimum, 1e-6);
    EXPECT_TRUE(c.ok()) << c.text();
    if (relaxation) {
      EXPECT_LE(c.objective, in.optimum + 1e-6 * std::max(1.0, std::fabs(in.optimum)));
    }
  }
  return f;
}

void print(const char* set, const Figures& f) {
  std::printf("%s: %d solved, %zu needed the clean-up, %ld clean-up iterations\n", set, f.solved,
              f.cleaned.size(), f.iterations);
  netlib::print_names("  cleaned up:", f.cleaned);
  for (const std::string& w : f.why) std::printf("  %s\n", w.c_str());
}

TEST(CleanupFigures, NetlibAtTheDefaults) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  print("netlib", run(netlib::instances(), {"xlppre = 0"}, false));
}

TEST(CleanupFigures, MipRelaxationsAtTheDefaults) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  print("miplib3 relaxations", run(netlib::instances_of("miplib3"), {"xlppre = 0", "xlpmip = 0"}, true));
}

}  // namespace
