// The iterative display: every block's lines, byte for byte as the host
// console shows them, the dispatcher by display level, the header rhythm and
// the gap rule. Expected lines are placed by the columns of the display's
// layouts: at(c, text) starts a text in column c, rj(c, text) ends it there.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/progress.h"
#include "engine/core/params.h"
#include "engine/mip/result.h"
#include "platform/zendra/host.h"
#include "tests/driver/progress_kit.h"
#include "tests/support/test_support.h"

using namespace orbe;

namespace {

// One 100-character display line as composed before printing.
struct Ln {
  // Blanks up to column 100 stay in the expected text, so a comparison also checks the padding
  // behind the last word.
  std::string s = std::string(100, ' ');
  Ln& at(int col, std::string_view t) {
    // Columns count from 1. Exactly as many characters are replaced as are put in, so the line
    // keeps its 100 characters as long as the text ends by column 100; a longer one would lengthen
    // the line. A column below 1 wraps to a huge position and makes replace throw.
    s.replace(static_cast<std::size_t>(col - 1), t.size(), t);
    return *this;
  }
  // The start column follows from the length: rj(8, "15") starts at 8 - 2 + 1 = 7 and fills
  // columns 7 and 8. A text longer than `last` characters would start before column 1.
  Ln& rj(int last, std::string_view t) { return at(last - static_cast<int>(t.size()) + 1, t); }
  // What the console shows of it: one "%" for "%%", then the line feeds.
  std::string shown(int feeds = 1) const {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
      out += s[i];
      // The first percent sign is already copied, so skipping the second leaves one. Text behind a
      // pair moves one column left, and a line with one pair shows 99 characters instead of 100.
      if (s[i] == '%' && i + 1 < s.size() && s[i + 1] == '%') ++i;
    }
    return out + std::string(static_cast<std::size_t>(feeds), '\n');
  }
};

// A bare line feed without padding, unlike Ln().shown(), which gives 100 blanks before its feed.
const std::string kBlank = "\n";

// Holds one event list per test. A test queues events with the xev... calls, and show() turns them
// into console text and empties the list. The list's own counters outlive that emptying, which
// lets a test spread one run over several displays.
class Display : public ::testing::Test {
 protected:
  void SetUp() override {
    zendra::reset();
    orbe_test::fresh_engine();
    xevnew(list);
    ASSERT_NE(list, nullptr);
  }
  // Frees whatever list the pointer holds at the end, which after run_rows is the one made for the
  // last row. The array count is read before the reset so that it reflects what the test left
  // behind.
  void TearDown() override {
    xevfre(list);
    EXPECT_EQ(zendra::live_arrays(), 0u);
    zendra::reset();
  }
  // Runs the display over the queued events, drops them, and answers what the
  // console received; every print must be followed by the update command.
  std::string show(int prints) {
    // The host's command record keeps growing over a test, so only the commands added by this
    // display are counted and compared.
    std::size_t before = zendra::commands().size();
    xdspev(list);
    // Without this the next show() would display the same events again. The line counters and
    // lastnode stay in the list, as the sixty-line test relies on.
    drop_all();
    const auto& cmds = zendra::commands();
    EXPECT_EQ(static_cast<int>(cmds.size() - before), prints) << "prints";
    for (std::size_t i = before; i < cmds.size(); ++i) EXPECT_EQ(cmds[i], "grelk('update');");
    return zendra::take_console();
  }
  // One call for each kind of event: cuts, heuristics, nodes, root LP, iterations and LP
  // preprocessing.
  void drop_all() {
    xdlcut(list);
    xdlheu(list);
    xdlnod(list);
    xdlrlp(list);
    xdlitr(list);
    xdllpp(list);
  }
  ProgressList* list = nullptr;
};

// One table entry. `prints` counts print calls, not console lines: a text followed by two line
// feeds is one print, and so is the branch-and-bound title with the line feed inside it.
struct Row {
  const char* name;
  int displ;
  std::function<void(ProgressList*)> events;
  std::string expected;
  int prints;
};

// Each row on a new list: its events, one display, the console compared.
void run_rows(const std::vector<Row>& rows, const std::function<std::string(int)>& show, ProgressList*& list) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    xevfre(list);
    xevnew(list);
    xdispl = row.displ;
    row.events(list);
    EXPECT_EQ(show(row.prints), row.expected);
  }
}

