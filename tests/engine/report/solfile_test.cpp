// LP and IP solution files of the fixture of io_kit.h. Every expected line is
// written from the column layout of the reports, one literal per field.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/presolve/lpprep.h"
#include "engine/report/solfile.h"
#include "engine/report/solstat.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/units.h"
#include "tests/engine/io/io_kit.h"

namespace {

using iokit::file_lines;
using iokit::LpFixture;
using iokit::pad;
using Lines = std::vector<std::string>;

void expect_lines(const Lines& got, const Lines& want) {
  for (std::size_t k = 0; k < std::max(got.size(), want.size()); ++k) {
    SCOPED_TRACE("line " + std::to_string(k + 1));
    EXPECT_EQ(k < got.size() ? got[k] : "<missing>", k < want.size() ? want[k] : "<none>");
  }
}

Lines concat(std::initializer_list<Lines> parts) {
  Lines out;
  for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// These four lines stand when no right-hand side or range name is set; HeaderVariants sets both
// and gets two more lines behind them.
const Lines kLpHeader = {
    pad("orbe test run", 80),
    pad("solution: optimal", 50),
    pad("functional value: 12.500000", 50),
    "functional name: " + pad("cost", 64),
};

// Rows are numbered after the 4 columns, so row 1 is 5. The engine holds a row's logical with the
// opposite sign: dj[7] = -0.125 prints as dual 0.12500. Names are cut to 8 characters here. The
// free row's slack is its negated activity, and -999999.99999 is too wide for the fixed form, so
// it prints as -0.10000E+07.
const Lines kRows = {
    "section 1 - rows",
    "   number  ...row..  at  ...activity...  slack activity  ..lower limit.  ..upper limit.  .dual activity",
    //  number     name         at            activity           slack              lower              upper               dual
    " " "       5" "  " "r1      " "  " "LL" " " "        2.00000" " " "        0.00000" " " "        2.00000" "            none" " " "        0.50000",
    " " "       6" "  " "r2      " "  " "UL" " " "        6.00000" " " "        0.00000" "            none" " " "        6.00000" " " "       -0.25000",
    " " "       7" "  " "free_row" "  " "BS" " " "   999999.99999" " " "   -0.10000E+07" "            none" "            none" " " "        0.12500",
};

// Values that do not suit five decimals switch to exponent form, here the costs of x1 and fixed3.
// long_col is at 0.9998, below its lower limit of 1, and so shows "--" in place of a basis status.
const Lines kColumns = {
    "section 2 - columns",
    "   number  .columns  at  ...activity...  ..input cost..  ..lower limit.  ..upper limit.  .reduced cost.",
    //  number     name         at            activity           cost               lower              upper               reduced
    " " "       1" "  " "x1      " "  " "LL" " " "        0.00000" " " "    0.12346E+07" "            none" "            none" " " "        0.00000",
    " " "       2" "  " "fixed3  " "  " "EQ" " " "        3.00000" " " "    0.50000E-05" " " "        3.00000" " " "        3.00000" " " "        1.50000",
    " " "       3" "  " "long_col" "  " "--" " " "        0.99980" " " "   -99999.99999" " " "        1.00000" " " "       10.00000" " " "        0.00000",
    " " "       4" "  " "y       " "  " "BS" " " "        2.50000" " " "        2.00000" " " "        0.00000" " " "        5.00000" " " "        0.00000",
};

// The fixture with a basic column and a basic row carrying nonzero reduced
// costs: the column prints 0, the row its dual.
void install(LpFixture& f) {
  f.dj[4] = 0.75;
  f.dj[7] = -0.125;
  f.install();
}

// Level 1 writes the columns and level 2 puts the rows in front of them. A full LP report closes
// its own file, which is why the lines can be read back without a flush or close.
TEST(SolutionFile, FullReportLevels) {
  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    LpFixture f;
    install(f);
    orbe::xfnlps = "model.lps";
    orbe::xoutsl = level;
    orbe::xsolst();
    EXPECT_EQ(orbe::xrtcod, 0);
    EXPECT_EQ(orbe::xoplps, 0);  // closed after the report
    EXPECT_FALSE(rt::is_connected(13));
    expect_lines(file_lines("model.lps"), level == 1 ? concat({kLpHeader, kColumns})
                                                     : concat({kLpHeader, kRows, kColumns}));
    // The next level then has to create the file itself and cannot pass on lines left by this one.
    std::filesystem::remove("model.lps");
  }
}

TEST(SolutionFile, HeaderVariants) {
  LpFixture f;
  install(f);
  orbe::xoutsl = 1;
  orbe::xrhs = "rhs1";
  orbe::xrange = "rng";
  orbe::xlpfun = -1234.5;
  orbe::lpsta = 9;
  orbe::xsolst();  // blank name: the unit's default file
  const Lines got = file_lines("fort.13");
  // Stops the test on a short file, because the iterator begin() + 6 below would run past the end.
  ASSERT_GE(got.size(), 6u);
  // An LP that is not optimal has no optimal value to show: the value is the
  // objective of the reported point, 5e-6 * 3 - 99999.99999 * 0.9998 + 2 * 2.5,
  // not the 1e20 or whatever else xlpfun holds.
  expect_lines(Lines(got.begin(), got.begin() + 6),
               {pad("orbe test run", 80), pad("solution: neither primal nor dual feasible", 50),
                pad("functional value: -99974.999975", 50), "functional name: " + pad("cost", 64),
                "restraints name: " + pad("rhs1", 64), "ranges name....: " + pad("rng", 64)});
  // Indexed by lpsta, 0 to 4. The text for neither primal nor dual feasible was covered above with
  // lpsta 9.
  const char* status[] = {"solution: optimal", "solution: infeasible", "solution: unbounded",
                          "solution: primal feasible but not dual feasible",
                          "solution: dual feasible but not primal feasible"};
  for (int s = 0; s <= 4; ++s) {
    orbe::lpsta = s;
    orbe::xsolst();
    EXPECT_EQ(file_lines("fort.13").at(1), pad(status[s], 50));
    // Only the optimum shows xlpfun; with a constant and maximising the
    // current value is the user's.
    EXPECT_EQ(file_lines("fort.13").at(2), pad(s == 0 ? "functional value: -1234.500000"
                                                      : "functional value: -99974.999975", 50));
  }
  // A status other than optimal makes the header compute the value from the point. The constant
  // goes in before the sign change: -99974.999975 + 10 = -99964.999975, shown as 99964.999975.
  // Negating first would give 99984.999975.
  orbe::lpsta = 1;
  orbe::xobjcn = 10.0;
  orbe::xmaxfl = 1;
  orbe::xsolst();
  EXPECT_EQ(file_lines("fort.13").at(2), pad("functional value: 99964.999975", 50));
  orbe::xobjcn = 0.0;
  orbe::xmaxfl = 0;
}

// Negating the stored costs and setting xmaxfl cancel out in the cost column, which must match
// kColumns. The stored reduced costs are left as they were, so fixed3's 1.5 has to come out as
// -1.5.
TEST(SolutionFile, MaximisingShowsTheUserCosts) {
  LpFixture f;
  for (int j = 1; j <= 4; ++j) f.cost[j] = -f.cost[j];  // costs held negated
  install(f);
  orbe::xmaxfl = 1;
  orbe::xoutsl = 1;
  orbe::xsolst();
  const Lines got = file_lines("fort.13");
  // Four header lines, two heading lines and four columns; x1 is therefore at index 6, fixed3 at 7
  // and long_col at 8.
  ASSERT_EQ(got.size(), 10u);
  // Input costs as the user gave them; reduced cost of fixed3 negated.
  EXPECT_EQ(got[6].substr(40, 15), "    0.12346E+07");
  // Fields are 15 wide with one blank between them: activity starts at offset 24, cost at 40, the
  // limits at 56 and 72, and reduced cost at 88.
  EXPECT_EQ(got[7].substr(40, 15), "    0.50000E-05");
  EXPECT_EQ(got[7].substr(88, 15), "       -1.50000");
  EXPECT_EQ(got[8].substr(40, 15), "   -99999.99999");
}

// A compact line is the full name padded to 47 and a value 20 wide with six decimals. Levels 3 and
// 4 list columns, 5 and 6 rows as well; the odd levels drop entries that count as zero. Row 1 at
// 5e-5 is thus absent at level 5 but printed as 0.000050 at level 6.
TEST(SolutionFile, CompactReportLevels) {
  const std::string x1 = pad("x1", 47) + "            0.000000";
  const std::string c2 = pad("fixed3", 47) + "            3.000000";
  const std::string c3 = pad("long_column_name", 47) + "            0.999800";
  const std::string c4 = pad("y", 47) + "            2.500000";
  const std::string r1 = pad("r1", 47) + "            0.000050";
  const std::string r2 = pad("r2", 47) + "            6.000000";
  const std::string r3 = pad("free_row_name", 47) + "       999999.999990";
  const struct {
    int level;
    Lines body;
  } cases[] = {
      {3, {"section 2 - columns", c2, c3, c4}},
      {4, {"section 2 - columns", x1, c2, c3, c4}},
      {5, {"section 1 - rows", r2, r3, "section 2 - columns", c2, c3, c4}},
      {6, {"section 1 - rows", r1, r2, r3, "section 2 - columns", x1, c2, c3, c4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    LpFixture f;
    f.x[5] = -0.00005;  // row 1 active at 5e-5: within xtolx of zero
    install(f);
    orbe::xfnlps = "compact.lps";
    orbe::xoutsl = c.level;
    orbe::xsolst();
    EXPECT_EQ(orbe::xrtcod, 0);
    EXPECT_EQ(orbe::xoplps, 1);  // the compact report leaves the file open
    // The report left unit 13 open, so it is closed here to get its lines into the file before
    // reading, and to let the next level open a new one.
    rt::close(13);
    expect_lines(file_lines("compact.lps"), concat({kLpHeader, c.body}));
    std::filesystem::remove("compact.lps");
  }
}

TEST(SolutionFile, LongNamesInTheCompactReport) {
  // A name that reaches column 48 pushes its value one blank behind it.
  LpFixture f;
  const std::string longname(50, 'n');
  // The offset has to be taken before the name is appended: the old size of the shared name string
  // is the index of the new name's first character.
  f.rcptr[4] = static_cast<std::int32_t>(f.names.size());
  f.rclen[4] = 50;
  f.names += longname;
  install(f);
  orbe::xoutsl = 3;
  orbe::xsolst();
  rt::close(13);
  const Lines got = file_lines("fort.13");
  // Four header lines, the section title and the three nonzero columns, which puts y last at index
  // 7.
  ASSERT_EQ(got.size(), 8u);
  EXPECT_EQ(got[7], longname + " " + "            2.500000");
}

TEST(SolutionFile, NoReportAtLevelZero) {
  LpFixture f;
  install(f);
  // Other tests write to the same default file, and a leftover would make the existence check
  // below fail.
  std::filesystem::remove("fort.13");
  orbe::xoutsl = 0;
  orbe::xsolst();
  EXPECT_FALSE(std::filesystem::exists("fort.13"));
  EXPECT_FALSE(rt::is_connected(13));
}

// In the integer phase the report goes to unit 16 and its own file, under the "best integer
// solution" title. The row section must equal that of the LP report.
TEST(SolutionFile, IntegerPhaseFullReport) {
  using namespace orbe;
  LpFixture f;
  // x1 semicontinuous on [0, 10] with threshold 2.5; long_column_name and y
  // integer (the first still violated).
  f.lb[1] = 0;
  f.ub[1] = 10;
  f.key[1] = kKeySemiCont;
  f.key[3] |= kKeyInteger;
  // The report shows this threshold as the lower limit of x1, 2.50000, instead of the bound 0, and
  // marks the column SC.
  f.sowsc[1] = 2.5;
  install(f);
  xbbphs = 1;
  xoutsl = 2;
  xfnips = "model.ips";
  xsolsi();
  xwrsol();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xopips, 1);  // stays open between integer solutions
  // Unlike the LP file, this one is still open after a full report, so its lines must be flushed
  // before they are read.
  rt::flush(16);
  const Lines header = {pad("orbe test run", 80), pad("best integer solution", 50),
                        pad("functional value: 14.000000", 50), "functional name: " + pad("cost", 64)};
  // Against kColumns, y changes from BS to IV and now shows its reduced cost 0.75, which a basic
  // column prints as 0. long_col is integer too, but the bound violation takes precedence and it
  // keeps "--".
  const Lines columns = {
      "section 2 - columns",
      "   number  .columns  at  ...activity...  ..input cost..  ..lower limit.  ..upper limit.  .reduced cost.",
      " " "       1" "  " "x1      " "  " "SC" " " "        0.00000" " " "    0.12346E+07" " " "        2.50000" " " "       10.00000" " " "        0.00000",
      " " "       2" "  " "fixed3  " "  " "EQ" " " "        3.00000" " " "    0.50000E-05" " " "        3.00000" " " "        3.00000" " " "        1.50000",
      " " "       3" "  " "long_col" "  " "--" " " "        0.99980" " " "   -99999.99999" " " "        1.00000" " " "       10.00000" " " "        0.00000",
      " " "       4" "  " "y       " "  " "IV" " " "        2.50000" " " "        2.00000" " " "        0.00000" " " "        5.00000" " " "        0.75000",
  };
  expect_lines(file_lines("model.ips"), concat({header, Lines(kRows.begin(), kRows.end()), columns}));
}

// With xninso 1 each report replaces the one before, and with 2 they follow one another. The
// reports have 8, 7 and 6 lines, so the file must end with 6 lines in the first case and 21 in the
// second.
TEST(SolutionFile, IpFileKeepsTheLatestOrEverySolution) {
  using namespace orbe;
  // Three integer solutions with 3, 2 and 1 nonzero columns: the first report
  // is the longest, so a report written over it must leave no tail.
  const double sols[3][4] = {{0, 3, 1, 2}, {0, 3, 0, 2}, {0, 0, 0, 4}};
  const double value[3] = {30, 20, 10};
  const Lines body[3] = {
      {pad("fixed3", 47) + "            3.000000", pad("long_column_name", 47) + "            1.000000",
       pad("y", 47) + "            2.000000"},
      {pad("fixed3", 47) + "            3.000000", pad("y", 47) + "            2.000000"},
      {pad("y", 47) + "            4.000000"},
  };
  const char* fval[3] = {"functional value: 30.000000", "functional value: 20.000000", "functional value: 10.000000"};
  auto report = [&](int s) {
    return concat({{pad("orbe test run", 80), pad("best integer solution", 50), pad(fval[s], 50),
                    "functional name: " + pad("cost", 64), "section 2 - columns"},
                   body[s]});
  };
  for (int ninso : {1, 2}) {
    SCOPED_TRACE(ninso);
    LpFixture f;
    f.ub[4] = 10;
    install(f);
    xbbphs = 1;
    xoutsl = 3;
    xninso = ninso;
    for (int s = 0; s < 3; ++s) {
      for (int j = 1; j <= 4; ++j) f.x[j] = sols[s][j - 1];
      // The header takes its value from xipfun, which is set by hand because the incumbent update
      // is not run here.
      xipfun = value[s];
      xsolsi();
      xwrips();
      ASSERT_EQ(xrtcod, 0);
    }
    rt::close(16);
    expect_lines(file_lines("fort.16"), ninso == 1 ? report(2) : concat({report(0), report(1), report(2)}));
    std::filesystem::remove("fort.16");
  }
}

// xfitfl gives 0 when a value can be printed in fixed form and 1 when it needs an exponent. The
// sign costs a digit: 999999.99999 fits, but on the negative side -100000 no longer does. Small
// values such as 1e-5 need the exponent, whereas 1e-14 is treated like zero.
TEST(SolutionFile, FieldTestAndLeftAdjust) {
  const struct {
    double v;
    int rc;
  } cases[] = {{1234567.5, 1}, {5e-6, 1},  {999999.99999, 0}, {-99999.99999, 0}, {1e-14, 0}, {0.0, 0},
               {1e-5, 1},      {-1e-5, 1}, {1000000.0, 1},    {-100000.0, 1},    {2.5, 0},   {-3.25, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    // Starting from 7, a value that is neither outcome, shows that xfitfl sets xrtcod in both
    // cases and does not just leave an old 0 or 1.
    orbe::xrtcod = 7;
    EXPECT_EQ(orbe::xfitfl(c.v), c.rc);
    EXPECT_EQ(orbe::xrtcod, c.rc);
  }
  const struct {
    const char* in;
    const char* out;
  } adj[] = {{"  ab ", "ab   "}, {"ab   ", "ab   "}, {"     ", "     "}, {"    a", "a    "}};
  // The text moves left over its leading blanks and the same number of blanks is filled in behind,
  // so the length stays the same; an all-blank text is unchanged.
  for (const auto& a : adj) {
    std::string t = a.in;
    orbe::xladj(t.data(), t.size());
    EXPECT_EQ(t, a.out);
  }
}

// Each block provokes one kind of failure and checks its record: return code 3, with xertyp 30 for
// opening, 32 for writing and 33 for rewinding, and the unit in xerunt.
TEST(SolutionFile, OpenRewindAndWriteFailures) {
  using namespace orbe;
  {
    SCOPED_TRACE("a directory as file name");
    LpFixture f;
    install(f);
    // An existing directory is no error for this call, so it does not matter whether another test
    // has already made it. Opening it for writing fails.
    std::filesystem::create_directory("adir");
    xfnlps = "adir";
    xoutsl = 2;
    xsolst();
    EXPECT_EQ(xrtcod, 3);
    EXPECT_EQ(xertyp, 30);
    EXPECT_EQ(xerunt, 13);
    EXPECT_EQ(xerfil, std::string_view("adir"));
    EXPECT_EQ(xoplps, 0);
  }
  {
    SCOPED_TRACE("a full device");
    LpFixture f;
    install(f);
    // This Linux device can be opened but refuses written data with "no space left", so the
    // failure is reported as a write error and not as an open error.
    xfnlps = "/dev/full";
    xoutsl = 2;
    xsolst();
    EXPECT_EQ(xrtcod, 3);
    EXPECT_EQ(xertyp, 32);
    EXPECT_EQ(xerunt, 13);
    EXPECT_EQ(xerfil, std::string_view("/dev/full"));
    EXPECT_EQ(xoplps, 0);  // the failed full report closed its file
    EXPECT_FALSE(rt::is_connected(13));
  }
  {
    SCOPED_TRACE("compact report on a full device");
    LpFixture f;
    install(f);
    xbbphs = 1;
    xfnips = "/dev/full";
    xoutsl = 4;
    xwrips();
    EXPECT_EQ(xrtcod, 3);
    EXPECT_EQ(xertyp, 32);
    EXPECT_EQ(xerunt, 16);
  }
  {
    SCOPED_TRACE("rewind of the open IP file");
    LpFixture f;
    install(f);
    xbbphs = 1;
    xoutsl = 3;
    xwrips();
    ASSERT_EQ(xrtcod, 0);
    // The first operation of the second report is the rewind to the start of the file, so that is
    // what fails, giving 33.
    rt::fail_next_operation(16);
    xwrips();
    EXPECT_EQ(xrtcod, 3);
    EXPECT_EQ(xertyp, 33);
    EXPECT_EQ(xerunt, 16);
  }
  {
    SCOPED_TRACE("a failed second report: the first stays, the file is closed");
    LpFixture f;
    install(f);
    xbbphs = 1;
    xninso = 2;
    xoutsl = 1;
    xfnips = "two.ips";
    xwrsol();
    ASSERT_EQ(xrtcod, 0);
    // With xninso 2 the second report is appended without a rewind, so the same forced failure
    // hits a write and gives 32.
    rt::fail_next_operation(16);
    xwrsol();
    EXPECT_EQ(xrtcod, 3);
    EXPECT_EQ(xertyp, 32);
    EXPECT_EQ(xerfil, std::string_view("two.ips"));
    EXPECT_EQ(xopips, 0);
    EXPECT_FALSE(rt::is_connected(16));
    // Four header lines plus six of the column section: the first report is complete and nothing
    // of the failed one was added.
    EXPECT_EQ(file_lines("two.ips").size(), 10u);
  }
}

TEST(SolutionFile, RowActivitiesOfInactiveRows) {
  using namespace orbe;
  // Rows 1 and 3 of 3 (type words 1 and -1), row 2 an L row; a 3 x 2 matrix
  // by columns: col 1 = (1, 2, 0), col 2 = (0, 1, 4).
  const int jcp[] = {0, 1, 3, 5};
  const int ia[] = {0, 1, 2, 2, 3};
  const double a[] = {0, 1, 2, 1, 4};
  const int inact[] = {0, 1, 2, -1};
  // Two column values, 3 and 0.5, then the logicals of the three rows; the 7s make an untouched
  // entry visible.
  double x[] = {0, 3, 0.5, 7, 7, 7};
  double w[4];
  xn = 2;
  xm = 3;
  xnirow = 0;
  xrwact(jcp, inact, ia, a, x, w);
  EXPECT_EQ(x[3], 7);  // no inactive rows: nothing changes
  xnirow = 2;
  xrwact(jcp, inact, ia, a, x, w);
  // The logical receives the negated row activity: row 1 is 1 * 3 = 3, giving -3, and row 3 is 4 *
  // 0.5 = 2, giving -2. Row 2 would have been -6.5 had it not been skipped.
  EXPECT_DOUBLE_EQ(x[3], -3.0);
  EXPECT_DOUBLE_EQ(x[4], 7.0);  // type word 2: left alone
  EXPECT_DOUBLE_EQ(x[5], -2.0);
  xnirow = 0;
}

}  // namespace
