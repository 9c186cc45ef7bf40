// The MPS and triplet exports of a hand-made model (tests/data/modfiles/
// hand.mps, its cases listed in its comment lines) against the files worked
// out by hand from the column tables, their round trips through the engine's
// own readers, the set-up checks and the writers' file failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/model.h"
#include "engine/core/names.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/io/modfiles.h"
#include "engine/io/mpsread.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/units.h"
#include "tests/engine/io/modfiles_kit.h"
#include "tests/engine/io/mps_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;

std::string data(const std::string& name) { return (orbe_test::test_data_dir() / "modfiles" / name).string(); }

// Reads the hand-made model (as a minimisation, or a maximisation) and
// brings it to the export step; xlpmip is then set for the export.
void load_hand(int lpmip_at_export, const char* direction = "MIN") {
  mpskit::fresh();
  xfnmps = data("hand.mps");
  xconv();
  ASSERT_EQ(xrtcod, 0) << xertyp;
  // Set after the read but before prepare(), so the set-up steps already run under the requested
  // direction.
  xminmx = direction;
  ASSERT_EQ(modkit::prepare(), 0) << xertyp;
  xlpmip = lpmip_at_export;
}

// Reads an exported file back into a fresh engine and brings it to the
// export step again.
void read_back(const std::string& file, bool triplet, const char* direction = "MIN") {
  mpskit::fresh();
  xfnmps = file;
  if (triplet) {
    xrdtrp();
  } else {
    xconv();
  }
  // A failing ASSERT returns from this helper alone; the calling test continues with its next
  // statement.
  ASSERT_EQ(xrtcod, 0) << xertyp;
  xminmx = direction;
  ASSERT_EQ(modkit::prepare(), 0) << xertyp;
}

// Width each kind of MPS card is written to.
int card_width(const std::string& card) {
  if (card == "ROWS") return 4;
  if (card == "COLUMNS") return 7;
  if (card == "RHS") return 3;
  // Picks out the row cards other than the objective's: " L  R1" is short, starts with a blank and
  // has a name in column 5, so it gives 12, while " N  COST" falls through to 80. The size test
  // keeps card[4] in range.
  if (card.size() <= 12 && card[0] == ' ' && card[1] != 'N' && card.size() > 4 && card[4] != ' ') return 12;
  return 80;
}

TEST(ModelExport, MpsFileOfTheHandModel) {
  load_hand(1);
  xfnnew = "hand_out.mps";
  xcrmps();
  ASSERT_EQ(xrtcod, 0) << xertyp;
  // The texts are compared without trailing blanks, so the padding each card was written with has
  // to be checked through the separate widths.
  std::vector<int> widths;
  const std::vector<std::string> got = modkit::trimmed_lines("hand_out.mps", &widths);
  const std::vector<std::string> want = modkit::trimmed_lines(data("hand_export.mps"));
  // Must be an ASSERT: the loop indexes want and widths by got's positions.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < got.size(); ++k) {
    EXPECT_EQ(got[k], want[k]) << "line " << k + 1;
    EXPECT_EQ(widths[k], card_width(want[k])) << want[k];
  }
  EXPECT_FALSE(rt::is_connected(xnewun));
}

TEST(ModelExport, TripletFileOfTheHandModel) {
  load_hand(1);
  xfnmps = "dir/hand.mps";  // the file lands in the working directory
  // xfnnew is not set here; the writer derives the name from xfnmps, dropping the directory and
  // changing .mps to .trp, and leaves the result in xfnnew.
  xwrimr();
  ASSERT_EQ(xrtcod, 0) << xertyp;
  EXPECT_EQ(xfnnew, std::string_view("hand.trp"));
  std::vector<int> widths;
  const std::vector<std::string> got = modkit::trimmed_lines("hand.trp", &widths);
  const std::vector<std::string> want = modkit::trimmed_lines(data("hand_export.trp"));
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < got.size(); ++k) {
    EXPECT_EQ(got[k], want[k]) << "line " << k + 1;
    EXPECT_EQ(widths[k], 80) << "line " << k + 1;
  }
  EXPECT_EQ(xrecrd, static_cast<int>(want.size()));
}

