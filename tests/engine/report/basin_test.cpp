// MPS basis input: the cards on a small model (statuses, sides, values,
// rejections, the crossover when values were read), its failures with their
// messages, names looked up by their own length, items the preprocessing
// removed, the compacted LP, the pieces of the reader and the dump.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/imr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/names.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/presolve/compact.h"
#include "engine/presolve/lpprep.h"
#include "engine/report/basfile.h"
#include "engine/simplex/crossover.h"
#include "engine/simplex/lpsetup.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/units.h"
#include "tests/engine/io/basis_kit.h"
#include "tests/engine/io/mps_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;

std::string small_model() { return (orbe_test::test_data_dir() / "basis" / "small.mps").string(); }

// The small model read and prepared for its start basis; xxpass -1 tells
// afterwards whether the crossover ran.
void prepare_small(const std::vector<std::string>& lines = {}) {
  ASSERT_EQ(bkit::read(small_model(), lines), 0);
  ASSERT_EQ(bkit::prepare_lp(), 0);
  xxpass = -1;
}

// Writes the basis file and reads it with xinbas.
void read_basis(const std::string& text) {
  bkit::write_file("basis.bas", text);
  xfnbai = "basis.bas";
  xinbas();
}

struct CardCase {
  const char* what;
  std::vector<std::string> cards;  // after the NAME card
  int rc, ertyp;
  const char* letters;  // X1..X4, then the logicals of R1..R3 (empty: not checked)
  std::vector<std::pair<int, double>> values;
  bool crossover;
  bool endata = true;
  std::vector<std::string> before = {};  // lines before the NAME card
};

TEST(BasisInput, CardTable) {
  using bkit::card;
  const std::vector<CardCase> cases = {
      {"a NAME card and ENDATA leave the slack basis", {}, 0, 0, "LLULBBB", {{1, 0}, {3, 5}, {4, 0}}, false},
      {"a comment before the NAME card is skipped", {}, 0, 0, "LLULBBB", {}, false, true, {"* comment"}},
      {"a blank card before the NAME card", {}, 2, 301, "", {}, false, true, {""}},
      {"a blank card after it is an invalid indicator", {""}, 1, 34, "LLULBBB", {}, false},
      {"an unknown indicator", {card("ZZ", "X1")}, 1, 34, "LLULBBB", {}, false},
      {"XU: the logical leaves at its upper bound", {card("XU", "X1", "R2")}, 0, 0, "BLULBUB", {{6, -1}}, false},
      {"XL with an open lower side: at the upper one", {card("XL", "X1", "R2")}, 0, 0, "BLULBUB", {{6, -1}},
       false},
      {"XL: the logical leaves at its lower bound", {card("XL", "X2", "R1")}, 0, 0, "LBULLBB", {{5, -10}}, false},
      {"XU with an open upper side: at the lower one", {card("XU", "X2", "R1")}, 0, 0, "LBULLBB", {{5, -10}},
       false},
      {"XU on an equation's logical", {card("XU", "X2", "R3")}, 0, 0, "LBULBBU", {{7, -4}}, false},
      {"XU for a column already basic", {card("XU", "X1", "R2"), card("XU", "X1", "R1")}, 1, 34, "BLULBUB",
       {{1, 0}}, false},
      {"UL for a column already basic", {card("XU", "X1", "R2"), card("UL", "X1")}, 1, 34, "BLULBUB", {}, false},
      {"XU naming an unknown row", {card("XU", "X1", "NOROW")}, 1, 34, "LLULBBB", {}, false},
      {"an unknown column", {card("LL", "NOSUCH")}, 1, 34, "LLULBBB", {}, false},
      {"BS on a basic logical", {card("BS", "R1")}, 0, 0, "LLULBBB", {{5, 0}}, false},
      {"BS on an unknown row", {card("BS", "NOROW")}, 1, 34, "LLULBBB", {}, false},
      {"UL on a bounded column", {card("UL", "X1")}, 0, 0, "ULULBBB", {{1, 4}}, false},
      {"UL with no upper bound: at the lower one", {card("UL", "X2")}, 0, 0, "LLULBBB", {{2, 0}}, false},
      {"LL with no lower bound: at the upper one", {card("LL", "X3")}, 0, 0, "LLULBBB", {{3, 5}}, false},
      {"UL on a free column: at 0", {card("UL", "X4")}, 0, 0, "LLULBBB", {{4, 0}}, false},
      {"letters in a value field: the card stands, no value", {card("UL", "X1", "", "abc")}, 0, 0, "ULULBBB",
       {{1, 4}}, false},
      {"no ENDATA: no crossover although a value was read", {card("LL", "X1", "", "1.5")}, 1, 110, "LLULBBB",
       {{1, 1.5}}, false, false},
      {"a rejected card and a value: the crossover's outcome", {card("LL", "NOSUCH"), card("LL", "X1", "", "1.5")},
       0, 0, "", {}, true},
      {"XL naming a row already left: no change, the value taken",
       {card("XL", "X1", "R1"), card("XL", "X2", "R1", "", "7")}, 0, 0, "", {}, true},
  };
  for (const CardCase& c : cases) {
    SCOPED_TRACE(c.what);
    prepare_small();
    std::string text;
    for (const std::string& l : c.before) text += l + "\n";
    text += bkit::basis_file(c.cards, c.endata);
    read_basis(text);
    EXPECT_EQ(xrtcod, c.rc);
    EXPECT_EQ(xertyp, c.ertyp);
    if (c.rc != 0) {
      EXPECT_EQ(xerunt, xbaiun);
      EXPECT_EQ(xerfil.trimmed(), "basis.bas");
    }
    EXPECT_FALSE(rt::is_connected(xbaiun)) << "the unit stays open";
    if (*c.letters) {
      EXPECT_EQ(bkit::letters().substr(1), c.letters);
    }
    for (const auto& [j, v] : c.values) EXPECT_DOUBLE_EQ(xx[j], v) << "variable " << j;
    EXPECT_EQ(xxpass != -1, c.crossover);
    if (c.rc < 2) {
      EXPECT_TRUE(bkit::basis_consistent());
    }
  }
}

