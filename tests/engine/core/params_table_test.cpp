// The parameter tables after an engine start, the reset of every parameter and
// internal setting, lookup by name and by index.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>
#include <set>
#include <string>

#include "engine/core/files.h"
#include "engine/core/fnames.h"
#include "engine/core/memory.h"
#include "engine/core/messages.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/state.h"
#include "engine/core/token.h"
#include "engine/io/mpsread.h"
#include "engine/ipp/ippstate.h"
#include "engine/lu/lufac.h"
#include "engine/lu/lufac2.h"
#include "engine/lu/lumem.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/luupd.h"
#include "engine/mip/branch.h"
#include "engine/mip/dive.h"
#include "engine/mip/heurfix.h"
#include "engine/mip/heuri.h"
#include "engine/mip/ipinit.h"
#include "engine/mip/ipopt.h"
#include "engine/mip/lsearch.h"
#include "engine/mip/miplayout.h"
#include "engine/mip/nodecomp.h"
#include "engine/mip/nodefile.h"
#include "engine/mip/nodes.h"
#include "engine/mip/result.h"
#include "engine/mip/setbr.h"
#include "engine/presolve/compact.h"
#include "engine/presolve/lpprep.h"
#include "engine/report/solfile.h"
#include "engine/report/stlp.h"
#include "engine/report/stmip.h"
#include "engine/separators/sepstate.h"
#include "engine/simplex/bigm.h"
#include "engine/simplex/crash.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/primal.h"
#include "engine/simplex/simplex.h"
#include "tests/engine/core/params_kit.h"

namespace {

using namespace orbe;

// Each test starts from a fresh engine with its log captured, so a test may change the engine's
// global variables freely and need not put them back.
class ParamTable : public ::testing::Test {
 protected:
  void SetUp() override { 
    orbe_test::fresh_engine();
    orbe_test::capture_log();
  }
};

// The tables are 1-based and hold the settable entries first, then the result values: integers 1
// to 128 are settable and 129 to 140 are results. Code that reaches a parameter by number depends
// on this order, so the names on both sides of each boundary are pinned here.
TEST_F(ParamTable, CountsOrderAndRecordsAfterStart) {
  EXPECT_EQ(xnipar, 140);
  EXPECT_EQ(xnrpar, 35);
  EXPECT_EQ(xncpar, 22);
  EXPECT_EQ(xnipst, 128);
  EXPECT_EQ(xnrpst, 27);
  EXPECT_EQ(xncpst, 20);
  // Boundaries between settable entries and result values.
  EXPECT_EQ(xiparm[1].name, std::string_view("xadcol"));
  EXPECT_EQ(xiparm[128].name, std::string_view("xoutfn"));
  EXPECT_EQ(xiparm[129].name, std::string_view("xertyp"));
  EXPECT_EQ(xiparm[140].name, std::string_view("xnodes"));
  EXPECT_EQ(xrparm[27].name, std::string_view("xtolzr"));
  EXPECT_EQ(xrparm[28].name, std::string_view("xcmgap"));
  EXPECT_EQ(xcparm[20].name, std::string_view("xminmx"));
  EXPECT_EQ(xcparm[21].name, std::string_view("xline1"));
  // Descriptions longer than their field are stored cut.
  EXPECT_EQ(xiparm[32].desc.view(), "if m * 100 / n > xipdua: dual use in");
  // The field widths differ by table: a real description is cut at 32 characters, an integer or
  // character one at 36. view() returns the full field with its blanks, while str() drops the
  // trailing ones.
  EXPECT_EQ(xrparm[10].desc.view(), "new LUF if fill >= old*(xluctr-1");
  EXPECT_EQ(xrparm[24].desc.view(), "primal feas. tolerance (unscaled");
  EXPECT_EQ(xcparm[18].desc.view(), "Internal file for original bnds/cost");

  // One set serves all three tables, so a name used both for an integer and for a real counts as a
  // duplicate too.
  std::set<std::string> names;
  auto check_name = [&](const ftext<8>& n) {
    std::string s = n.str();
    EXPECT_LE(s.size(), 6u) << s;
    EXPECT_EQ(s[0], 'x') << s;
    for (char c : s) EXPECT_FALSE(std::isupper(static_cast<unsigned char>(c))) << s;
    EXPECT_TRUE(names.insert(s).second) << "duplicate name " << s;
  };
  for (int i = 1; i <= xnipar; ++i) {
    const ParamInt& r = xiparm[i];
    check_name(r.name);
    // The record points at the engine's live variable, so this compares the running value with the
    // table's default, not two table columns.
    EXPECT_EQ(*r.var, r.def) << r.name.str();
    EXPECT_LE(r.min, r.def) << r.name.str();
    EXPECT_LE(r.def, r.max) << r.name.str();
    // Result values carry zero for default, minimum and maximum, which also lets them pass the
    // range checks above.
    if (i > xnipst) { EXPECT_TRUE(r.min == 0 && r.max == 0 && r.def == 0) << r.name.str(); }
  }
  for (int i = 1; i <= xnrpar; ++i) {
    const ParamReal& r = xrparm[i];
    check_name(r.name);
    EXPECT_EQ(*r.var, r.def) << r.name.str();
    EXPECT_TRUE(r.min <= r.def && r.def <= r.max) << r.name.str();
    if (i > xnrpst) { EXPECT_TRUE(r.min == 0 && r.max == 0 && r.def == 0) << r.name.str(); }
  }
  for (int i = 1; i <= xncpar; ++i) {
    const ParamChar& r = xcparm[i];
    check_name(r.name);
    EXPECT_TRUE(r.len == 8 || r.len == 64 || r.len == 80 || r.len == 256) << r.name.str();
    // The variable holds the default blank-padded to its declared length.
    EXPECT_EQ(std::string(r.var, r.len), (r.text.str() + std::string(256, ' ')).substr(0, r.len)) << r.name.str();
    if (i > xncpst) { EXPECT_TRUE(r.text.is_blank()) << r.name.str(); }
  }
  // 140 integers, 35 reals and 22 character parameters make 197 distinct names.
  EXPECT_EQ(names.size(), 197u);

  EXPECT_EQ(xminmx.view(), "MIN     ");
  // 8 characters of name and 248 blanks fill the 256 of the field; the 9 characters of the next
  // name leave 247.
  EXPECT_EQ(xfnlog.view(), "orbe.log" + std::string(248, ' '));
  EXPECT_EQ(xfnpro.view(), "xorbe.pro" + std::string(247, ' '));
  EXPECT_EQ(xinf, 1e20);
  EXPECT_EQ(xgmxel(), 1e15);
  EXPECT_EQ(xclqsz, 100000);
  EXPECT_EQ(xnoict, 2);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xertyp, 0);
}