// Column headers of the LP iteration lines (63 characters).
Ln iter_header() {
  // Each title is padded to end where its data ends: columns 8, 18, 33, 48 and 63, the same values
  // the rows pass to rj.
  return Ln().at(1, "    Iter").at(11, "    Time").at(21, "         Fval").at(36, "Primal Infeas")
      .at(51, "  Dual Infeas");
}

// Title and column headers of the branch-and-bound table.
std::string bab_opening() {
  // The title carries its own line feed, so its single print gives the title and then a line of 82
  // blanks. With the two header lines that makes three prints. The last title is composed up to
  // column 59, but the doubled percent sign shrinks to one and its bracket lands in column 58,
  // above the end of the gap values.
  return Ln().at(1, "Branch and Bound:\n").shown() +
         Ln().at(1, "   nodes").at(11, "   total").at(21, " num int").at(31, "      integer")
             .at(47, "    relative ").shown() +
         Ln().at(1, "explored").at(11, "time (s)").at(21, "solution").at(31, "         fval")
             .at(46, "      gap (%%)").shown();
}

TEST_F(Display, LpIterationBlock) {
  // In the second row 123456789 needs nine characters and 123456.70 nine as well, one more than
  // their fields of eight, so both turn to exponent form with one decimal. A three-digit exponent
  // drops its letter: 1e120 becomes 1.000000+120.
  const std::vector<Row> rows = {
      {"first line of a solve: blank line, header, data in its columns", 3,
       [](ProgressList* l) { xevitr(l, 0.12, 15, 1234.5, 2, 1, 0, 0.0, 3, 0.000032); },
       kBlank + iter_header().shown() +
           Ln().rj(8, "15").rj(18, "0.12").rj(33, "1.234500e+03").rj(48, "0.000000e+00").rj(63, "3.200000e-05")
               .shown(),
       3},
      {"counts and times too wide for their fields, exponents beyond 99", 4,
       [](ProgressList* l) { xevitr(l, 123456.7, 123456789, -1.5, 1, 0, 0, 2.25e-7, 0, 1e120); },
       kBlank + iter_header().shown() +
           Ln().rj(8, "1.2e+08").rj(18, "1.2e+05").rj(33, "-1.500000e+00").rj(48, "2.250000e-07")
               .rj(63, "1.000000+120").shown(),
       3},
  };
  run_rows(rows, [this](int n) { return show(n); }, list);
}

TEST_F(Display, LpPreprocessingBlock) {
  // The sign of the nonzero count picks the wording: 300 is "300", -40 is "added 40". INT_MIN has
  // the magnitude 2147483648, which no 32-bit int holds, so it shows whether the negation is done
  // in a wider type. The first sentence line is 55 characters long; with " 20 variables," it would
  // reach 69, and it wraps instead.
  const std::vector<Row> rows = {
      {"the sentence wraps after the equalities", 3,
       [](ProgressList* l) { xevlpp(l, 0.05, 10, 5, 20, 300, 99); },
       kBlank + Ln().at(1, "LP preprocessing removed 10 inequalities, 5 equalities,").shown() +
           Ln().at(1, "20 variables, and 300 non-zero elements in 0.05 secs.").shown(),
       3},
      {"added nonzeros", 3, [](ProgressList* l) { xevlpp(l, 0.05, 10, 5, 20, -40, 99); },
       kBlank + Ln().at(1, "LP preprocessing removed 10 inequalities, 5 equalities,").shown() +
           Ln().at(1, "20 variables, and added 40 non-zero elements in 0.05 secs.").shown(),
       3},
      {"no nonzeros and a time too wide for fixed point", 4,
       [](ProgressList* l) { xevlpp(l, 123456.0, 0, 0, 0, 0, 0); },
       kBlank + Ln().at(1, "LP preprocessing removed 0 inequalities, 0 equalities,").shown() +
           Ln().at(1, "0 variables, and 0 non-zero elements in 1.2e+05 secs.").shown(),
       3},
      {"wide counts wrap twice, each new line in column 1", 3,
       [](ProgressList* l) { xevlpp(l, 0.05, 1234567890, 1234567890, 1234567890, INT_MIN, 0); },
       kBlank + Ln().at(1, "LP preprocessing removed 1234567890 inequalities,").shown() +
           Ln().at(1, "1234567890 equalities, 1234567890 variables,").shown() +
           Ln().at(1, "and added 2147483648 non-zero elements in 0.05 secs.").shown(),
       4},
  };
  run_rows(rows, [this](int n) { return show(n); }, list);
}

