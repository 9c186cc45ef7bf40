// Whole solves of the hand-made MIPs of tests/data: through the host's solve
// entry and through the stand-alone program, each answer checked against its
// optimum worked out by hand and by enumeration and against the model; a
// MIP without integer points; the limits and the output function's stop.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/zendra/host.h"
#include "platform/zendra/zv.h"
#include "tests/apps/run_kit.h"
#include "tests/engine/mip/ipopt_kit.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

struct Fixture {
  const char* file;
  bool maximise;
  double optimum;  // user's sense, worked out by hand in the file's comment
};
const std::vector<Fixture> kFixtures = {
    {"mip_knapsack.mps", false, -31.0},
    {"mip_setcover.mps", false, 8.0},
    {"mip_general.mps", false, -24.0},
    {"mip_max.mps", true, 19.0},
};

bool near(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b)); }

TEST(IpOptRoads, FixtureOptimaByEnumeration) {
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.file);
    const lpkit::DenseLp lp = ipkit::fixture(f.file, f.maximise);
    ASSERT_GT(lp.n, 0);
    const mipcheck::Enumerated e = mipcheck::enumerate(lp);
    ASSERT_TRUE(e.found);
    EXPECT_TRUE(near(e.value, f.optimum)) << e.value;
    EXPECT_EQ(mipcheck::check_point(lp, e.x, 1e-9, 1e-9), "");
  }
  EXPECT_FALSE(mipcheck::enumerate(ipkit::fixture("mip_noint.mps")).found);
}

TEST(IpOptRoads, FixturesOnTheHostRoad) {
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.file);
    const lpkit::DenseLp lp = ipkit::fixture(f.file, f.maximise);
    const ipkit::HostResult r = ipkit::solve_on_host(lp, ipkit::plain_options());
    ASSERT_TRUE(r.returned);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.phase, 1);
    EXPECT_EQ(r.errorcode_ext, 0) << r.errmessage;
    // The host minimises: a maximisation went in with its costs negated.
    const double want = f.maximise ? -f.optimum : f.optimum;
    EXPECT_TRUE(near(r.fval, want)) << r.fval;
    // Integral within xtolin and feasible at the engine's tolerance xtolx.
    EXPECT_EQ(mipcheck::check_point(lp, r.x, 1e-5, 1e-4), "");
    EXPECT_TRUE(near(mipcheck::objective(lp, r.x), f.optimum));
  }
}

TEST(IpOptRoads, NoIntegerPointOnTheHostRoad) {
  // The relaxation is feasible: the search runs, finds nothing, completes.
  const ipkit::HostResult r = ipkit::solve_on_host(ipkit::fixture("mip_noint.mps"), ipkit::plain_options());
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.phase, 1);
  EXPECT_EQ(r.errorcode_ext, 0) << r.errmessage;
  EXPECT_TRUE(r.x.empty());
}

// Lines of `text` that contain `part`.
std::vector<std::string> lines_with(const std::string& text, const std::string& part) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    if (line.find(part) != std::string::npos) out.push_back(line);
    at = end + 1;
  }
  return out;
}

TEST(IpOptRoads, FixturesOnTheStandAloneRoad) {
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.file);
    const std::string stem = fs::path(f.file).stem().string();
    const fs::path dir = orbe_test::fresh_folder(stem);
    fs::copy_file(orbe_test::test_data_dir() / f.file, dir / f.file);
    std::string profile = "xfnmps = '" + std::string(f.file) + "'\nxlppre = -1\nxippre = -1\nxheutp = -1\n";
    if (f.maximise) profile += "xminmx = 'MAX'\n";
    orbe_test::write_file(dir / "xorbe.pro", profile);
    const orbe_test::ProgramRun r = orbe_test::run_orbe(dir, "", 60);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(lines_with(r.out, " - IP-optimize").size(), 1u);
    EXPECT_EQ(lines_with(r.out, " - B&B/C with node sel. and branching heuristic    3    5").size(), 1u) << r.out;
    EXPECT_EQ(lines_with(r.out, "- B&B-search completed").size(), 1u);
    // The optimum as F31.5 in columns 33 to 63.
    const auto best = lines_with(r.out, "- Best integer solution");
    ASSERT_EQ(best.size(), 1u);
    ASSERT_GE(best[0].size(), 63u);
    EXPECT_EQ(best[0].substr(0, 32), "- Best integer solution         ");
    EXPECT_TRUE(near(std::stod(best[0].substr(32, 31)), f.optimum)) << best[0];
    EXPECT_EQ(best[0][32 + 31 - 6], '.');
    // The IP solution file and the statistics pages.
    const std::string ips = r.file(stem + ".ips");
    EXPECT_NE(ips.find("best integer solution"), std::string::npos) << ips;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(ips, m, std::regex("functional value: *(-?[0-9.]+)")));
    EXPECT_TRUE(near(std::stod(m[1]), f.optimum)) << m[1];
    const std::string sta = r.file(stem + ".sta");
    EXPECT_NE(sta.find("Integer solution(s)"), std::string::npos);
    EXPECT_NE(sta.find("MIP optimization statistics"), std::string::npos);
  }
}

