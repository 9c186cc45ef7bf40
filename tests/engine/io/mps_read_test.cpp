// Records, fields and field modes of the MPS reader, the counting pass, the
// warnings block and the "Convert" page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/memory.h"
#include "engine/core/messages.h"
#include "engine/core/model.h"
#include "engine/core/namehash.h"
#include "engine/core/names.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/io/mpsread.h"
#include "engine/io/stats.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/units.h"
#include "tests/engine/io/mps_kit.h"
#include "tests/support/test_support.h"

namespace {

using mpskit::fixed;
using Lines = std::vector<std::string>;

std::string T(const Lines& l) { return mpskit::lines(l); }

Lines small() {
  return {
      "NAME          SMALL",
      "ROWS",
      fixed("N", "OBJ"),
      fixed("L", "R1"),
      "COLUMNS",
      fixed("", "X1", "OBJ", "1.0", "R1", "2.0"),
      fixed("", "X2", "R1", "3.0"),
      "RHS",
      fixed("", "RHS", "R1", "4.0"),
      "BOUNDS",
      fixed("UP", "BND", "X1", "5.0"),
      "ENDATA",
  };
}

std::vector<std::string> file_lines(const std::string& name) {
  std::vector<std::string> v;
  std::string text = orbe_test::read_file(name);
  std::size_t p = 0;
  while (p < text.size()) {
    const std::size_t e = text.find('\n', p);
    v.push_back(text.substr(p, e == std::string::npos ? std::string::npos : e - p));
    if (e == std::string::npos) break;
    p = e + 1;
  }
  return v;
}

std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST(MpsRecords, CarriageReturnIsNotPartOfTheRecord) {
  // CRLF line ends, and a last record without any line end.
  std::string text;
  for (const std::string& r : small()) text += r + "\r\n";
  text.resize(text.size() - 2);
  ASSERT_EQ(mpskit::read_text(text), 0) << orbe::xertyp;
  EXPECT_EQ(orbe::xnwcon, 0);
  EXPECT_EQ(orbe::xnzero, 2);
  EXPECT_EQ(orbe::xub[1], 5.0);
  EXPECT_EQ(mpskit::stored_name(3), "R1      ");
  // The same file read with free fields: names end before the CR.
  ASSERT_EQ(mpskit::read_text(text, 1), 0) << orbe::xertyp;
  EXPECT_EQ(mpskit::stored_name(1), "X1");
  EXPECT_EQ(mpskit::stored_name(3), "R1");
  EXPECT_EQ(orbe::xlb[3], -4.0);
}

TEST(MpsRecords, BytesAreClassifiedUnsigned) {
  // Names with bytes above 0x7f are names like any other; a NUL ends a
  // free-field record.
  Lines l = small();
  l[3] = fixed("L", "R\xE9\xFF");
  l[5] = fixed("", "X1", "OBJ", "1.0", "R\xE9\xFF", "2.0");
  l[6] = fixed("", "X2", "R\xE9\xFF", "3.0");
  l[8] = fixed("", "RHS", "R\xE9\xFF", "4.0");
  ASSERT_EQ(mpskit::read_text(T(l)), 0) << orbe::xertyp;
  EXPECT_EQ(orbe::xlb[3], -4.0);
  std::string text = T({"NAME N", "ROWS", " N OBJ", " L R1", "COLUMNS", " X1 R1 2.0", "ENDATA"});
  text.insert(text.find(" X1 R1 2.0") + 10, std::string(" \0 R1 9.0", 9));
  ASSERT_EQ(mpskit::read_text(text, 1), 0) << orbe::xertyp;
  EXPECT_EQ(orbe::xnzero, 1);
  EXPECT_EQ(orbe::xa[1], 2.0);
}

TEST(MpsRecords, OverlongFixedNames) {
  // A ninth character in columns 13-14 is not looked at: the name is cut to 8.
  Lines l = small();
  l[6] = fixed("", "X2LONGNAME", "R1", "3.0");
  ASSERT_EQ(l[6].substr(14, 2), "R1");
  ASSERT_EQ(mpskit::read_text(T(l)), 0) << orbe::xertyp;
  EXPECT_EQ(orbe::xnwcon, 0);
  EXPECT_EQ(mpskit::stored_name(2), "X2LONGNA");
  // A name running into columns 23-24 breaks the gap rule: the file is read
  // again with free fields, which keep the long names.
  l = {"NAME          SMALL", "ROWS", " N  OBJ", " L  R1LONGNAME", "COLUMNS",
       "    X1        OBJ       1.0   R1LONGNAME  2.0", "    X2        R1LONGNAME     3.0", "RHS",
       "    RHS       R1LONGNAME     4.0", "BOUNDS", " UP BND       X1        5.0", "ENDATA"};
  ASSERT_EQ(mpskit::read_text(T(l)), 0) << orbe::xertyp;
  EXPECT_EQ(orbe::xnwcon, 1);
  EXPECT_EQ(mpskit::stored_name(3), "R1LONGNAME");
  EXPECT_EQ(orbe::xnzero, 2);
}

TEST(MpsRecords, RecordsAreCutAt820AndLongerNamesAreRefused) {
  // Tokens beyond column 820 are not seen: the entry of R1 is lost.
  std::string cut = " X1 OBJ 1.0";
  cut.resize(820, ' ');
  cut += "R1 5.0";
  const std::string name300(300, 'n');
  // Room in the name store for a name of 255 characters.
  const auto read = [](const std::string& t) {
    mpskit::fresh();
    orbe::xnwcon = 1;
    orbe::xdfnal = 64;
    mpskit::model_file("model.mps", t);
    orbe::xconv();
    return orbe::xrtcod;
  };
  const std::string name255(255, 'n');
  const std::string text = T({"NAME N", "ROWS", " N OBJ", " L R1", " L " + name255, "COLUMNS", cut,
                              " X2 " + name255 + " 7.0", " X2 R1 1", "RHS", " RHS " + name255 + " 2", "ENDATA"});
  ASSERT_EQ(read(text), 0) << orbe::xertyp;
  EXPECT_EQ(orbe::xm, 2);
  EXPECT_EQ(orbe::xcost[1], 1.0);
  EXPECT_EQ(orbe::xjcp[2] - orbe::xjcp[1], 0);  // the pair after column 820 is gone
  EXPECT_EQ(orbe::xnzero, 2);
  EXPECT_EQ(orbe::xrclen[orbe::xn + 2], 255);
  EXPECT_EQ(mpskit::stored_name(orbe::xn + 2), name255);
  EXPECT_EQ(orbe::xlb[orbe::xn + 2], -2.0);
  // A name of 300 characters is refused with its record: cut to 255 it
  // would be taken for another name (two rows that differ after character
  // 255 would be "already present").
  const std::string longer = T({"NAME N", "ROWS", " N OBJ", " L R1", " L " + name300, "COLUMNS", " X1 R1 1",
                                "ENDATA"});
  EXPECT_EQ(read(longer), 2);
  ASSERT_EQ(orbe::xertyp, 142);
  const auto [l1, l2] = mpskit::message_lines();
  EXPECT_EQ(l1, "0142 name longer than 255 characters - record: 5");
  EXPECT_EQ(l2, "     beginning: " + name300.substr(0, 56));
}

// In free fields a tab separates like a blank, also in front of a record: a
// record that begins with a tab is a data record, one of tabs and blanks only
// is blank.
TEST(MpsRecords, AFreeRecordMayBeginWithATab) {
  const auto read = [](const std::string& lead) {
    const std::string text = T({"NAME N", "ROWS", " N OBJ", lead + "L R1", "COLUMNS", lead + "X1 OBJ 1 R1 2",
                                " \t ", lead + "X2 R1 3", "RHS", lead + "RHS R1 4", "ENDATA"});
    EXPECT_EQ(mpskit::read_text(text), 0) << orbe::xertyp;
    return std::vector<double>{double(orbe::xm), double(orbe::xn), double(orbe::xnzero), orbe::xa[1], orbe::xa[2],
                               orbe::xcost[1], orbe::xlb[3]};
  };
  const std::vector<double> blank = read(" ");
  EXPECT_EQ(blank, (std::vector<double>{1, 2, 2, 2, 3, 1, -4}));
  EXPECT_EQ(read("\t"), blank);
  EXPECT_EQ(read(" \t"), blank);
}

TEST(MpsRecords, LongVectorNamesAreComparedByTheir64Characters) {
  const std::string vec(100, 'v');
  const std::string text = T({"NAME N", "ROWS", " N OBJ", " L R1", " L R2", "COLUMNS", " X1 R1 1 R2 1", "RHS",
                              " " + vec + " R1 3", " " + vec + " R2 4", "ENDATA"});
  ASSERT_EQ(mpskit::read_text(text, 1), 0) << orbe::xertyp;
  EXPECT_EQ(orbe::xrhs, vec.substr(0, 64));
  EXPECT_EQ(orbe::xlb[2], -3.0);
  EXPECT_EQ(orbe::xlb[3], -4.0);
}

TEST(MpsRecords, ObjectiveSenseCard) {
  const auto sense = [](const Lines& header) {
    Lines l = {"NAME N"};
    l.insert(l.end(), header.begin(), header.end());
    l.insert(l.end(), {"ROWS", " N OBJ", " L R1", "COLUMNS", " X1 R1 1", "ENDATA"});
    EXPECT_EQ(mpskit::read_text(T(l), 1), 0) << orbe::xertyp;
    return orbe::xminmx.str();
  };
  EXPECT_EQ(sense({"OBJSENSE", "    MAX"}), "MAX");
  EXPECT_EQ(sense({"OBJSENSE", "    MAXIMIZE"}), "MAX");
  EXPECT_EQ(sense({"OBJSENSE", "    MIN"}), "MIN");
  EXPECT_EQ(sense({"OBJSENSE", "MAXIMISE"}), "MAX");
  // The direction on the card itself is read as on the next card.
  EXPECT_EQ(sense({"OBJSENSE MAX"}), "MAX");
  EXPECT_EQ(sense({"OBJSENSE    maximize"}), "MAX");
  EXPECT_EQ(sense({"OBJSENSE\tMIN"}), "MIN");
  EXPECT_EQ(sense({}), "MIN");
  // A card before NAME, as some writers put it.
  {
    const std::string t = T({"OBJSENSE MAX", "NAME N", "ROWS", " N OBJ", " L R1", "COLUMNS", " X1 R1 1", "ENDATA"});
    EXPECT_EQ(mpskit::read_text(t, 1), 0) << orbe::xertyp;
    EXPECT_EQ(orbe::xminmx.str(), "MAX");
    EXPECT_EQ(orbe::xdata.str(), "N");
  }
  // Any other word is refused with its record, in either form; the
  // fixed-field read that refuses the card first does not decide.
  for (const Lines& header : {Lines{"OBJSENSE MAXIMUM"}, Lines{"OBJSENSE", "    LARGEST"}}) {
    Lines l = {"NAME N"};
    l.insert(l.end(), header.begin(), header.end());
    l.insert(l.end(), {"ROWS", " N OBJ", " L R1", "COLUMNS", " X1 R1 1", "ENDATA"});
    EXPECT_NE(mpskit::read_text(T(l)), 0);
    ASSERT_EQ(orbe::xertyp, 141);
    const auto [l1, l2] = mpskit::message_lines();
    EXPECT_EQ(l1, "0141 objective sense is not MIN or MAX - record: " + std::to_string(header.size() + 1));
    EXPECT_EQ(l2, "     incorrect value: " + std::string(header.size() == 1 ? "MAXIMUM" : "LARGEST"));
  }
}

TEST(MpsRecords, SmallValuesAreDroppedAndReferenceRowEndsTheFile) {
  Lines l = small();
  l[5] = fixed("", "X1", "OBJ", "1e-8", "R1", "-1e-8");
  l.insert(l.end() - 1, "REFROW");
  l.back() = "garbage after REFROW";
  ASSERT_EQ(mpskit::read_text(T(l)), 0) << orbe::xertyp;
  EXPECT_EQ(orbe::xcost[1], 0.0);
  EXPECT_EQ(orbe::xnzero, 1);
  EXPECT_EQ(orbe::xmpsec, 9);
}

TEST(MpsRecords, NumbersOfValueFields) {
  // Exponents with D, blanks inside a fixed field ignored, a bare sign
  // exponent; free fields take the same notations.
  Lines l = small();
  l[5] = fixed("", "X1", "OBJ", "2.5D1", "R1", " - 1 5.5 ");
  l[6] = fixed("", "X2", "R1", "1.5-3");
  ASSERT_EQ(mpskit::read_text(T(l)), 0) << orbe::xertyp;
  EXPECT_EQ(orbe::xnwcon, 0);
  EXPECT_EQ(orbe::xcost[1], 25.0);
  EXPECT_EQ(orbe::xa[1], -15.5);
  EXPECT_EQ(orbe::xa[2], 1.5e-3);
  const std::string text = T({"NAME N", "ROWS", " N OBJ", " L R1", "COLUMNS", " X1 OBJ 2.5d1 R1 -.5E+1", "ENDATA"});
  ASSERT_EQ(mpskit::read_text(text, 1), 0) << orbe::xertyp;
  EXPECT_EQ(orbe::xcost[1], 25.0);
  EXPECT_EQ(orbe::xa[1], -5.0);
}

TEST(MpsRecords, LogLinesOfARead) {
  // At output level 2: the read, the model found (once: the counting pass
  // logs nothing) and each section.
  ASSERT_EQ(mpskit::read_text(T(small())), 0);
  std::vector<std::string> log;
  for (const auto& l : mpskit::log_lines()) {
    if (l.find("section") != std::string::npos || l.find("found") != std::string::npos ||
        l.find("Convert") != std::string::npos) {
      log.push_back(rtrim(l));
    }
  }
  EXPECT_EQ(log, (std::vector<std::string>{" - Convert mps file (IBM standard format)", "   found SMALL",
                                           "   row section", "   columns section", "   rhs section",
                                           "   bound section"}));
}

TEST(MpsCounting, RowsCountedWithObjectiveAndBlankRecords) {
  // N row, two rows and a blank record: four counted, two entered, and the
  // LP layout takes one more than counted.
  Lines l = small();
  l.insert(l.begin() + 4, {fixed("G", "R2"), ""});
  ASSERT_EQ(mpskit::read_text(T(l)), 0) << orbe::xertyp;
  EXPECT_EQ(orbe::xm, 2);
  EXPECT_EQ(orbe::xmmax, 5);
  EXPECT_EQ(orbe::xnmax, 2);
}

TEST(MpsCounting, SosSectionAloneCountsSetsAndMembers) {
  const std::string text = T({"NAME N", "ROWS", " N OBJ", " L R1", "COLUMNS", " X1 R1 1", " X2 R1 1", " X3 R1 1",
                              "SOS", " S1 SET1", " X1 SET1 1", " X2 SET1 2", " S2 SET2", " X3 SET2 1", "ENDATA"});
  ASSERT_EQ(mpskit::read_text(text, 1), 0) << orbe::xertyp;
  EXPECT_EQ(orbe::xnsose, 2);
  EXPECT_EQ(orbe::xnspc2, 3);
  EXPECT_EQ(orbe::xsetno, 2);
  EXPECT_EQ(orbe::xsoptr[3], 4);
  EXPECT_EQ(orbe::xkey[3], orbe::kKeySos | orbe::kKeyS2);
  EXPECT_EQ(orbe::xub[1], 1.0);
  EXPECT_EQ(orbe::xsogew[2], 2.0);
}

TEST(MpsSos, ReferenceRowElementsGoIntoColumnOrder) {
  // The members' elements in the reference row SREF are appended behind the
  // matrix and sorted into their columns when the read ends.
  const Lines head = {"NAME          S", "ROWS", fixed("N", "OBJ"), fixed("L", "R1"), fixed("E", "SREF"), "COLUMNS",
                      fixed("", "X1", "OBJ", "1.0", "R1", "1.0"), fixed("", "X2", "R1", "2.0"),
                      fixed("", "X3", "OBJ", "3.0"), "SOS", " S2 SREF", "    X1        SREF      1",
                      "    X3        SREF      2"};
  for (int nwcon : {0, 1}) {
    SCOPED_TRACE(nwcon);
    Lines l = head;
    l.push_back("ENDATA");
    ASSERT_EQ(mpskit::read_text(T(l), nwcon), 0) << orbe::xertyp;
    EXPECT_EQ(orbe::xnwcon, nwcon);
    EXPECT_EQ(orbe::ximrst, 1);
    ASSERT_EQ(orbe::xnzero, 4);
    const auto rows_of = [](int j) {
      std::vector<std::pair<int, double>> v;
      for (int p = orbe::xjcp[j]; p < orbe::xjcp[j + 1]; ++p) v.emplace_back(orbe::xia[p], orbe::xa[p]);
      std::sort(v.begin(), v.end());
      return v;
    };
    using E = std::vector<std::pair<int, double>>;
    EXPECT_EQ(rows_of(1), (E{{1, 1.0}, {2, 1.0}}));
    EXPECT_EQ(rows_of(2), (E{{1, 2.0}}));
    EXPECT_EQ(rows_of(3), (E{{2, 1.0}}));
    // The equation's logical: members sum to 1.
    EXPECT_EQ(orbe::xlb[5], -1.0);
    EXPECT_EQ(orbe::xub[5], -1.0);
    EXPECT_EQ(orbe::xsogew[2], 2.0);
    EXPECT_EQ(orbe::xkey[3], orbe::kKeySos | orbe::kKeyS2);
    // Names stay with their variables.
    EXPECT_EQ(rtrim(mpskit::stored_name(3)), "X3");
    EXPECT_EQ(rtrim(mpskit::stored_name(5)), "SREF");
  }
  // A member given twice with the same reference row would put two elements
  // into one place of the matrix.
  Lines l = head;
  l.insert(l.end(), {" S2 SREF", "    X1        SREF      1", "ENDATA"});
  EXPECT_NE(mpskit::read_text(T(l)), 0);
  EXPECT_EQ(orbe::xertyp, 161);
  const auto [l1, l2] = mpskit::message_lines();
  EXPECT_EQ(l1.substr(0, 53), "0161 duplicate row entry in column section at record:");
  EXPECT_EQ(l2, "     column and row: X1 SREF");
}

TEST(MpsSos, FreeFieldFileWithSetsOfThreeKinds) {
  // tests/data/mps/sos_free.mps: a SETORG set of the third kind (second and
  // third column), an S1 set (first, second) and an S2 set with reference
  // row SREF (third, fourth), and a member that is no column.
  mpskit::fresh();
  orbe::xnwcon = 1;
  orbe::xfnmps = (orbe_test::test_data_dir() / "mps" / "sos_free.mps").string();
  orbe::xconv();
  ASSERT_EQ(orbe::xrtcod, 0) << orbe::xertyp;
  EXPECT_EQ(orbe::xm, 2);
  EXPECT_EQ(orbe::xn, 4);
  EXPECT_EQ(orbe::xnzero, 4);
  EXPECT_EQ(orbe::xnsose, 3);
  EXPECT_EQ(orbe::xnspc2, 7);
  EXPECT_EQ(orbe::xsetno, 3);
  EXPECT_EQ(orbe::xmxj, 3);
  EXPECT_EQ(orbe::xnbinv, 3);
  using namespace orbe;
  const std::int32_t third = kKeySos | kKeyInteger | kKeyBinary;
  EXPECT_EQ(xkey[1], kKeySos | kKeyS1);
  EXPECT_EQ(xkey[2], third | kKeyS1);
  EXPECT_EQ(xkey[3], third | kKeyS2);
  EXPECT_EQ(xkey[4], kKeyInteger | kKeyBinary | kKeySos | kKeyS2);
  EXPECT_EQ(xub[1], 4.0);  // its upper bound was given
  EXPECT_EQ(xub[2], 1.0);
  EXPECT_EQ(xub[3], 1.0);
  EXPECT_EQ(xcost[3], -3.0);
  const int ptr[4] = {1, 3, 5, 7}, var[6] = {2, 3, 1, 2, 3, 4};
  const double w[6] = {0, 0, 1, 2, 1, 2};
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(xsoptr[k], ptr[k - 1]);
  for (int p = 1; p <= 6; ++p) {
    EXPECT_EQ(xsovar[p], var[p - 1]);
    EXPECT_EQ(xsogew[p], w[p - 1]);
  }
  // Columns 3 and 4 have their element in SREF, in column order.
  EXPECT_EQ(xjcp[3], 3);
  EXPECT_EQ(xjcp[4], 4);
  EXPECT_EQ(xjcp[5], 5);
  EXPECT_EQ(xia[3], 2);
  EXPECT_EQ(xia[4], 2);
  EXPECT_EQ(xlb[xn + 1], -10.0);
  EXPECT_EQ(xlb[xn + 2], -1.0);
  EXPECT_EQ(xub[xn + 2], -1.0);
  EXPECT_EQ(mpskit::stored_name(3), "third_column");
  EXPECT_EQ(mpskit::stored_name(xn + 1), "capacity_row");
  ASSERT_EQ(rt::flush(xmsgun), rt::kOk);
  const auto m = file_lines("orbe.msg");
  ASSERT_EQ(m.size(), 7u);
  EXPECT_EQ(rtrim(m[6]).substr(18), "SOS         no_such_column");
}

TEST(MpsRecords, ShippedCrlfFile) {
  mpskit::fresh();
  orbe::xfnmps = (orbe_test::test_data_dir() / "mps" / "crlf_small.mps").string();
  orbe::xconv();
  ASSERT_EQ(orbe::xrtcod, 0) << orbe::xertyp;
  EXPECT_EQ(orbe::xnwcon, 0);
  EXPECT_EQ(orbe::xlb[2], -5.0);  // 2 <= activity <= 5
  EXPECT_EQ(orbe::xub[2], -2.0);
  EXPECT_EQ(orbe::xinact[1], 3);
}

TEST(MpsCounting, SemicontinuousBoundsChooseTheTwelveTypeReader) {
  // xnewbb 0 asks for the nine types; an SC bound seen by the counting pass
  // sets it back to 1.
  Lines l = small();
  l[10] = fixed("SC", "BND", "X1", "5.0");
  mpskit::fresh();
  orbe::xnewbb = 0;
  mpskit::model_file("model.mps", T(l));
  orbe::xconv();
  ASSERT_EQ(orbe::xrtcod, 0) << orbe::xertyp;
  EXPECT_EQ(orbe::xnewbb, 1);
  EXPECT_EQ(orbe::xkey[1], orbe::kKeySemiCont);
  EXPECT_EQ(orbe::xsowsc[1], orbe::xtolin);
}

TEST(MpsBounds, NineTypeReader) {
  // A set of the third kind keeps xnewbb 0: LO on a member gives the weight
  // minus the value; LI 0 also marks an upper bound, so a later UP conflicts.
  const Lines head = {"NAME N", "ROWS", " N OBJ", " L R1", "COLUMNS", " SET 'MARKER' 'SOSORG'", " X1 R1 1",
                      " SET 'MARKER' 'SOSEND'", " X2 R1 1", "BOUNDS"};
  Lines l = head;
  l.insert(l.end(), {" LO BND X1 2.5", " LI BND X2 0", "ENDATA"});
  mpskit::fresh();
  orbe::xnewbb = 0;
  orbe::xnwcon = 1;
  mpskit::model_file("model.mps", T(l));
  orbe::xconv();
  ASSERT_EQ(orbe::xrtcod, 0) << orbe::xertyp;
  EXPECT_EQ(orbe::xnewbb, 0);
  EXPECT_EQ(orbe::xsogew[1], -2.5);
  EXPECT_EQ(orbe::xub[2], 1e20);
  l = head;
  l.insert(l.end(), {" LI BND X2 0", " UP BND X2 4", "ENDATA"});
  mpskit::fresh();
  orbe::xnewbb = 0;
  orbe::xnwcon = 1;
  mpskit::model_file("model.mps", T(l));
  orbe::xconv();
  EXPECT_EQ(orbe::xertyp, 226);
  // The twelve-type reader takes both.
  l = head;
  l.insert(l.end(), {" LO BND X1 2.5", " LI BND X2 0", " UP BND X2 4", "ENDATA"});
  ASSERT_EQ(mpskit::read_text(T(l), 1), 0) << orbe::xertyp;
  EXPECT_EQ(orbe::xsogew[1], 2.5);
  EXPECT_EQ(orbe::xub[2], 4.0);
}

// Marker cards whose marker word or keyword is written in lower case are
// read as the upper-case ones, with fixed and with free fields.
TEST(MpsMarkers, LowerCaseMarkerWordsAreRead) {
  const Lines fixed_file = {"NAME          M", "ROWS", fixed("N", "OBJ"), fixed("L", "R1"), "COLUMNS",
                            fixed("", "M1", "'marker'", "", "'intorg'"), fixed("", "X1", "OBJ", "1.0", "R1", "1.0"),
                            fixed("", "M2", "'Marker'", "", "'IntEnd'"), fixed("", "X2", "OBJ", "1.0", "R1", "1.0"),
                            "RHS", fixed("", "RHS", "R1", "4.0"), "ENDATA"};
  const Lines free_file = {"NAME M", "ROWS", " N OBJ", " L R1", "COLUMNS", " M1 'marker' 'intorg'",
                           " X1 OBJ 1 R1 1", " M2 'marker' 'intend'", " X2 OBJ 1 R1 1", "RHS", " RHS R1 4",
                           "ENDATA"};
  for (int nwcon : {0, 1}) {
    SCOPED_TRACE(nwcon);
    ASSERT_EQ(mpskit::read_text(T(nwcon == 0 ? fixed_file : free_file), nwcon), 0) << orbe::xertyp;
    EXPECT_EQ(orbe::xnwcon, nwcon);
    ASSERT_EQ(orbe::xn, 2);
    EXPECT_NE(orbe::xkey[1] & orbe::kKeyInteger, 0);
    EXPECT_EQ(orbe::xub[1], 1.0);
    EXPECT_EQ(orbe::xkey[2] & orbe::kKeyInteger, 0);
  }
}

// COLUMNS that ends inside an integer block makes every column after its
// INTORG integer, as before, and says so in a notice (log and message file).
TEST(MpsMarkers, FileEndingInsideAnIntegerBlockSaysSo) {
  const Lines l = {"NAME          M", "ROWS", fixed("N", "OBJ"), fixed("L", "R1"), "COLUMNS",
                   fixed("", "X0", "OBJ", "1.0", "R1", "1.0"), fixed("", "M1", "'MARKER'", "", "'INTORG'"),
                   fixed("", "X1", "OBJ", "1.0", "R1", "1.0"), fixed("", "X2", "R1", "1.0"),
                   fixed("", "X3", "R1", "1.0"), "RHS", fixed("", "RHS", "R1", "4.0"), "ENDATA"};
  ASSERT_EQ(mpskit::read_text(T(l)), 0) << orbe::xertyp;
  EXPECT_EQ(orbe::xertyp, 0);
  EXPECT_EQ(orbe::xmxj, 3);
  EXPECT_EQ(orbe::xkey[1] & orbe::kKeyInteger, 0);
  for (int j = 2; j <= 4; ++j) EXPECT_NE(orbe::xkey[j] & orbe::kKeyInteger, 0) << j;
  const std::string line1 = "0145 integer block not closed by 'INTEND' - 'INTORG' at record: 7";
  const std::string line2 = "     columns made integer after it: 3";
  const auto& log = mpskit::log_lines();
  EXPECT_NE(std::find(log.begin(), log.end(), " - " + line1), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), " - " + line2.substr(0)), log.end());
  const auto m = file_lines("orbe.msg");
  ASSERT_GE(m.size(), 6u);
  EXPECT_EQ(m[0], "notice");
  EXPECT_EQ(rtrim(m[4]), line1);
  EXPECT_EQ(rtrim(m[5]), line2);
  // A file whose block is closed gives no notice.
  Lines closed = l;
  closed.insert(closed.begin() + 10, fixed("", "M2", "'MARKER'", "", "'INTEND'"));
  ASSERT_EQ(mpskit::read_text(T(closed)), 0);
  for (const std::string& line : mpskit::log_lines()) EXPECT_EQ(line.find("0145"), std::string::npos) << line;
}