// Start values of the internal settings, transcribed from the lists of the
// engine's defaults (not read from the code).
struct IntSetting {
  // Printed when a comparison fails, since the loops over the list would otherwise not tell which
  // variable was wrong.
  const char* name;
  // Points at the engine's own global, so the test can both spoil the setting and read it back.
  int* var;
  int start;
};
struct RealSetting {
  const char* name;
  double* var;
  double start;
};

// Integer settings checked one by one against a written start value. A changed default in the
// engine must be changed here by hand as well; array elements such as xopnfl[1] get an entry of
// their own.
const IntSetting kIntSettings[] = {
    {"xmmax", &xmmax, 400},   {"xnmax", &xnmax, 250},   {"xblkmx", &xblkmx, 240}, {"xclqsz", &xclqsz, 100000},
    {"xtrial", &xtrial, 8},   {"xfraro", &xfraro, 0},   {"xfraco", &xfraco, 0},   {"xnallu", &xnallu, 0},
    {"xmemlu", &xmemlu, 0},   {"xntsiz", &xntsiz, 0},   {"xntcnt", &xntcnt, 0},   {"xbmact", &xbmact, 0},
    {"xbbphs", &xbbphs, 0},   {"lpsta", &lpsta, 5},     {"ipsta", &ipsta, 3},     {"xscflg", &xscflg, 0},
    {"xstage", &xstage, 0},   {"xdimcn", &xdimcn, 1},   {"xlpcmp", &xlpcmp, 1},   {"xlogop", &xlogop, 0},
    {"xmsgop", &xmsgop, 0},   {"xopsta", &xopsta, 0},   {"xmsgun", &xmsgun, 20},  {"xprfun", &xprfun, 11},
    {"xmpsun", &xmpsun, 10},  {"xstaun", &xstaun, 19},  {"xsavun", &xsavun, 17},  {"xdebun", &xdebun, 33},
    {"xndfun", &xndfun, 24},  {"xtmpun", &xtmpun, 56},  {"xbndun", &xbndun, 57},
    // simplex solvers and the LP driver
    {"xdpact", &xdpact, 0},   {"xdpmod", &xdpmod, 0},   {"xlppfl", &xlppfl, 0},   {"xpswfl", &xpswfl, 1},
    {"xsloc", &xsloc, 0},     {"xndprt", &xndprt, 0},   {"xprcnt", &xprcnt, 30},  {"xposdj", &xposdj, 30},
    {"xcycsw", &xcycsw, 1},   {"xmxjac", &xmxjac, 0},   {"xnbin", &xnbin, 0},     {"xnpprt", &xnpprt, 0},
    {"xrectf", &xrectf, 200}, {"xlpsun", &xlpsun, 13},  {"xbaiun", &xbaiun, 12},  {"xbaoun", &xbaoun, 14},
    {"xbinar", &xbinar, 0},   {"xunsol", &xunsol, 16},  {"xpspa1", &xpspa1, 25},  {"xpspa2", &xpspa2, 80},
    {"xchpit", &xchpit, 300}, {"xcratp", &xcratp, 0},   {"xoplps", &xoplps, 0},   {"xopips", &xopips, 0},
    {"xopnfl1", &xopnfl[1], 0}, {"xopnfl2", &xopnfl[2], 0}, {"xopnfl3", &xopnfl[3], 0},
    {"xnprlp", &xnprlp, 0},   {"xndulp", &xndulp, 0},   {"xndfst", &xndfst, 0},   {"xnewun", &xnewun, 99},
    {"xlppf2", &xlppf2, 0},   {"xrowfl", &xrowfl, 0},   {"xsblim", &xsblim, 0},   {"xdrwws", &xdrwws, 1},
    {"xdrtsw", &xdrtsw, 0},   {"xcshft", &xcshft, 0},
    // branch-and-cut and the heuristics
    {"xipflg", &xipflg, 0},   {"xnoict", &xnoict, 2},   {"xndfpa", &xndfpa, -1},  {"xndfrl", &xndfrl, 512},
    {"xbbheu", &xbbheu, 3},   {"xipin1", &xipin1, 0},   {"xipin2", &xipin2, 0},   {"xipin3", &xipin3, 0},
    {"xprobl", &xprobl, 0},   {"xcmpfl", &xcmpfl, 1},   {"xndlim", &xndlim, 1000}, {"xprtok", &xprtok, 1},
    {"xlbpar", &xlbpar, 20},  {"xhfxmd", &xhfxmd, 1},   {"xhfxal", &xhfxal, 0},   {"xhmxit", &xhmxit, 1},
    {"xhnods", &xhnods, 3},   {"xsvcon", &xsvcon, 0},   {"xvrins", &xvrins, 1},   {"xbrsw5", &xbrsw5, 0},
    {"xmsos", &xmsos, 0},     {"xclsos", &xclsos, 0},
    // IP preprocessing, statistics pages
    {"xmxecr", &xmxecr, 10},  {"xmirp3", &xmirp3, 30},  {"xipst3", &xipst3, 3},   {"xopmps", &xopmps, 0},
    {"xopsol", &xopsol, 0},   {"xbasfl", &xbasfl, 0},   {"xipsw2", &xipsw2, 1},   {"xprmfl", &xprmfl, 1},
    {"xcutp1", &xcutp1, 10},  {"xcutp2", &xcutp2, 2},   {"xcutp3", &xcutp3, 1},
    // derived at the start
    {"xmreal", &xmreal, 0},   {"xcovlv", &xcovlv, 2},   {"xnocct", &xnocct, 2},   {"xnodis", &xnodis, 2},
    {"xipsw1", &xipsw1, 1},
};
// The real settings, compared exactly and without a tolerance, so each literal must give the same
// double as the engine's start value. The start of zbest is the largest finite double.
const RealSetting kRealSettings[] = {
    {"xtolfx", &xtolfx, 1e-8},  {"xsense", &xsense, 1.0},   {"xobjcn", &xobjcn, 0.0},  {"xhypth", &xhypth, 0.045},
    {"xtolsv", &xtolsv, 1e-14}, {"xtolel", &xtolel, 1e-6},  {"xlumax", &xlumax, 1.0},  {"xdjpct", &xdjpct, 0.001},
    {"xfrwgt", &xfrwgt, 50.0},  {"xppert", &xppert, 1e-5},  {"xpsfac", &xpsfac, 10.0}, {"xsbinc", &xsbinc, 0.0},
    {"zbest", &zbest, 1.7976931348623157e308},              {"xptrsh", &xptrsh, 0.2},  {"xlbdel", &xlbdel, 0.0},
    {"xhrdlb", &xhrdlb, -1.0},  {"xhrdub", &xhrdub, -1.0},  {"xhnbpt", &xhnbpt, 0.7},  {"xhchbd", &xhchbd, 0.05},
    {"xhtlim", &xhtlim, -1.0},  {"xhgap", &xhgap, -1.0},    {"xdvgap", &xdvgap, 0.999}, {"xdvpos", &xdvpos, 0.75},
    {"xbrwhi", &xbrwhi, 2.0},   {"xbrwlo", &xbrwlo, 1.0},   {"xdeps", &xdeps, 0.01},
    {"xtold2", &xtold2, 1e-7},  {"xtolr1", &xtolr1, 1e-10}, {"xtolr2", &xtolr2, 1e-10},
};

