// Whole searches on a generated MIP of about twenty binaries and two small
// general integers: every node selection rule, mixed selection and
// partitioning of the node table reaches the enumerated optimum with the
// table checked at every fetch; a table of ten slots spills to the node file
// and reads it back to the same optimum, stops when the disk budget is none,
// and leaves no scratch file behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/mip/ipopt_kit.h"

namespace {

namespace fs = std::filesystem;
constexpr double kInf = lpkit::kInf;

// max v.x over binaries x1..x20 and general integers x21, x22 in [0, 2]
// with three knapsack rows (weights 3..17, capacity 40 % of the row's total)
// and a row x21 + x22 - x1 - x2 >= 0: correlated values keep the search busy.
lpkit::DenseLp busy_mip() {
  const int nb = 20, n = nb + 2, m = 4;
  lpkit::DenseLp lp(m, n);
  std::uint64_t s = 4711;
  const auto next = [&s](int range) {
    s = (s * 16807) % 2147483647;
    return static_cast<int>(s % static_cast<std::uint64_t>(range));
  };
  for (int i = 1; i <= 3; ++i) {
    double total = 0.0;
    for (int j = 1; j <= n; ++j) {
      lp.at(i, j) = 3 + next(15);
      total += lp.at(i, j) * (j > nb ? 2 : 1);
    }
    lp.rl[i] = -kInf;
    lp.ru[i] = std::floor(0.4 * total) + 0.5;
  }
  lp.rl[4] = 0;
  lp.ru[4] = kInf;
  lp.at(4, 1) = lp.at(4, 2) = -1;
  lp.at(4, nb + 1) = lp.at(4, nb + 2) = 1;
  for (int j = 1; j <= n; ++j) {
    lp.c[j] = lp.at(1, j) + lp.at(2, j) + next(10);
    lp.type[j] = 1;
    lp.ub[j] = j > nb ? 2 : 1;
  }
  lp.maximise = true;
  return lp;
}

const mipcheck::Enumerated& busy_optimum() {
  static const mipcheck::Enumerated e = mipcheck::enumerate(busy_mip());
  return e;
}

TEST(IpOptSearch, EveryNodeRuleReachesTheOptimum) {
  const lpkit::DenseLp lp = busy_mip();
  const mipcheck::Enumerated& e = busy_optimum();
  ASSERT_TRUE(e.found);
  for (int nodse = 0; nodse <= 7; ++nodse) {
    for (int nodbf : {0, 3}) {
      for (int parnd : {0, 1, 2, 3, -2}) {
        SCOPED_TRACE("xnodse " + std::to_string(nodse) + " xnodbf " + std::to_string(nodbf) + " xparnd " +
                     std::to_string(parnd));
        const ipkit::HostResult r = ipkit::solve_on_host(
            lp, {{"xippre", -1}, {"xheutp", -1}, {"xlppre", -1}, {"xnodse", static_cast<double>(nodse)},
                 {"xnodbf", static_cast<double>(nodbf)}, {"xparnd", static_cast<double>(parnd)}, {"xdebug", 1}});
        ASSERT_TRUE(r.returned);
        ASSERT_EQ(r.errorcode_ext, 0) << r.errmessage;
        EXPECT_EQ(r.status, 0);
        EXPECT_NEAR(r.fval, -e.value, 1e-6 * std::max(1.0, std::fabs(e.value)));
        EXPECT_EQ(mipcheck::check_point(lp, r.x, 1e-5, 1e-4), "");
      }
    }
  }
}

std::string file_text(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Files of `dir` (none when it is absent).
int files_in(const fs::path& dir) {
  int n = 0;
  std::error_code ec;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); ++it) ++n;
  return n;
}

// Whether some integral node LP (its postsolve's trace "end xpstsl rc ert 8")
// read nodes back from the node file before the trace of its solve.
bool read_back_after_incumbent(const std::string& log) {
  std::istringstream in(log);
  std::string line;
  bool integral = false;
  while (std::getline(in, line)) {
    if (line.find("end xpstsl rc ert 8") != std::string::npos) integral = true;
    if (line.find(" - xslvlp: rc") != std::string::npos) integral = false;
    if (integral && line.find("- nodes from node file:") != std::string::npos) return true;
  }
  return false;
}

TEST(IpOptSearch, SmallTableSpillsToTheNodeFile) {
  // Scratch files in a folder of this test's own, to see that none stays.
  const fs::path tmp = fs::current_path() / "scratch";
  fs::create_directories(tmp);
  const char* old = std::getenv("TMPDIR");
  const std::string kept = old != nullptr ? old : "";
  setenv("TMPDIR", tmp.c_str(), 1);
  const lpkit::DenseLp lp = busy_mip();
  const mipcheck::Enumerated& e = busy_optimum();
  std::vector<std::pair<std::string, double>> options = {
      {"xippre", -1}, {"xheutp", -1}, {"xlppre", -1}, {"xmaxno", 10}, {"xoutlv", 3}, {"xlogfl", 1}};
  const ipkit::HostResult r = ipkit::solve_on_host(lp, options);
  const std::string log = file_text("orbe.log");
  const int left = files_in(tmp);
  // No disk at all: a stop with message 9 at the first move; with 30 slots
  // the search has found an incumbent by then, and keeps it.
  options[3].second = 30;
  options.push_back({"xmxdsk", 0});
  const ipkit::HostResult none = ipkit::solve_on_host(lp, options);
  const int left_after_stop = files_in(tmp);
  if (old != nullptr) {
    setenv("TMPDIR", kept.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(r.errorcode_ext, 0) << r.errmessage;
  EXPECT_EQ(r.status, 0);
  EXPECT_NEAR(r.fval, -e.value, 1e-6 * std::max(1.0, std::fabs(e.value)));
  EXPECT_NE(log.find(" - nodes to disk: "), std::string::npos);
  EXPECT_NE(log.find("- nodes from node file:"), std::string::npos);
  // A new incumbent that leaves the table empty reads the node file back
  // inside its node LP solve, before the solve's own trace line.
  EXPECT_TRUE(read_back_after_incumbent(log)) << log.substr(0, 4000);
  EXPECT_EQ(left, 0);
  ASSERT_TRUE(none.returned);
  EXPECT_EQ(none.errorcode_ext, 9) << none.errmessage;
  EXPECT_EQ(none.phase, 1);
  EXPECT_EQ(none.status, 3);
  EXPECT_EQ(mipcheck::check_point(lp, none.x, 1e-5, 1e-4), "");
  EXPECT_LE(-none.fval, e.value + 1e-6);
  EXPECT_EQ(left_after_stop, 0);
}

}  // namespace
