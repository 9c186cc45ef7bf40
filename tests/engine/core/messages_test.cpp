/*
 * Checks how an error number and the global error words become two 80-column text lines, a message
 * file and a log banner. A message test fills the globals, puts the number in xertyp, calls xwrmsg
 * for a failure or xwrnot for a notice, then compares xline1, xline2 or the lines found on disk.
 * Because this runs through shared globals and fixed file names, the fixture resets both before a
 * test, and tests that send many messages in a loop call SetUp again for each pass. Separate tests
 * cover the text catalogue and the trimmed length.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/memory.h"
#include "engine/core/messages.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/placeholder.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/core/token.h"
#include "engine/lu/basis.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/units.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;
namespace fs = std::filesystem;

// Expected lines are written short and filled up here, because the line buffers are compared over
// their full width. The text may have at most 80 characters: the number of blanks is unsigned and
// would wrap for a longer one.
std::string pad80(const std::string& s) { return s + std::string(80 - s.size(), ' '); }
const std::string kBlank80(80, ' ');

// Every test starts without open units, files or message arguments.
class Messages : public ::testing::Test {
 protected:
  void SetUp() override {
    orbe_test::fresh_engine();  // engine start: xmsgun 20, xfnmsg blank, xfnlog "orbe.log", open flags 0
    // Output left by an earlier test or loop pass would otherwise be taken for this one's. The
    // name fort.20 is what unit 20 gets when it is written without a file name, and several tests
    // check that it does not appear.
    for (const char* f : {"fort.20", "orbe.log", "run.msg"}) fs::remove(f);
    xoutun = 7;
    // At level 0 neither the message file nor the log is written, so a test that looks at files
    // has to raise the level itself.
    xoutlv = 0;
    // Return code 2 is the default here, so a test that sets no code of its own gets the "fatal
    // errors detected" heading; code 1 selects the one about resource limitations.
    xrtcod = 2;
    xertyp = 0;
    xerin1 = xerin2 = xerin3 = 0;
    xerre1 = xerre2 = xerre3 = 0.0;
    xernam.blank();
    xerfil.blank();
    xerunt = 0;
  }
  // The engine state is global to the test process, so it is reset once more for whatever test
  // runs next.
  void TearDown() override { orbe_test::fresh_engine(); }

  // Splits at line feeds and keeps trailing blanks, so lines padded to 80 columns can be told from
  // trimmed ones. A missing file gives an empty list, just as an empty file does; tests that care
  // about the difference ask fs::exists.
  static std::vector<std::string> lines_of(const std::string& file) {
    std::vector<std::string> out;
    if (!fs::exists(file)) return out;
    std::string text = orbe_test::read_file(file), line;
    for (char ch : text) {
      if (ch == '\n') {
        out.push_back(line);
        line.clear();
      } else {
        line += ch;
      }
    }
    // A last line without a line feed still counts; a file that ends in a line feed does not gain
    // an extra empty line.
    if (!line.empty()) out.push_back(line);
    return out;
  }
  static std::vector<std::string> log_lines() {
    // Records may still sit in the unit's buffer while the log is open. When xlogop is not 1 there
    // is nothing to flush, and the file is read as it stands.
    if (xlogop == 1) rt::flush(xoutun);
    return lines_of("orbe.log");
  }
};

// Walks the table once and checks each entry by itself, against its predecessor and through the
// lookup xmsgtx.
TEST_F(Messages, CatalogueTextsBeginWithTheirOwnNumber) {
  const MessageText* t = xmsgtb();
  std::set<int> seen;
  for (int i = 0; i < kMessageTexts; ++i) {
    char head[8];
    // Four digits with leading zeros and a blank, so number 19 gives "0019 ". These five
    // characters are what the text must start with, which catches an entry whose number and text
    // have drifted apart.
    std::snprintf(head, sizeof head, "%04d ", t[i].number);
    EXPECT_EQ(std::string(t[i].text).substr(0, 5), head) << t[i].text;
    // Built lines are cut at column 72, as the long-name rows of the next test show, so a longer
    // catalogue text could not appear whole.
    EXPECT_LE(std::string(t[i].text).size(), 72u) << t[i].text;
    if (i > 0) {
      // Strictly rising, so a new entry has to go in at its place and a number cannot occur twice.
      EXPECT_LT(t[i - 1].number, t[i].number) << t[i].text;
    }
    seen.insert(t[i].number);
    EXPECT_EQ(xmsgtx(t[i].number), t[i].text);
  }
  // With no duplicates possible, the size of the set is the number of entries. Adding or removing
  // a message means changing this figure, and the first or last number below if the entry lies at
  // an end.
  EXPECT_EQ(seen.size(), 229u);
  EXPECT_EQ(*seen.begin(), 1);
  EXPECT_EQ(*seen.rbegin(), 2050);
  // Numbers that are raised elsewhere without a text of their own.
  for (int n : {0, 42, 56, 299, 703, 777, 1115, 1204, 1213, 1222, 2100}) EXPECT_EQ(xmsgtx(n), nullptr) << n;
  // Two pairs share their text.
  EXPECT_STREQ(xmsgtx(303) + 4, xmsgtx(353) + 4);
  // Skipping four characters drops the number, so the comparison starts at the blank behind it.
  EXPECT_STREQ(xmsgtx(1218) + 4, xmsgtx(1219) + 4);
}

// One message to build: its number, the assignments that supply its values, and the two lines
// expected. The lines are given without trailing blanks, and an empty string stands for a line of
// 80 blanks.
struct Row {
  int number;
  // Runs after the reset, so it names just the globals that differ from the fixture's defaults.
  // The row for number 33 leaves xerfil blank in this way and expects "fn is:" with nothing behind
  // it.
  std::function<void()> set;
  std::string line1, line2;
};

// Covers the text building alone, as the output level stays 0. Integers appear without padding and
// doubles in Fortran D form with the mantissa below one, so 380.0 reads 0.38000D+03.
TEST_F(Messages, EveryFormattedEntryBuildsItsLines) {
  const std::string long_name(100, 'f');
  // This name has 64 characters, the longest token that message 0060 lets pass. The words "0600
  // floating value " take 20 columns, so 52 letters n reach column 72, and neither the ABCD nor
  // the text after the name may show.
  const std::string name64 = std::string(60, 'n') + "ABCD";
  // A number has several rows where the values choose the wording. For 43, xerin1 = 2 names a row
  // and 3 the reduced cost of a column. For 421, xerin3 = 1 means a column and 2 a row, a blank
  // name falls back to the index, and a zero xerin2 leaves the record out.
  const std::vector<Row> rows = {
      {1, [] { xmiter = 2147483647; }, "0001 LP iteration limit xmiter reached; xmiter is: 2147483647", ""},
      {2, [] { xmxtlp = 380.0; }, "0002 LP time limit xmxtlp reached; xmxtlp is: 0.38000D+03", ""},
      {3, [] { xmxmin = 380.0; }, "0003 IP time limit xmxmin reached; xmxmin is: 0.38000D+03", ""},
      {4, [] { xmitip = 30000; }, "0004 node LP iteration limit xmitip reached; xmitip is: 30000", ""},
      {5, [] { xlenlu = 407000; }, "0005 insufficient space for LU factors - increase xmxnen",
       "     xmxnen is: 407000"},
      {6, [] { xmxnod = 9999999; }, "0006 node limit xmxnod reached; xmxnod is: 9999999", ""},
      {7, [] { xmaxni = 6102000; }, "0007 nodes buffer size to small - increase xmxnin", "     xmxnin is: 6102000"},
      {9, [] { xmxdsk = 10000.0; }, "0009 granted disk space exhausted - increase xmxdsk", "     xmxdsk is: 0.10D+05"},
      {10, [] {}, "0010 optimization terminated by user", ""},
      {11, [] { xpivot = -1.5e-12; }, "0011 pivot element in LU-factorization is too small",
       "     xpivot is: -0.15000D-11"},
      {15, [] { xm = 100, xerin1 = 99; }, "0015 basis incorrect - basis size is: 100",
       "     number of basic bits set in xkey: 99"},
      {16, [] { xerin1 = 42; }, "0016 basis incorrect - basic bit not set for: 42", ""},
      {17, [] { xerin1 = 42; }, "0017 basis incorrect - duplicate index in basis list xh", ""},
      {18, [] { xerin1 = 3, xerin2 = 0; }, "0018 basis incorrect - index in xh out of range: 0",
       "     position in xh: 3"},
      {19, [] { xmemmb = 7; }, "0019 insufficient main memory - set xadmem to: 7", ""},
      {20, [] { xmreal = 2000, xmaxno = 10000; }, "0020 insufficient main memory - memory [MB] allocated is 2000",
       "     node table size is less than: 10000"},
      {21, [] { xmreal = 25; }, "0021 insufficient main memory during presolve", "     xmreal is: 25"},
      {22, [] { xnenmx = 407000; }, "0022 insufficient space for triplets - increase xnenmx",
       "     xnenmx is: 407000"},
      {30, [] { xerunt = 20, xerfil = "orbe.msg"; }, "0030 open error on file with unit: 20", "     fn is: orbe.msg"},
      {31, [] { xerunt = 11, xerfil = "xorbe.pro"; }, "0031 read error on file with unit: 11",
       "     fn is: xorbe.pro"},
      {32, [] { xerunt = 19, xerfil = "a b.sta"; }, "0032 write error on file with unit: 19", "     fn is: a b.sta"},
      {33, [] { xerunt = 7; }, "0033 rewind error on file with unit: 7", "     fn is:"},
      {34, [] { xerunt = 12, xerfil = "m.bas"; }, "0034 input file incorrect for your model - unit: 12",
       "     fn is: m.bas"},
      {35, [] { xerunt = -1, xerfil = "x"; }, "0035 error closing file with unit: -1", "     fn is: x"},
      // A file name is cut at column 72: 60 of its characters follow "     fn is: ".
      {30, [&] { xerunt = 20, xerfil = long_name; }, "0030 open error on file with unit: 20",
       "     fn is: " + long_name.substr(0, 60)},
      {43, [] { xerin1 = 2, xerin2 = 17, xerre1 = 3.5e-5, xerre2 = 1e-6; },
       "0043 LP solution inaccurate - largest violation: 0.35000D-04", "     row 17 tolerance: 0.10000D-05"},
      {43, [] { xerin1 = 3, xerin2 = 4, xerre1 = 2e-3, xerre2 = 1e-7; },
       "0043 LP solution inaccurate - largest violation: 0.20000D-02",
       "     reduced cost of column 4 tolerance: 0.10000D-06"},
      {765, [] { xerin1 = 3, xerin2 = 2, xerre1 = 0.5, xerre2 = 1e-5; },
       "0765 integer solution fails the check - largest violation: 0.50000D+00",
       "     integrality of column 2 tolerance: 0.10000D-04"},
      {765, [] { xerin1 = 2, xerin2 = 1, xerre1 = 0.25, xerre2 = 1e-6; },
       "0765 integer solution fails the check - largest violation: 0.25000D+00", "     row 1 tolerance: 0.10000D-05"},
      {50, [] { xerin1 = 12, xernam = "XOUTLVX"; }, "0050 name in profile unknown - line: 12",
       "     unknown name: XOUTLVX"},
      {54, [] { xerin1 = 3, xernam = "2.5"; }, "0054 double precision value in profile incorrect - line: 3",
       "     incorrect value: 2.5"},
      {55, [] { xerin1 = 4, xernam = "abc"; }, "0055 integer value in profile incorrect - line: 4",
       "     incorrect value: abc"},
      {58, [] { xrecrd = 17; }, "0058 input record incomplete - missing value(s)", "     record is: 17"},
      {60, [] { xrecrd = 1; }, "0060 token in record exceeds 64 characters", "     record is: 1"},
      {110, [] { xerfil = "model.mps"; }, "0110 premature end of input file", "     fn is: model.mps"},
      {125, [] { xernam = "X"; }, "0125 illegal row type: X", ""},
      {128, [] { xerin2 = 12, xerin1 = 5; }, "0128 row name at record: 12 already present",
       "     row index of duplicate (consider N-row): 5"},
      {128, [] { xernam = "ROW7", xerin2 = 12, xerin1 = 5; }, "0128 row name ROW7 at record: 12 already present",
       "     row index of duplicate (consider N-row): 5"},
      {129, [] { xlenlu = 100; }, "0129 hash table too small - increase xmxnen", "     xmxnen is: 100"},
      {130, [] { xmmax = 101; }, "0130 row limit exceeded - increase xmmax", "     xmmax is: 101"},
      {131, [] { xrcmax = 2416; }, "0131 name space too small - increase xrcmax", "     xrcmax is: 2416"},
      {157, [] { xernam = "COL3", xerin2 = 40, xerin1 = 2; }, "0157 col name COL3 at record: 40 already present",
       "     col index of duplicate: 2"},
      {159, [] { xnmax = 200; }, "0159 col limit exceeded - increase xnmax", "     xnmax is: 200"},
      {163, [] { xerin1 = 88, xernam = "1.2.3"; }, "0163 illegal numerical value in mps-file at record: 88",
       "     incorrect value: 1.2.3"},
      {186, [] { xernam = "R2", xerin1 = 31; }, "0186 row name R2 in rhs section at record: 31 already present", ""},
      {400, [] { xerin1 = -1; }, "0400 xm out of range; xm = -1", ""},
      {401, [] { xerin1 = -2147483647 - 1; }, "0401 xn is out of range; xn = -2147483648", ""},
      {403, [] { xerin1 = 0; }, "0403 nz or xnzero out of range; xnzero = 0", ""},
      {420, [] { xerin1 = 4, xerre1 = -1e20; }, "0420 a fixed variable has an infinite bound - index is: 4",
       "     value is: -0.10000D+21"},
      {420, [] { xerin1 = 8, xerre1 = -std::numeric_limits<double>::infinity(); },
       "0420 a fixed variable has an infinite bound - index is: 8", "     value is: -Infinity"},
      {500, [] {}, "0500 function execution rejected", "     internal model is already transformed"},
      {600, [] { xernam = "xtolin", xerre1 = 0.5, xerre2 = 1.0e-6, xerre3 = 0.01; },
       "0600 floating value xtolin is out of range - value is: 0.50000D+00",
       "     range is from: 0.10000D-05  to: 0.10000D-01"},
      // A three-digit exponent drops the letter.
      {600, [] { xernam = "xinf", xerre1 = 1e300, xerre2 = 1e15, xerre3 = -1e-300; },
       "0600 floating value xinf is out of range - value is: 0.10000+301",
       "     range is from: 0.10000D+16  to: -0.10000-299"},
      // A long name fills the line to column 72; what follows is cut away.
      {600, [&] { xernam = name64, xerre1 = 1.0; }, "0600 floating value " + name64.substr(0, 52),
       "     range is from: 0.00000D+00  to: 0.00000D+00"},
      {601, [] { xernam = "xoutlv", xerin1 = 9, xerin2 = 0, xerin3 = 5; },
       "0601 integer value xoutlv is out of range - value is: 9", "     range is from: 0  to: 5"},
      {602, [] { xerre1 = 0.5; }, "0602 xsscal must be 1.d0 or -1.d0; its value is: 0.50000D+00", ""},
      {602, [] { xerre1 = std::nan(""); }, "0602 xsscal must be 1.d0 or -1.d0; its value is: NaN", ""},
      {750, [] { xerin1 = 17, xerre1 = 2.5, xernam = "X17"; },
       "0750 a fixed integer variable is nonintegral - index is: 17", "     value is: 0.25000D+01  name is X17"},
      {1219, [] {}, "1219 error in xrback - pivot not found", ""},
      // The entries this system adds, and the values added to some entries.
      {52, [] { xerin1 = 3, xernam = "xfnmps = 'a"; }, "0052 line in profile longer than 256 characters - line: 3",
       "     beginning: xfnmps = 'a"},
      {70, [] { xernam = "xfnlps and xfnmps", xerfil = "m.mps"; },
       "0070 output file used twice - parameters: xfnlps and xfnmps", "     fn is: m.mps"},
      {71, [] { xernam = "MAX"; }, "0071 option xminmx is not used - the host call minimises",
       "     option value: MAX"},
      {72, [] { xerfil = "xorbe.pro"; }, "0072 no profile - the run needs the file: xorbe.pro",
       "     a line xfnmps = 'model.mps' in it names the model"},
      {73, [] { xerfil = "m.ips"; }, "0073 result file of an earlier run removed:", "     fn is: m.ips"},
      {74, [] { xerfil = "m.ips"; }, "0074 result file not written, an older one left as it was:",
       "     fn is: m.ips"},
      {141, [] { xerin1 = 2, xernam = "MAXIMUM"; }, "0141 objective sense is not MIN or MAX - record: 2",
       "     incorrect value: MAXIMUM"},
      {142, [] { xerin1 = 9, xernam = "N234"; }, "0142 name longer than 255 characters - record: 9",
       "     beginning: N234"},
      {143, [] { xdfnal = 8; }, "0143 name space too small - increase xdfnal", "     xdfnal is: 8"},
      {144, [] { xerin1 = 7, xernam = "'INTEDN'"; }, "0144 unknown word on marker card - record: 7",
       "     word is: 'INTEDN'"},
      {145, [] { xerin1 = 6, xerin2 = 12; }, "0145 integer block not closed by 'INTEND' - 'INTORG' at record: 6",
       "     columns made integer after it: 12"},
      {170, [] { xerin1 = 9; }, "0170 preceeding marker not correctly closed", "     record is: 9"},
      {175, [] { xernam = "M", xerin1 = 7; }, "0175 sos-type or integer type is unknown",
       "     marker: M at record: 7"},
      // Bound messages name the column or row, by name or index, and the record.
      {421, [] { xerin1 = 3, xerin2 = 14, xerin3 = 1, xernam = "X3"; }, "0421 lower bound larger than upper bound",
       "     column: X3 at record: 14"},
      {421, [] { xerin1 = 2, xerin2 = 0, xerin3 = 2, xernam = ""; }, "0421 lower bound larger than upper bound",
       "     row index: 2"},
      {227, [] { xerin1 = 5, xerin2 = 0, xerin3 = 1, xernam = "Y"; }, "0227 problem infeasible due to non-integer bound",
       "     column: Y"},
      {8, [] { xerfil = "nodes.tre"; }, "0008 disk full - optimization terminated", "     fn is: nodes.tre"},
      {161, [] { xerin2 = 8, xernam = "X1 R1"; }, "0161 duplicate row entry in column section at record: 8",
       "     column and row: X1 R1"},
      {167, [] { xerre1 = 2e15, xerin1 = 7; }, "0167 magnitude of nonzero too large",
       "     value is: 0.20000D+16 at record: 7"},
      {224, [] { xernam = "ZZ", xerin1 = 13; }, "0224 illegal bound-type", "     bound type: ZZ at record: 13"},
      {226, [] { xernam = "X1", xerin1 = 15; }, "0226 bound redefined with different value or type",
       "     column: X1 at record: 15"},
      {433, [] { xerin1 = 4; }, "0433 bound is NaN - column: 4", ""},
      {434, [] { xerin1 = 2; }, "0434 bound is NaN - row: 2", ""},
      {435, [] { xerin1 = 7, xerin2 = 3, xerin3 = 2; }, "0435 matrix element is NaN - position: 7",
       "     row and column: 3 2"},
      {436, [] { xerin1 = 7, xerin2 = 9, xerin3 = 2; }, "0436 row index out of range - position: 7",
       "     row index and column: 9 2"},
      {437, [] { xerin1 = 7, xerin2 = 3, xerin3 = 0; }, "0437 column index out of range - position: 7",
       "     row and column index: 3 0"},
      // A part that is not built says so by name.
      {500, [] { xplnam = "xprepr"; }, "0500 function execution rejected", "     xprepr is not built in this version"},
      {2050, [] {}, "2050 system error in xtstnt - invalid values in xnodle", ""},
      // Numbers without text give two blank lines.
      {0, [] {}, "", ""},
      {42, [] { xerin1 = 5; }, "", ""},
      {1204, [] {}, "", ""},
      {2100, [] {}, "", ""},
      {999999, [] {}, "", ""},
  };
  for (const Row& r : rows) {
    // Without a reset for each row, a name or value set by one row could slip into the lines of
    // the next, and rows that rely on blanks or zeros would depend on the order of the table.
    SetUp();
    // Old text is planted in both lines so that a line xwrmsg fails to overwrite shows up. This
    // matters most for numbers without a text, which must give blank lines and not the previous
    // message.
    xline1 = "old";
    xline2 = "old";
    r.set();
    xertyp = r.number;
    xwrmsg();
    // The whole 80 columns are compared, so remains of an earlier, longer text behind the new one
    // fail the test too.
    EXPECT_EQ(xline1.view(), pad80(r.line1)) << r.number;
    EXPECT_EQ(xline2.view(), pad80(r.line2)) << r.number;
    EXPECT_EQ(xertyp, r.number);
    // Building a message must not alter the return code that the caller is about to report.
    EXPECT_EQ(xrtcod, 2) << r.number;
  }
}

TEST_F(Messages, NegativeNumberIsTakenByItsMagnitude) {
  xmemmb = 7;
  // The sign is dropped for the lookup and also in xertyp itself, which reads 19 afterwards.
  xertyp = -19;
  xrtcod = 1;
  // Recognisable values for the scanner's token limits: if xwrmsg left its own positions behind,
  // the checks at the end would not find 3 and 9 again.
  xtkbeg = 3;
  xtkend = 9;
  xwrmsg();
  EXPECT_EQ(xline1.view(), pad80("0019 insufficient main memory - set xadmem to: 7"));
  EXPECT_EQ(xline2.view(), kBlank80);
  EXPECT_EQ(xertyp, 19);
  // The token scanner ran, but the caller's state is back.
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xtkbeg, 3);
  EXPECT_EQ(xtkend, 9);
}

// Runs the nine pairs of level and return code, each once with a named message file and once
// without. The file lines need level 1 or more. The banner needs level 2 and a nonzero return
// code.
TEST_F(Messages, MessageFileAndBannerByOutputLevelAndReturnCode) {
  // The rulers are 62 columns wide, the same as the banner texts between them, so a reworded
  // banner has to be filled out with hyphens to that width.
  const std::string hyphens(62, '-');
  for (int level : {0, 1, 2}) {
    for (int rc : {0, 1, 2}) {
      SetUp();
      xoutlv = level;
      xrtcod = rc;
      xertyp = 19;
      xmemmb = 7;
      xfnmsg = "run.msg";
      xwrmsg();
      SCOPED_TRACE("xoutlv " + std::to_string(level) + " rc " + std::to_string(rc));
      EXPECT_EQ(xline1.view(), pad80("0019 insufficient main memory - set xadmem to: 7"));
      EXPECT_EQ(xrtcod, rc);
      // The file is closed again after the message, so both the flag and the unit must say so.
      // This also lets the test read it without a flush.
      EXPECT_EQ(xmsgop, 0);
      EXPECT_FALSE(rt::is_connected(20));
      std::vector<std::string> want_file;
      if (level >= 1) {
        // Code 1 alone gives the resource heading; codes 0 and 2 share the other one. Together
        // with the two message lines the file holds six lines.
        if (rc == 1) {
          want_file = {"optimization stopped due to resource limitations", "", "message:", ""};
        } else {
          want_file = {"fatal errors detected", "", "error message:", ""};
        }
        want_file.push_back(pad80("0019 insufficient main memory - set xadmem to: 7"));
        // The second line is written even when the message has none, as 80 blanks and not as an
        // empty record.
        want_file.push_back(kBlank80);
      }
      EXPECT_EQ(lines_of("run.msg"), want_file);
      std::vector<std::string> want_log;
      if (level >= 2 && rc == 1)
        want_log = {hyphens, "------- optimization stopped due to resource limitations -----", hyphens};
      if (level >= 2 && rc >= 2)
        want_log = {hyphens, "------- fatal errors detected - look into message file -------", hyphens};
      // Code 0 gives no banner at any level, so the log has to be empty there, although the
      // message file is written from level 1 on.
      EXPECT_EQ(log_lines(), want_log);
      // Without a name for the message file the same lines follow the banner
      // in the log, and no unnamed file is made.
      SetUp();
      fs::remove("run.msg");
      xoutlv = level;
      xrtcod = rc;
      xertyp = 19;
      xmemmb = 7;
      xwrmsg();
      // The banner points to the lines below, not to a message file.
      if (level >= 2 && rc >= 2) want_log[1] = "------- fatal errors detected - see the message below --------";
      // At level 1 the six message lines stand alone in the log. At level 2 with code 2 they
      // follow the three banner lines, nine in all. At level 0 both lists are empty.
      want_log.insert(want_log.end(), want_file.begin(), want_file.end());
      EXPECT_EQ(log_lines(), want_log);
      EXPECT_FALSE(fs::exists("fort.20"));
    }
  }
}

// A notice is no failure: its lines go to the log and, under their own
// heading, to the message file; the failure words are left as they were.
TEST_F(Messages, ANoticeIsWrittenAndLeavesTheFailureWords) {
  xoutlv = 2;
  xfnmsg = "run.msg";
  xrtcod = 0;
  xertyp = 71;
  xernam = "MAX";
  // A notice needs the line buffers for its own text, so this checks that the lines of an earlier
  // failure are put back.
  xline1 = "earlier line";
  xwrnot();
  EXPECT_EQ(xertyp, 71);
  EXPECT_EQ(xline1.trimmed(), "earlier line");
  // In the log each line gets " - " in front and loses its trailing blanks, while the five leading
  // blanks of the second line stay. The message file keeps the full 80 columns.
  EXPECT_EQ(log_lines(), (std::vector<std::string>{" - 0071 option xminmx is not used - the host call minimises",
                                                   " -      option value: MAX"}));
  EXPECT_EQ(lines_of("run.msg"),
            (std::vector<std::string>{"notice", "", "message:", "",
                                      pad80("0071 option xminmx is not used - the host call minimises"),
                                      pad80("     option value: MAX")}));
}

// The notices of one run follow each other in the message file, also behind
// what the run wrote there before; a failure replaces them all.
TEST_F(Messages, NoticesOfARunFollowEachOther) {
  xoutlv = 1;
  xfnmsg = "run.msg";
  // This content is missing from the expected lines below: the first notice of a run replaces an
  // old file, and the second is added behind the first.
  orbe_test::write_file("run.msg", "an earlier run's file\n");
  xerfil = "a.lps";
  xertyp = 73;
  xwrnot();
  xerfil = "b.ips";
  xertyp = 74;
  xwrnot();
  // The separator is a blank and 70 asterisks. It stands between two messages and not before the
  // first.
  const std::string stars = " " + std::string(70, '*');
  EXPECT_EQ(lines_of("run.msg"),
            (std::vector<std::string>{"notice", "", "message:", "",
                                      pad80("0073 result file of an earlier run removed:"), pad80("     fn is: a.lps"),
                                      stars, "notice", "", "message:", "",
                                      pad80("0074 result file not written, an older one left as it was:"),
                                      pad80("     fn is: b.ips")}));
  xrtcod = 2;
  xertyp = 10;
  xwrmsg();
  EXPECT_EQ(lines_of("run.msg").front(), "fatal errors detected");
  // Four heading lines and two message lines: the twelve lines of notices and their separator are
  // gone.
  EXPECT_EQ(lines_of("run.msg").size(), 6u);
}

// Two failures in a row, where the second replaces the first. The heading follows xrtcod and not
// the number, so message 16 comes under the resource heading once the code is 1.
TEST_F(Messages, FileKeepsOnlyTheLastMessage) {
  xoutlv = 1;
  xfnmsg = "run.msg";
  xertyp = 10;
  xwrmsg();
  xertyp = 16;
  xerin1 = 3;
  xrtcod = 1;
  xwrmsg();
  EXPECT_EQ(lines_of("run.msg"),
            (std::vector<std::string>{"optimization stopped due to resource limitations", "", "message:", "",
                                      pad80("0016 basis incorrect - basic bit not set for: 3"), kBlank80}));
  EXPECT_FALSE(fs::exists("fort.20"));
}

TEST_F(Messages, FileLeftOpenGetsASeparator) {
  xoutlv = 1;
  // The test opens unit 20 itself, the message unit set at engine start, and then raises xmsgop to
  // match. With both in place xwrmsg has to go on behind the existing line instead of starting the
  // file anew.
  rt::OpenSpec spec;
  spec.file = "run.msg";
  ASSERT_EQ(rt::open(20, spec), rt::kOk);
  ASSERT_EQ(rt::write_line(20, "earlier"), rt::kOk);
  xmsgop = 1;
  xfnmsg = "run.msg";
  xertyp = 10;
  xwrmsg();
  EXPECT_EQ(lines_of("run.msg"),
            (std::vector<std::string>{"earlier", " " + std::string(70, '*'), "fatal errors detected", "",
                                      "error message:", "", pad80("0010 optimization terminated by user"),
                                      kBlank80}));
  EXPECT_EQ(xmsgop, 0);
  // A flag without an open unit does not write to an unopened unit.
  xmsgop = 1;
  // The message before closed the unit, so the flag raised again is now wrong. The file held eight
  // lines; six afterwards show that it was opened afresh and replaced, not continued.
  xertyp = 17;
  xwrmsg();
  EXPECT_EQ(lines_of("run.msg").size(), 6u);
  EXPECT_FALSE(fs::exists("fort.20"));
}

TEST_F(Messages, OpenFailureKeepsTheMessageAndRetriesNextTime) {
  xoutlv = 2;
  // The directory does not exist, so opening the message file fails. The message being reported is
  // itself an open error on another unit, which makes it visible if the second failure overwrote
  // xerunt or xerfil.
  xfnmsg = "no-such-dir/run.msg";
  xertyp = 30;
  xerunt = 11;
  xerfil = "xorbe.pro";
  xwrmsg();
  // The host still gets the real message; the failure goes to the log.
  EXPECT_EQ(xline1.view(), pad80("0030 open error on file with unit: 11"));
  EXPECT_EQ(xline2.view(), pad80("     fn is: xorbe.pro"));
  EXPECT_EQ(xmsgop, 0);
  EXPECT_EQ(xrtcod, 2);
  // Read before the next message adds its own banner. The four lines are the three of the banner
  // and one about the file that could not be opened.
  std::vector<std::string> log = log_lines();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[3], "open error on file xfnmes no-such-dir/run.msg");
  // The next message opens the file afresh.
  xfnmsg = "run.msg";
  xertyp = 10;
  xwrmsg();
  // The earlier failure does not block the file: with a usable name it gets the usual six lines,
  // and index 4 is the first one behind the heading.
  EXPECT_EQ(lines_of("run.msg").size(), 6u);
  EXPECT_EQ(lines_of("run.msg")[4], pad80("0010 optimization terminated by user"));
}

// Needs no engine state and so no fixture. The result is the position of the last character that
// is not a space: leading blanks count, and a tab counts as text.
TEST(TrimmedLength, CountsOnlySpacesAsBlanks) {
  EXPECT_EQ(xlentr("abc  "), 3);
  EXPECT_EQ(xlentr("  a b "), 5);
  EXPECT_EQ(xlentr("ab\t"), 3);
  EXPECT_EQ(xlentr("\t "), 1);
  EXPECT_EQ(xlentr("    "), 0);
  EXPECT_EQ(xlentr(""), 0);
  EXPECT_EQ(xlentr("abc", 0), 0);
  // A length of zero or less is handed back unchanged, so a caller can get a negative result and
  // must not use it as a size unchecked.
  EXPECT_EQ(xlentr("abc", -4), -4);
  // A fixed-length text has room for 64 characters here; just the four of the name may count.
  EXPECT_EQ(xlentr(ftext<64>("name").view()), 4);
}

}  // namespace