// Spoils the values first and then runs xinipa, because right after a fresh start a variable that
// xinipa forgets would still hold its default and go unnoticed. The spoiling goes through the
// record pointers and the two lists, and the same pointers are read afterwards.
TEST_F(ParamTable, EngineStartRestoresEveryValue) {
  // 1. Move every parameter off its default, through its record's variable.
  for (int i = 1; i <= xnipar; ++i) *xiparm[i].var = xiparm[i].def == 7 ? 8 : 7;
  for (int i = 1; i <= xnrpar; ++i) *xrparm[i].var = -123.5;
  // Fills the whole declared width, so a reset that wrote just the characters of a short default
  // and left the rest would show up as trailing q's.
  for (int i = 1; i <= xncpar; ++i) std::memset(xcparm[i].var, 'q', xcparm[i].len);
  // 2. And every internal setting listed above, and the limits xbnlim enlarges.
  for (const IntSetting& s : kIntSettings) *s.var = s.start + 11;
  // No start value in the list equals -7.25, so a setting that is not reset cannot pass by chance.
  for (const RealSetting& s : kRealSettings) *s.var = -7.25;
  xfndeb = "x.deb";
  // Must run after the parameters were moved and before xinipa: the limit xrcmax is worked out
  // from the value xdfnal has now, and the last checks need enlarged limits to be in place when
  // the engine starts again.
  xbnlim();
  EXPECT_EQ(xrcmax, 80000 * 7);  // xdfnal was moved to 7 above

  // The call under test; the checks below compare the state it leaves with the tables and lists.
  xinipa();

  for (int i = 1; i <= xnipar; ++i) EXPECT_EQ(*xiparm[i].var, xiparm[i].def) << xiparm[i].name.str();
  for (int i = 1; i <= xnrpar; ++i) EXPECT_EQ(*xrparm[i].var, xrparm[i].def) << xrparm[i].name.str();
  for (int i = 1; i <= xncpar; ++i) {
    const ParamChar& r = xcparm[i];
    EXPECT_EQ(std::string(r.var, r.len), (r.text.str() + std::string(256, ' ')).substr(0, r.len)) << r.name.str();
  }
  for (const IntSetting& s : kIntSettings) EXPECT_EQ(*s.var, s.start) << s.name;
  for (const RealSetting& s : kRealSettings) EXPECT_EQ(*s.var, s.start) << s.name;
  // xfndeb has no line in the two lists, so it was given a name above and is checked here by
  // itself.
  EXPECT_TRUE(xfndeb.is_blank());
  EXPECT_TRUE(xline1.is_blank());
  EXPECT_TRUE(xline2.is_blank());
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xertyp, 0);
  // The benchmark limits that the engine start does not set survive it.
  EXPECT_EQ(xjmax, 80000);
  EXPECT_EQ(xnzmax, 500000);
  EXPECT_EQ(xnenmx, 500000);
  EXPECT_EQ(xmxeta, 30500);
  // Still 80000 * 7, although xdfnal itself is back at its default by now: the limit is not worked
  // out again at the start.
  EXPECT_EQ(xrcmax, 560000);
  EXPECT_EQ(xmaxni, 6102000);
  EXPECT_EQ(xmaxno, 10000);
  EXPECT_EQ(xmncli, 20000);
  EXPECT_EQ(xmximp, 500000);
}

