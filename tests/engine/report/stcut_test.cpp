// The cut pool's pages and the tableau separators' pages of the statistics
// file, line by line against lines written here, from pools whose counters
// the tests set; one pool fed through the pool's own store and selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/cuts/cpool.h"
#include "engine/cuts/rowset.h"
#include "engine/cuts/rowstore.h"
#include "engine/io/stats.h"
#include "engine/mip/cutpool.h"
#include "engine/report/stmip.h"
#include "engine/separators/tabstat.h"
#include "engine/simplex/lpaccess.h"
#include "platform/runtime/units.h"
#include "tests/engine/cuts/cpool_kit.h"
#include "tests/engine/cuts/cuts_kit.h"
#include "tests/engine/io/io_kit.h"
#include "tests/engine/mip/mip_kit.h"

namespace {

using namespace orbe;
using Lines = std::vector<std::string>;

// The family names as the pages print them.
const char* const kNames[26] = {"Gomory",         "implication",    "clique",         "cover",
                                "flow cover",     "mir",            "strong CG",      "flow path",
                                "mixing",         "lift & project", "lift & project v2", "reduce & split",
                                "pivot & reduce", "pivot & reduce v2", "combined Gomory", "mr (HC)",
                                "mr (T1)",        "mr (T2)",        "mr (T3)",        "mr (SP)",
                                "lifted mr (HC)", "lifted mr (T1)", "lifted mr (T2)", "lifted mr (T3)",
                                "lifted mr (SP)", "zero-half"};

std::string rj(const std::string& t, std::size_t w) { return t.size() >= w ? t : std::string(w - t.size(), ' ') + t; }
// s padded so that the next text starts in column col (a longer s is kept,
// so that an overlap shows as a difference).
std::string at(std::string s, std::size_t col) {
  if (s.size() < col - 1) s.resize(col - 1, ' ');
  return s;
}
// Pool pairs: label 1 from column 2, value 1 in 24-35, label 2 from column
// 42, value 2 in 63-74.
std::string pool(const std::string& l1, const std::string& v1, const std::string& l2, const std::string& v2) {
  return at(at(at(" " + l1, 24) + rj(v1, 12), 42) + l2, 63) + rj(v2, 12);
}
// Family lines: the value in columns 50-81.
std::string fam(const std::string& label, const std::string& v) { return at(" " + label, 50) + rj(v, 32); }
std::string title(const std::string& t) { return std::string(24, ' ') + t; }
const std::string kStars32(32, '*');

void expect_lines(const Lines& got, const Lines& want) {
  for (std::size_t k = 0; k < std::max(got.size(), want.size()); ++k) {
    SCOPED_TRACE("line " + std::to_string(k + 1));
    EXPECT_EQ(k < got.size() ? got[k] : "<missing>", k < want.size() ? want[k] : "<none>");
  }
}

const Lines kHeader = {" " + iokit::pad("orbe test run", 80), ""};

// One family's figures in one set of the pool's statistics.
struct Fig {
  int g = 0, acc = 0, add = 0, nz = 0;
  double vsum = 0, vprod = 1, dsum = 0, dprod = 1, cmean = 0, cgeo = 0, imean = 0, igeo = 0;
};
void put_fig(CpStats& s, int k, const Fig& f) {
  s.offered(k) = f.g;
  s.accepted(k) = f.acc;
  s.added(k) = f.add;
  s.nzsum(k) = f.nz;
  s.vsum(k) = f.vsum;
  s.vprod(k) = f.vprod;
  s.dsum(k) = f.dsum;
  s.dprod(k) = f.dprod;
  s.cmean(k) = f.cmean;
  s.cgeo(k) = f.cgeo;
  s.imean(k) = f.imean;
  s.igeo(k) = f.igeo;
}

// The twelve lines of a family block, values as printed.
Lines block(const std::string& prefix, const std::vector<std::string>& v) {
  static const char* const kSuffix[12] = {" generated",        " accepted",         " added",
                                          " a.m. nonzeros",    " a.m. violation",   " g.m. violation",
                                          " a.m. distance",    " g.m. distance",    " a.m. cont. coef.",
                                          " g.m. cont. coef.", " a.m. int. coef.",  " g.m. int. coef."};
  Lines l;
  for (int i = 0; i < 12; ++i) l.push_back(fam(prefix + kSuffix[i], v[static_cast<std::size_t>(i)]));
  return l;
}

// Three families with figures that reach the edges: means and geometric
// means of a plain family, a value too wide for its field, a negative
// violation product (no real root).
const Fig kGomory{4, 3, 2, 10, 1.0, 0.0016, 0.5, 16.0, 2.0, 1.0, 3.0, 6.0};
const Fig kLiftV2{1, 0, 0, 7, 1e25, 1e25, 0.5, 0.5, 0.0, 0.0, 1.25, 1.0};
const Fig kZeroHalf{3, 3, 3, 9, -1.5, -8.0, 0.75, 0.125, 0.0, 0.0, 0.0, 0.0};
const std::vector<std::string> kGomoryText = {"4",            "3",            "2",            "2.5000000000",
                                              "0.2500000000", "0.2000000000", "0.1250000000", "2.0000000000",
                                              "0.5000000000", "0.2500000000", "0.7500000000", "1.5000000000"};
const std::vector<std::string> kLiftV2Text = {"1",          "0",          "0",          "7.0000000000",
                                              kStars32,     kStars32,     "0.5000000000", "0.5000000000",
                                              "0.0000000000", "0.0000000000", "1.2500000000", "1.0000000000"};
const std::vector<std::string> kZeroHalfText = {"3",             "3",            "3",            "3.0000000000",
                                                "-0.5000000000", "NaN",          "0.2500000000", "0.5000000000",
                                                "0.0000000000",  "0.0000000000", "0.0000000000", "0.0000000000"};

// A pool of 1000 positions and 100 cuts over four columns, empty, with the
// statistics at their start values; the statistics file "cuts.sta".
class CutPages : public cutkit::FrameTest {
 protected:
  void SetUp() override {
    cutkit::FrameTest::SetUp();
    vars_ = std::make_unique<cutkit::Vars>(4, 0);
    xfnsta = "cuts.sta";
    xsttit = "orbe test run";
    std::filesystem::remove("cuts.sta");
    std::int32_t z = 1000, k = 100;
    cpool_create(mgr, handle, z, k);
    ASSERT_NE(handle, 0);
    p = cpool_at(handle);
    rowset_init(p->rows);
    xcpsrs(p, kCpPhase);
    xcpsrs(p, kCpSel);
    xrtcod = 0;
    xertyp = 0;
  }
  void TearDown() override {
    xcutpl = 0;
    cpool_destroy(mgr, handle);
    vars_.reset();
    cutkit::FrameTest::TearDown();
  }
  // The whole file.
  Lines file() {
    rt::flush(xstaun);
    return iokit::file_lines("cuts.sta");
  }
  // The file after the header.
  Lines page() {
    Lines l = file();
    EXPECT_GE(l.size(), 2u);
    EXPECT_EQ(Lines(l.begin(), l.begin() + std::min<std::size_t>(2, l.size())), kHeader);
    return Lines(l.begin() + std::min<std::size_t>(2, l.size()), l.end());
  }
  // The three families of kGomory, kLiftV2, kZeroHalf in one set.
  void three_families(int set) {
    put_fig(p->stats[set], 1, kGomory);
    put_fig(p->stats[set], 11, kLiftV2);
    put_fig(p->stats[set], 26, kZeroHalf);
  }
  Handle handle = 0;
  CutPool* p = nullptr;

