// The integer side's statistics pages, line by line against lines written
// from the page grid, over tables of states that reach every condition.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/io/mpsread.h"
#include "engine/io/stats.h"
#include "engine/ipp/ippstate.h"
#include "engine/lu/lufile.h"
#include "engine/mip/ipinit.h"
#include "engine/mip/nodecomp.h"
#include "engine/mip/nodefile.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/result.h"
#include "engine/report/stmip.h"
#include "engine/separators/sepstate.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/simplex.h"
#include "platform/runtime/units.h"
#include "tests/engine/io/io_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;
using Lines = std::vector<std::string>;

// Right-justifies t in a field of w characters. A text longer than w is kept whole, so it shifts
// the rest of the line and shows up as a difference.
std::string rj(const std::string& t, std::size_t w) { return t.size() >= w ? t : std::string(w - t.size(), ' ') + t; }
// resize also shortens: an s of col - 1 characters or more is cut there, so a label can never push
// a value out of its columns.
std::string at(const std::string& s, std::size_t col) {  // s padded so that the next text starts in column col
  std::string padded = s;
  padded.resize(col - 1, ' ');
  return padded;
}
// Pair lines: label 1 from column 2, value 1 ending in column 33, label 2
// from column 42, value 2 ending in column 74 (values given as their texts).
std::string pair(const std::string& l1, const std::string& v1, const std::string& l2, const std::string& v2) {
  // The first label has 21 characters with its leading blank, and so has the second: "simple
  // coeff. reduc." and "euclidean scaled rows" just fit. A longer label would be cut without
  // notice.
  return at(at(at(" " + l1, 22) + rj(v1, 12), 42) + l2, 63) + rj(v2, 12);
}
// Same grid as pair, but with values ten wide, in columns 24-33 and 65-74. Both forms end in the
// same columns; only the room for the labels grows by two.
std::string pair10(const std::string& l1, const std::string& v1, const std::string& l2, const std::string& v2) {
  return at(at(at(" " + l1, 24) + rj(v1, 10), 42) + l2, 65) + rj(v2, 10);
}
// The left half of a pair line. It ends at column 33 with no blanks after it, and the comparison
// is exact.
std::string left(const std::string& l, const std::string& v) { return at(" " + l, 22) + rj(v, 12); }
// The value fills columns 43-74, so it ends where the second value of a pair line ends.
std::string single(const std::string& l, const std::string& v) { return at(" " + l, 43) + rj(v, 32); }
// The padding depends on the length of the text, so that its last character falls in column 74. An
// empty text gives the label followed by blanks up to column 74.
std::string ending74(const std::string& l, const std::string& text) { return at(" " + l, 75 - text.size()) + text; }
std::string n(long long v) { return std::to_string(v); }

// Runs to the longer of the two lists, with placeholders for the absent side. A page that is too
// short or too long is thus reported line by line instead of being read past its end.
void expect_lines(const Lines& got, const Lines& want) {
  for (std::size_t k = 0; k < std::max(got.size(), want.size()); ++k) {
    SCOPED_TRACE("line " + std::to_string(k + 1));
    EXPECT_EQ(k < got.size() ? got[k] : "<missing>", k < want.size() ? want[k] : "<none>");
  }
}

// The title is the one SetUp stores in xsttit; page() expects these two lines at the top of the
// file and strips them, so both places must change together.
const Lines kHeader = {" " + iokit::pad("orbe test run", 80), ""};

class MipPages : public ::testing::Test {
 protected:
  // The tests also call this themselves between cases. It drops the settings of the case before
  // and removes the file, so that the next page starts a new one with its own header.
  void SetUp() override {
    orbe_test::fresh_engine();
    xrtcod = 0;
    xertyp = 0;
    xfnsta = "model.sta";
    xsttit = "orbe test run";
    std::filesystem::remove("model.sta");
  }
  void TearDown() override { orbe_test::fresh_engine(); }
  // The file after the pages, without the header.
  Lines page() {
    // Lines may still sit in the unit's buffer, and the file is read back by name, so they must be
    // written out first.
    rt::flush(xstaun);
    Lines l = iokit::file_lines("model.sta");
    // An ASSERT cannot be used in a function that returns a value, so the test goes on after a
    // short file. The min below keeps the iterators in range in that case.
    EXPECT_GE(l.size(), 2u);
    EXPECT_EQ(Lines(l.begin(), l.begin() + std::min<std::size_t>(2, l.size())), kHeader);
    return Lines(l.begin() + std::min<std::size_t>(2, l.size()), l.end());
  }
};

