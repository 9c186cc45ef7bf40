// Pages of the statistics file, compared line by line with lines written from
// the page grid: label 1 from column 2, value 1 in columns 22-33, label 2 from
// column 42, value 2 in columns 63-74.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/io/mpsread.h"
#include "engine/io/stats.h"
#include "engine/ipp/ippstate.h"
#include "engine/lu/lufac2.h"
#include "engine/lu/lufile.h"
#include "engine/lu/luupd.h"
#include "engine/lu/reinv.h"
#include "engine/presolve/lpprep.h"
#include "engine/report/stlp.h"
#include "engine/report/stmodel.h"
#include "engine/simplex/crash.h"
#include "engine/simplex/crossover.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/primal.h"
#include "platform/runtime/units.h"
#include "tests/engine/io/io_kit.h"
#include "tests/support/test_support.h"

namespace {

using iokit::file_lines;
using iokit::pad;
using Lines = std::vector<std::string>;

// A pair line from its four pieces, each placed at its column (a label that
// runs into the value field is cut there); values are their 12-column texts.
std::string pair(const std::string& l1, const char* v1, const std::string& l2, const char* v2) {
  // The leading blank is column 1. Each resize both pads and cuts, so a label of 21 characters
  // such as "LU-factorization typ " loses its last one, and the first value still begins in column
  // 22. With 12-character values the line ends in column 74.
  std::string s = " " + l1;
  s.resize(21, ' ');
  s += v1;
  s.resize(41, ' ');
  s += l2;
  s.resize(62, ' ');
  return s + v2;
}

void expect_lines(const Lines& got, const Lines& want) {
  for (std::size_t k = 0; k < std::max(got.size(), want.size()); ++k) {
    SCOPED_TRACE("line " + std::to_string(k + 1));
    EXPECT_EQ(k < got.size() ? got[k] : "<missing>", k < want.size() ? want[k] : "<none>");
  }
}

// The statistics file as the pages left it.
Lines stats_file(const char* name = "model.sta") {
  // The engine still has the unit open, so its output must be flushed before the file is read back
  // from disk. The name only selects the file to read; the unit flushed is the same in each case.
  rt::flush(orbe::xstaun);
  return file_lines(name);
}

// Gives each test a reset engine, a known title and no file from before. Tests that loop over
// cases call SetUp again for each case, which is why it also clears the return code and error
// type.
class StatsPage : public ::testing::Test {
 protected:
  void SetUp() override {
    orbe_test::fresh_engine();
    orbe::xrtcod = 0;
    orbe::xertyp = 0;
    orbe::xfnsta = "model.sta";
    orbe::xsttit = "orbe test run";
    std::filesystem::remove("model.sta");
  }
  // The engine's state is global, so it is reset here as well to keep this test's settings from
  // reaching the next one.
  void TearDown() override { orbe_test::fresh_engine(); }
};

// The title follows one blank column and is padded to 80, then comes an empty line. Pages begin
// with an empty line of their own, so two of them stand between the title and a page heading.
const Lines kHeader = {" " + pad("orbe test run", 80), ""};

// ---- model statistics -------------------------------------------------------

struct ModelKeys {
  // The engine receives a bare pointer into this vector, so the object must stay alive until the
  // page has been written. Element 0 is a filler: columns are 1 to 4 and rows 5 to 9, in step with
  // xn, xm and xj.
  std::vector<std::int32_t> key;
  ModelKeys() {
    using namespace orbe;
    // Columns: 0-1; integer and S2 member; semicontinuous and fixed;
    // semi-integer integer and free. Rows: equation, free, ranged, equation, L.
    key = {0,
           kKeyBinary | kKeyInteger,
           kKeyInteger | kKeyS2 | kKeySos,
           kKeySemiCont | kKeyFixed,
           kKeySemiInt | kKeyInteger | kKeyFree,
           kKeyFixed,
           kKeyFree,
           kKeyRanged,
           kKeyFixed,
           0};
    xkey = key.data();
    xn = 4;
    xm = 5;
    xj = 9;
    // Ten nonzeros in a matrix of 5 rows by 4 columns give the density of 50.00 percent on the
    // page.
    xnzero = 10;
    xnsos2 = 1;
  }
};

// One key can count on several lines: column 4 is integer, semi-integer and free at once. The
// fixed and free flags count as variables for columns, but as equations and free rows from index 5
// on.
TEST_F(StatsPage, ModelStatisticsNewMode) {
  ModelKeys k;
  orbe::xnewbb = 1;
  orbe::xrtcod = 0;
  orbe::xstmod();
  EXPECT_EQ(orbe::xrtcod, 0);
  EXPECT_EQ(orbe::xmxj, 3);
  EXPECT_EQ(orbe::xnbinv, 1);
  const Lines page = {
      "",
      std::string(27, ' ') + "model statistics",
      "",
      pair("structurals", "           4", "variables", "           9"),
      pair("integer variables", "           3", "0-1 variables", "           1"),
      pair("Semi con. variables", "           1", "Semi int. variables", "           1"),
      pair("sos2 sets", "           1", "sos2 variables", "           1"),
      pair("free variables", "           1", "fixed variables", "           1"),
      pair("constraints", "           5", "nonzeros", "          10"),
      pair("equations", "           2", "density in %", "       50.00"),
      pair("ranged rows", "           1", "free rows", "           1"),
  };
  Lines want = kHeader;
  want.insert(want.end(), page.begin(), page.end());
  expect_lines(stats_file(), want);
}

// With xnewbb at 0 the page has neither the semi line nor the sos2 line, although the same keys
// are loaded as in the test before.
TEST_F(StatsPage, ModelStatisticsOldModeAddsSetMembers) {
  ModelKeys k;
  orbe::xnewbb = 0;
  orbe::xnsosv = 5;  // not reset: the integer set member adds one
  orbe::xsttit = "";  // a blank title writes no header
  orbe::xstmod();
  EXPECT_EQ(orbe::xnsosv, 6);
  expect_lines(stats_file(), {
                                 "",
                                 std::string(27, ' ') + "model statistics",
                                 "",
                                 pair("structurals", "           4", "variables", "           9"),
                                 pair("integer variables", "           3", "0-1 variables", "           1"),
                                 pair("free variables", "           1", "fixed variables", "           1"),
                                 pair("constraints", "           5", "nonzeros", "          10"),
                                 pair("equations", "           2", "density in %", "       50.00"),
                                 pair("ranged rows", "           1", "free rows", "           1"),
                             });
}

TEST_F(StatsPage, SemiIntegerAloneStillPrintsTheSemiLine) {
  // One semi-integer column and no rows: the density of an empty matrix is 0.
  std::vector<std::int32_t> key = {0, orbe::kKeySemiInt};
  orbe::xkey = key.data();
  orbe::xn = 1;
  orbe::xm = 0;
  orbe::xj = 1;
  orbe::xnzero = 0;
  orbe::xnsos2 = 0;
  orbe::xstmod();
  const Lines got = stats_file();
  // Two header lines, three lines of heading and seven pair lines. The sos2 line is dropped
  // because xnsos2 is 0, which puts the semi line at index 7 and the density at index 10.
  ASSERT_EQ(got.size(), 12u);
  EXPECT_EQ(got[7], pair("Semi con. variables", "           0", "Semi int. variables", "           1"));
  EXPECT_EQ(got[10], pair("equations", "           0", "density in %", "        0.00"));
}

// ---- grid -------------------------------------------------------------------

TEST_F(StatsPage, GridFieldsAndOverflow) {
  // The grid routines write to the open statistics unit, so it has to be opened first. With false
  // no header is written, and the expected lines start with the first pair.
  ASSERT_TRUE(orbe::xstopn(false));
  using namespace orbe::stgrid;
  // Overflow fills the field with stars and still returns true: 1000000000000 has 13 digits for 12
  // columns, and 1e11 with two decimals needs 15.
  EXPECT_TRUE(pair_i("big", 1000000000000LL, "fits", 999999999999LL));
  EXPECT_TRUE(pair_f("wide", 1e11, "neg", -32767.0));
  EXPECT_TRUE(pair_d("tol", 1e-7, "large", 380.0));
  // The value field here is 32 columns wide with ten decimals, ending in column 74. 1e25 would
  // need 26 digits, the point and ten decimals, 37 characters, so it becomes stars.
  EXPECT_TRUE(real_line("value", 3.25));
  EXPECT_TRUE(real_line("too wide", 1e25));
  EXPECT_TRUE(text_line("status", "ends in 74"));
  expect_lines(stats_file(),
               {
                   pair("big", "************", "fits", "999999999999"),
                   pair("wide", "************", "neg", "   -32767.00"),
                   pair("tol", "  0.1000D-06", "large", "  0.3800D+03"),
                   " " + pad("value", 41) + "                    3.2500000000",
                   " " + pad("too wide", 41) + std::string(32, '*'),
                   " " + pad("status", 63) + "ends in 74",
               });
}

// Trailing blanks move to the front while the length and any inner or leading blanks are kept: " a
// b  " has two at its end and becomes "   a b". Text without trailing blanks and all-blank text
// come back unchanged.
TEST_F(StatsPage, RightAdjust) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"ab  ", "  ab"}, {"  ab", "  ab"}, {"    ", "    "}, {" a b  ", "   a b"}, {"x", "x"}};
  for (const auto& c : cases) {
    std::string t = c.in;
    orbe::xradj(t.data(), t.size());
    EXPECT_EQ(t, c.out);
  }
}