TEST(MpsWarnings, UnknownColumnsAreListedAndSkipped) {
  Lines l = small();
  l.insert(l.end() - 1, {fixed("UP", "BND", "NOSUCH", "1.0"), "SOS", " S1 SET", "    GHOST     SET   1"});
  const int bounds_record = 12, sos_record = 15;
  ASSERT_EQ(mpskit::read_text(T(l)), 0) << orbe::xertyp;
  EXPECT_EQ(orbe::xnwcon, 0);
  EXPECT_EQ(orbe::xub[1], 5.0);
  ASSERT_EQ(rt::flush(orbe::xmsgun), rt::kOk);
  const auto m = file_lines("orbe.msg");
  ASSERT_EQ(m.size(), 8u);
  EXPECT_EQ(rtrim(m[0]), "");
  EXPECT_EQ(m[1], "Warnings from mps-convert");
  EXPECT_EQ(m[2], "the following elements are not used because their ");
  EXPECT_EQ(m[3], "name was not specified in row or column section");
  EXPECT_EQ(m[4], "mps-Record     section     name");
  EXPECT_EQ(m[5], "");
  EXPECT_EQ(rtrim(m[6]), "  " + std::string(6, ' ') + std::to_string(bounds_record) +
                             std::string(8, ' ') + "BOUNDS      NOSUCH");
  EXPECT_EQ(rtrim(m[7]), "        " + std::to_string(sos_record) + std::string(8, ' ') + "SOS         GHOST");
  // A second read starts the block again at the start of the file.
  mpskit::model_file("model.mps", T(l));
  orbe::xconv();
  ASSERT_EQ(orbe::xrtcod, 0);
  ASSERT_EQ(rt::flush(orbe::xmsgun), rt::kOk);
  EXPECT_EQ(file_lines("orbe.msg").size(), 8u);
}

