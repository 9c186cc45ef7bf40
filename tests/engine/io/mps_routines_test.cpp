// The reader's small routines on their own: the value-field test, the token
// scanner, the section-card table, the sizing routine, and the model input
// of a file through the engine's entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/token.h"
#include "engine/io/mpsread.h"
#include "tests/engine/io/mps_kit.h"
#include "tests/support/test_support.h"

namespace {

int chnum(std::string f, int ebcdic = 0) {
  f.resize(12, ebcdic ? '\x40' : ' ');
  orbe::xtokfl = ebcdic;
  orbe::xchnum(f.data());
  orbe::xtokfl = 0;
  return orbe::xrtcod;
}

TEST(MpsRoutines, ValueFieldTest) {
  const struct {
    const char* field;
    int rc;
  } cases[] = {
      {"", 0},          {"   1.5", 0},   {"  -1.5E+03", 0}, {"+ 12", 0},     {"1e-3", 0},   {"1\t2", 0},
      {".5d2", 0},      {"1.2.3", -1},   {"1E5E3", -1},     {"1.5 3", -1},   {"1.5+3", -1}, {"1.0e.5", -1},
      {"abc", -1},      {"--1", -1},     {"1,5", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(chnum(c.field), c.rc) << "[" << c.field << "]";
  // EBCDIC classes: digits F0-F9, point 4B, blank 40; leading blanks and
  // the sign are still read in ASCII.
  EXPECT_EQ(chnum("  -\xF1\x4B\xF5\xC5\x60\xF2", 1), 0);
  EXPECT_EQ(chnum("1.5", 1), -1);
}

TEST(MpsRoutines, TokenScanner) {
  std::string r = " A1\tB2  C3";
  r.resize(820, ' ');
  orbe::xcntok(r.data(), 0);
  EXPECT_EQ(orbe::xrtcod, 0);
  EXPECT_EQ(orbe::xtkbeg, 2);
  EXPECT_EQ(orbe::xtkend, 3);
  orbe::xcntok(r.data(), 1);
  EXPECT_EQ(orbe::xrtcod, 0);
  EXPECT_EQ(orbe::xtkbeg, 5);
  orbe::xcntok(r.data(), 1);
  EXPECT_EQ(orbe::xrtcod, -1);  // the last token reaches the end of the record
  EXPECT_EQ(orbe::xtkbeg, 9);
  EXPECT_EQ(orbe::xtkend, 10);
  // A NUL in column 1 empties the record; an all-blank record is empty.
  std::string n(820, ' ');
  n[0] = '\0';
  n[5] = 'X';
  orbe::xcntok(n.data(), 0);
  EXPECT_EQ(orbe::xrtcod, 1);
  EXPECT_EQ(orbe::xtkbeg, 0);
  std::string b(820, ' ');
  orbe::xcntok(b.data(), 0);
  EXPECT_EQ(orbe::xrtcod, 1);
  // Trailing tabs: the last token is followed by no further one.
  std::string t = " A\t";
  t.resize(820, ' ');
  orbe::xcntok(t.data(), 0);
  EXPECT_EQ(orbe::xrtcod, 0);
  orbe::xcntok(t.data(), 1);
  EXPECT_EQ(orbe::xrtcod, -1);
  EXPECT_EQ(orbe::xtkbeg, 0);
}

TEST(MpsRoutines, SectionCards) {
  const struct {
    const char* card;
    int sec_before, rc, sec_after;
  } cases[] = {
      {"* comment", 4, 0, 4},   {"COLUMNS", 3, 1, 4}, {"COLUMN", 3, 1, 4},   {"COLUMNS", 4, -1, 4},
      {"RHS", 4, 1, 5},         {"RHS", 3, -1, 3},    {"RHSX", 4, -1, 4},    {"RANGES", 5, 1, 6},
      {"BOUNDS", 6, 1, 7},      {"SOS", 3, 2, 8},     {"SOSX", 7, -1, 7},    {"REFROW", 4, 2, 9},
      {"ENDATA", 3, 2, 10},     {"ENDAT", 4, -1, 4},  {"FOO", 4, -1, 4},
  };
  for (const auto& c : cases) {
    std::string card = c.card;
    card.resize(820, ' ');
    orbe::xmpsec = c.sec_before;
    orbe::xcnsec(card.data());
    EXPECT_EQ(orbe::xrtcod, c.rc) << c.card << " after " << c.sec_before;
    EXPECT_EQ(orbe::xmpsec, c.sec_after) << c.card << " after " << c.sec_before;
  }
}

TEST(MpsRoutines, SizingFromTheCounts) {
  mpskit::fresh();
  orbe::xm = 5;
  orbe::xn = 10;
  orbe::xnzero = 100;
  orbe::xcnsiz();
  EXPECT_EQ(orbe::xnmax, 10);
  EXPECT_EQ(orbe::xmmax, 2005);
  EXPECT_EQ(orbe::xrcmax, 2015 * 255);
  EXPECT_EQ(orbe::xnzmax, 400100);
  EXPECT_EQ(orbe::xnenmx, 400100);
  EXPECT_EQ(orbe::xmxeta, 2505);
  const auto& log = mpskit::log_lines();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], "original problem size");
  EXPECT_EQ(log.back(), "  mmax nmax nzmax nenmx rcmax    2005      10    400100    400100      513825");
}

TEST(MpsRoutines, ModelInputReadsTheFileAndLaysOutTheModel) {
  // The shipped example through the engine's model input: read, then the
  // layout of the file model.
  mpskit::fresh();
  std::filesystem::copy_file(orbe_test::test_data_dir() / "example.mps", "example.mps",
                             std::filesystem::copy_options::overwrite_existing);
  orbe::xfnmps = "example.mps";
  orbe::xinmps();
  ASSERT_EQ(orbe::xrtcod, 0) << orbe::xertyp;
  EXPECT_EQ(orbe::xm, 3);
  EXPECT_EQ(orbe::xn, 3);
  EXPECT_EQ(orbe::xnzero, 7);
  EXPECT_EQ(orbe::xcost[2], -3.0);
  EXPECT_EQ(orbe::xlb[5], -6.0);  // R2: 1 <= activity <= 6
  EXPECT_EQ(orbe::xub[5], -1.0);
  EXPECT_EQ(orbe::xlb[3], -1.0);
  EXPECT_EQ(orbe::xub[3], 2.0);
  EXPECT_EQ(orbe::xdata, "EXAMPLE");
  EXPECT_EQ(orbe::xblktb[65].len, orbe::xnenmx);
}

}  // namespace