// ---- LP optimization ----------------------------------------------------------

void set_lp_counters() {
  using namespace orbe;
  // The counters below take the distinct values 101 to 122, so a counter printed under the wrong
  // label or in the wrong half of a line is noticed.
  lpsta = 0;
  xmaxfl = 0;
  xlpfun = 12.5;
  xiter = 101;
  xipmit = 102;
  xlptim = 1.25;
  xipmtm = 2.5;
  xnpivs = 103;
  xndgpv = 104;
  xnpitr = 105;
  xnditr = 106;
  xitfea = 107;
  xnrvac = 108;
  xnpprt = 109;
  xndprt = 110;
  xnlost = 111;
  xnsgbs = 112;
  xnfact = 113;
  xnrvsp = 114;
  xnrcmp = 115;
  xnccmp = 116;
  xfraro = 117;
  xfraco = 118;
  xnrmov = 119;
  xncmov = 120;
  xnremv = 121;
  xncemv = 122;
  xmxder = 1e-7;
  xmxper = 2.5e-9;
  // The page takes xbitim off xlptot, so these two lead to 7.0 after one call and 4.0 after two.
  xlptot = 10.0;
  xbitim = 3.0;
}

// Tests rely on the order of these lines: the direction must stay at index 5 and the error line
// must stay last, because the level 3 test changes the one and inserts in front of the other.
// Status texts end in column 74, so "optimal" has 31 blanks before it in its 38 columns.
const Lines kLpPage = {
    "",
    std::string(27, ' ') + "LP optimization",
    "",
    " " + pad("LP-status", 35) + pad("", 31) + "optimal",
    " " + pad("objective function value", 41) + "                   12.5000000000",
    " " + pad("optim. direction", 61) + "minimization",
    pair("simplex iterations", "         101", "IPM iterations", "         102"),
    pair("total cp-time (sec)", "        1.25", "IPM cp-time (sec)", "        2.50"),
    pair("pivots", "         103", "degenerate pivots", "         104"),
    pair("primal iterations", "         105", "dual iterations", "         106"),
    pair("feasible at", "         107", "reinv. (accuracy)", "         108"),
    pair("primal pertub.", "         109", "dual pertub.", "         110"),
    pair("lost feasibilty", "         111", "singular bases", "         112"),
    pair("no of reinv.", "         113", "reinv. (space)", "         114"),
    pair("row compressions", "         115", "col compressions", "         116"),
    pair("xfraro", "         117", "xfraco", "         118"),
    pair("rows moved", "         119", "cols moved", "         120"),
    pair("row ele. moved", "         121", "col ele. moved", "         122"),
    pair("max. dual error", "  0.1000D-06", "max. primal error", "  0.2500D-08"),
};