TEST(IpOptRoads, NoIntegerPointOnTheStandAloneRoad) {
  const fs::path dir = orbe_test::fresh_folder("noint");
  fs::copy_file(orbe_test::test_data_dir() / "mip_noint.mps", dir / "mip_noint.mps");
  orbe_test::write_file(dir / "xorbe.pro", "xfnmps = 'mip_noint.mps'\nxlppre = -1\nxippre = -1\nxheutp = -1\n");
  const orbe_test::ProgramRun r = orbe_test::run_orbe(dir, "", 60);
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(lines_with(r.out, "- B&B-search completed").size(), 1u) << r.out;
  EXPECT_EQ(lines_with(r.out, "- No solution found").size(), 1u);
  EXPECT_TRUE(lines_with(r.out, "- Best integer solution").empty());
}

TEST(IpOptRoads, LimitsKeepTheIncumbent) {
  // A solution limit of 1 stops with the first incumbent (status 3, message
  // 14); a node limit of 1 stops before any (status 4, message 6), and so
  // does a time limit passed at the first fetch (message 3).
  const lpkit::DenseLp lp = ipkit::fixture("mip_knapsack.mps");
  struct Limit {
    const char* name;
    double value;
    double status, ext;
  };
  for (const Limit l : {Limit{"xmxint", 1, 3, 14}, Limit{"xmxnod", 1, 4, 6}, Limit{"xmxmin", 1e-12, 4, 3}}) {
    SCOPED_TRACE(l.name);
    auto options = ipkit::plain_options();
    options.push_back({l.name, l.value});
    const ipkit::HostResult r = ipkit::solve_on_host(lp, options);
    ASSERT_TRUE(r.returned);
    EXPECT_EQ(r.status, l.status);
    EXPECT_EQ(r.phase, 1);
    EXPECT_EQ(r.errorcode_ext, l.ext) << r.errmessage;
    if (l.status == 3) {
      EXPECT_EQ(mipcheck::check_point(lp, r.x, 1e-5, 1e-4), "");
      EXPECT_TRUE(near(mipcheck::objective(lp, r.x), r.fval));
      EXPECT_GE(r.fval, -31.0);
    } else {
      EXPECT_TRUE(r.x.empty());
    }
  }
}

TEST(IpOptRoads, OutputFunctionStopsTheSearchOnABranchingEvent) {
  // The output function answers 1.0 to the first "branching" report: the
  // search stops with message 10 and what it found kept.
  int branching = 0;
  const lpkit::DenseLp lp = ipkit::fixture("mip_setcover.mps");
  auto options = ipkit::plain_options();
  options.push_back({"xoutfn", 1});
  const ipkit::HostResult r = ipkit::solve_on_host(lp, options, [&branching] {
    zendra::register_function("orbeCallback", [&branching](int, zvArray** plhs, int, const zvArray* const* prhs) {
      const zvArray* ph = zvGetField(prhs[0], 0, "phase");
      const bool is_branching = ph != nullptr && zvArrayToStdString(ph) == "branching";
      if (is_branching) ++branching;
      plhs[0] = zvCreateDoubleScalar(is_branching ? 1.0 : 0.0);
    });
  });
  zendra::unregister_function("orbeCallback");
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(branching, 1);
  EXPECT_EQ(r.errorcode_ext, 10) << r.errmessage;
  EXPECT_EQ(r.phase, 1);
  EXPECT_TRUE(r.status == 3 || r.status == 4) << r.status;
  EXPECT_EQ(r.status == 3, !r.x.empty());
}

TEST(IpOptRoads, NodeLinesReachTheOutputFunction) {
  // Answered 0, the output function sees the branching reports of the whole
  // search: node counts that never fall, a new incumbent's point with it
  // (feasible, its value the report's), and the optimum in the last one.
  struct Seen {
    double nodes, fval;
    std::vector<double> x;
  };
  std::vector<Seen> seen;
  const lpkit::DenseLp lp = ipkit::fixture("mip_knapsack.mps");
  auto options = ipkit::plain_options();
  options.push_back({"xoutfn", 1});
  const ipkit::HostResult r = ipkit::solve_on_host(lp, options, [&seen, &lp] {
    zendra::register_function("orbeCallback", [&seen, &lp](int, zvArray** plhs, int, const zvArray* const* prhs) {
      const zvArray* ph = zvGetField(prhs[0], 0, "phase");
      if (ph != nullptr && zvArrayToStdString(ph) == "branching") {
        Seen s{zvGetScalar(zvGetField(prhs[0], 0, "numnodes")), std::nan(""), {}};
        if (const zvArray* f = zvGetField(prhs[0], 0, "fval")) s.fval = zvGetScalar(f);
        if (const zvArray* x = zvGetField(prhs[0], 0, "x")) {
          s.x.assign(1, 0.0);
          s.x.insert(s.x.end(), zvGetPr(x), zvGetPr(x) + lp.n);
        }
        seen.push_back(s);
      }
      plhs[0] = zvCreateDoubleScalar(0.0);
    });
  });
  zendra::unregister_function("orbeCallback");
  ASSERT_TRUE(r.returned);
  ASSERT_EQ(r.status, 0);
  ASSERT_FALSE(seen.empty());
  int with_x = 0;
  for (std::size_t k = 0; k < seen.size(); ++k) {
    if (k > 0) {
      EXPECT_GE(seen[k].nodes, seen[k - 1].nodes);
    }
    if (seen[k].x.empty()) continue;
    ++with_x;
    EXPECT_EQ(mipcheck::check_point(lp, seen[k].x, 1e-5, 1e-4), "");
    EXPECT_TRUE(near(mipcheck::objective(lp, seen[k].x), seen[k].fval));
  }
  EXPECT_GE(with_x, 1);
  EXPECT_TRUE(near(seen.back().fval, -31.0));
}

}  // namespace