// ---- root processing ----------------------------------------------------------

struct RootState {
  // The vectors own the arrays and the engine only gets raw pointers to them. The object must
  // therefore outlive the page call, and a vector that is resized must be handed over again. Index
  // 0 is a filler; columns count from 1.
  std::vector<std::int32_t> key, nenta, jcp, impt1;
  RootState() {
    // Five columns: one out of the LP, one fixed; 3 + 4 + 6 = 13 active nonzeros.
    key = {0, 0, kKeyOutOfLp, kKeyFixed, kKeyInteger, kKeyBasic, 0};
    nenta = {0, 3, 50, 70, 4, 6};
    // Column starts that agree with nenta: 4 - 1 = 3, 54 - 4 = 50, 124 - 54 = 70, 128 - 124 = 4,
    // 134 - 128 = 6. The entry after the last column, 134, is the first free position.
    jcp = {0, 1, 4, 54, 124, 128, 134};
    // The entry after the last column is again the first free position: 8 stands for 7 table
    // entries.
    impt1 = {0, 1, 1, 1, 1, 1, 8};
    xkey = key.data();
    xnenta = nenta.data();
    xjcp = jcp.data();
    ximpt1 = impt1.data();
    xn = 5;
    xm = 4;
    xmmax = 10;
    xnzmax = 200;
    xippre = 7;
    xfunbf = -12.5;
    xfunaf = -11.25;
    xsupit = 321;
    xsuptm = 2.5;
    // From here on the counters hold values that differ from each other, so a page that put one
    // counter in another's place would not match.
    xnfrb = 9;
    xnfra = 4;
    xnclq = 11;
    xnclqe = 12;
    xnimcl = 13;
    xnimpe = 14;
    xncbnd = 15;
    xnfix = 16;
    xncfrd = 17;
    xnecrd = 18;
    xnbdrd = 19;
    // The clique line shows 21 + 22 = 43, but the total of the cuts added takes only the 22 of
    // xnclct.
    xninac = 20;
    xnlcli = 21;
    xnclct = 22;
    xmpsec = 23;
    xnimct = 24;
    xncovc = 25;
    xnflwc = 26;
    xnmir = 27;
    xnflpc = 28;
    xmximp = 500000;
  }
};

// The arguments are the figures that differ between the two states tested. All others are literals
// that repeat RootState's settings, so a change there needs one here.
Lines root_page(const char* before, const char* after, const char* implications, const char* entries,
                const char* level) {
  return {"",
          std::string(24, ' ') + " Supernode processing level" + rj(level, 4),
          " ",
          single("LP value before MIP-preprocessing", before),
          single("LP value after MIP-preprocessing", after),
          pair("lp-iterations", "321", "CP-time (sec)", "2.50"),
          pair("fract. iv before", "9", "fract. iv after", "4"),
          pair("cliques", "11", "clique entries", "12"),
          pair("implications", implications, "implication entries", "14"),
          pair("bound implications", "15", "variables fixed", "16"),
          pair("simple coeff. reduc.", "17", "enhanced coeff. red.", "18"),
          pair("bounds reduced", "19", "constr. inactivated", "20"),
          pair("(lifted) clique cuts", "43", "euclidean scaled rows", "23"),
          pair("implication cuts", "24", "cover cuts", "25"),
          pair("flow cuts", "26", "MIR cuts", "27"),
          // 28 + 24 + 26 + 25 + 22 + 27
          pair("total cuts added", "152", "active nonzeros", "13"),
          // 10 - 4 rows; 200 - 134 + 1 nonzeros
          pair("further poss. cuts", "6", "nonz. for cuts left", "67"),
          pair("imp. table entries", entries, "size of impl. table", "500000"),
          "",
          ""};
}

// The second half needs a new RootState after SetUp, because the engine has been started afresh
// and must be pointed at arrays again.
TEST_F(MipPages, RootProcessing) {
  RootState s;
  xrtcod = 4;  // an outcome of the caller stays
  xertyp = 77;
  xstsup();
  EXPECT_EQ(xrtcod, 4);
  EXPECT_EQ(xertyp, 77);
  expect_lines(page(), root_page("-12.5000000000", "-11.2500000000", "13", "7", "7"));
  // Maximising shows the user's values; negative counts show 0; a level of
  // five digits prints as asterisks.
  SetUp();
  RootState m;
  xmaxfl = 1;
  xnimcl = -3;
  // The table entries are this value less one, so 0 would give -1, which the page shows as 0.
  m.impt1[6] = 0;
  xippre = 12345;
  xstsup();
  EXPECT_EQ(xrtcod, 0);
  expect_lines(page(), root_page("12.5000000000", "11.2500000000", "0", "0", "****"));
}