// The column enters in the position of its row's logical.
TEST(BasisInput, ExchangeTakesTheLogicalsPosition) {
  prepare_small();
  read_basis(bkit::basis_file({bkit::card("XU", "X1", "R2"), bkit::card("XL", "X2", "R3")}));
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xh[1], 5);
  EXPECT_EQ(xh[2], 1);
  EXPECT_EQ(xh[3], 2);
}

TEST(BasisInput, FileFailures) {
  // Missing file.
  prepare_small();
  xfnbai = "no-such.bas";
  xinbas();
  EXPECT_EQ(xrtcod, 2);
  EXPECT_EQ(xertyp, 30);
  EXPECT_EQ(xerunt, xbaiun);
  EXPECT_EQ(xerfil.trimmed(), "no-such.bas");
  // The first card that is no comment must be the NAME card.
  prepare_small();
  read_basis("* comment\nROWS\n");
  EXPECT_EQ(xrtcod, 2);
  EXPECT_EQ(xertyp, 301);
  EXPECT_FALSE(rt::is_connected(xbaiun));
  // An empty file ends before ENDATA.
  prepare_small();
  read_basis("");
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 110);
}

// A file that cannot be rewound (a pipe) and one whose read fails (the
// process's own memory image, unreadable at offset 0).
TEST(BasisInput, RewindAndReadFailures) {
  const std::string fifo = (orbe_test::work_dir() / "basis.fifo").string();
  if (::mkfifo(fifo.c_str(), 0600) == 0) {
    prepare_small();
    xfnbai = fifo;
    xinbas();
    EXPECT_EQ(xrtcod, 2);
    EXPECT_EQ(xertyp, 33);
    EXPECT_EQ(xerunt, xbaiun);
    EXPECT_FALSE(rt::is_connected(xbaiun));
  }
  prepare_small();
  xfnbai = "/proc/self/mem";
  xinbas();
  if (xertyp == 30) GTEST_SKIP() << "the memory image cannot be opened here";
  EXPECT_EQ(xrtcod, 2);
  EXPECT_EQ(xertyp, 31);
  EXPECT_EQ(xerfil.trimmed(), "/proc/self/mem");
  EXPECT_FALSE(rt::is_connected(xbaiun));
}

// Without stored names every row looks like every other: the rebuild names
// the first duplicate (a row, or a column when the rows are named).
TEST(BasisInput, DuplicateOrBlankNamesAndAFullTable) {
  // A duplicate row or column name, and a model without names (every name
  // blank, as a model given as arrays): the first item that repeats a name.
  struct Case {
    const char* what;
    bool rows, blank;
    int ertyp;
  };
  for (const Case& c : {Case{"duplicate row name", true, false, 128}, Case{"blank row names", true, true, 126},
                        Case{"duplicate column name", false, false, 157},
                        Case{"blank column names", false, true, 152}}) {
    SCOPED_TRACE(c.what);
    prepare_small();
    std::int32_t* ptr = c.rows ? xrnptr : xrcptr;
    std::int32_t* len = c.rows ? xrnlen : xrclen;
    if (c.blank) {
      for (int k = 1; k <= (c.rows ? xm : xn); ++k) len[k] = 0;
    } else {
      ptr[2] = ptr[1];
      len[2] = len[1];
    }
    read_basis(bkit::basis_file({}));
    EXPECT_EQ(xrtcod, 2);
    EXPECT_EQ(xertyp, c.ertyp);
    EXPECT_EQ(xerin1, 2);
    EXPECT_EQ(xerunt, xbaiun);
    EXPECT_FALSE(rt::is_connected(xbaiun));
  }
  // A hash table without room.
  prepare_small();
  xlenlu = 2;
  read_basis(bkit::basis_file({}));
  EXPECT_EQ(xrtcod, 2);
  EXPECT_EQ(xertyp, 129);
  EXPECT_EQ(xerfil.trimmed(), "basis.bas");
}

