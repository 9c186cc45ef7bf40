// The triplet model reader: what good files leave in the engine, and the
// failures of bad ones, as tables of file texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/model.h"
#include "engine/core/names.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/io/modfiles.h"
#include "engine/io/triplet.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/units.h"
#include "tests/engine/io/modfiles_kit.h"
#include "tests/engine/io/mps_kit.h"

namespace {

using namespace orbe;

// 3 rows, 2 columns: min x1 + 2 x2 with x1 + x2 >= 1 (logical <= -1),
// x1 - x2 <= 4 (logical >= -4), a free row 3 x1.
const std::vector<std::string> kColumns = {"0 10 1 0", "-1e30 1e30 2 1"};
// Each record holds the lower and upper limit of a row's logical, which is the negated row
// activity, so x1 + x2 >= 1 becomes "-1e20 -1" and x1 - x2 <= 4 becomes "-4 1e20".
const std::vector<std::string> kRows = {"-1e20 -1", "-4 1e20", "-1e20 1e20"};
// Row index, column index, value; "3 1 3" is the 3 x1 of the free row.
const std::vector<std::string> kTriplets = {"1 1 1", "1 2 1", "2 1 1", "2 2 -1", "3 1 3"};

// The header is passed as it stands and never derived from the record lists, so a case can
// announce counts that its records do not meet. The caller keeps them in step for a model that
// should read cleanly.
std::string model(const std::string& header, std::vector<std::string> cols = kColumns,
                  std::vector<std::string> rows = kRows, std::vector<std::string> trip = kTriplets) {
  // The leading comment line counts as a record, which makes the header record 2 and the first
  // column record 3; the record numbers expected in the Failures table depend on it.
  std::vector<std::string> all = {"* a comment", header};
  all.insert(all.end(), cols.begin(), cols.end());
  all.insert(all.end(), rows.begin(), rows.end());
  all.insert(all.end(), trip.begin(), trip.end());
  return mpskit::lines(all);
}

// Returns the reader's return code and leaves the engine as the reader left it, so a test can go
// on to check the globals. Each call starts from a fresh engine and loses the state of the
// previous read.
int read(const std::string& text) {
  mpskit::fresh();
  mpskit::model_file("model.trp", text);
  xrdtrp();
  return xrtcod;
}

TEST(TripletRead, AModelWithoutNames) {
  ASSERT_EQ(read(model("3 2 5 0")), 0) << xertyp;
  EXPECT_EQ(xstorn, 0);
  EXPECT_EQ(xm, 3);
  EXPECT_EQ(xn, 2);
  EXPECT_EQ(xnzero, 5);
  EXPECT_EQ(ximrst, 1);
  EXPECT_EQ(xmxj, 1);
  EXPECT_EQ(xopmps, 0);
  EXPECT_FALSE(rt::is_connected(xmpsun));
  const modkit::Model md = modkit::take();
  EXPECT_EQ(md.lb[2], -1e20);  // -1e30 read as -xinf
  EXPECT_EQ(md.ub[2], 1e20);
  EXPECT_EQ(md.integer[2], 1);
  EXPECT_EQ(md.cost[2], 2.0);
  // The limits come back negated and swapped: the logical's range [-1e20, -1] gives the row range
  // [1, 1e20], and the lower limit -4 of the second logical gives the upper limit 4.
  EXPECT_EQ(md.row_lo[1], 1.0);
  EXPECT_EQ(md.row_up[1], 1e20);
  EXPECT_EQ(md.row_up[2], 4.0);
  const std::vector<std::pair<int, double>> col1 = {{1, 1.0}, {2, 1.0}, {3, 3.0}};
  EXPECT_EQ(md.entries[1], col1);
}

// Files that read as the plain model (the same columns, rows and entries).
TEST(TripletRead, VariantsOfTheSameModel) {
  ASSERT_EQ(read(model("3 2 5 0")), 0);
  // Taken before the loop, because every read below replaces the model in the engine.
  const modkit::Model plain = modkit::take();
  // Two texts would show a misreading at once: the header announcing 6 entries includes the 1e-8
  // that is not kept, leaving the plain model's 5, and the "9 9 9" behind the blank record would
  // be out of range for 3 rows and 2 columns if it were read.
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"mixed separators", model("3,2;5\t0", kColumns, kRows, {"1,1;1", "1\"2\"1", "2;1,1", "2 2 -1", "3,1 3"})},
      {"an entry within the drop tolerance", model("3 2 6 0", kColumns, kRows,
                                                  {"1 1 1", "1 2 1", "2 1 1", "2 2 -1", "3 2 1e-8", "3 1 3"})},
      {"a blank record ends the file", model("3 2 5 0", kColumns, kRows,
                                             {"1 1 1", "1 2 1", "2 1 1", "2 2 -1", "3 1 3", "", "9 9 9"})},
      {"a k record after a column", model("3 2 5 0", {"0 10 1 0", "k 3", "-1e30 1e30 2 1"})},
      {"a switch of three digits", model("3 2 5 0 1e20 123")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(read(c.text), 0) << xertyp;
    const std::vector<std::string> d = modkit::differences(plain, modkit::take(), true);
    EXPECT_TRUE(d.empty()) << modkit::text(d);
  }
  // This looks at the state left by the last case of the table, so the case with switch 123 has to
  // stay at the end.
  EXPECT_EQ(xgistr, 12);  // the first two characters of the switch
  EXPECT_EQ(xnewbb, 1);
}