TEST_F(Display, RootLpBlock) {
  // The fixed form with six decimals is kept up to 13 characters: -99999.999999 is exactly 13,
  // while 1234567.000000 would be 14 and goes to exponent form. The objective's two line feeds
  // belong to one print; only level 4 adds a separate blank one before it.
  const std::vector<Row> rows = {
      {"objective in fixed point from column 20, a blank line after it", 2,
       [](ProgressList* l) { xevrlp(l, 0.0, 7, -17.25); },
       Ln().at(1, "LP:").at(20, "Optimal objective value is -17.250000.").shown(2), 1},
      {"too wide for fixed point", 2, [](ProgressList* l) { xevrlp(l, 0.0, 7, 1234567.0); },
       Ln().at(1, "LP:").at(20, "Optimal objective value is 1.234567e+06.").shown(2), 1},
      {"13 characters still fit", 2, [](ProgressList* l) { xevrlp(l, 0.0, 7, -99999.999999); },
       Ln().at(1, "LP:").at(20, "Optimal objective value is -99999.999999.").shown(2), 1},
      {"after the LP phase lines a blank line comes first", 4,
       [](ProgressList* l) { xevrlp(l, 0.0, 7, 0.5); },
       kBlank + Ln().at(1, "LP:").at(20, "Optimal objective value is 0.500000.").shown(2), 2},
  };
  run_rows(rows, [this](int n) { return show(n); }, list);
}

// The solution count is shown only with an incumbent: the second row passes 3 but has its
// incumbent at 1e20, so 0 appears. The integer fval column follows the incumbent and the gap
// column the bounds, so each can be a dash without the other. Too wide a solution count gives
// asterisks, where node count and time change to exponent form.
TEST_F(Display, BranchAndBoundBlock) {
  // lobnd 43.85 against upbnd 45: gap 1.15 / 46 = 2.5 percent.
  const std::vector<Row> rows = {
      {"first line: title, blank line, both headers, the 58-character line", 2,
       [](ProgressList* l) { xevnod(l, 3.5, 120, 2, 43.85, 45.0, 45.0, -1); },
       bab_opening() + Ln().rj(8, "120").rj(18, "3.50").rj(28, "2").rj(43, "4.500000e+01")
                           .rj(58, "2.500000e+00").shown(),
       4},
      {"no incumbent and no upper bound: 0 solutions and two dashes", 2,
       [](ProgressList* l) { xevnod(l, 0.25, 7, 3, 1.0, 1e20, 1e20, 0); },
       bab_opening() + Ln().rj(8, "7").rj(18, "0.25").rj(28, "0").rj(43, "-").rj(58, "-").shown(), 4},
      {"no incumbent, an upper bound: a dash and the gap", 2,
       [](ProgressList* l) { xevnod(l, 0.25, 7, 0, 43.85, 45.0, 1e20, 0); },
       bab_opening() + Ln().rj(8, "7").rj(18, "0.25").rj(28, "0").rj(43, "-").rj(58, "2.500000e+00").shown(), 4},
      {"an incumbent with the upper bound at infinity shows the gap as xinf", 4,
       [](ProgressList* l) { xevnod(l, 1.0, 9, 1, 40.0, 1e20, 45.0, 0); },
       bab_opening() + Ln().rj(8, "9").rj(18, "1.00").rj(28, "1").rj(43, "4.500000e+01")
                           .rj(58, "1.000000e+20").shown(),
       4},
      {"node count and time too wide: scientific; solutions too wide: asterisks", 2,
       [](ProgressList* l) { xevnod(l, 123456.7, 123456789, 123456789, 43.85, 45.0, 45.0, 0); },
       bab_opening() + Ln().rj(8, "1.2e+08").rj(18, "1.2e+05").rj(28, "********").rj(43, "4.500000e+01")
                           .rj(58, "2.500000e+00").shown(),
       4},
  };
  run_rows(rows, [this](int n) { return show(n); }, list);
  // The list of the last row is still alive here, so this is the node count of that row's event,
  // stored in full although the display had to shorten it.
  EXPECT_EQ(list->lastnode, 123456789);
}

