// The benchmark runs' own steps: the result lines column by column from set
// engine words (values too wide for their columns, the deviation, the
// integer line's reference test), the split of a list line, the label of a
// model file name, and the end of the integer run's result file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/result.h"
#include "engine/simplex/lpstate.h"
#include "engine/solve/bench.h"
#include "platform/runtime/units.h"
#include "tests/engine/io/io_kit.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// The words a line reads, at the start of each case.
void fresh() {
  orbe_test::fresh_engine();
  orbe::xrtcod = 0;
  orbe::xertyp = 0;
}

TEST(BenchLines, TitleRulesAndFailure) {
  fresh();
  const std::string indent(21, ' ');
  EXPECT_EQ(orbe::bench_title(false), indent + "Benchmark results for LP-Models");
  EXPECT_EQ(orbe::bench_title(true), indent + "Benchmark results for IP-Models");
  EXPECT_EQ(orbe::bench_rule(false), std::string(71, '-'));
  EXPECT_EQ(orbe::bench_rule(true), std::string(74, '-'));
  orbe::xrtcod = 2;
  orbe::xertyp = 30;
  EXPECT_EQ(orbe::bench_failure_line("missing"), "missing            convert failed        2      30");
  EXPECT_EQ(orbe::bench_failure_line("a_label_longer_than_nineteen"), "a_label_longer_thanconvert failed        2      30");
}

