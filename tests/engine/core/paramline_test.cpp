// Parameter lines: the parser, the setters and their notices, the token
// scanner, and the log stream the notices go to.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/logwr.h"
#include "engine/core/params.h"
#include "engine/core/state.h"
#include "engine/core/token.h"
#include "platform/runtime/units.h"
#include "tests/support/test_support.h"
#include "tests/engine/core/params_kit.h"

namespace {

using namespace orbe;
using orbe_test::captured;

// The value of a parameter as text: integers in decimal, texts without
// trailing blanks; reals are compared as numbers.
std::string value_of(const std::string& name) {
  ftext<36> desc;
  ftext<256> text;
  int ival = 0, index = 0, type = 0;
  double rval = 0;
  xgetpa(name, desc, ival, rval, text, index, type);
  if (type == kParInt) return std::to_string(ival);
  if (type == kParChar) return text.str();
  if (type == kParReal) return "real";
  return "unknown";
}

struct LineCase {
  std::string line;
  int rc;
  int ertyp;         // 0 when the line is applied
  std::string ernam; // checked when the line fails
  std::vector<std::pair<std::string, std::string>> stored;  // parameter -> value afterwards
  std::vector<std::pair<std::string, double>> reals;       // real parameter -> value afterwards
  std::vector<std::string> notices;                        // lines on the log stream
};

const std::string kUnknownXrtcod = " - parameter XRTCOD is unknown - ignored";

TEST(ParamLine, TableOfLines) {
  const std::string long_rhs(65, 'r');
  const std::vector<LineCase> cases = {
      // Clamping, with the two-line notice; the level is the one just stored.
      {"xoutlv = 9", 0, 0, "", {{"xoutlv", "5"}}, {},
       {" - parameter XOUTLV  is            9 set to            5", " - range is            0           5"}},
      {"xoutlv = -1", 0, 0, "", {{"xoutlv", "0"}}, {}, {}},
      {"xtolx = 1e-2", 0, 0, "", {}, {{"xtolx", 0.001}},
       {" - parameter XTOLX   is  0.10000D-01 set to  0.10000D-02", " - range is  0.10000D-08 0.10000D-02"}},
      {"xtolx = 5d-4", 0, 0, "", {}, {{"xtolx", 0.0005}}, {" - parameter XTOLX   set to 0.50000D-03"}},
      // A comma in a number is refused, not read as the number before it.
      {"xtolx = 1,5", 2, 54, "1,5", {}, {{"xtolx", 0.0001}}, {}},
      {"xoutlv = 3,5", 2, 54, "3,5", {{"xoutlv", "2"}}, {}, {}},
      {"xfnlog = 'run,1.log'", 0, 0, "", {{"xfnlog", "run,1.log"}}, {}, {" - parameter XFNLOG  set to run,1.log"}},
      // Unreadable numbers keep the value.
      {"xoutlv = 2.5", 2, 54, "2.5", {{"xoutlv", "2"}}, {}, {}},
      {"xtolx = abc", 2, 54, "abc", {}, {{"xtolx", 1e-4}}, {}},
      {"xtolx = nan", 2, 54, "nan", {}, {{"xtolx", 1e-4}}, {}},
      {"xtolx = 1d400", 2, 54, "1d400", {}, {{"xtolx", 1e-4}}, {}},
      {"xoutlv = 2147483648", 2, 54, "2147483648", {{"xoutlv", "2"}}, {}, {}},
      {"xoutlv = 4294967298", 2, 54, "4294967298", {{"xoutlv", "2"}}, {}, {}},
      // A name without a value, for every kind.
      {"xoutlv", 2, 54, "", {{"xoutlv", "2"}}, {}, {}},
      {"xtolx =", 2, 54, "", {}, {{"xtolx", 1e-4}}, {}},
      {"xfnlog", 2, 54, "", {{"xfnlog", "orbe.log"}}, {}, {}},
      // Result values cannot be set; the whole character table can.
      {"xrtcod = 5", 0, 0, "", {{"xline1", "- parameter XRTCOD is unknown - ignored"}}, {}, {kUnknownXrtcod}},
      {"xlpfun = 1", 0, 0, "", {}, {{"xlpfun", 0.0}}, {" - parameter XLPFUN is unknown - ignored"}},
      {"xline1 = 'x'", 0, 0, "", {{"xline1", "x"}}, {}, {" - parameter XLINE1  set to x"}},
      // Texts: quoted, or running to the end of the line.
      {"xfnlog = 'run 1.log' xoutlv = 3", 0, 0, "", {{"xfnlog", "run 1.log"}, {"xoutlv", "3"}}, {},
       {" - parameter XFNLOG  set to run 1.log", " - parameter XOUTLV  set to           3"}},
      {"xfnlog = run1.log xoutlv = 3", 0, 0, "", {{"xfnlog", "run1.log xoutlv = 3"}, {"xoutlv", "2"}}, {},
       {" - parameter XFNLOG  set to run1.log xoutlv = 3"}},
      {"xfnmps = '  Model.MPS'", 0, 0, "", {{"xfnmps", "Model.MPS"}}, {}, {" - parameter XFNMPS  set to Model.MPS"}},
      {"xrhs = '" + long_rhs + "'", 2, 49, long_rhs.substr(0, 64), {{"xrhs", ""}}, {},
       {" - parameter XRHS    is too long " + long_rhs}},
      // The direction.
      {"xminmx = max", 0, 0, "", {{"xminmx", "MAX"}}, {}, {" - parameter XMINMX  set to MAX"}},
      {"xminmx = maximize", 2, 50, "XMINMX", {{"xminmx", "MIN"}}, {}, {}},
      {"xminmx = max xoutlv = 3", 2, 49, "MAX xoutlv = 3", {{"xminmx", "MIN"}, {"xoutlv", "2"}}, {},
       {" - parameter XMINMX  is too long MAX xoutlv = 3"}},
      {"xminmx = 'max' xoutlv = 3", 0, 0, "", {{"xminmx", "MAX"}, {"xoutlv", "3"}}, {},
       {" - parameter XMINMX  set to MAX", " - parameter XOUTLV  set to           3"}},
      // Malformed names.
      {"xoutlvx = 1", 2, 50, "XOUTLVX", {}, {}, {}},
      {"outlv = 1", 2, 50, "OUTLV", {}, {}, {}},
      // Comments, empty lines, separators, case, several assignments.
      {"! comment", 0, 0, "", {{"xoutlv", "2"}}, {}, {}},
      {"", 0, 0, "", {{"xoutlv", "2"}}, {}, {}},
      {"xoutlv = 3 ! comment", 0, 0, "", {{"xoutlv", "3"}}, {}, {" - parameter XOUTLV  set to           3"}},
      {"XOUTLV 4", 0, 0, "", {{"xoutlv", "4"}}, {}, {" - parameter XOUTLV  set to           4"}},
      {"  xOutLv=4", 0, 0, "", {{"xoutlv", "4"}}, {}, {" - parameter XOUTLV  set to           4"}},
      {"xoutlv\t=\t+3", 0, 0, "", {{"xoutlv", "3"}}, {}, {" - parameter XOUTLV  set to           3"}},
      {"xoutlv = 1 xtolx = 1d-5 xfnlog = a.log", 0, 0, "", {{"xoutlv", "1"}, {"xfnlog", "a.log"}},
       {{"xtolx", 1e-5}}, {}},
      {"xoutlv = 3 xtolx = abc", 2, 54, "abc", {{"xoutlv", "3"}}, {{"xtolx", 1e-4}},
       {" - parameter XOUTLV  set to           3"}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    orbe_test::fresh_engine();
    orbe_test::capture_log();
    xrecrd = 7;
    std::string line = orbe_test::param_line(c.line);
    xprlin(line.data());
    EXPECT_EQ(xrtcod, c.rc);
    EXPECT_EQ(xertyp, c.ertyp);
    if (c.rc != 0) {
      EXPECT_EQ(xerin1, 7);
      EXPECT_EQ(xernam.str(), c.ernam);
    }
    // Capture before the read-back: value_of may itself write nothing, but
    // keep the order plain.
    std::vector<std::string> notices = captured();
    for (const auto& [name, value] : c.stored) EXPECT_EQ(value_of(name), value) << name;
    for (const auto& [name, value] : c.reals) {
      ftext<36> desc;
      ftext<256> text;
      int ival = 0, index = 0, type = 0;
      double rval = -1;
      xgetpa(name, desc, ival, rval, text, index, type);
      EXPECT_EQ(rval, value) << name;
    }
    EXPECT_EQ(notices, c.notices);
  }
}

TEST(ParamLine, NamesAndTheDirectionAreUpperCasedInTheCallersLine) {
  orbe_test::fresh_engine();
  orbe_test::capture_log();
  std::string line = orbe_test::param_line("xoutlv = 3 xfnlog = 'Run.Log' xminmx = 'max'");
  xprlin(line.data());
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(line.substr(0, 44), "XOUTLV = 3 XFNLOG = 'Run.Log' XMINMX = 'MAX'");
  EXPECT_EQ(xfnlog.str(), "Run.Log");
  // xsetln is the same parser; its length is not used.
  line = orbe_test::param_line("xoutlv = 1");
  xsetln(line.data(), 3);
  EXPECT_EQ(xoutlv, 1);
}

TEST(ParamLine, SettersSearchTheirOwnEntriesAndRestoreTheTokenBounds) {
  orbe_test::fresh_engine();
  orbe_test::capture_log();
  xoutlv = 0;
  xtkbeg = 17;
  xtkend = 23;
  int v = 9, status = -1;
  xstint("xoutlv", v, status);
  EXPECT_EQ(status, kSetAdjusted);
  EXPECT_EQ(v, 5);  // the clamped value goes back to the caller
  EXPECT_EQ(xoutlv, 5);
  v = 1;
  xstint("xrtcod", v, status);  // a result value: not settable
  EXPECT_EQ(status, kSetNoName);
  double r = 1e-3;
  xstrea(" XTOLX", r, status);
  EXPECT_EQ(status, kSetStored);
  EXPECT_EQ(xtolx, 1e-3);
  xstrea("xoutlv", r, status);  // an integer name is not a real one
  EXPECT_EQ(status, kSetNoName);
  xstchr("xline2", "second", status);
  EXPECT_EQ(status, kSetStored);
  EXPECT_EQ(xline2.str(), "second");
  xstchr("xminmx", "maximise", status);  // 8 characters fit
  EXPECT_EQ(status, kSetStored);
  xstchr("xminmx", "maximised", status);
  EXPECT_EQ(status, kSetAdjusted);
  EXPECT_EQ(xminmx.str(), "maximise");
  EXPECT_EQ(xtkbeg, 17);
  EXPECT_EQ(xtkend, 23);
}

TEST(TokenScanner, FindsTokensByTheSeparatorRules) {
  // 1-based positions over a short line of 20 characters.
  std::string line = "  ab='c d' !x       ";
  ASSERT_EQ(line.size(), 20u);
  xtoken(line.data(), kTokFirst, 20);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xtkbeg, 3);
  EXPECT_EQ(xtkend, 4);
  xtoken(line.data(), kTokQuoted, 0);  // the length of the first call stays in force
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(line.substr(xtkbeg - 1, xtkend - xtkbeg + 1), "c d");
  xtoken(line.data(), kTokNext, 0);  // "!" opens a comment
  EXPECT_EQ(xrtcod, 1);

  // A token running into the last position has no terminator: none.
  std::string full = "abc def";
  xtoken(full.data(), kTokFirst, 7);
  EXPECT_EQ(xtkend, 3);
  xtoken(full.data(), kTokNext, 0);
  EXPECT_EQ(xrtcod, 1);
  // A quoted text without its closing apostrophe ends one short of the end.
  std::string open_quote = "x 'abcdef";
  xtoken(open_quote.data(), kTokFirst, 9);
  xtoken(open_quote.data(), kTokQuoted, 0);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xtkbeg, 4);
  EXPECT_EQ(xtkend, 8);
  // Upper-casing works on the current token and clears the scanner flag.
  std::string word = "ab cd ";
  xtoken(word.data(), kTokFirst, 6);
  xtoken(word.data(), kTokNext, 0);
  xtokfl = 1;
  xupcas(word.data());
  EXPECT_EQ(word, "ab CD ");
  EXPECT_EQ(xtokfl, 0);
  xtokfl = 1;
  xtokrs();
  EXPECT_EQ(xtokfl, 0);
}