// Names read from a free-field file are stored with their own length: a
// card's 8-character field still finds them.
TEST(BasisInput, NamesStoredWithTheirOwnLength) {
  const std::string model =
      "NAME FREE\nROWS\n N COST\n L R1\n G R2\nCOLUMNS\n X1 COST 1 R1 1\n X1 R2 1\n X2 COST 1 R1 1\n"
      "RHS\n RHS R1 4 R2 1\nBOUNDS\n UP BND X1 3\nENDATA\n";
  bkit::write_file("free.mps", model);
  ASSERT_EQ(bkit::read("free.mps", {"xnwcon = 1"}), 0);
  ASSERT_EQ(bkit::prepare_lp(), 0);
  ASSERT_EQ(xrclen[1], 2);
  read_basis(bkit::basis_file({bkit::card("XU", "X1", "R2"), bkit::card("UL", "X2")}));
  EXPECT_EQ(xrtcod, 0) << xertyp;
  EXPECT_EQ(bkit::letters().substr(1), "BLBU");
}

// A card naming a column or row the preprocessing removed is skipped, not
// rejected.
TEST(BasisInput, RemovedItemsAreSkipped) {
  prepare_small();
  xstat[2] = -5;       // column X2 removed
  xstat[xn + 2] = -3;  // row R2 removed
  read_basis(bkit::basis_file({bkit::card("UL", "X2"), bkit::card("XU", "X1", "R2"), bkit::card("BS", "R2"),
                               bkit::card("XL", "X1", "R1")}));
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(bkit::letters().substr(1), "BLULLBB");
}

// After the compaction model row r is LP row xrperm(r): kept rows land on
// their LP rows, removed rows are skipped.
TEST(BasisInput, CompactedLp) {
  ASSERT_EQ(bkit::read(small_model(), {"xlppre = 0"}), 0);
  xsense = 1.0;
  xminmx = "MIN";
  xbdimr();
  ASSERT_EQ(xrtcod, 0);
  xsetpt(xmbase);
  xmorig = xm;
  xlpcpd = xaoff = 0;
  xrstlp();
  xchklp();
  ASSERT_EQ(xrtcod, 0);
  // Row R1 removed; its entries stand behind the kept ones in each column.
  xstat[xn + 1] = -3;
  for (int j = 1; j <= xn; ++j) {
    std::vector<std::pair<int, double>> kept, gone;
    for (int k = xjcp[j]; k < xjcp[j + 1]; ++k) (xia[k] == 1 ? gone : kept).push_back({xia[k], xa[k]});
    int k = xjcp[j];
    for (const auto* part : {&kept, &gone})
      for (const auto& [r, v] : *part) xia[k] = r, xa[k++] = v;
    xnenta[j] = static_cast<int>(kept.size());
  }
  xcmplp();
  ASSERT_EQ(xrtcod, 0);
  ASSERT_EQ(xlpcpd, 1);
  ASSERT_EQ(xm, 2);  // R2 is LP row 1, R3 LP row 2
  xacsol();
  ASSERT_EQ(xrtcod, 0);
  xsetpt(xmbase);
  read_basis(bkit::basis_file(
      {bkit::card("XU", "X1", "R2"), bkit::card("XL", "X2", "R1"), bkit::card("XL", "X3", "R3")}));
  EXPECT_EQ(xrtcod, 0) << xertyp;
  // X1 in the position of R2's logical (LP row 1), X3 in that of R3's.
  EXPECT_EQ(xh[1], 1);
  EXPECT_EQ(xh[2], 3);
  EXPECT_EQ(bkit::letters().substr(1), "BLBLUL");
  EXPECT_DOUBLE_EQ(xx[xn + 1], -1.0);
  EXPECT_DOUBLE_EQ(xx[xn + 2], -4.0);
}