TEST_F(StatsPage, LpOptimizationPage) {
  set_lp_counters();
  orbe::xoutlv = 2;
  orbe::xstlpo();
  EXPECT_EQ(orbe::xrtcod, 0);
  EXPECT_DOUBLE_EQ(orbe::xlptot, 7.0);
  Lines want = kHeader;
  want.insert(want.end(), kLpPage.begin(), kLpPage.end());
  expect_lines(stats_file(), want);
}

TEST_F(StatsPage, LpOptimizationAtLevelThreeAndAfterAnotherPage) {
  // The second writer finds the file open: the header appears once. At level
  // 3 outside the integer phase the element-move lines show zeros.
  set_lp_counters();
  orbe::xoutlv = 3;
  orbe::xstlpo();
  // Setting xmaxfl between the two calls makes the second page say maximization, which tells the
  // two pages apart in the file.
  orbe::xmaxfl = 1;
  orbe::xstlpo();
  EXPECT_DOUBLE_EQ(orbe::xlptot, 4.0);  // xbitim taken off on every call
  Lines page = kLpPage;
  // The two extra lines belong just before the error line, hence the insertion one place ahead of
  // the end.
  page.insert(page.end() - 1, {pair("r els moved in LUF", "           0", "c els moved in LUF", "           0"),
                               pair("r els moved in LUU", "           0", "c els moved in LUU", "           0")});
  Lines want = kHeader;
  want.insert(want.end(), page.begin(), page.end());
  // This change must come after the first page has been copied into the expected lines, since that
  // copy has to keep minimization.
  page[5] = " " + pad("optim. direction", 61) + "maximization";
  want.insert(want.end(), page.begin(), page.end());
  expect_lines(stats_file(), want);
}