TEST(MpsWarnings, NothingIsWrittenAtOutputLevelZero) {
  Lines l = small();
  l.insert(l.end() - 1, fixed("UP", "BND", "NOSUCH", "1.0"));
  mpskit::fresh();
  std::filesystem::remove("orbe.msg");
  std::filesystem::remove("orbe.sta");
  orbe::xoutlv = 0;
  mpskit::model_file("model.mps", T(l));
  orbe::xconv();
  ASSERT_EQ(orbe::xrtcod, 0);
  EXPECT_FALSE(std::filesystem::exists("orbe.msg"));
  EXPECT_FALSE(std::filesystem::exists("orbe.sta"));
}

TEST(MpsWarnings, AFailedReportDoesNotSendAGoodFileToTheRetry) {
  // The message file cannot be opened (its name is a directory): the model
  // is read once with fixed fields, and the open error stands.
  Lines l = small();
  l.insert(l.end() - 1, fixed("UP", "BND", "NOSUCH", "1.0"));
  std::filesystem::create_directory("msgdir");
  mpskit::fresh();
  orbe::xfnmsg = "msgdir";
  mpskit::model_file("model.mps", T(l));
  orbe::xconv();
  EXPECT_EQ(orbe::xrtcod, 3) << orbe::xertyp;
  EXPECT_EQ(orbe::xertyp, 30);
  EXPECT_EQ(orbe::xerunt, 20);
  EXPECT_EQ(orbe::xerfil, "msgdir");
  EXPECT_EQ(orbe::xnwcon, 0);
  EXPECT_EQ(orbe::ximrst, 1);
  EXPECT_EQ(orbe::xub[1], 5.0);
  // A write failure of the Convert page: output error with the statistics
  // file's unit and name.
  ASSERT_EQ(mpskit::read_text(T(small())), 0);
  rt::fail_next_operation(orbe::xstaun);
  orbe::xstcnv();
  EXPECT_EQ(orbe::xrtcod, 3);
  EXPECT_EQ(orbe::xertyp, 32);
  EXPECT_EQ(orbe::xerunt, 19);
  EXPECT_EQ(orbe::xerfil, "orbe.sta");
}