TEST(TripletRead, HeaderValuesAndTypeCodes) {
  ASSERT_EQ(read(model("3 2 5 0 1e15")), 0);
  EXPECT_EQ(xinf, 1e15);
  // The optional fifth header value becomes the engine's infinity, and the column's upper bound of
  // 1e30 is cut to it.
  EXPECT_EQ(xub[2], 1e15);
  // Type code 7 with 10 rows: integer, 0-1 and one set; an ordinary integer column.
  std::vector<std::string> rows(10, "-1e20 1e20");
  // The code 7 lies within m + 5 = 15 here. The default triplets still fit, since they use only
  // rows 1 to 3.
  ASSERT_EQ(read(model("10 2 5 0", {"0 1 1 7", "0 5 1 0"}, rows)), 0) << xertyp;
  EXPECT_EQ(xmxj, 1);
  EXPECT_EQ(xnbinv, 1);
  EXPECT_EQ(xnsets, 1);
  EXPECT_EQ(xerin3, 1);
  EXPECT_NE(xkey[1] & kKeyInteger, 0);
  EXPECT_EQ(xkey[2] & kKeyInteger, 0);
  // Type codes beyond m + 5 count elsewhere; negative codes form groups.
  ASSERT_EQ(read(model("3 2 5 0", {"0 1 1 -2", "0 5 1 9"})), 0) << xertyp;
  EXPECT_EQ(xmxj, 1);
  EXPECT_EQ(xndwrd, 1);
  EXPECT_EQ(xnsos, 1);
  EXPECT_EQ(xnegty, 1);
}

TEST(TripletRead, Names) {
  // The last header value 1 switches names on. A name is an optional trailing field of a column or
  // row record.
  ASSERT_EQ(read(model("3 2 5 1", {"0 10 1 0 first", "-1e30 1e30 2 1 B&,3..BE"},
                       {"-1e20 -1 r1", "-4 1e20", "-1e20 1e20 free_row_name"})),
            0)
      << xertyp;
  EXPECT_EQ(xstorn, 1);
  EXPECT_EQ(mpskit::stored_name(1), "first");
  EXPECT_EQ(mpskit::stored_name(2), "B&");  // cut at the separator
  // Names are stored with the columns first and the rows after them, so row i is at 2 + i; the
  // second row gave no name and reads back as empty.
  EXPECT_EQ(mpskit::stored_name(3), "r1");
  EXPECT_EQ(mpskit::stored_name(4), "");
  EXPECT_EQ(mpskit::stored_name(5), "free_row_name");
}