// Pairs a return code and error type with the reason printed. An empty text differs from nullptr:
// the line is still written, with its value blank, as for code 1 with type 10.
TEST_F(StatsPage, TerminationReasons) {
  const struct {
    int rc, et;
    const char* text;  // nullptr: no line
  } cases[] = {
      {0, 0, nullptr},
      {1, 1, "LP iteration limit reached"},
      {1, 2, "LP time limit reached"},
      {1, 5, "insufficient space for eta nonzeros"},
      {1, 20, "insufficient main memory (xmreal)"},
      {1, 10, ""},
      {2, 421, "input error - imr incorrect"},
      {3, 32, "output error during optimization"},
      {4, 11, "unresolvable numerical problems"},
      {5, 650, ""},
      {6, 1020, "system failure"},
  };
  for (const auto& c : cases) {
    // Folds both codes into one number for the failure message: code 2 with type 421 shows as
    // 20421.
    SCOPED_TRACE(c.rc * 10000 + c.et);
    // This must precede the assignments below, because it sets the return code and error type back
    // to 0.
    SetUp();
    set_lp_counters();
    orbe::xrtcod = c.rc;
    orbe::xertyp = c.et;
    orbe::xstlpo();
    EXPECT_EQ(orbe::xrtcod, c.rc);  // the outcome of the run stays
    EXPECT_EQ(orbe::xertyp, c.et);
    const Lines got = stats_file();
    ASSERT_GE(got.size(), 7u);
    // Index 5 holds the LP status. A termination reason takes index 6; with return code 0 there is
    // none and the objective value stands there instead.
    if (c.text == nullptr) {
      EXPECT_EQ(got[6], " " + pad("objective function value", 41) + "                   12.5000000000");
    } else {
      const std::string t = c.text;
      // The reason is right-aligned in 38 columns after a label of 35, so it ends in column 74
      // like the values of the pair lines.
      EXPECT_EQ(got[6], " " + pad("termination reason", 35) + std::string(38 - t.size(), ' ') + t);
    }
  }
}

TEST_F(StatsPage, LpStatusTexts) {
  // The position in this list is the value of lpsta, so the order must not change.
  const char* texts[] = {"optimal", "infeasible", "unbounded", "primal feasible but not dual feasible",
                         "dual feasible but not primal feasible", "neither primal nor dual feasible"};
  for (int s = 0; s <= 5; ++s) {
    SCOPED_TRACE(s);
    SetUp();
    set_lp_counters();
    orbe::lpsta = s;
    orbe::xstlpo();
    const std::string t = texts[s];
    EXPECT_EQ(stats_file().at(5), " " + pad("LP-status", 35) + std::string(38 - t.size(), ' ') + t);
  }
  // Status 2 from the preprocessing's proof of dual infeasibility.
  SetUp();
  set_lp_counters();
  orbe::lpsta = 2;
  // Status 2 alone reads "unbounded"; with this flag set the same status reads "infeasible or
  // unbounded". The flag goes back to 0 once the page is written, since the check needs only the
  // file.
  orbe::xpsdif = 1;
  orbe::xstlpo();
  orbe::xpsdif = 0;
  const std::string t = "infeasible or unbounded";
  EXPECT_EQ(stats_file().at(5), " " + pad("LP-status", 35) + std::string(38 - t.size(), ' ') + t);
}