TEST_F(Display, HeuristicsBlock) {
  const std::vector<Row> rows = {
      {"two events: the second piece starts line 2 at column 20", 2,
       [](ProgressList* l) {
         // Ids map to names: -1 is rounding and 2 local branching. The noun follows the count, and
         // the last piece gets "and" and the full stop.
         xevheu(l, 0.0, -1, 1, 43.85, 45.0, 45.0);
         xevheu(l, 0.0, 2, 3, 43.85, 45.0, 45.0);
       },
       Ln().at(1, "Heuristics:").at(20, "Found 1 solution using rounding,").shown() +
           Ln().at(20, "and 3 solutions using local branching.").shown() +
           Ln().at(20, "Upper bound is 45.000000.").shown() + Ln().at(20, "Relative gap is 2.50%%.").shown(2),
       4},
      {"one event", 2, [](ProgressList* l) { xevheu(l, 0.0, -2, 1, 43.85, 45.0, 45.0); },
       Ln().at(1, "Heuristics:").at(20, "Found 1 solution using diving.").shown() +
           Ln().at(20, "Upper bound is 45.000000.").shown() + Ln().at(20, "Relative gap is 2.50%%.").shown(2),
       3},
      {"names of the other ids; bounds over the run; no gap ends after the upper bound", 4,
       [](ProgressList* l) {
         // The upper bound shown is the smallest incumbent of the run, 50 out of 1234567, 50 and
         // 60, not the latest. Ids 0 and 1 share the name total rounding. With the upper bound at
         // 1e20 there is no gap, and the block closes without a blank line.
         xevheu(l, 0.0, 7, 2, 1.0, 1e20, 1234567.0);
         xevheu(l, 0.0, 0, 1, 3.0, 1e20, 50.0);
         xevheu(l, 0.0, 3, 4, 2.0, 1e20, 60.0);
       },
       Ln().at(1, "Heuristics:").at(20, "Found 2 solutions using rss,").shown() +
           Ln().at(20, "1 solution using total rounding,").shown() +
           Ln().at(20, "and 4 solutions using rins.").shown() + Ln().at(20, "Upper bound is 50.000000.").shown(),
       4},
      {"id 1 and a gap too wide for fixed point", 2,
       [](ProgressList* l) { xevheu(l, 0.0, 1, 1, -23.69, 1.0, 1.0); },
       Ln().at(1, "Heuristics:").at(20, "Found 1 solution using total rounding.").shown() +
           Ln().at(20, "Upper bound is 1.000000.").shown() + Ln().at(20, "Relative gap is 1.23e+03%%.").shown(2),
       3},
      {"no solution in the run: nothing", 2, [](ProgressList* l) { xevheu(l, 0.0, -1, 0, 1.0, 2.0, 3.0); },
       "", 0},
  };
  run_rows(rows, [this](int n) { return show(n); }, list);
}

TEST_F(Display, CutGenerationBlock) {
  const std::vector<Row> rows = {
      {"three families: two pieces on line 1 (53 characters), the last on line 2", 2,
       [](ProgressList* l) {
         // Of the three counts 20, 15 and 12 the last is the one reported as applied. The lower
         // bound is the largest of the run, 10.5, so the gap is 100 * (12 - 10.5) / (12 + 1) =
         // 11.54. Families appear in queue order, not by id.
         xevcut(l, 0.0, 1, 1, 20, 15, 12, 10.5, 12.0, 12.0);
         xevcut(l, 0.0, 6, 1, 1, 1, 1, 10.0, 12.0, 12.0);
         xevcut(l, 0.0, 3, 1, 4, 4, 4, 9.5, 12.0, 12.0);
       },
       Ln().at(1, "Cut Generation:").at(20, "Applied 12 Gomory cuts, 1 mir cut,").shown() +
           Ln().at(20, "and 4 clique cuts.").shown() + Ln().at(20, "Lower bound is 10.500000.").shown() +
           Ln().at(20, "Relative gap is 11.54%%.").shown(2),
       4},
      {"a gap too wide for fixed point", 2,
       [](ProgressList* l) { xevcut(l, 0.0, 26, 1, 1, 1, 1, -23.69, 1.0, 1.0); },
       Ln().at(1, "Cut Generation:").at(20, "Applied 1 zero-half cut.").shown() +
           Ln().at(20, "Lower bound is -23.690000.").shown() + Ln().at(20, "Relative gap is 1.23e+03%%.").shown(2),
       3},
      {"no gap: a blank line after the lower bound", 4,
       [](ProgressList* l) { xevcut(l, 0.0, 10, 1, 5, 5, 5, 1234567.0, 1e20, 1e20); },
       Ln().at(1, "Cut Generation:").at(20, "Applied 5 lift & project cuts.").shown() +
           Ln().at(20, "Lower bound is 1.234567e+06.").shown(2),
       2},
  };
  run_rows(rows, [this](int n) { return show(n); }, list);
}