// The value step: a column's value times its factor while the columns are
// scaled; a row's activity turned into its logical, times the row factor.
TEST(BasisInput, ValueStep) {
  prepare_small();
  for (int k = 1; k <= xj; ++k) xdscal[k] = 1.0;
  xdscal[1] = 2.0;
  xdscal[xn + 1] = 4.0;
  const struct {
    int scflg, k;
    const char* field;
    double want;
  } cases[] = {
      {0, 1, "        1.25", 1.25},  {2, 1, "        1.25", 2.5},   {1, 1, "        1.25", 1.25},
      {0, 5, "           3", -3.0},  {1, 5, "           3", -12.0}, {2, 5, "   -2.5D+00 ", 10.0},
      {0, 1, "  1 2 . 5   ", 12.5},
  };
  for (const auto& c : cases) {
    xscflg = c.scflg;
    xnvalb = 0;
    xx[c.k] = 99.0;
    xinbvl(c.field, c.k);
    EXPECT_DOUBLE_EQ(xx[c.k], c.want) << c.field << " scaling " << c.scflg;
    EXPECT_EQ(xnvalb, 1);
  }
  // An unreadable field changes nothing.
  xnvalb = 0;
  xx[1] = 99.0;
  xinbvl("   1.0abc   ", 1);
  EXPECT_DOUBLE_EQ(xx[1], 99.0);
  EXPECT_EQ(xnvalb, 0);
  xscflg = 0;
}

TEST(BasisInput, NameHelpers) {
  prepare_small();
  EXPECT_EQ(xinbnc("X1      ", 8, 1), 1);  // fixed-field names are stored with 8 characters
  EXPECT_EQ(xinbnc("X1", 2, 1), 0);
  EXPECT_EQ(xinbnc("R3      ", 8, xn + 3), 1);
  EXPECT_EQ(xinbnc("R3      ", 8, xj + 1), 0);
  ftext<64> buf;
  int status = -1;
  xinbnm(xn + 2, buf, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(buf.trimmed(), "R2");
  xinbnm(0, buf, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(buf.trimmed(), "?");
  xinbnm(xj + 1, buf, status);
  EXPECT_EQ(status, 1);
}

// The dump of an optimal basis: its cards and columns, and read back it
// gives the same basic set and sides.
TEST(BasisDump, OptimalBasisReadsBack) {
  ASSERT_EQ(bkit::read(small_model(), {"xstart = 0"}), 0);
  int status = 0;
  double objective = 0.0;
  ASSERT_EQ(bkit::solve(status, objective), 0);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(objective, -4.0, 1e-9);
  const std::string optimal = bkit::letters();
  xfnbao = "dump.bas";
  xdmbas();
  ASSERT_EQ(xrtcod, 0);
  const std::vector<std::string> lines = bkit::read_lines("dump.bas");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front().substr(0, 4), "NAME");
  EXPECT_EQ(lines.front().substr(14, 8), "dump.bas");
  EXPECT_EQ(lines.back(), "ENDATA");
  // Every card in its columns: the indicator, then the names, then values
  // in the dump's own columns.
  int bs = 0, xcards = 0, bound = 0;
  for (std::size_t k = 1; k + 1 < lines.size(); ++k) {
    const std::string& l = lines[k];
    const std::string ind = l.substr(1, 2);
    if (ind == "BS") {
      ++bs;
      EXPECT_EQ(l.size(), 37u) << l;
      EXPECT_EQ(l[35 - 2], 'D') << l;  // exponent letter of the D13.6 value in columns 25-37
    } else if (ind == "XU" || ind == "XL") {
      ++xcards;
      EXPECT_EQ(l.size(), 64u) << l;
    } else {
      ASSERT_TRUE(ind == "UL" || ind == "LL") << l;
      ++bound;
      EXPECT_EQ(l.size(), 36u) << l;
      EXPECT_EQ(l[32 - 3], '.') << l;  // F14.6 in columns 23-36
    }
  }
  EXPECT_EQ(bs + xcards, 3);
  EXPECT_EQ(xcards + bound, 4);
  // Read back into the same model: the same basis.
  prepare_small();
  xfnbai = "dump.bas";
  xinbas();
  EXPECT_EQ(xrtcod, 0) << xertyp;
  EXPECT_EQ(bkit::letters(), optimal);
}

TEST(BasisDump, AFailedWriteIsOutputError) {
  ASSERT_EQ(bkit::read(small_model(), {"xstart = 0"}), 0);
  int status = 0;
  double objective = 0.0;
  ASSERT_EQ(bkit::solve(status, objective), 0);
  for (const char* name : {"/dev/full", "."}) {
    xfnbao = name;
    xdmbas();
    EXPECT_EQ(xrtcod, 3) << name;
    EXPECT_EQ(xertyp, 32) << name;
    EXPECT_EQ(xerunt, xbaoun);
    EXPECT_FALSE(rt::is_connected(xbaoun));
  }
}

}  // namespace