// Setting xmximp through a parameter line changes that parameter alone; the capacity xclqsz keeps
// the 100000 it got at the start.
TEST_F(ParamTable, CliqueCapacityFollowsOnlyTheRegistration) {
  // 256 characters for the line and one for the terminating null that snprintf writes. The format
  // pads on the right with blanks, so xprlin gets a line of full width.
  char line[257];
  std::snprintf(line, sizeof line, "%-256s", "xmximp = 1000");
  xprlin(line);
  EXPECT_EQ(xmximp, 1000);
  EXPECT_EQ(xclqsz, 100000);
}

// Looks up the names of all three tables through xgetpa and compares type, index and value with
// the record. The same output variables serve all calls, so the index check fails if a call leaves
// the index of the one before.
TEST_F(ParamTable, LookupFindsEveryNameInAnyCase) {
  ftext<36> desc;
  ftext<256> text;
  int ival = -1, index = -1, type = -1;
  double rval = -1;
  auto look = [&](std::string_view name) { xgetpa(name, desc, ival, rval, text, index, type); };
  auto upper = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  for (int i = 1; i <= xnipar; ++i) {
    // Three spellings of each integer name: as stored, in capitals, and with a leading blank,
    // which the lookup has to skip.
    for (std::string n : {xiparm[i].name.str(), upper(xiparm[i].name.str()), " " + xiparm[i].name.str()}) {
      look(n);
      EXPECT_EQ(type, kParInt) << n;
      EXPECT_EQ(index, i) << n;
      EXPECT_EQ(ival, xiparm[i].def) << n;
      EXPECT_EQ(desc, xiparm[i].desc) << n;
    }
  }
  for (int i = 1; i <= xnrpar; ++i) {
    look(upper(xrparm[i].name.str()));
    EXPECT_EQ(type, kParReal);
    EXPECT_EQ(index, i);
    EXPECT_EQ(rval, xrparm[i].def);
    // The output is 36 wide but a real record holds 32 characters, so the text has to arrive
    // filled up with blanks and not with what the previous lookup left there.
    EXPECT_EQ(desc.view(), xrparm[i].desc.str() + std::string(36 - xrparm[i].desc.len(), ' '));
  }
  for (int i = 1; i <= xncpar; ++i) {
    look(xcparm[i].name.str());
    EXPECT_EQ(type, kParChar);
    EXPECT_EQ(index, i);
    // For a character parameter the integer output carries the declared length, not the length of
    // the text: 256 for xfnlog, though "orbe.log" has 8 characters.
    EXPECT_EQ(ival, xcparm[i].len);
    EXPECT_EQ(text, xcparm[i].text);
  }
  look("xfnlog");
  EXPECT_EQ(ival, 256);
  EXPECT_EQ(text.str(), "orbe.log");
  // After the lookup xtkbeg and xtkend bound the text without its padding, counted from 1:
  // "orbe.log" takes positions 1 to 8.
  EXPECT_EQ(xtkbeg, 1);
  EXPECT_EQ(xtkend, 8);
  // A value changed by the engine reads back as it stands.
  xiter = 321;
  // In the loops above the current value and the default are equal, so they cannot tell which of
  // the two is returned. Here they are told apart: the 321 just stored must come back.
  look("XITER");
  EXPECT_EQ(ival, 321);
}