// The lines of the Convert page: from its title to the end of the file.
std::vector<std::string> convert_page() {
  rt::flush(orbe::xstaun);
  const auto all = file_lines("orbe.sta");
  const std::string title = std::string(32, ' ').append("Convert");
  std::vector<std::string> page;
  bool on = false;
  for (const auto& s : all) {
    if (rtrim(s) == title) on = true;
    if (on) page.push_back(rtrim(s));
  }
  return page;
}

std::string at(int col, const std::string& text, std::string line = "") {
  if (line.size() < static_cast<std::size_t>(col - 1)) line.resize(col - 1, ' ');
  return line + text;
}

TEST(MpsConvertPage, LinesAtOutputLevelTwo) {
  // A model without RHS, RANGES and BOUNDS: a blank RHS name, no bound and
  // no range lines; the page ends with the time.
  const std::string text = T({"NAME          SMALL", "ROWS", fixed("N", "OBJ"), fixed("L", "R1"), "COLUMNS",
                              fixed("", "X1", "R1", "1.0"), "ENDATA"});
  ASSERT_EQ(mpskit::read_text(text), 0);
  const auto p = convert_page();
  ASSERT_EQ(p.size(), 8u);
  EXPECT_EQ(p[1], "");
  EXPECT_EQ(p[2], at(74 - 8, "model.mps", " mps file"));
  EXPECT_EQ(p[3], at(107 - 5, "SMALL", " Data name"));
  EXPECT_EQ(p[4], at(107 - 3, "OBJ", " Objectiv-function name"));
  EXPECT_EQ(p[5], " RHS-Vector name");
  EXPECT_EQ(p[6], at(74, "7", " Number of file records"));
  EXPECT_EQ(p[7].substr(0, 26), " CP-time in convert (secs)");
  // The seconds in F12.2, columns 63-74.
  ASSERT_EQ(p[7].size(), 74u);
  EXPECT_TRUE(std::regex_match(p[7].substr(62), std::regex(" *[0-9]+\\.[0-9][0-9]"))) << p[7];
}