TEST_F(MipPages, CountersTooWideForTheirFields) {
  // 600 columns of 2e9 entries: 1.2e12 active nonzeros, 13 digits.
  RootState s;
  // No column is fixed or out of the LP, so all 600 count. Each entry of 2e9 still fits 32 bits;
  // only their sum does not.
  s.key.assign(602, 0);
  s.nenta.assign(601, 2000000000);
  s.jcp.assign(602, 1);
  s.impt1.assign(602, 1);
  // Growing a vector may move its storage, so the pointers taken in the constructor are no longer
  // good and all four are set again.
  xkey = s.key.data();
  xnenta = s.nenta.data();
  xjcp = s.jcp.data();
  ximpt1 = s.impt1.data();
  xn = 600;
  xstsup();
  const Lines l = page();
  ASSERT_GE(l.size(), 16u);
  // Index 15 follows three title lines, two LP values and ten pair lines. Only the field that
  // overflows turns to asterisks; the total beside it is still printed.
  EXPECT_EQ(l[15], pair("total cuts added", "152", "active nonzeros", std::string(12, '*')));
}

// ---- IP parameters ------------------------------------------------------------

TEST_F(MipPages, IpParameters) {
  // Most texts are read from the engine's variables here, before the cases run, and so rely on
  // each SetUp giving the same starting values. The 5 and 6 are what the loop stores in xnodis and
  // xcovlv.
  const Lines root = {"",
                      std::string(22, ' ') + "     Super node processing",
                      " ",
                      pair("xadrow", n(xadrow), "xadcol", n(xadcol)),
                      pair("xadnon", n(xadnon), "xadmem", n(xadmem)),
                      pair("xmncli", n(xmncli), "xmximp", n(xmximp)),
                      pair("snp", "1", "xlipre", n(xlipre)),
                      pair("xmxpsu", n(xmxpsu), "xmxecr", n(xmxecr)),
                      pair("ximbnd", "5", "xbndrd", n(xbndrd)),
                      pair("xlotst", n(xlotst), "xprlev", n(xprlev)),
                      pair("xcovct", "6", "xflwct", n(xflwct)),
                      pair("xmirct", n(xmirct), "xmirbs", n(xmirbs)),
                      pair("xmirss", n(xmirss), "xmirag", n(xmirag)),
                      left("xgomct", n(xgomct))};
  const Lines heur = {"", std::string(22, ' ') + "      heuristic algorithm", " "};
  const std::string title = std::string(22, ' ') + "Parameters for IP-optimization";
  struct Case {
    const char* what;
    int ipsw1, heutp, newbb;
    Lines tail;  // after the heuristic section's first line
  };
  // These lines are written as literals, so they also pin the starting values that the page shows
  // for them.
  const std::string nb = pair("xbbheu", "3", "xhnods", "3");
  const std::string fr = pair("xhrdlb", "-1.00", "xhrdub", "-1.00");
  const std::string it = pair("xhmxit", "1", "xhfinb", "1");
  const std::string pt = pair("xhnbpt", "0.70", "xhchbd", "0.05");
  // With newbb 1 the tail depends on heutp: nothing for 0, four lines for 3, and a fifth, xvrins,
  // for 2. With newbb 0 two other lines appear.
  const Case cases[] = {
      {"no root processing, no heuristic", 0, 0, 1, {}},
      {"root processing, heuristic 2 with its rounding switch", 1, 2, 1, {nb, fr, it, pt, left("xvrins", "1")}},
      {"heuristic 3", 0, 3, 1, {nb, fr, it, pt}},
      {"old set-up", 0, 1, 0, {pair("xbbheu", "3", "xrouty", "3"), pair("xrbint", "2", "xrnint", "1")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    xipsw1 = c.ipsw1;
    xnodis = 5;   // shown as "ximbnd"
    xcovlv = 6;   // shown as "xcovct"
    xheutp = c.heutp;
    xnewbb = c.newbb;
    xstipp();
    EXPECT_EQ(xrtcod, 0);
    // The title and the heuristic section are on each page; the root section stands between them
    // only when ipsw1 is positive.
    Lines want = {title};
    if (c.ipsw1 > 0) want.insert(want.end(), root.begin(), root.end());
    want.insert(want.end(), heur.begin(), heur.end());
    want.push_back(pair("xheutp", n(c.heutp), "xmnheu", n(xmnheu)));
    want.insert(want.end(), c.tail.begin(), c.tail.end());
    expect_lines(page(), want);
  }
}

// ---- MIP run ------------------------------------------------------------------

struct RunCase {
  // One case feeds both sides: set_run copies the numbers into the engine, and run_page decides
  // from the same numbers which lines to expect. The last two members are expected texts only.
  const char* what;
  int ipsta, rc, ertyp, nints, maxfl, nodse, ndfnn;
  double rimpr, glgap, cmgap;
  const char* status;
  const char* reason;  // nullptr: no termination line
};

// Builds the expected page from the case. Figures that are the same for all cases are literals
// matching set_run, so the two functions must be changed together.
Lines run_page(const RunCase& c) {
  Lines l = {"", std::string(19, ' ') + "MIP optimization statistics - run" + rj("1", 4), " ",
             ending74("MIP-status", c.status), at(" integer solutions found", 63) + rj(n(c.nints), 12)};
  // An empty reason still gives a line, blank after its label; only nullptr leaves the line out.
  if (c.reason) l.push_back(ending74("termination reason", c.reason));
  l.push_back(ending74("optimization direction", c.maxfl ? "Maximization" : "Minimization"));
  if (c.nints > 0) l.push_back(single("best integer solution", "42.0000000000"));
  // The bound is shown only for a search that did not complete. The gap needs a solution as well
  // and a cmgap below 1e20, which stands for no gap known.
  if (c.ipsta != 0) {
    l.push_back(c.maxfl ? single("upper bound for IP-solution", "37.5000000000")
                        : single("lower bound for IP-solution", "-37.5000000000"));
    if (c.nints > 0 && c.cmgap < 1e20) l.push_back(single("gap to best IP-solution (%)", "10.7142857143"));
  }
  l.push_back(single("LP-value of supernode 0", c.maxfl ? "37.5000000000" : "-37.5000000000"));
  l.push_back(single("total time LP+IP (mins)", "12.25"));
  // Several figures are derived from set_run's: 120 seconds are 2.00 minutes, LP total is 3 + 4 =
  // 7, feasible probings are 30 - 12 = 18, and the average is 100 / 7 = 14. The tolerances show
  // five decimals, so 1e-5 is still visible.
  const Lines rest = {pair("total LP-iterations", "1234", "LU-factorizations", "56"),
                      pair("xglgap", c.glgap < 1e-4 ? "0.00001" : "0.00010", "xrimpr", c.rimpr < 1e-4 ? "0.00001" : "0.00010"),
                      pair("IP-time (mins)", "9.50", "time in LP (mins)", "2.00"),
                      pair("primal use", "3", "dual use", "4"),
                      pair("primal iterations", "700", "dual iterations", "534"),
                      pair("partial dual", "8", "LP total", "7"),
                      pair("nodes (total)", "99", "supernodes", "2"),
                      pair("probings", "30", "branch. prob.", "0"),
                      pair("infeas. probings", "12", "feas. probings", "18"),
                      pair10("max. iter. at a node", "41", "avg. iter. at a node", "14")};
  l.insert(l.end(), rest.begin(), rest.end());
  // The two closing lines do not depend on each other: the time limit case has 5 nodes in the file
  // and nodse 0, so it gets the first without the second.
  if (c.ndfnn > 0) l.push_back(pair("Nodes in node file", n(c.ndfnn), "node file size [MB]", "1.25"));
  if (c.nodse >= 1) l.push_back(pair10("node table compress.", "6", "no. I/O-operations", "19"));
  return l;
}

// Call it after SetUp, which would wipe these values, and before every page, because xstmip
// changes xndits and xlptot.
void set_run(const RunCase& c) {
  ipsta = c.ipsta;
  xrtcod = c.rc;
  xertyp = c.ertyp;
  xnints = c.nints;
  xmaxfl = c.maxfl;
  xminmx = c.maxfl ? "MAX" : "MIN";
  xnodse = c.nodse;
  xndfnn = c.ndfnn;
  xrimpr = c.rimpr;
  xglgap = c.glgap;
  xcmgap = c.cmgap;
  xipfun = 42;
  // Kept with the sign for minimising; a maximising run shows it as 37.5.
  xzlbnd = -37.5;
  xctime = 12.25;
  xiter = 1234;
  xnfact = 56;
  xsipti = 9.5;
  xlptot = 120;  // seconds: the page shows minutes
  xnprlp = 3;
  xndulp = 4;
  xnpitr = 700;
  xnditr = 534;
  xnpdua = 8;
  xnodes = 99;
  xsupct = 2;
  xnprob = 30;
  xnbrpr = 0;
  xnifpr = 12;
  xmxnit = 41;
  xndits = 100;  // the page shows 100 / 7 truncated
  xndfsz = 1.25;
  xntcmp = 6;
  xndfio = 19;
}

TEST_F(MipPages, MipRun) {
  // With ipsta 0, rimpr and glgap of 1e-4 give "required gap reached" and 1e-5 give "optimality
  // proved". With ipsta 1 the reason follows from rc and ertyp, and pairs without a text of their
  // own leave it blank.
  const RunCase cases[] = {
      {"completed, gap reached", 0, 0, 0, 2, 0, 3, 0, 1e-4, 1e-4, 10.7142857143, "search completed - required gap reached",
       nullptr},
      {"completed, optimality proved", 0, 0, 0, 2, 0, 0, 0, 1e-5, 1e-5, 10.7142857143,
       "search completed - optimality proved", nullptr},
      {"time limit, maximising, node file", 1, 1, 3, 2, 1, 0, 5, 1e-4, 1e-4, 10.7142857143, "search not completed",
       "IP time limit reached"},
      {"stopped without a solution, unknown message", 1, 1, 99, 0, 0, 3, 0, 1e-4, 1e-4, 10.7142857143,
       "search not completed", ""},
      {"code 5 and no finite gap", 1, 5, 0, 1, 0, 1, 0, 1e-4, 1e-4, 1e20, "search not completed", ""},
      {"memory", 1, 1, 19, 0, 0, 1, 0, 1e-4, 1e-4, 1e20, "search not completed", "insufficient memory - increase xmreal"},
      {"system failure", 1, 6, 2000, 0, 0, 1, 0, 1e-4, 1e-4, 1e20, "search not completed", "system failure"},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    set_run(c);
    xfnmps = "  model.mps";
    xstmip();
    EXPECT_EQ(xrtcod, c.rc);
    EXPECT_EQ(xertyp, c.ertyp);
    // The page stores its average and its minutes back into the engine's variables: 100 / 7 gives
    // 14, and 120 / 60 gives 2.
    EXPECT_EQ(xndits, 14);
    EXPECT_DOUBLE_EQ(xlptot, 2.0);
    EXPECT_EQ(xfnmps, "  model.mps");  // not right-adjusted
    expect_lines(page(), run_page(c));
  }
}

TEST_F(MipPages, SecondRunPageAveragesAgainAndWidthsOverflow) {
  RunCase c = {"", 0, 0, 0, 0, 0, 0, 0, 1e-4, 1e-4, 1e20, "search completed - required gap reached", nullptr};
  set_run(c);
  xstmip();
  // The second call divides what the first left.
  xipsw2 = 12345;
  // Eleven characters with the sign, one more than the field of ten.
  xmxnit = -2147483647;
  xstmip();
  // 14 / 7 = 2 and 2 minutes / 60 = 0.033, printed as 0.03.
  EXPECT_EQ(xndits, 2);
  EXPECT_NEAR(xlptot, 2.0 / 60, 1e-15);
  const Lines l = page();
  // Without solution, reason, node file or node table a page has 18 lines, so the second starts at
  // index 18 and its title is at 19.
  ASSERT_EQ(l.size(), 36u);
  EXPECT_EQ(l[19], std::string(19, ' ') + "MIP optimization statistics - run****");
  EXPECT_EQ(l[28], pair("IP-time (mins)", "9.50", "time in LP (mins)", "0.03"));
  EXPECT_EQ(l[35], pair10("max. iter. at a node", std::string(10, '*'), "avg. iter. at a node", "2"));
  // Without node LPs: "LP total" 1 and the iterations themselves.
  SetUp();
  set_run(c);
  // The sum of the two LP counts would be 0; the page works with 1 instead, so 37 / 1 stays 37.
  xnprlp = xndulp = 0;
  xndits = 37;
  xstmip();
  const Lines k = page();
  EXPECT_EQ(k[13], pair("partial dual", "8", "LP total", "1"));
  EXPECT_EQ(k[17], pair10("max. iter. at a node", "41", "avg. iter. at a node", "37"));
}

// ---- branch-and-cut parameters ------------------------------------------------

TEST_F(MipPages, BranchAndCutParameters) {
  struct Case {
    const char* what;
    int newbb, locs, lifo;
  };
  // The third case has no local search but a positive lifo, which alone is enough to bring the
  // xnlbab line; the first has neither and lacks it.
  for (const Case& c : {Case{"new set-up, no local search", 1, 0, -1}, Case{"old set-up, local search", 0, 2, -1},
                        Case{"mixed dives", 1, 0, 1}}) {
    SCOPED_TRACE(c.what);
    SetUp();
    xnewbb = c.newbb;
    xlocs = c.locs;
    xlifo = c.lifo;
    xmaxni = 3000000;  // 12e6 bytes: 11.4 MB, shown as 12
    xlpgap = 0.5;
    xstbcp();
    EXPECT_EQ(xrtcod, 0);
    Lines want = {"", std::string(22, ' ') + "          branch-and-cut", " ",
                  pair("xnewbb", n(c.newbb), "integer range", "2100000000"),
                  pair("node table size", n(xmaxno), "node save area [MB]", "12"),
                  pair("xnodse", n(xnodse), "xbrheu", n(xbrheu)), left("xiplpt", n(xiplpt))};
    if (c.newbb == 1) want.push_back(left("xnodbf", n(xnodbf)));
    want.push_back(pair("xparnd", n(xparnd), "xpcini", n(xpcini)));
    want.push_back(pair("xlocs", n(c.locs), "xlifo", n(c.lifo)));
    if (c.locs >= 1 || c.lifo > 0) want.push_back(pair("xnlbab", n(xnlbab), "xnlstr", n(xnlstr)));
    // The D form has four digits after a leading zero, so the exponent is one higher than in the
    // usual notation: 1e-5 is 0.1000D-04 and 380 is 0.3800D+03.
    const Lines rest = {pair("xprobl", "0", "xsvcon", "0"), left("xtolin", "0.1000D-04"),
                        pair("xrimpr", "0.1000D-03", "xglgap", "0.1000D-03"),
                        pair("xabgap", "0.0000D+00", "xlpgap", "0.5000D+00"),
                        pair("xmxmin", "0.3800D+03", "xmxdsk", "0.1000D+05"), "", ""};
    want.insert(want.end(), rest.begin(), rest.end());
    expect_lines(page(), want);
  }
}

// ---- opening and failures -----------------------------------------------------

TEST_F(MipPages, HeaderOnceAndFailures) {
  // The first page opens the file and writes the header; the next finds it open.
  RootState s;
  xstsup();
  xstbcp();
  Lines l = page();
  ASSERT_GT(l.size(), 21u);
  // The root page takes 20 lines, indices 0 to 19. The next page's blank line is at 20 and its
  // title at 21, with no second header between them.
  EXPECT_EQ(l[21], std::string(22, ' ') + "          branch-and-cut");
  EXPECT_EQ(std::count(l.begin(), l.end(), kHeader[0]), 0);
  // A directory as file name: 0030, nothing written, xopsta stays 0.
  using Page = void (*)();
  for (Page p : {Page{xstsup}, Page{xstipp}, Page{xstmip}, Page{xstbcp}}) {
    SetUp();
    // The directory is there from the second round on; create_directory accepts that without an
    // error.
    std::filesystem::create_directory("adir");
    xfnsta = "adir";
    RootState r;
    p();
    EXPECT_EQ(xrtcod, 3);
    EXPECT_EQ(xertyp, 30);
    EXPECT_EQ(xerunt, xstaun);
    EXPECT_EQ(xerfil, std::string_view("adir"));
    EXPECT_EQ(xopsta, 0);
    // A full device: 0032.
    SetUp();
    // This device opens normally and refuses the data, so the failure comes from writing, not from
    // opening. The test does not flush here, so the page itself must notice the failure before it
    // returns.
    xfnsta = "/dev/full";
    RootState q;
    p();
    EXPECT_EQ(xrtcod, 3);
    EXPECT_EQ(xertyp, 32);
    EXPECT_EQ(xerfil, std::string_view("/dev/full"));
  }
}

}  // namespace