// The name is derived only when xfnnew is create.mps and xfnmps contains .mps: the part after the
// last slash or backslash and before .mps gets .trp, so a\b\x.mps.gz gives x.trp. Every other case
// here falls back to create.trp.
TEST(ModelExport, TripletFileNames) {
  struct Case {
    const char* fnnew;
    const char* fnmps;
    const char* name;
  } cases[] = {
      {"create.mps", "model.mps", "model.trp"},
      {"create.mps", "/some/dir/afiro.mps", "afiro.trp"},
      {"create.mps", "a\\b\\x.mps.gz", "x.trp"},
      {"create.mps", "model.MPS", "create.trp"},  // the search is case-sensitive
      {"create.mps", "", "create.trp"},
      {"other.mps", "model.mps", "create.trp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fnnew) + " " + c.fnmps);
    // Reloaded for each case because the writer overwrites xfnnew; both names are set afterwards
    // since load_hand() itself assigns xfnmps.
    load_hand(1);
    xfnnew = c.fnnew;
    xfnmps = c.fnmps;
    xwrimr();
    ASSERT_EQ(xrtcod, 0) << xertyp;
    EXPECT_EQ(xfnnew, std::string_view(c.name));
    EXPECT_TRUE(rt::file_exists(c.name));
    // Several cases share create.trp, so a file left behind would satisfy the next case's
    // existence check.
    std::filesystem::remove(c.name);
  }
}

TEST(ModelExport, LpmipZeroWritesNoIntegerMarks) {
  load_hand(0);
  xfnnew = "lp.mps";
  xcrmps();
  ASSERT_EQ(xrtcod, 0) << xertyp;
  const std::vector<std::string> got = modkit::trimmed_lines("lp.mps");
  for (const std::string& l : got) EXPECT_EQ(l.find("MARKER"), std::string::npos) << l;
  // If no BOUNDS line were written, find() would return the end and the empty vector would fail
  // the comparison below.
  const std::vector<std::string> bounds(std::find(got.begin(), got.end(), "BOUNDS"), got.end());
  // A lower bound of zero needs no card, so X1 has only UP. M1 and M2 need MI for the infinite
  // lower bound as well as UP, even where the upper bound is 0, and IFREE, infinite both ways,
  // gets the single FR card.
  const std::vector<std::string> want = {"BOUNDS",
                                         " UP BND       X1              4.0000",
                                         " UP BND       I1              5.0000",
                                         " UP BND       I2              1.0000",
                                         " FX BND       EMPTY           0.0000",
                                         " FR BND       IFREE",
                                         " MI BND       M1",
                                         " UP BND       M1              0.0000",
                                         " MI BND       M2",
                                         " UP BND       M2              5.0000",
                                         "ENDATA"};
  EXPECT_EQ(bounds, want);
  // The marks must be gone from the engine's own state too, not just from the file: after this
  // export the model in memory counts no integer columns.
  EXPECT_EQ(xmxj, 0);
  for (int j = 1; j <= xn; ++j) EXPECT_EQ(xkey[j] & (kKeyInteger | kKeyBinary), 0) << j;
}

TEST(ModelExport, HandModelRoundTrips) {
  for (const char* direction : {"MIN", "MAX"}) {
    for (bool triplet : {false, true}) {
      SCOPED_TRACE(std::string(direction) + (triplet ? " triplet" : " mps"));
      load_hand(1, direction);
      // Taken before the export, because read_back() starts a fresh engine and the original model
      // is then gone.
      modkit::Model want = modkit::take();
      // For the triplet case create.mps makes the writer build its name from xfnmps, giving
      // round.trp; the MPS writer uses round.mps as given.
      xfnnew = triplet ? "create.mps" : "round.mps";
      xfnmps = "round.mps";
      if (triplet) {
        xwrimr();
      } else {
        xcrmps();
      }
      ASSERT_EQ(xrtcod, 0) << xertyp;
      // The MPS file holds the stored (minimisation) costs; the triplet file
      // the input's signs, read back in the model's own direction. Every
      // bound comes back as it was, the infinite ones of the free integer
      // column too.
      read_back(triplet ? "round.trp" : "round.mps", triplet, triplet ? direction : "MIN");
      const modkit::Model got = modkit::take();
      const std::vector<std::string> d = modkit::differences(want, got, !triplet);
      EXPECT_TRUE(d.empty()) << modkit::text(d);
      // The triplet file carries no objective constant, so the model read back has 0 here.
      if (triplet) {
        EXPECT_EQ(xobjcn, 0.0);
      }
    }
  }
}

TEST(ModelExport, NineCharacterNameTurnsEveryNameIntoItsIndex) {
  ASSERT_EQ(mpskit::read_text(mpskit::lines({"NAME T", "ROWS", " N obj", " L row", "COLUMNS",
                                             " ninechars obj 1 row 2", " y row 1", "RHS", " rhs row 4",
                                             "ENDATA"}),
                              1),
            0)
      << xertyp;
  ASSERT_EQ(modkit::prepare(), 0);
  xfnnew = "idx.mps";
  xcrmps();
  ASSERT_EQ(xrtcod, 0) << xertyp;
  const std::vector<std::string> got = modkit::trimmed_lines("idx.mps");
  // A name field holds 8 characters and ninechars has 9, so rows and columns are all written as
  // right-aligned indices, y as 2 although it would fit. The objective and right-hand-side names
  // stay, and the objective row is not counted: row becomes 1.
  const std::vector<std::string> want = {"NAME          T",
                                         "ROWS",
                                         " N  obj",
                                         " L         1",
                                         "COLUMNS",
                                         "           1  obj             1.0000          1        2.0000",
                                         "           2         1        1.0000",
                                         "RHS",
                                         "    rhs              1        4.0000",
                                         "ENDATA"};
  EXPECT_EQ(got, want);
}

TEST(ModelExport, SetUpFailuresOpenNoFile) {
  // Each spoil is a lambda without captures, so it converts to a plain function pointer and can
  // change engine globals only. In the first case X1's lower bound of 5 passes its upper bound of
  // 4, and the error reports the index 1 and the value 4.
  struct Case {
    const char* what;
    void (*spoil)();
    int message, in1;
    double re1;
    const char* name;
  } cases[] = {
      {"lower above upper", [] { xlb[1] = 5.0; }, 421, 1, 4.0, ""},
      {"a fixed column at infinity", [] { xlb[4] = xub[4] = 1e20; }, 420, 4, 1e20, ""},
      {"a fixed integer off its integer", [] { xlb[2] = xub[2] = 2.5; }, 750, 2, 2.5, "I1"},
      {"a decreasing column start", [] { xjcp[4] = xjcp[5] + 1; }, 405, 4, 0.0, ""},
      {"a crossing row", [] { xlb[xn + 2] = 1.0; }, 421, 2, -1.0, ""},  // named by the row's index
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_hand(1);
    // Spoiled only after load_hand() has prepared a sound model, so the export's own check is what
    // meets the damage.
    c.spoil();
    xfnnew = "never.mps";
    xcrmps();
    EXPECT_EQ(xrtcod, 2);
    EXPECT_EQ(xertyp, c.message);
    EXPECT_EQ(xerin1, c.in1);
    // The decreasing-start error reports two integers instead of a real, so the 0.0 in its table
    // row is a filler; the two column starts are compared below.
    if (c.message != 405) {
      EXPECT_EQ(xerre1, c.re1);
    }
    if (c.message == 750) {
      EXPECT_EQ(xernam, std::string_view(c.name));
    }
    if (c.message == 405) {
      EXPECT_EQ(xerin2, xjcp[4]);
      EXPECT_EQ(xerin3, xjcp[5]);
    }
    EXPECT_FALSE(rt::file_exists("never.mps"));
    EXPECT_FALSE(rt::is_connected(xnewun));
  }
  // A fixed integer column within the tolerance of the integer above it.
  load_hand(1);
  // Truncation would give 2, but the nearest integer is 3, only 1e-9 away, so the export succeeds;
  // 2.5 in the table is half a unit from either neighbour and is refused.
  xlb[2] = xub[2] = 3.0 - 1e-9;
  xfnnew = "near.mps";
  xcrmps();
  EXPECT_EQ(xrtcod, 0) << xertyp;
}

// The writers' file failures: unit, file name, unit closed.
TEST(ModelExport, FileFailures) {
  std::filesystem::create_directory("adir");
  // Message 30 stands for a failed open and 32 for a failed write: /dev/full opens normally but
  // rejects the data. The triplet writer ignores x.mps and writes create.trp, hence the link of
  // that name to /dev/full. With no columns the error still names x.mps, so that check comes
  // before the name is replaced.
  struct Case {
    const char* what;
    bool triplet;
    const char* fnnew;
    void (*before)();
    int rc, message;
    const char* file;
  } cases[] = {
      {"mps: a directory", false, "adir", nullptr, 3, 30, "adir"},
      {"mps: the open refused", false, "ok.mps", [] { rt::fail_next_operation(xnewun); }, 3, 30, "ok.mps"},
      {"mps: a full device", false, "/dev/full", nullptr, 3, 32, "/dev/full"},
      {"mps: no columns", false, "none.mps", [] { xn = 0; }, 6, 703, "none.mps"},
      {"triplet: the open refused", true, "x.mps", [] { rt::fail_next_operation(xnewun); }, 3, 30, "create.trp"},
      {"triplet: a full device", true, "x.mps", [] { std::filesystem::create_symlink("/dev/full", "create.trp"); }, 3, 32,
       "create.trp"},
      {"triplet: no columns", true, "x.mps", [] { xn = 0; }, 6, 703, "x.mps"},
      {"triplet: a name longer than 64", true, "x.mps", [] { xrclen[1] = 65; }, 3, 703, "create.trp"},
      {"triplet: a count 8 columns cannot hold", true, "x.mps", [] { xrcfre = 123456789; }, 6, 777, "create.trp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_hand(1);
    xfnnew = c.fnnew;
    // Runs last before the writer: a failure armed earlier could be used up by another operation
    // on the unit, and the altered counts would reach prepare().
    if (c.before) c.before();
    if (c.triplet) {
      xwrimr();
    } else {
      xcrmps();
    }
    EXPECT_EQ(xrtcod, c.rc);
    EXPECT_EQ(xertyp, c.message);
    EXPECT_EQ(xerunt, 99);
    EXPECT_EQ(xerfil, std::string_view(c.file));
    EXPECT_FALSE(rt::is_connected(99));
    // Removes the link itself, not /dev/full. Left in place, it would make the later triplet cases
    // write to the full device; when there is no such file the call just returns false.
    std::filesystem::remove("create.trp");
  }
}

}  // namespace