TEST_F(StatsPage, ModelFileNameOnTwoLines) {
  set_lp_counters();
  std::string name;
  // The running alphabet makes a cut at the wrong place visible, since neighbouring characters
  // differ.
  for (int k = 0; k < 100; ++k) name += static_cast<char>('a' + k % 26);
  orbe::xfnmps = name;
  orbe::xstlpo();
  const Lines got = stats_file();
  ASSERT_GE(got.size(), 8u);
  // The first line takes 64 characters of the name after a ten-column lead, the second the
  // remaining 36 after 38 blanks, so both end in column 74.
  EXPECT_EQ(got[5], " mps file " + name.substr(0, 64));
  EXPECT_EQ(got[6], " " + std::string(37, ' ') + name.substr(64));
  // The two name lines come before the LP status and push it from index 5 to index 7.
  EXPECT_EQ(got[7], " " + pad("LP-status", 35) + pad("", 31) + "optimal");
  EXPECT_EQ(got[6].size(), 74u);
}

// ---- parameter pages ------------------------------------------------------------

void set_parameters() {
  using namespace orbe;
  // The integer parameters count up from 201 so that each is recognisable on the page. The
  // exception is xlptyp, which needs a real setting because it decides whether the dual line is
  // printed.
  xmreal = 201;
  xallty = 202;
  xinfor = 203;
  xdimcn = 204;
  xnmax = 205;
  xmmax = 206;
  xadcol = 207;
  xadrow = 208;
  xnzmax = 209;
  xnenmx = 210;
  xadnon = 211;
  xrcmax = 212;
  xnwluf = 213;
  xnwluu = 214;
  xfraro = 215;
  xfraco = 216;
  xlptyp = 2;
  xoripm = 218;
  xdph1m = 219;
  xdptyp = 220;
  xstart = 221;
  xchztp = 222;
  xscale = 223;
  xchksw = 224;
  xlppre = 225;
  xpreme = 226;
  xcratp = 227;
  xfrinv = 228;
  xposdj = 229;
  xdjscl = 230;
  xranha = 231;
  xbndha = 232;
  xipxov = 233;
  xfour = 234;
  xdrwws = 235;
  // Each tolerance has its own power of ten, from -1 down to -18. On the page the mantissa starts
  // with 0, so the exponent is one higher: 1.2e-2 prints as 0.1200D-01.
  xtolx = 1.1e-1;
  xtolre = 1.2e-2;
  xtolx1 = 1.3e-3;
  xtolr1 = 1.4e-4;
  xtolx2 = 1.5e-5;
  xtolr2 = 1.6e-6;
  xtolpv = 1.7e-7;
  xtolzr = 1.8e-8;
  xtold1 = 1.9e-9;
  xtold2 = 2.1e-10;
  xpivlu = 2.2e-11;
  xdropf = 2.3e-12;
  xdjpct = 2.4e-13;
  xdropm = 2.5e-14;
  xtolel = 2.6e-15;
  xluctr = 2.7e-16;
  xdeps = 2.8e-17;
  xeps = 2.9e-18;
}

