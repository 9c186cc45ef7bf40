// Bad input ends with its catalogue number and the two message lines the
// message writer builds from it, never with a crash or a hang. Each row is a
// model text (fixed fields unless marked; a fixed-field read that fails is
// retried with free fields, so the message is the one both reads give), and
// the lines are written by hand from the catalogue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/io/mpsread.h"
#include "tests/engine/io/mps_kit.h"
#include "tests/support/test_support.h"

namespace {

using mpskit::fixed;
using Lines = std::vector<std::string>;

// A small model; record numbers in the comments.
Lines base() {
  // Expected messages quote these record numbers, so adding or moving a record here changes the
  // expected lines of many cases. The rows R1 and R2 have the indices 1 and 2, since the objective
  // row is not counted.
  return {
      "NAME          T",                               // 1
      "ROWS",                                          // 2
      fixed("N", "OBJ"),                               // 3
      fixed("L", "R1"),                                // 4
      fixed("G", "R2"),                                // 5
      "COLUMNS",                                       // 6
      fixed("", "X1", "OBJ", "1.0", "R1", "1.0"),      // 7
      fixed("", "X1", "R2", "1.0"),                    // 8
      fixed("", "X2", "OBJ", "2.0", "R1", "1.0"),      // 9
      "RHS",                                           // 10
      fixed("", "RHS", "R1", "4.0", "R2", "1.0"),      // 11
      "BOUNDS",                                        // 12
      fixed("UP", "BND", "X1", "3.0"),                 // 13
      "ENDATA",                                        // 14
  };
}

// The base model with record k (1-based) replaced by `rec`.
Lines with(int k, const std::string& rec) {
  // Every other record keeps its number, so the message should name record k itself. k must lie in
  // 1..14.
  Lines l = base();
  l[k - 1] = rec;
  return l;
}
// The base model with `recs` inserted before record k.
Lines insert(int k, const Lines& recs) {
  // The first inserted record becomes record k and the old record k moves down by the number of
  // records inserted. With k = 14 the new records follow the bound at record 13 and stand before
  // ENDATA.
  Lines l = base();
  l.insert(l.begin() + (k - 1), recs.begin(), recs.end());
  return l;
}
// The first n records of the base model.
Lines first(int n) {
  // Cuts the model off without ENDATA for n below 14: first(8) stops inside COLUMNS, first(13)
  // after the last bound.
  Lines l = base();
  l.resize(n);
  return l;
}
// Returns a list of one record so that it can go straight into insert; cases with two markers take
// the element out with [0] or front(). The empty argument keeps the keyword in the field after the
// one a marker card leaves blank.
Lines marker(const std::string& type, const std::string& name, const std::string& keyword) {
  return {fixed(type, name, "'MARKER'", "", keyword)};
}

// One bad model and what it must produce. nwcon is the field format the read starts with, 0 for
// fixed and 1 for free; msg is the number expected in xertyp, which line1 repeats as four digits.
// line2 is empty where the message has no second line.
struct Case {
  const char* what;
  std::string text;
  int nwcon;
  int msg;
  std::string line1, line2;
};

std::string T(const Lines& l) { return mpskit::lines(l); }
// A bad-input file of tests/data/mps (also a seed of the fuzz target).
std::string F(const char* name) { return orbe_test::read_file(orbe_test::test_data_dir() / "mps" / name); }

// Builds the table at run time, because many texts are edits of the base model and some come from
// files. The longer edits are prepared first, under names the table then uses.
std::vector<Case> cases() {
  const std::string fn = "     fn is: model.mps";
  const std::string at7 = "0163 illegal numerical value in mps-file at record: 7";
  // Puts the text v in the objective field of record 7, so all these cases share the first message
  // line and differ only in the value quoted on the second.
  const auto bad_value = [&](const char* v) {
    return Case{v, T(with(7, fixed("", "X1", "OBJ", v, "R1", "1.0"))), 0, 163, at7,
                std::string("     incorrect value: ") + v};
  };
  // Thirteen records and no ENDATA, followed by a SOS section. This text and the one with the bad
  // weight expect the same message 0228, so neither the missing end nor the weight is what gets
  // reported.
  Lines in_sos = first(13);
  in_sos.insert(in_sos.end(), {"SOS", " S1 SET", "    X1        SET       1"});
  Lines bad_weight = in_sos;
  bad_weight.back() = "    X1        SET       abc";
  bad_weight.push_back("ENDATA");
  Lines no_columns = base();
  // Drops records 7 to 9 (indices 6 to 8), all of the column data, and leaves the COLUMNS card
  // followed directly by RHS.
  no_columns.erase(no_columns.begin() + 6, no_columns.begin() + 9);
  // The set opens at record 7 and X1's entry in R1 follows at record 8. SOSEND goes in at index 8,
  // as record 9, so X2 at record 11 has its nonzero in the set row R1 after the set was closed.
  Lines set_on_r1 = insert(7, marker("S1", "R1", "'SOSORG'"));
  set_on_r1.insert(set_on_r1.begin() + 8, marker("", "SE", "'SOSEND'").front());
  // The record in a message follows from the edit. A second R1 at record 5 is reported there with
  // row index 1, the index of the first R1. UP 6 inserted before record 14 is itself record 14,
  // and of two INTORG markers inserted at 7 the second is record 8. In the free-field texts the
  // first record after COLUMNS is number 6.
  return {
      // Files that end too early.
      {"empty file", "", 0, 110, "0110 premature end of input file", fn},
      {"end inside COLUMNS", T(first(8)), 0, 110, "0110 premature end of input file", fn},
      {"no ENDATA", T(first(13)), 0, 110, "0110 premature end of input file", fn},
      {"end inside SOS", T(in_sos), 0, 228, "0228 wrong section card after bounds section", ""},
      {"bad SOS weight", T(bad_weight), 0, 228, "0228 wrong section card after bounds section", ""},
      // Header and section cards.
      {"no NAME card", T(with(1, "NAMX          T")), 0, 112, "0112 name card missing in mps-data file", ""},
      {"unknown card after ROWS", T(with(6, "COLUMMS")), 0, 132, "0132 column section card missing", ""},
      {"RHS after ROWS", T(with(6, "RHS")), 0, 132, "0132 column section card missing", ""},
      {"unknown card after COLUMNS", T(with(10, "RHZ")), 0, 166, "0166 wrong section card after column section", ""},

      {"COLUMNS twice", T(insert(10, {"COLUMNS"})), 0, 166, "0166 wrong section card after column section", ""},
      {"COLUMNS after RHS", T(with(12, "COLUMNS")), 0, 185, "0185 wrong section card after rhs section", ""},
      {"unknown card after RANGES", T(insert(12, {"RANGES", fixed("", "RNG", "R1", "2.0"), "FOO"})), 0, 202,
       "0202 wrong section card after range section", ""},
      {"unknown card after BOUNDS", T(with(14, "ENDATX")), 0, 228, "0228 wrong section card after bounds section",
       ""},
      {"COLUMNS after BOUNDS", T(with(14, "COLUMNS")), 0, 228, "0228 wrong section card after bounds section",
       ""},
      // Rows.
      {"only the objective row", T({"NAME          T", "ROWS", fixed("N", "OBJ"), "COLUMNS", "ENDATA"}), 0, 122,
       "0122 no valid rows specified", ""},
      {"no objective row", T(with(3, fixed("L", "R0"))), 0, 123, "0123 no objective function specified", ""},
      {"blank row name", T(with(4, " L")), 0, 126, "0126 row name blank", ""},
      {"row type", T(with(4, fixed("X", "R1"))), 0, 125, "0125 illegal row type: X", ""},
      {"row twice", T(with(5, fixed("L", "R1"))), 0, 128, "0128 row name R1 at record: 5 already present",
       "     row index of duplicate (consider N-row): 1"},
      // Numbers.
      bad_value("1.2.3"),
      bad_value("1e400"),
      bad_value("nan"),
      bad_value("inf"),
      bad_value("0x1p3"),
      bad_value("1.5E"),
      {"value beyond 1e15", T(with(7, fixed("", "X1", "OBJ", "1.0", "R1", "2e15"))), 0, 167,
       "0167 magnitude of nonzero too large", "     value is: 0.20000D+16 at record: 7"},
      {"cost beyond 1e15", T(with(7, fixed("", "X1", "OBJ", "-2e15", "R1", "1.0"))), 0, 167,
       "0167 magnitude of nonzero too large", "     value is: -0.20000D+16 at record: 7"},
      {"free value of 27 characters", T({"NAME T", "ROWS", " N OBJ", " L R1", "COLUMNS",
                                         " X1 R1 1.0000000000000000000000001", "ENDATA"}),
       1, 163, "0163 illegal numerical value in mps-file at record: 6",
       "     incorrect value: 1.0000000000000000000000001"},
      {"bad bound value", T(with(13, fixed("UP", "BND", "X1", "3,0x"))), 0, 163,
       "0163 illegal numerical value in mps-file at record: 13", "     incorrect value: 3,0x"},
      // Names and duplicates.
      {"unknown row", T(with(8, fixed("", "X1", "R9", "1.0"))), 0, 162, "0162 row name unknown", ""},
      {"unknown row in RHS", T(with(11, fixed("", "RHS", "R9", "4.0"))), 0, 162, "0162 row name unknown", ""},
      // A matrix entry given twice is a duplicate entry, not a row name.
      {"row twice in a column", T(with(8, fixed("", "X1", "R1", "2.0"))), 0, 161,
       "0161 duplicate row entry in column section at record: 8", "     column and row: X1 R1"},
      {"row twice in RHS", T(with(11, fixed("", "RHS", "R1", "4.0", "R1", "5.0"))), 0, 186,
       "0186 row name R1 in rhs section at record: 11 already present", ""},
      {"row twice in RANGES", T(insert(12, {"RANGES", fixed("", "RNG", "R1", "2.0", "R1", "3.0")})), 0, 203,
       "0203 duplicate row entry in range section", ""},
      {"RHS vector in two blocks",
       T(insert(12, {fixed("", "OTHER", "R1", "1.0"), fixed("", "RHS", "R2", "2.0")})), 0, 184,
       "0184 xrhs appears twice", ""},
      {"range vector in two blocks",
       T(insert(12, {"RANGES", fixed("", "RNG", "R1", "1.0"), fixed("", "RNG2", "R1", "1.0"),
                     fixed("", "RNG", "R2", "1.0")})),
       0, 201, "0201 xrange appears twice", ""},
      {"bound vector in two blocks",
       T(insert(14, {fixed("UP", "BND2", "X2", "1.0"), fixed("UP", "BND", "X2", "2.0")})), 0, 222,
       "0222 xbound appears twice", ""},
      {"no columns", T(no_columns), 0, 401, "0401 xn is out of range; xn = 0", ""},
      // Bounds.
      // A bound message names its column (or type) and record.
      {"FX after UP", T(insert(14, {fixed("FX", "BND", "X1", "3.0")})), 0, 226,
       "0226 bound redefined with different value or type", "     column: X1 at record: 14"},
      {"UP 3 then UP 6", T(insert(14, {fixed("UP", "BND", "X1", "6.0")})), 0, 226,
       "0226 bound redefined with different value or type", "     column: X1 at record: 14"},
      {"SC without finite upper value", T(insert(14, {fixed("SC", "BND", "X2")})), 0, 226,
       "0226 bound redefined with different value or type", "     column: X2 at record: 14"},
      {"bound type", T(with(13, fixed("ZZ", "BND", "X1", "3.0"))), 0, 224, "0224 illegal bound-type",
       "     bound type: ZZ at record: 13"},
      // Markers and sets.
      // A marker message names its record.
      {"integer marker with a set type", T(insert(7, marker("S1", "M", "'INTORG'"))), 0, 175,
       "0175 sos-type or integer type is unknown", "     marker: M at record: 7"},
      {"INTEND without INTORG", T(insert(7, marker("", "M", "'INTEND'"))), 0, 170,
       "0170 preceeding marker not correctly closed", "     record is: 7"},
      {"INTORG twice", T(insert(7, {marker("", "M", "'INTORG'")[0], marker("", "M", "'INTORG'")[0]})), 0, 170,
       "0170 preceeding marker not correctly closed", "     record is: 8"},
      // A keyword that is none is refused at its own card, not at a later one.
      {"misspelled INTEND", T(insert(7, {marker("", "M", "'INTORG'")[0], marker("", "M", "'INTEDN'")[0]})), 0, 144,
       "0144 unknown word on marker card - record: 8", "     word is: 'INTEDN'"},
      {"misspelled INTORG", T(insert(7, marker("", "M", "'INTROG'"))), 0, 144,
       "0144 unknown word on marker card - record: 7", "     word is: 'INTROG'"},
      {"misspelled marker word", T(insert(7, {fixed("", "M", "'MARKRE'", "", "'INTORG'")})), 0, 144,
       "0144 unknown word on marker card - record: 7", "     word is: 'MARKRE'"},
      {"misspelled keyword, free fields",
       T({"NAME T", "ROWS", " N OBJ", " L R1", "COLUMNS", " M 'MARKER' 'INTORX'", " X1 OBJ 1 R1 1", "ENDATA"}), 1,
       144, "0144 unknown word on marker card - record: 6", "     word is: 'INTORX'"},
      {"misspelled marker word, free fields",
       T({"NAME T", "ROWS", " N OBJ", " L R1", "COLUMNS", " M 'MAKRER' 'INTORG'", " X1 OBJ 1 R1 1", "ENDATA"}), 1,
       144, "0144 unknown word on marker card - record: 6", "     word is: 'MAKRER'"},
      {"set row used outside the set", T(set_on_r1), 0, 165, "0165 a non sos variable has a nonzero in a sos row",
       ""},
      {"set on a G row", T(insert(7, marker("S1", "R2", "'SOSORG'"))), 0, 177,
       "0177 sos1 row is not an inequality row", ""},
      // Files of tests/data/mps.
      {"bad_markers.mps", F("bad_markers.mps"), 0, 170, "0170 preceeding marker not correctly closed",
       "     record is: 8"},
      {"bad_numbers.mps", F("bad_numbers.mps"), 0, 163, "0163 illegal numerical value in mps-file at record: 8",
       "     incorrect value: nan"},
      {"bad_bounds.mps", F("bad_bounds.mps"), 0, 226, "0226 bound redefined with different value or type",
       "     column: X1 at record: 12"},
      {"second S1 set on a row", T(insert(7, {marker("S1", "R1", "'SOSORG'")[0], marker("S1", "R1", "'SOSORG'")[0]})),
       0, 172, "0172 sos row was already defined", ""},
  };
}

TEST(MpsBadInput, CatalogueNumberAndMessageLines) {
  for (const Case& c : cases()) {
    // Names the failing row of the table, since all cases share the assertions below.
    SCOPED_TRACE(c.what);
    const int rc = mpskit::read_text(c.text, c.nwcon);
    // The table holds no return code, so any nonzero one will do here; the message number is what
    // tells the cases apart.
    EXPECT_NE(rc, 0);
    // Message lines built from another number would only add noise, so a wrong number stops the
    // test here, and the cases after it do not run.
    ASSERT_EQ(orbe::xertyp, c.msg);
    const auto [l1, l2] = mpskit::message_lines();
    EXPECT_EQ(l1, c.line1);
    EXPECT_EQ(l2, c.line2);
  }
}

TEST(MpsBadInput, ColumnInTwoBlocksNamesTheEarlierColumn) {
  // X1 (records 7-8), X2, X1 again at record 9.
  Lines l = base();
  // After the three edits record 7 is X1 with OBJ and R1, records 8 and 9 are X2, and record 10 is
  // X1 again with R2. The edits depend on their order: the insertion moves the old record 9 to
  // index 9, where the last line overwrites it.
  l.insert(l.begin() + 8, fixed("", "X2", "R2", "1.0"));
  l[7] = fixed("", "X2", "OBJ", "2.0");
  l[9] = fixed("", "X1", "R2", "1.0");
  ASSERT_NE(mpskit::read_text(T(l)), 0);
  ASSERT_EQ(orbe::xertyp, 157);
  const auto [l1, l2] = mpskit::message_lines();
  EXPECT_EQ(l1, "0157 col name X1 at record: 10 already present");
  // X1 was the first column stored, hence index 1.
  EXPECT_EQ(l2, "     col index of duplicate: 1");
}

TEST(MpsBadInput, MissingFileIsAnOpenError) {
  mpskit::fresh();
  // The name is set directly and xconv called without read_text, because this case needs a file
  // that does not exist.
  orbe::xfnmps = "missing.mps";
  orbe::xconv();
  EXPECT_EQ(orbe::xrtcod, 2);
  ASSERT_EQ(orbe::xertyp, 30);
  const auto [l1, l2] = mpskit::message_lines();
  EXPECT_EQ(l1, "0030 open error on file with unit: 10");
  EXPECT_EQ(l2, "     fn is: missing.mps");
}

TEST(MpsBadInput, SetWithoutCountingPassHasNoRoom) {
  // Without the counting pass the layout has no set blocks: the set marker
  // is refused, the member never reaches a store.
  mpskit::fresh();
  // The model text below separates its fields by single blanks, so it has to be read with free
  // fields.
  orbe::xnwcon = 1;
  orbe::xdimcn = 0;
  orbe::xadcol = 5;
  mpskit::model_file("model.mps", T({"NAME T", "ROWS", " N OBJ", " L R1", "COLUMNS", " S1 SET 'MARKER' 'SOSORG'",
                                     " X1 OBJ 1 R1 1", "ENDATA"}));
  orbe::xconv();
  EXPECT_EQ(orbe::xrtcod, 2);
  // The refusal comes from the set marker at record 6, before the column record that follows it is
  // reached.
  EXPECT_EQ(orbe::xertyp, 130);
}

TEST(MpsBadInput, NameStoreIsSizedFromTheNamesRead) {
  // Four names of 8 characters need 32 characters; at 4 characters a name
  // (xdfnal) the store would hold (4 + 2 + 1) * 4 = 28. The counting pass
  // counts the names, so the fixed-field read fits them all.
  mpskit::fresh();
  // Must come after fresh and before the read, which takes its sizes from the parameters.
  orbe::xdfnal = 4;
  mpskit::model_file("model.mps", T(base()));
  orbe::xcnvrd();
  EXPECT_EQ(orbe::xrtcod, 0);
  // xnwcon still 0 shows that the names fitted in the fixed-field read itself and that no
  // free-field read took its place.
  EXPECT_EQ(orbe::xnwcon, 0);
  // R1, R2, X1 and X2 each take the full 8 characters in fixed fields: 4 * 8 = 32.
  EXPECT_GE(orbe::xrcmax, 32);
  // A fixed-field name is stored with its trailing blanks. Index 1 is the first column here,
  // although the rows are read before it.
  EXPECT_EQ(mpskit::stored_name(1), "X1      ");
}

TEST(MpsBadInput, NamesOf255CharactersFitWithTheDefaults) {
  // Two rows and three columns, every name 240 to 255 characters long: far
  // more than xdfnal's largest value of 64 a name.
  const std::string c(252, 'C'), r(240, 'R');
  mpskit::fresh();
  const int rc = mpskit::read_text(T({"NAME LONG", "ROWS", " N obj", " L " + r + "1", " L " + r + "2", "COLUMNS",
                                      " " + c + "x obj -1 " + r + "1 1", " " + c + "yy obj -1 " + r + "2 1",
                                      " " + c + "zzz obj -1 " + r + "1 1", "RHS", " rhs " + r + "1 4 " + r + "2 5",
                                      "ENDATA"}));
  ASSERT_EQ(rc, 0) << orbe::xertyp;
  // Such names cannot fit into 8-character fields, so the model has to end up read with free
  // fields.
  EXPECT_EQ(orbe::xnwcon, 1);
  EXPECT_EQ(orbe::xn, 3);
  EXPECT_EQ(orbe::xm, 2);
}

}  // namespace
