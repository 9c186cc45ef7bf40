// A row that root processing's Euclidean reduction scaled (the rows of
// mip_euclid_row.mps, at matrix scaling on) is reported as the row was given:
// the IP solution file's rows show the activity A.x of the model as written
// within the model's limits, without a violation mark, and the host's status
// codes mark no row violated. With LP preprocessing (the defaults) the
// postsolve hands the report the model's rows; without it the search's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/apps/miplib_kit.h"
#include "tests/apps/run_kit.h"
#include "tests/support/mpsref_kit.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// One line of a full report section: number, status text and the activity
// and limit fields (an infinite limit "none" as +-1e30).
struct ReportLine {
  int number = 0;
  std::string at;
  double activity = 0.0, lower = 0.0, upper = 0.0;
};

double field(const std::string& line, std::size_t at, double none) {
  const std::string text = line.substr(at, 15);
  return text.find("none") != std::string::npos ? none : std::strtod(text.c_str(), nullptr);
}

// The lines of section `title` of the report `ips`.
std::vector<ReportLine> section(const std::string& ips, const std::string& title) {
  std::vector<ReportLine> lines;
  std::istringstream in(ips);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.rfind("section ", 0) == 0) {
      inside = line.rfind(title, 0) == 0;
      continue;
    }
    if (!inside || line.rfind("   number", 0) == 0 || line.size() < 87) continue;
    ReportLine r;
    r.number = std::atoi(line.substr(0, 9).c_str());
    r.at = line.substr(21, 2);
    r.activity = field(line, 24, 0.0);
    r.lower = field(line, 56, -mpsref::kInf);
    r.upper = field(line, 72, mpsref::kInf);
    lines.push_back(r);
  }
  return lines;
}

TEST(EuclidRowReport, RowsReportedAsGiven) {
  mpsref::Model md;
  ASSERT_EQ(mpsref::read(orbe_test::test_data_dir() / "mip_euclid_row.mps", md), "");
  const struct {
    const char* name;
    std::vector<std::string> lines;
  } cases[] = {{"defaults", {}}, {"no_lppre", {"xlppre = -1"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The program road: the IP solution file's two sections.
    const fs::path dir = orbe_test::fresh_folder(std::string("euclid_row_") + c.name);
    fs::copy_file(orbe_test::test_data_dir() / "mip_euclid_row.mps", dir / "mip_euclid_row.mps");
    std::string profile = "xfnmps = 'mip_euclid_row.mps'\nxoutsl = 2\n";
    for (const std::string& l : c.lines) profile += l + "\n";
    orbe_test::write_file(dir / "xorbe.pro", profile);
    const orbe_test::ProgramRun r = orbe_test::run_orbe(dir, "", 60);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    ASSERT_NE(r.out.find("rows scaled by Euclidean Reduction"), std::string::npos) << r.out;
    const std::string ips = r.file("mip_euclid_row.ips");
    const std::vector<ReportLine> cols = section(ips, "section 2 - columns");
    const std::vector<ReportLine> rows = section(ips, "section 1 - rows");
    ASSERT_EQ(cols.size(), static_cast<std::size_t>(md.n)) << ips;
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(md.m)) << ips;
    std::vector<double> act(static_cast<std::size_t>(md.m) + 1, 0.0);
    for (int j = 1; j <= md.n; ++j)
      for (const auto& [i, a] : md.col[j]) act[i] += a * cols[j - 1].activity;
    EXPECT_DOUBLE_EQ(cols[0].activity, 2.0) << ips;  // the optimum X = 2
    for (int i = 1; i <= md.m; ++i) {
      const ReportLine& row = rows[i - 1];
      SCOPED_TRACE(md.row_name[i]);
      EXPECT_EQ(row.number, md.n + i);
      EXPECT_NEAR(row.activity, act[i], 1e-5) << ips;
      EXPECT_NE(row.at, "++") << ips;
      EXPECT_NE(row.at, "--") << ips;
      EXPECT_LE(row.activity, row.upper + 1e-5) << ips;
      EXPECT_GE(row.activity, row.lower - 1e-5) << ips;
    }
    // The host road: no row has status 6 or 7, the point holds.
    const miplib::HostRun h = miplib::solve_on_host(md, c.lines, miplib::defaults());
    ASSERT_TRUE(h.returned) << h.errmessage;
    const std::vector<std::string> faults = miplib::point_faults(md, h, 10, miplib::defaults());
    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_NEAR(h.fval, -6.0, 1e-9);
  }
}

}  // namespace