// The outputs start with junk, so the checks show that an unknown name clears them and does not
// just leave them alone. The three calls then raise xoutlv step by step: no notice at 0, a notice
// in xline1 at 1, and a log line as well at 2.
TEST_F(ParamTable, LookupOfAnUnknownNameGivesTypeThreeAndANotice) {
  ftext<36> desc("junk");
  ftext<256> text("junk");
  int ival = 9, index = 77, type = -1;
  double rval = 9;
  xoutlv = 0;
  xgetpa("xnosuch", desc, ival, rval, text, index, type);
  EXPECT_EQ(type, kParUnknown);
  EXPECT_EQ(ival, 0);
  EXPECT_EQ(rval, 0.0);
  EXPECT_TRUE(text.is_blank());
  EXPECT_TRUE(desc.is_blank());
  EXPECT_TRUE(xline1.is_blank());  // output level 0: no notice at all
  xoutlv = 1;
  xgetpa("xnosuch", desc, ival, rval, text, index, type);
  EXPECT_EQ(xline1.str(), "- parameter xnosuch is unknown - ignored");
  EXPECT_TRUE(orbe_test::captured().empty());  // logged only from level 2
  xoutlv = 2;
  xgetpa("XNOSUCH", desc, ival, rval, text, index, type);
  // Stops the test if the count is wrong, because the next line reads element 0. One entry also
  // proves that the two calls at lower levels logged nothing. The logged line has a leading blank
  // that xline1 lacks, and it shows the name as the caller spelled it.
  ASSERT_EQ(orbe_test::captured().size(), 1u);
  EXPECT_EQ(orbe_test::captured()[0], " - parameter XNOSUCH is unknown - ignored");
}