 private:
  std::unique_ptr<cutkit::Vars> vars_;
};

// ---- the cut pool page ----------------------------------------------------------

struct PoolCase {
  const char* name;
  std::function<void(CutPool*)> set;
  std::vector<std::string> head;  // size, active cuts, max. size, nonzeros, max. nonzeros, compressions
  std::map<int, std::pair<std::string, std::string>> families;  // added and % where not 0 and 0.00
  std::vector<std::string> tail;  // total added, %, dup., par., aged, dom., calls, time
};

Lines pool_page(const PoolCase& c) {
  const auto& h = c.head;
  const auto& t = c.tail;
  Lines l = {"", title("cut pool"), " ", pool("size", h[0], "active cuts", h[1]),
             pool("max. size", h[2], "nonzeros", h[3]), pool("max. nonzeros", h[4], "compressions", h[5])};
  for (int k = 1; k <= 26; ++k) {
    const auto it = c.families.find(k);
    const auto v = it != c.families.end() ? it->second : std::make_pair(std::string("0"), std::string("0.00"));
    l.push_back(pool(std::string(kNames[k - 1]) + " cuts", v.first, "%", v.second));
  }
  l.push_back(pool("total cuts added", t[0], "%", t[1]));
  l.push_back(pool("duplicates rem.", t[2], "par. cuts rem.", t[3]));
  l.push_back(pool("cuts aged out", t[4], "dom. cuts rem.", t[5]));
  l.push_back(pool("calls", t[6], "cut sel. time (sec.)", t[7]));
  l.push_back("");
  l.push_back("");
  return l;
}

TEST_F(CutPages, PoolPage) {
  const std::vector<std::string> kEmptyHead = {"0", "0", "100", "0", "1000", "0"};
  const std::vector<std::string> kZeroTail = {"0", "0.00", "0", "0", "0", "0", "0", "0.00"};
  const PoolCase cases[] = {
      {"start values", [](CutPool*) {}, kEmptyHead, {}, kZeroTail},
      // The family lines end at the first family without a name.
      {"more families than names", [](CutPool* q) { q->nfam = 30; }, kEmptyHead, {}, kZeroTail},
      {"counters",
       [](CutPool* q) {
         rowstore_setnextrow(q->rows->rows, 13);
         rowstore_setnextpos(q->rows->rows, 41);
         q->nactive = 8;
         q->compressions = 2;
         CpStats& s = q->stats[kCpPhase];
         s.added(1) = 2;
         s.accepted(1) = 3;
         s.added(6) = 5;  // nothing accepted: divided by 1
         s.accepted(26) = 4;
         q->stats[kCpSel].added(2) = 9;  // the current pass's figures are not this page's
         q->added = 7;
         q->accepted = 7;
         q->dupremoved = 3;
         q->parremoved = 4;
         q->agedout = 5;
         q->domremoved = 6;
         q->selno = 4;
         q->time = 2.5;
       },
       {"12", "7", "100", "40", "1000", "2"},
       {{1, {"2", "66.67"}}, {6, {"5", "500.00"}}},
       {"7", "100.00", "3", "4", "5", "6", "3", "2.50"}},
      {"too wide",
       [](CutPool* q) {
         q->stats[kCpPhase].added(11) = 1;
         q->stats[kCpPhase].accepted(11) = 3;
         q->added = 2000000000;
         q->accepted = 1;
         q->time = 1e10;
       },
       kEmptyHead,
       {{11, {"1", "33.33"}}},
       {"2000000000", "************", "0", "0", "0", "0", "0", "************"}},
  };
  for (const PoolCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.set(p);
    xstcpl(&handle);
    p->nfam = kCpFamilies;
    EXPECT_EQ(xrtcod, 0);
    expect_lines(page(), pool_page(c));
  }
}

// ---- the pass and overall pages ---------------------------------------------

TEST_F(CutPages, PassPage) {
  struct Case {
    int selno;
    const char* pass;  // P
    const char* tag;
  };
  for (const Case c : {Case{3, " 3", "p.  3"}, Case{12, "12", "p. 12"}, Case{100, "**", "p. **"}}) {
    SCOPED_TRACE(c.selno);
    TearDown();
    SetUp();
    three_families(kCpSel);
    put_fig(p->stats[kCpPhase], 2, Fig{5, 5, 5, 5});  // the whole phase's figures are not this page's
    p->selno = c.selno;
    xstcps(&handle);
    EXPECT_EQ(xrtcod, 0);
    const std::string tag = std::string("(") + c.tag + ")";
    Lines want = {"", title(std::string("cut statistics in pass ") + c.pass + ":"), " "};
    for (const Lines& b : {block(tag + "Gomory cuts", kGomoryText), block(tag + "lift & project v2 cuts", kLiftV2Text),
                           block(tag + "zero-half cuts", kZeroHalfText)})
      want.insert(want.end(), b.begin(), b.end());
    want.insert(want.end(), {"", ""});
    expect_lines(page(), want);
  }
  // The longest label ends before the values' columns.
  EXPECT_LT(std::string(" (p. 12)lift & project v2 cuts g.m. cont. coef.").size(), 49u);
}

TEST_F(CutPages, OverallPage) {
  three_families(kCpPhase);
  put_fig(p->stats[kCpSel], 2, Fig{5, 5, 5, 5});  // the current pass's figures are not this page's
  p->selno = 7;
  xstcut(&handle);
  EXPECT_EQ(xrtcod, 0);
  Lines want = {"", title("overall cut statistics"), " "};
  for (const Lines& b : {block("Gomory cuts", kGomoryText), block("lift & project v2 cuts", kLiftV2Text),
                         block("zero-half cuts", kZeroHalfText)})
    want.insert(want.end(), b.begin(), b.end());
  want.insert(want.end(), {"", ""});
  expect_lines(page(), want);
}

TEST_F(CutPages, NothingGeneratedLeavesThePassAndOverallPagesEmpty) {
  using Page = void (*)(const Handle*);
  for (Page pg : {Page{xstcps}, Page{xstcut}}) {
    // The file not open yet: its header alone.
    TearDown();
    SetUp();
    put_fig(p->stats[kCpPhase], 3, Fig{0, 4, 4, 0});  // stored and added, none offered: nothing to show
    put_fig(p->stats[kCpSel], 3, Fig{0, 4, 4, 0});
    pg(&handle);
    EXPECT_EQ(xrtcod, 0);
    expect_lines(file(), kHeader);
    // Appended to an open file: nothing.
    xstcpl(&handle);
    const Lines before = file();
    pg(&handle);
    EXPECT_EQ(xrtcod, 0);
    expect_lines(file(), before);
  }
}

// ---- the tableau pages ----------------------------------------------------------

TEST_F(CutPages, TableauPages) {
  xcutpl = handle;
  xcqnrm[1] = 1.5;
  xiqnrm[26] = 2.25;
  xsptim[7] = 0.125;
  xsptim[26] = 1e30;
  struct Case {
    int selno;
    const char* pass;
    const char* tag;
  };
  for (const Case c : {Case{12, "12", "p. 12"}, Case{100, "**", "p. **"}}) {
    SCOPED_TRACE(c.selno);
    std::filesystem::remove("cuts.sta");
    rt::close_all();
    xopsta = 0;
    p->selno = c.selno;
    xsttab();
    xstsep();
    EXPECT_EQ(xrtcod, 0);
    // Every family, zeros included.
    Lines want = {"", title(std::string("tableau statistics in pass ") + c.pass + ":"), " "};
    for (int k = 1; k <= 26; ++k) {
      const std::string prefix = std::string("(") + c.tag + ")" + kNames[k - 1] + " cuts";
      want.push_back(fam(prefix + " cont. qnrm", k == 1 ? "1.5000000000" : "0.0000000000"));
      want.push_back(fam(prefix + " int. qnrm", k == 26 ? "2.2500000000" : "0.0000000000"));
    }
    want.insert(want.end(), {"", "", "", title("overall separator running times"), " "});
    for (int k = 1; k <= 26; ++k)
      want.push_back(fam(std::string(kNames[k - 1]) + " cuts time",
                         k == 7 ? "0.1250000000" : k == 26 ? kStars32 : "0.0000000000"));
    want.insert(want.end(), {"", ""});
    expect_lines(page(), want);
  }
  // The engine start clears the three arrays.
  xinipa();
  EXPECT_EQ(xcqnrm[1], 0.0);
  EXPECT_EQ(xiqnrm[26], 0.0);
  EXPECT_EQ(xsptim[7], 0.0);
}

// ---- the outcome ------------------------------------------------------------------

using Page = std::function<void()>;
std::vector<std::pair<const char*, Page>> five_pages(Handle* h) {
  return {{"pool", [h] { xstcpl(h); }},
          {"pass", [h] { xstcps(h); }},
          {"overall", [h] { xstcut(h); }},
          {"tableau", [] { xsttab(); }},
          {"times", [] { xstsep(); }}};
}

TEST_F(CutPages, ASucceedingPageLeavesTheOutcomeAndThePool) {
  three_families(kCpPhase);
  three_families(kCpSel);
  xcutpl = handle;
  // The pool record and its family figures before.
  std::vector<unsigned char> record(sizeof(CutPool));
  std::memcpy(record.data(), p, sizeof(CutPool));
  const auto figures = [this] {
    std::vector<double> v;
    for (const CpStats& s : p->stats)
      for (int k = 1; k <= p->nfam; ++k)
        v.insert(v.end(), {double(s.offered(k)), double(s.accepted(k)), double(s.added(k)), double(s.nzsum(k)),
                           s.vsum(k), s.vprod(k), s.dsum(k), s.dprod(k), s.cmean(k), s.cgeo(k), s.imean(k), s.igeo(k)});
    return v;
  };
  const std::vector<double> figs = figures();
  xrtcod = 1;
  xertyp = 7;
  for (const auto& [name, pg] : five_pages(&handle)) {
    SCOPED_TRACE(name);
    pg();
    EXPECT_EQ(xrtcod, 1);
    EXPECT_EQ(xertyp, 7);
  }
  EXPECT_EQ(std::memcmp(record.data(), p, sizeof(CutPool)), 0);
  const std::vector<double> after = figures();
  ASSERT_EQ(after.size(), figs.size());
  EXPECT_EQ(std::memcmp(figs.data(), after.data(), figs.size() * sizeof(double)), 0);  // bit for bit (a NaN included)
}

TEST_F(CutPages, WithoutAPoolNothingIsWritten) {
  Handle none = 0;
  for (const auto& [name, pg] : five_pages(&none)) {
    SCOPED_TRACE(name);
    pg();
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(xopsta, 0);
    EXPECT_FALSE(std::filesystem::exists("cuts.sta"));
  }
  xstcpl(nullptr);
  xstcps(nullptr);
  xstcut(nullptr);
  EXPECT_EQ(xopsta, 0);
}

TEST_F(CutPages, Failures) {
  for (std::size_t i = 0; i < 5; ++i) {
    const char* name = five_pages(&handle)[i].first;
    SCOPED_TRACE(name);
    // A directory as file name: 0030, nothing written, xopsta stays 0.
    TearDown();
    SetUp();
    three_families(kCpPhase);
    three_families(kCpSel);
    xcutpl = handle;
    std::filesystem::create_directory("cuts.dir");
    xfnsta = "cuts.dir";
    five_pages(&handle)[i].second();
    EXPECT_EQ(xrtcod, 3);
    EXPECT_EQ(xertyp, 30);
    EXPECT_EQ(xerunt, xstaun);
    EXPECT_EQ(xerfil, std::string_view("cuts.dir"));
    EXPECT_EQ(xopsta, 0);
    // A full device: 0032.
    TearDown();
    SetUp();
    three_families(kCpPhase);
    three_families(kCpSel);
    xcutpl = handle;
    xfnsta = "/dev/full";
    five_pages(&handle)[i].second();
    EXPECT_EQ(xrtcod, 3);
    EXPECT_EQ(xertyp, 32);
    EXPECT_EQ(xerunt, xstaun);
    EXPECT_EQ(xerfil, std::string_view("/dev/full"));
  }
  std::filesystem::remove("cuts.dir");
}

TEST_F(CutPages, AFailedLineEndsThePageAndKeepsWhatWasWritten) {
  three_families(kCpSel);
  xstcpl(&handle);
  const Lines before = file();
  // The title's three lines and seven lines of the first block go out.
  rt::fail_operation_after(xstaun, 10);
  xstcps(&handle);
  EXPECT_EQ(xrtcod, 3);
  EXPECT_EQ(xertyp, 32);
  Lines want = before;
  want.insert(want.end(), {"", title("cut statistics in pass  1:"), " "});
  const Lines b = block("(p.  1)Gomory cuts", kGomoryText);
  want.insert(want.end(), b.begin(), b.begin() + 7);
  expect_lines(file(), want);
}

// ---- a pool fed through its store and selection -------------------------------------

class FedPool : public cpkit::PoolTest {};

TEST_F(FedPool, ThePoolPageCountsWhatWasFed) {
  ASSERT_TRUE(ready(mipkit::small_mip(), 2000, 100));
  xfnsta = "fed.sta";
  xsttit = "orbe test run";
  std::filesystem::remove("fed.sta");
  // At the root x4 = 5 and x5 = 3 (continuous), x1 = 0: three cuts of
  // three families on three columns, each violated by 1/4, and for the mir
  // family a weaker copy of its cut (violated by 1/10), which the duplicate
  // filter removes.
  ASSERT_DOUBLE_EQ(xgetx(1), 0.0);
  ASSERT_DOUBLE_EQ(xgetx(4), 5.0);
  ASSERT_DOUBLE_EQ(xgetx(5), 3.0);
  ASSERT_TRUE(offer({{4, 1.0}}, 4.75, 1));
  ASSERT_TRUE(offer({{5, 1.0}}, 2.75, 6));
  ASSERT_TRUE(offer({{5, 1.0}}, 2.9, 6));
  ASSERT_TRUE(offer({{1, -1.0}}, -0.25, 26));
  const int m0 = xm;
  xcpsel(pool);
  // The re-solve with the cuts may end the search (a normal end); the three
  // cuts are the model's new rows.
  ASSERT_TRUE(xrtcod == 0 || (xrtcod >= 7 && xrtcod <= 10)) << xrtcod;
  ASSERT_EQ(xm, m0 + 3);
  xrtcod = 0;
  Handle h = xhb4t8(pool);
  xstcpl(&h);
  xstcut(&h);
  EXPECT_EQ(xrtcod, 0);
  rt::flush(xstaun);
  const Lines l = iokit::file_lines("fed.sta");
  ASSERT_GE(l.size(), 2u + 6 + 26 + 6);
  const Lines got(l.begin() + 2, l.end());
  PoolCase fed{"fed",
               {},
               {"4", "3", "100", "4", "2000", "0"},
               {{1, {"1", "100.00"}}, {6, {"1", "50.00"}}, {26, {"1", "100.00"}}},
               {"3", "75.00", "1", "0", "0", "0", "1", "0.00"}};
  Lines want = pool_page(fed);
  // The selection's time is the clock's: only its label is compared.
  const std::size_t calls = want.size() - 3;
  ASSERT_GT(got.size(), calls);
  EXPECT_EQ(got[calls].substr(0, 62), want[calls].substr(0, 62));
  want[calls] = got[calls];
  expect_lines(Lines(got.begin(), got.begin() + std::min(got.size(), want.size())), want);
  // The overall page: offered, stored and added per family.
  const Lines rest(got.begin() + static_cast<std::ptrdiff_t>(std::min(got.size(), want.size())), got.end());
  // Offered, stored, added, and the mean violation of the cuts offered.
  const std::map<std::string, std::vector<std::string>> counts = {{"Gomory cuts", {"1", "1", "1", "0.2500000000"}},
                                                                  {"mir cuts", {"2", "2", "1", "0.1750000000"}},
                                                                  {"zero-half cuts", {"1", "1", "1", "0.2500000000"}}};
  ASSERT_EQ(rest.size(), 3u + 3 * 12 + 2);
  EXPECT_EQ(rest[1], title("overall cut statistics"));
  std::size_t b = 3;
  for (const char* f : {"Gomory cuts", "mir cuts", "zero-half cuts"}) {
    SCOPED_TRACE(f);
    const auto& c = counts.at(f);
    EXPECT_EQ(rest[b], fam(std::string(f) + " generated", c[0]));
    EXPECT_EQ(rest[b + 1], fam(std::string(f) + " accepted", c[1]));
    EXPECT_EQ(rest[b + 2], fam(std::string(f) + " added", c[2]));
    EXPECT_EQ(rest[b + 3], fam(std::string(f) + " a.m. nonzeros", "1.0000000000"));
    EXPECT_EQ(rest[b + 4], fam(std::string(f) + " a.m. violation", c[3]));
    b += 12;
  }
}

}  // namespace