TEST_F(StatsPage, GeneralParameterPage) {
  for (int lptyp : {2, 1}) {
    SCOPED_TRACE(lptyp);
    SetUp();
    set_parameters();
    // Set after set_parameters, which would otherwise put the value back to 2 in both rounds.
    orbe::xlptyp = lptyp;
    orbe::xstpar();
    EXPECT_EQ(orbe::xrtcod, 0);
    Lines want = kHeader;
    const char* typ = lptyp == 2 ? "           2" : "           1";
    Lines page = {
        "",
        std::string(25, ' ') + "General parameters for orbe",
        " ",
        pair("memory alloc. [MB]", "         201", "xallty", "         202"),
        pair("input typ ", "         203", "xdimcn", "         204"),
        pair("max. cols.", "         205", "max. rows", "         206"),
        pair("xadcol", "         207", "xadrow", "         208"),
        pair("max. nonz. for A", "         209", "max. nonz. for LU", "         210"),
        pair("reserve nz", "         211", "name space xrcmax", "         212"),
        pair("LU-factorization typ ", "         213", "LU-update typ ", "         214"),
        pair("xfraro", "         215", "xfraco", "         216"),
        pair("LP-typ  for init. LP", typ, "cholesky ordering", "         218"),
    };
    // The dual settings are printed for LP type 2 only; for type 1 the page goes straight on to
    // the start basis.
    if (lptyp == 2) page.push_back(pair("dual phase 1", "         219", "dual pertubation", "         220"));
    const Lines rest = {
        pair("start basis", "         221", "chuzr-typ ", "         222"),
        pair("scaling", "         223", "data check", "         224"),
        pair("LP preprocessing", "         225", "LP prep. typ ", "         226"),
        pair("xcratp", "         227", "xfrinv", "         228"),
        pair("xposdj", "         229", "xdjscl", "         230"),
        pair("xtolx", "  0.1100D+00", "xtolre", "  0.1200D-01"),
        pair("xtolx1", "  0.1300D-02", "xtolr1", "  0.1400D-03"),
        pair("xtolx2", "  0.1500D-04", "xtolr2", "  0.1600D-05"),
        pair("xtolpv", "  0.1700D-06", "xtolzr", "  0.1800D-07"),
        pair("xtold1", "  0.1900D-08", "xtold2", "  0.2100D-09"),
        pair("xpivlu", "  0.2200D-10", "xdropf", "  0.2300D-11"),
        pair("xdjpct", "  0.2400D-12", "xdropm", "  0.2500D-13"),
        pair("xtolel", "  0.2600D-14", "xluctr", "  0.2700D-15"),
        pair("xdeps ", "  0.2800D-16", "xeps  ", "  0.2900D-17"),
    };
    page.insert(page.end(), rest.begin(), rest.end());
    want.insert(want.end(), page.begin(), page.end());
    expect_lines(stats_file(), want);
  }
}

// Thirteen page lines follow the two header lines. The tests on rewriting and on the default file
// name count on this total of 15, so a line added to the page changes them too.
TEST_F(StatsPage, LpParameterPage) {
  set_parameters();
  orbe::xstlpp();
  EXPECT_EQ(orbe::xrtcod, 0);
  Lines want = kHeader;
  const Lines page = {
      "",
      std::string(22, ' ') + "Parameters for LP-optimization ",
      "",
      std::string(22, ' ') + "          Initial LP    " + " ",
      pair("xranha", "         231", "xbndha", "         232"),
      pair("xlptyp", "           2", "xipxov", "         233"),
      pair("xnwluf", "         213", "xnwluu", "         214"),
      pair("xdjscl", "         230", "xnwluu", "         214"),
      pair("xdptyp", "         220", "xfour ", "         234"),
      pair("xstart", "         221", "xdrwws", "         235"),
      pair("xtolpv", "  0.1700D-06", "xtolzr", "  0.1800D-07"),
      pair("xtolx1", "  0.1300D-02", "xtolx2", "  0.1500D-04"),
      pair("xtold1", "  0.1900D-08", "xtold2", "  0.2100D-09"),
  };
  want.insert(want.end(), page.begin(), page.end());
  expect_lines(stats_file(), want);
}