// Access by number, for reading and for setting. The numbers are positions in the tables, so
// inserting a parameter shifts the ones used here.
TEST_F(ParamTable, ByIndexAccessors) {
  ftext<9> name("unchanged");
  ftext<36> desc;
  int value = -5, def = -5, min = -5, max = -5;
  // Name and description are filled up to the caller's width: the 6 characters of xoutlv come back
  // with 3 blanks in a field of 9.
  xgpint(73, name, desc, value, def, min, max);
  EXPECT_EQ(name.view(), "xoutlv   ");
  EXPECT_EQ(desc.str(), "output level for log file");
  EXPECT_EQ(value, 2);
  EXPECT_EQ(def, 2);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 5);
  // The call above stored 2, so the marker is set again before the two calls outside the table.
  // The valid numbers are 1 to 140, and 0 and 141 are the nearest ones on either side.
  value = -5;
  xgpint(141, name, desc, value, def, min, max);  // outside: nothing changes
  xgpint(0, name, desc, value, def, min, max);
  EXPECT_EQ(value, -5);

  double rv = 0, rd = 0, rmin = 0, rmax = 0;
  xgprea(24, name, desc, rv, rd, rmin, rmax);
  EXPECT_EQ(name.str(), "xtolx");
  EXPECT_EQ(desc.view(), "primal feas. tolerance (unscaled    ");
  EXPECT_EQ(rv, 1e-4);
  EXPECT_EQ(rmin, 1e-9);
  EXPECT_EQ(rmax, 1e-3);

  ftext<256> text;
  int len = 0;
  xgpchr(20, name, desc, text, len);
  EXPECT_EQ(name.str(), "xminmx");
  EXPECT_EQ(text.str(), "MIN");
  // Here the length is that of the text without padding, 3 for "MIN"; lookup by name gives the
  // declared length instead, which is 8 for this parameter.
  EXPECT_EQ(len, 3);

  // Number 20 is the last settable character parameter. The shorter text is filled up with blanks
  // to the 8 characters of xminmx.
  xspchr(20, "MAX");
  EXPECT_EQ(xminmx.view(), "MAX     ");
  // Nine characters do not fit into eight. The old value has to stay whole, with no cut version
  // stored in its place.
  xspchr(20, "MAXIMISE1");  // too long: silently ignored
  EXPECT_EQ(xminmx.view(), "MAX     ");
  xspchr(21, "x");  // result values cannot be set by index
  EXPECT_TRUE(xline1.is_blank());

  int a, b, c, d, e, f;
  xgpcnt(a, b, c, d, e, f);
  // The counts come in pairs, settable entries and then the total, for integers, reals and
  // characters in that order.
  EXPECT_EQ((std::vector<int>{a, b, c, d, e, f}), (std::vector<int>{128, 140, 27, 35, 20, 22}));
}

}  // namespace