// Columns: label 1-9, objective 10-29 (5 decimals), simplex iterations
// 30-39, IPM iterations 40-47, seconds 48-55 (1 decimal), lpsta, xrtcod and
// xnlost in two columns each, deviation 62-71 (4 decimals).
TEST(BenchLines, LpLine) {
  struct Case {
    const char* what;
    const char* label;
    double fun, reference;
    int iter, ipmit;
    double time;
    int sta, rc, lost;
    const char* line;
  };
  const Case cases[] = {
      {"solved", "afiro", -464.753142857, -464.75314286, 16, 0, 0.26, 0, 0, 0,
       "afiro              -464.75314        16       0     0.3 0 0 0    0.0000"},
      {"objective 0: the deviation is |reference|", "zero", 0.0, 0.25, 1, 0, 0.0, 0, 0, 0,
       "zero                  0.00000         1       0     0.0 0 0 0    0.2500"},
      {"no reference", "example", -11.5, 0.0, 3, 0, 1.0, 0, 0, 0,
       "example             -11.50000         3       0     1.0 0 0 0    1.0000"},
      {"too wide for the columns", "averyveryverylong", 1e20, 0.0, 2147483647, 123456789, 12345678.9, 5, 1, 12,
       "averyvery********************2147483647**************** 5 112    1.0000"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    fresh();
    orbe::xlpfun = k.fun;
    orbe::xiter = k.iter;
    orbe::xipmit = k.ipmit;
    orbe::xlptim = k.time;
    orbe::lpsta = k.sta;
    orbe::xrtcod = k.rc;
    orbe::xnlost = k.lost;
    EXPECT_EQ(orbe::bench_lp_line(k.label, k.reference), k.line);
  }
}

// Columns: label 1-8, xfunbf, xfunaf and the best value (or "xinf") in 13
// columns with 1 decimal each, r and s in two, nodes in 7, iterations in 8,
// minutes in 8 with 2 decimals. A solution farther than xtolin from the
// reference (relative to |xipfun| + 1) shows r = 1 and sets xrtcod.
TEST(BenchLines, IpLine) {
  struct Case {
    const char* what;
    const char* label;
    int nints;
    double ipfun, reference;
    int rc;
    const char* line;
    int rc_after;
  };
  const Case cases[] = {
      {"within the tolerance", "knap", 2, -10.0, -10.00001, 0,
       "knap            -10.5        -10.3        -10.0 0 0     17     123    0.13", 0},
      {"beyond the tolerance", "knap", 2, -10.0, -9.0, 0,
       "knap            -10.5        -10.3        -10.0 1 0     17     123    0.13", 1},
      {"no solution: no test", "none", 0, 1e20, -9.0, 0,
       "none            -10.5        -10.3         xinf 0 0     17     123    0.13", 0},
      {"a failed phase keeps its code", "longlabel", 0, 1e20, 0.0, 6,
       "longlabe        -10.5        -10.3         xinf 6 0     17     123    0.13", 6},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    fresh();
    orbe::xfunbf = -10.5;
    orbe::xfunaf = -10.26;
    orbe::xnints = k.nints;
    orbe::xipfun = k.ipfun;
    orbe::xtolin = 1e-5;
    orbe::ipsta = 0;
    orbe::xnodes = 17;
    orbe::xiter = 123;
    orbe::xctime = 0.126;
    orbe::xrtcod = k.rc;
    EXPECT_EQ(orbe::bench_ip_line(k.label, k.reference), k.line);
    EXPECT_EQ(orbe::xrtcod, k.rc_after);
  }
  // Too wide: a value beyond its 13 columns, nodes beyond 7.
  fresh();
  orbe::xfunbf = 1e13;
  orbe::xnodes = 12345678;
  orbe::ipsta = 3;
  orbe::xnints = 0;
  EXPECT_EQ(orbe::bench_ip_line("m", 0.0), "m       *************          0.0         xinf 0 3*******       0    0.00");
}

TEST(BenchList, LineSplit) {
  struct Case {
    std::string line;
    int status;
    std::string file;
    double reference;
  };
  const std::string to80 = std::string(74, ' ');  // a file name of 6 characters ends in column 80
  const Case cases[] = {
      {"afiro.mps -464.75314286", 0, "afiro.mps", -464.75314286},
      {"   dir/sub\\model.MPS     12", 0, "dir/sub\\model.MPS", 12},
      {"model.mps", 0, "model.mps", 0},
      {"model.mps 1.5D2", 0, "model.mps", 150},
      {"", 1, "", 0},
      {"      \t  ", 1, "", 0},
      {"model.mps abc", 2, "model.mps", 0},
      // Only columns 1-80 count: the name is cut there, a reference beyond is not read.
      {to80 + "abcdefgh", 0, "abcdef", 0},
      {"model.mps" + std::string(71, ' ') + "5", 0, "model.mps", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    orbe::ftext<256> file{"previous"};
    double reference = -1.0;
    int status = -1;
    orbe::xbchln(orbe::ftext<256>(k.line), file, reference, status);
    EXPECT_EQ(status, k.status);
    if (k.status != 1) {
      EXPECT_EQ(file.str(), k.file);
    }
    EXPECT_EQ(reference, k.reference);
  }
}

TEST(BenchList, ModelLabel) {
  struct Case {
    std::string name;
    int status;
    std::string label;
  };
  const Case cases[] = {
      {"dir/sub\\model.MPS", 0, "model"},
      {"model.mps", 0, "model"},
      {"../data/afiro.mps", 0, "afiro"},
      {"C:\\models\\Boeing1.Mps", 0, "Boeing1"},
      {"dir/name.mps.gz", 0, "name"},
      // Without ".MPS" the last path component.
      {"lists/models.lst", 1, "models.lst"},
      {"plain", 1, "plain"},
      // At most 64 characters.
      {"d/" + std::string(70, 'x') + ".mps", 0, std::string(64, 'x')},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    orbe::xernam = "previous";
    orbe::xfnmps = k.name;
    int status = -1;
    orbe::xbchnm(status);
    EXPECT_EQ(status, k.status);
    EXPECT_EQ(orbe::xernam.str(), k.label);
  }
}

// The integer run ends its result file with an end-of-file record: the file
// is complete on disk while the unit is still open (the LP run's file is
// complete once the units are closed).
TEST(BenchRun, IntegerResultFileIsCompleteBeforeTheUnitsClose) {
  const fs::path origin = fs::current_path();
  const fs::path dir = orbe_test::work_dir() / "bench_ip_run";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy_file(orbe_test::test_data_dir() / "bench" / "tiny.mps", dir / "tiny.mps");
  orbe_test::write_file(dir / "list.txt", "tiny.mps 2\n");
  orbe_test::write_file(dir / "xorbe.pro", "xinfor = -2\nxfnmps = 'list.txt'\nxlppre = -1\nxlpmip = 0\n");
  fs::current_path(dir);
  fresh();
  std::vector<std::string> log;
  rt::capture_stdout([&](std::string_view line) { log.emplace_back(line); });
  orbe::xoutun = rt::kStdoutUnit;
  orbe::xfnmps = "list.txt";
  orbe::xbchip();
  const int rc = orbe::xrtcod, ert = orbe::xertyp;
  const std::vector<std::string> lines = iokit::file_lines((dir / "ipbench.res").string());
  const bool open = rt::is_connected(orbe::kBenchResultUnit);
  rt::reset_for_tests();
  fs::current_path(origin);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(ert, 0);
  EXPECT_TRUE(open);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[4].substr(0, 8), "tiny    ");
  EXPECT_EQ(lines[5], std::string(74, '-'));
  EXPECT_EQ(lines[6].substr(0, 11), "Grand Total");
  EXPECT_FALSE(rt::is_connected(orbe::kBenchListUnit));
}

}  // namespace