// Statuses 2, 3 and 4 set lpsta to 1, 2 and 0; the others must leave the 5 stored before the call.
// The order of the rows matters, because status 0 repeats the text of the previous call and so has
// to follow status 5. SetUp does not clear that text.
TEST_F(StatsPage, InteriorPointPage) {
  const struct {
    int status;
    int rc, et, lpsta;
    const char* text;
  } cases[] = {
      {-1, 1, 20, 5, "insuffient main memory"}, {1, 1, 1, 5, "time limit reached"},
      {2, 0, 0, 1, "dual infeasible"},          {3, 0, 0, 2, "primal infeasible"},
      {4, 0, 0, 0, "optimal solution"},         {5, 1, 0, 5, "not optimal"},
      {0, 0, 0, 5, "not optimal"},  // keeps the text of the call before
      {6, 0, 0, 5, "not optimal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    SetUp();
    orbe::lpsta = 5;
    orbe::xlpfun = -7.5;
    orbe::xipmit = 42;
    orbe::xipmtm = 0.5;
    orbe::xstipm(c.status);
    EXPECT_EQ(orbe::xrtcod, c.rc);
    EXPECT_EQ(orbe::xertyp, c.et);
    EXPECT_EQ(orbe::lpsta, c.lpsta);
    const std::string t = c.text;
    // No header is expected although a title is set. The status text is right-aligned in the last
    // 25 columns of the direction line, which again ends in column 74.
    expect_lines(stats_file(),
                 {
                     "",
                     std::string(24, ' ') + "Interior Point Method",
                     " ",
                     " " + pad("objective function value", 41) + "                   -7.5000000000",
                     " " + pad("optim. direction", 20) + "minimization" + std::string(8, ' ') + "status  " +
                         std::string(25 - t.size(), ' ') + t,
                     pair("IPM iterations", "          42", "CP-time (secs)", "        0.50"),
                 });
  }
}

TEST_F(StatsPage, MemoryPageThenAPageWithHeader) {
  // The memory page opens the file without header; the model page after it
  // finds the file open and writes none either.
  orbe::xmbreq = 25;
  orbe::xmbrq2 = 26;
  orbe::xmbeff = 27;
  orbe::xmreal = 28;
  orbe::xstmem();
  EXPECT_EQ(orbe::xrtcod, 0);
  // The keys are declared here so that they are in place, and still alive, when the model page
  // reads them.
  ModelKeys k;
  orbe::xstmod();
  const Lines got = stats_file();
  // Six lines of the memory page and eleven of the model page. The eight compared below are the
  // whole memory page and the start of the next one, where a header would show up if it were
  // written.
  ASSERT_EQ(got.size(), 17u);
  expect_lines(Lines(got.begin(), got.begin() + 8),
               {
                   "",
                   std::string(24, ' ') + "memory allocation statistics in MB",
                   " ",
                   pair("min. memory required", "          25", "ideal memory", "          26"),
                   pair("memory requested", "          27", "memory allocated", "          28"),
                   " ",
                   "",
                   std::string(27, ' ') + "model statistics",
               });
}

// ---- failures -------------------------------------------------------------------

TEST_F(StatsPage, OpenAndWriteFailures) {
  using namespace orbe;
  {
    SCOPED_TRACE("a directory as file name");
    // A directory cannot be opened for writing, so the failure comes from the open, with error
    // type 30. If the directory is already there, this call does nothing.
    std::filesystem::create_directory("sdir");
    xfnsta = "sdir";
    set_lp_counters();
    xstlpo();
    EXPECT_EQ(xrtcod, 3);
    EXPECT_EQ(xertyp, 30);
    EXPECT_EQ(xerunt, 19);
    EXPECT_EQ(xerfil, std::string_view("sdir"));
    EXPECT_EQ(xopsta, 0);  // the next page tries again
    // The time is unchanged, so xbitim is not taken off when the file cannot be opened.
    EXPECT_DOUBLE_EQ(xlptot, 10.0);
  }
  // The plus sign turns each lambda into a plain function pointer. Without it every lambda has its
  // own type and the braced list has no common element type.
  for (auto page : {+[] { xstmod(); }, +[] { xstlpo(); }, +[] { xstpar(); }, +[] { xstlpp(); },
                    +[] { xstipm(4); }}) {
    SCOPED_TRACE("a full device");
    SetUp();
    // Only the model page reads the keys, but they are loaded for each page to keep the loop
    // uniform.
    ModelKeys k;
    // On Linux this device can be opened but refuses data with a "no space" error, so the failure
    // appears on writing and gives type 32 instead of 30. The code 3 also replaces the 0 that
    // xstipm(4) otherwise returns.
    xfnsta = "/dev/full";
    page();
    EXPECT_EQ(xrtcod, 3);
    EXPECT_EQ(xertyp, 32);
    EXPECT_EQ(xerunt, 19);
    EXPECT_EQ(xerfil, std::string_view("/dev/full"));
  }
}

TEST_F(StatsPage, EachRunRewritesTheFile) {
  // A longer file of an earlier run leaves no tail behind the new pages.
  iokit::write_lines("model.sta", Lines(40, std::string(90, 'x')));
  set_parameters();
  orbe::xstlpp();
  // Fifteen lines are the header and the parameter page alone; any remainder of the 40 old lines
  // would raise the count.
  EXPECT_EQ(stats_file().size(), 15u);
  EXPECT_EQ(stats_file().at(0), " " + pad("orbe test run", 80));
}

TEST_F(StatsPage, DefaultFileWhenTheNameIsBlank) {
  orbe::xfnsta = "";
  // SetUp removes only model.sta, so a default file from an earlier run has to be deleted here or
  // it could pass for the new one.
  std::filesystem::remove("fort.19");
  set_parameters();
  orbe::xstlpp();
  EXPECT_EQ(orbe::xrtcod, 0);
  EXPECT_EQ(stats_file("fort.19").size(), 15u);
}

}  // namespace