TEST_F(Display, DispatcherFollowsTheDisplayLevel) {
  // The order of these events matters: the LP lines are displayed only while they lead the list,
  // so the second xevitr has to come last to show that it is dropped.
  auto lp_and_mip = [](ProgressList* l) {
    xevlpp(l, 0.05, 1, 1, 1, 1, 0);
    xevitr(l, 0.0, 1, 2.0, 1, 0, 0, 0.0, 0, 0.0);
    xevrlp(l, 0.0, 1, 2.0);
    xevcut(l, 0.0, 6, 1, 1, 1, 1, 1.0, 1e20, 1e20);
    // Same family as the event before but a later round: the block lists it as a piece of its own,
    // "2 mir cuts", rather than adding the two counts, and takes its lower bound of 1.5 as the
    // largest.
    xevcut(l, 0.0, 6, 2, 1, 1, 2, 1.5, 1e20, 1e20);
    xevcut(l, 0.0, 3, 2, 1, 1, 1, 1.0, 1e20, 1e20);
    xevheu(l, 0.0, -1, 0, 1.0, 2.0, 3.0);  // nothing found: shown as nothing
    xevnod(l, 1.0, 5, 0, 1.0, 1e20, 1e20, 0);
    xevitr(l, 0.0, 2, 2.0, 1, 0, 0, 0.0, 0, 0.0);  // after other kinds: not shown
  };
  // This sentence keeps its plurals at a count of 1, unlike the cut and heuristics sentences.
  const std::string lpp = kBlank + Ln().at(1, "LP preprocessing removed 1 inequalities, 1 equalities,").shown() +
                          Ln().at(1, "1 variables, and 1 non-zero elements in 0.05 secs.").shown();
  const std::string itr = kBlank + iter_header().shown() +
                          Ln().rj(8, "1").rj(18, "0.00").rj(33, "2.000000e+00").rj(48, "0.000000e+00")
                              .rj(63, "0.000000e+00").shown();
  const std::string rlp = Ln().at(1, "LP:").at(20, "Optimal objective value is 2.000000.").shown(2);
  const std::string cut = Ln().at(1, "Cut Generation:").at(20, "Applied 1 mir cut, 2 mir cuts,").shown() +
                          Ln().at(20, "and 1 clique cut.").shown() + Ln().at(20, "Lower bound is 1.500000.").shown(2);
  const std::string bab = bab_opening() + Ln().rj(8, "5").rj(18, "1.00").rj(28, "0").rj(43, "-").rj(58, "-").shown();
  const std::vector<Row> rows = {
      {"level 0 prints nothing", 0, lp_and_mip, "", 0},
      {"level 1 prints nothing", 1, lp_and_mip, "", 0},
      {"level 2: root LP, one cut block for the run, branch and bound", 2, lp_and_mip, rlp + cut + bab, 8},
      {"level 3: only the leading LP events", 3, lp_and_mip, lpp + itr, 6},
      {"level 4: all but the LP event after the others", 4, lp_and_mip, lpp + itr + kBlank + rlp + cut + bab, 15},
  };
  run_rows(rows, [this](int n) { return show(n); }, list);
}

// At levels 0 and 1 the flush still records the last node event, 40, although nothing is printed.
// Level 3 shows only LP events and leaves lastnode at 0.
TEST_F(Display, LastNodeAtTheQuietLevels) {
  struct Case {
    int displ;
    int lastnode;
  };
  for (Case c : {Case{0, 40}, Case{1, 40}, Case{3, 0}}) {
    SCOPED_TRACE(c.displ);
    xevfre(list);
    xevnew(list);
    xdispl = c.displ;
    xoutfn = 1;  // the reports have no host function here: nothing to answer
    xevnod(list, 1.0, 25, 0, 1.0, 2.0, 3.0, 0);
    xevheu(list, 0.0, -1, 1, 1.0, 2.0, 3.0);
    xevnod(list, 1.0, 40, 0, 1.0, 2.0, 3.0, 0);
    // Goes through the flush instead of show(), so the events remain queued and can be counted
    // afterwards.
    xevflu(list);
    EXPECT_EQ(zendra::take_console(), "");
    EXPECT_EQ(list->lastnode, c.lastnode);
    EXPECT_EQ(xevcnt(list), 3);  // the flush drops nothing
  }
}