TEST(MpsConvertPage, LongFileNameAndSearchStatistics) {
  // A file name of 100 characters: characters 1-64 right-adjusted in
  // columns 11-74, 65-100 in columns 2-74. At level 3 the search lines.
  std::filesystem::create_directories(std::string(40, 'd'));
  const std::string name = std::string(40, 'd') + "/" + std::string(55, 'm') + ".mps";
  ASSERT_EQ(name.size(), 100u);
  mpskit::fresh();
  orbe::xoutlv = 3;
  mpskit::model_file(name, T(small()));
  orbe::xconv();
  ASSERT_EQ(orbe::xrtcod, 0) << orbe::xertyp;
  const auto p = convert_page();
  ASSERT_GE(p.size(), 13u);
  EXPECT_EQ(p[2], " mps file " + name.substr(0, 64));
  EXPECT_EQ(p[3], at(74 - 35, name.substr(64)));
  EXPECT_EQ(p[6], at(107 - 3, "RHS", " RHS-Vector name"));
  EXPECT_EQ(p[7], at(107 - 3, "BND", " Bound-Vector"));
  EXPECT_EQ(p[8], at(73, "12", " Number of file records"));
  // Searches of the reading pass: rows OBJ X1-entry R1, X2's R1, RHS R1 and
  // the objective name check; columns X1, X2 inserted and X1 in BOUNDS.
  const std::string rows_searched = std::to_string(orbe::xrssum), cols_searched = std::to_string(orbe::xcssum);
  EXPECT_EQ(orbe::xrsnum, 6);
  EXPECT_EQ(orbe::xcsnum, 3);
  EXPECT_EQ(p[10], at(65 + 10 - static_cast<int>(cols_searched.size()), cols_searched,
                      at(42, "col names searched",
                         at(24 + 10 - static_cast<int>(rows_searched.size()), rows_searched,
                            " row names searched"))));
  EXPECT_EQ(p[12].substr(0, 24), " max. row search length ");
}

}  // namespace