TEST(TripletRead, Failures) {
  const std::string long_name(65, 'n');
  struct Case {
    const char* what;
    std::string text;
    int message;
    // Compared with xerin1, whose meaning follows the message: the record number for 54 and 55,
    // the column for 421, and the offending index for 400 and 401. As 0 is a real expectation
    // (column index 0), the mark for "not checked" is -1.
    int in1;           // -1: not checked
    // The field text that could not be accepted, as the reader reports it in xernam.
    const char* name;  // nullptr: not checked
  } cases[] = {
      {"an infinity below 1e10", model("3 2 5 0 1e9"), 54, 2, "1e9"},
      {"a real that is no number", model("3 2 5 0", {"0 1x 1 0", "0 1 1 0"}), 54, 3, "1x"},
      {"an integer that is no number", model("3 x 5 0"), 55, 2, "x"},
      {"a type code that is no integer", model("3 2 5 0", {"0 10 1 0", "0 1 1 1.5"}), 55, 4, "1.5"},
      {"a short header", model("3 2 5"), 58, -1, nullptr},
      {"a short column record", model("3 2 5 0", {"0 10 1", "0 1 1 0"}), 58, -1, nullptr},
      {"a short row record", model("3 2 5 0", kColumns, {"-1e20", "-4 1e20", "-1e20 1e20"}), 58, -1, nullptr},
      {"a name of 65 characters", model("3 2 5 1", {"0 10 1 0 " + long_name, "0 1 1 0"}), 60, -1, nullptr},
      {"a k record first", model("3 2 5 0", {"k 1", "0 10 1 0", "0 1 1 0"}), 63, -1, nullptr},
      {"no rows", model("0 2 5 0"), 900, -1, nullptr},
      {"no columns", model("3 -1 5 0"), 900, -1, nullptr},
      {"the end among the columns", model("3 2 5 0", {"0 10 1 0"}, {}, {}), 900, -1, nullptr},
      {"the end among the rows", model("3 2 5 0", kColumns, {"-1e20 -1"}, {}), 900, -1, nullptr},
      {"no entry kept", model("3 2 1 0", kColumns, kRows, {"1 1 1e-9"}), 900, -1, nullptr},
      {"crossing bounds", model("3 2 5 0", {"0 10 1 0", "5 1 1 0"}), 421, 2, nullptr},
      {"a row index out of range", model("3 2 5 0", kColumns, kRows, {"4 1 1"}), 400, 4, nullptr},
      {"a column index out of range", model("3 2 5 0", kColumns, kRows, {"1 0 1"}), 401, 0, nullptr},
      {"comments only", "* nothing\n* else\n", 110, -1, nullptr},
      {"an empty file", "", 110, -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(read(c.text), 2);
    EXPECT_EQ(xertyp, c.message);
    if (c.in1 >= 0) {
      EXPECT_EQ(xerin1, c.in1);
    }
    if (c.name != nullptr) {
      EXPECT_EQ(xernam, std::string_view(c.name));
    }
    if (c.message == 110) {
      EXPECT_EQ(xerfil, std::string_view("model.trp"));
    }
    // Whatever the failure, the reader must leave the model file closed and its open flag cleared.
    EXPECT_EQ(xopmps, 0);
    EXPECT_FALSE(rt::is_connected(xmpsun));
  }
}

TEST(TripletRead, MoreEntriesThanRoom) {
  mpskit::fresh();
  // Set between the fresh start and the read, which is why this test does not go through read().
  // The header announces 1 entry while 5 follow, and with xadnon at 0 the read ends in message
  // 156.
  xadnon = 0;
  mpskit::model_file("model.trp", model("3 2 1 0"));
  xrdtrp();
  EXPECT_EQ(xrtcod, 2);
  EXPECT_EQ(xertyp, 156);
}

TEST(TripletRead, MissingFile) {
  mpskit::fresh();
  // The name is set directly, without mpskit::model_file, so that no file is written under it. The
  // open error reports both the unit and the name.
  xfnmps = "absent.trp";
  xrdtrp();
  EXPECT_EQ(xrtcod, 2);
  EXPECT_EQ(xertyp, 30);
  EXPECT_EQ(xerunt, 10);
  EXPECT_EQ(xerfil, std::string_view("absent.trp"));
  EXPECT_EQ(xopmps, 0);
}

}  // namespace