TEST_F(Display, HeadersEverySixtyLinesAcrossFlushes) {
  xdispl = 4;
  std::string expected;
  std::string got;
  const Ln heu = Ln().at(1, "Heuristics:").at(20, "Found 1 solution using rounding.");
  for (int i = 1; i <= 121; ++i) {
    xevitr(list, 0.0, i, 1.0, 1, 0, 0, 0.0, 0, 0.0);
    got += show(i == 1 ? 3 : (i % 60 == 1 ? 2 : 1));
    if (i == 1) expected += kBlank;
    if (i % 60 == 1) expected += iter_header().shown();
    expected += Ln().rj(8, std::to_string(i)).rj(18, "0.00").rj(33, "1.000000e+00").rj(48, "0.000000e+00")
                    .rj(63, "0.000000e+00").shown();
  }
  EXPECT_EQ(got, expected);
  EXPECT_EQ(list->itlines, 121);

  expected.clear();
  got.clear();
  for (int i = 1; i <= 61; ++i) {
    xevnod(list, 0.0, i, 0, 1.0, 1e20, 1e20, 0);
    if (i % 20 == 0) xevheu(list, 0.0, -1, 1, 1.0, 1e20, 5.0);  // sentences between the lines
    got += show(i == 1 ? 4 : (i == 61 ? 3 : 1) + (i % 20 == 0 ? 2 : 0));
    if (i == 1) expected += bab_opening();
    if (i == 61) expected += Ln().at(1, "   nodes").at(11, "   total").at(21, " num int").at(31, "      integer")
                                 .at(47, "    relative ").shown() +
                             Ln().at(1, "explored").at(11, "time (s)").at(21, "solution").at(31, "         fval")
                                 .at(46, "      gap (%%)").shown();
    expected += Ln().rj(8, std::to_string(i)).rj(18, "0.00").rj(28, "0").rj(43, "-").rj(58, "-").shown();
    if (i % 20 == 0) expected += heu.shown() + Ln().at(20, "Upper bound is 5.000000.").shown();
  }
  EXPECT_EQ(got, expected);
  EXPECT_EQ(list->nodlines, 61);
  EXPECT_EQ(list->lastnode, 61);
}

TEST(DisplayGap, RelativeGapRule) {
  orbe_test::fresh_engine();
  double gap = 0.0;
  // The gap is 100 * (12 - 10) / (12 + 1) = 15.38 percent. The return value -1 means there is a
  // gap, 0 that there is none.
  EXPECT_EQ(xdsgap(10.0, 12.0, 11.0, gap), -1);
  EXPECT_NEAR(gap, 200.0 / 13.0, 1e-12);  // against the upper bound: no integral objective
  // With this switch on, the incumbent replaces the upper bound as reference: 12 counts here, not
  // the 20 passed before it.
  xintob = 1;
  EXPECT_EQ(xdsgap(10.0, 20.0, 12.0, gap), -1);
  EXPECT_NEAR(gap, 200.0 / 13.0, 1e-12);  // against the incumbent
  EXPECT_EQ(xdsgap(10.0, 12.0, 1e20, gap), -1);
  EXPECT_NEAR(gap, 200.0 / 13.0, 1e-12);  // no incumbent: against the upper bound
  // A lower bound at minus infinity leaves no gap to compute; the result is then set to 1e20
  // rather than left as it was.
  EXPECT_EQ(xdsgap(-1e20, 12.0, 12.0, gap), 0);
  EXPECT_EQ(gap, 1e20);
  // Cleared so that the next check proves the call itself writes 1e20.
  gap = 0.0;
  // The incumbent of 12 does not help here: an infinite upper bound alone rules out a gap, even
  // with the switch on.
  EXPECT_EQ(xdsgap(10.0, 1e20, 12.0, gap), 0);
  EXPECT_EQ(gap, 1e20);
  // The switch is a global of the engine, so it is put back for the tests that follow.
  xintob = 0;
}

TEST(DisplayPrint, OneLineAndALineFeedUnlessTheDisplayIsOff) {
  zendra::reset();
  orbe_test::fresh_engine();
  // The display level is still the one the fresh engine starts with, at which nothing is printed.
  xdsprt("no display", 10);
  EXPECT_EQ(zendra::take_console(), "");
  xdispl = 1;
  // The length counts characters before printing: 14 takes in both percent signs and cuts the
  // rest, and the console then shows 13.
  xdsprt("shown at 100%%, cut here", 14);
  EXPECT_EQ(zendra::take_console(), "shown at 100%\n");
  // One command for two calls: the suppressed print sent no update either.
  ASSERT_EQ(zendra::commands().size(), 1u);
  EXPECT_EQ(zendra::commands()[0], "grelk('update');");
  zendra::reset();
  xdispl = 0;
}

}  // namespace