std::string read_log(const std::string& name) { return orbe_test::read_file(orbe_test::work_dir() / name); }

TEST(LogWriter, FirstLineOpensTheLogOnItsNameLaterLinesAppend) {
  orbe_test::fresh_engine();
  orbe_test::capture_log();
  orbe_test::write_file(orbe_test::work_dir() / "t.log", "left from an earlier run\n");
  xoutun = 7;
  xfnlog = "t.log";
  EXPECT_EQ(xlogop, 0);
  ASSERT_EQ(xlogln("first"), rt::kOk);
  EXPECT_EQ(xlogop, 1);
  ASSERT_EQ(xlogfm("(1X,A,I4)", {"second", 12}), rt::kOk);
  rt::flush(7);
  EXPECT_EQ(read_log("t.log"), "first\n second  12\n");
  EXPECT_FALSE(rt::file_exists("fort.7"));
  // A log closed behind the writer's back is reopened for appending.
  rt::close(7);
  ASSERT_EQ(xlogln("third"), rt::kOk);
  rt::close(7);
  EXPECT_EQ(read_log("t.log"), "first\n second  12\nthird\n");
}

TEST(LogWriter, AConnectedUnitIsWrittenAsItStands) {
  orbe_test::fresh_engine();
  orbe_test::capture_log();
  xoutun = rt::kStdoutUnit;
  ASSERT_EQ(xlogln("to standard output"), rt::kOk);
  EXPECT_EQ(xlogop, 1);
  EXPECT_EQ(captured(), std::vector<std::string>{"to standard output"});
}

TEST(LogWriter, InRangeNoticesSwitchToTheLogWithoutWipingIt) {
  orbe_test::fresh_engine();
  orbe_test::capture_log();
  auto apply = [](const std::string& text) {
    std::string line = orbe_test::param_line(text);
    xprlin(line.data());
    ASSERT_EQ(xrtcod, 0) << text;
  };
  apply("xfnlog = notices.log");
  apply("xlogfl = 1");  // from standard output to the log unit 7
  EXPECT_EQ(xoutun, 7);
  apply("xoutlv = 3");
  apply("xtolx = 1d-3");
  apply("xmxnod = 500");
  rt::close(7);
  EXPECT_EQ(read_log("notices.log"),
            " - parameter XLOGFL  set to           1\n"
            " - parameter XOUTLV  set to           3\n"
            " - parameter XTOLX   set to 0.10000D-02\n"
            " - parameter XMXNOD  set to         500\n");
  EXPECT_EQ(captured(), std::vector<std::string>{" - parameter XFNLOG  set to notices.log"});
}

}  // namespace
