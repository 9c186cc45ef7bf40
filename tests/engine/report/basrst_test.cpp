// The restart basis file: its header and letter lines in their columns, a
// saved basis restored into the same model with its basic set and sides,
// the solve from it, the sides of open variables, and damaged files that
// fail with their messages and leave the basis as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/messages.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/report/basfile.h"
#include "engine/simplex/lpsetup.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/units.h"
#include "tests/engine/io/basis_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;

std::string small_model() { return (orbe_test::test_data_dir() / "basis" / "small.mps").string(); }

// A generated model with m rows and n columns, read and prepared.
void prepare_generated(int m, int n) {
  bkit::write_file("gen.mps", bkit::mps_text(bkit::generate(m, n, 11)));
  ASSERT_EQ(bkit::read("gen.mps"), 0);
  ASSERT_EQ(bkit::prepare_lp(), 0);
  xslbas();
}

// The small model with its slack basis saved to small.sav; the file's lines.
std::vector<std::string> saved_small() {
  EXPECT_EQ(bkit::read(small_model()), 0);
  EXPECT_EQ(bkit::prepare_lp(), 0);
  xslbas();
  xfnsav = "small.sav";
  xsvbas();
  EXPECT_EQ(xrtcod, 0);
  return bkit::read_lines("small.sav");
}

// Writes the lines back as the restart file.
void write_small(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& s : lines) text += s + "\n";
  bkit::write_file("small.sav", text);
}

TEST(RestartFile, HeaderLayout) {
  ASSERT_EQ(bkit::read(small_model()), 0);
  ASSERT_EQ(bkit::prepare_lp(), 0);
  xslbas();
  xdata = "SMALL";
  xobj = "COST";
  xrhs = "RHS";
  xrange.blank();
  xbound = "BND";
  lpsta = 5;
  xiter = 17;
  xnif = 2;
  xlpobj = -4.25;
  xfnsav = "small.sav";
  xsvbas();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_FALSE(rt::is_connected(xsavun));
  const std::vector<std::string> l = bkit::read_lines("small.sav");
  ASSERT_EQ(l.size(), 14u);
  const auto text = [](const std::string& label, const std::string& value, std::size_t width) {
    std::string s = " " + label;
    s.resize(39, ' ');
    std::string v = value;
    v.resize(width, ' ');
    return s + v;
  };
  const auto number = [](const std::string& label, const std::string& value) {
    std::string s = " " + label;
    s.resize(71 - value.size(), ' ');
    return s + value;
  };
  EXPECT_EQ(l[0], text("file name with mps-data", small_model(), 256));
  EXPECT_EQ(l[1], text("data name", "SMALL", 64));
  EXPECT_EQ(l[2], text("objectiv-function name", "COST", 64));
  EXPECT_EQ(l[3], text("rhs-vector name", "RHS", 64));
  EXPECT_EQ(l[4], text("range-vector", "", 64));
  EXPECT_EQ(l[5], text("bound-vector", "BND", 64));
  EXPECT_EQ(l[6], number("structurals", "4"));
  EXPECT_EQ(l[7], number("constraints", "3"));
  EXPECT_EQ(l[8], number("lp-status", "neither primal nor dual feasible"));
  EXPECT_EQ(l[9], number("optim. direction", "minimization"));
  EXPECT_EQ(l[10], number("numb. of iterations", "17"));
  EXPECT_EQ(l[11], number("numb. of infeasibilities", "2"));
  EXPECT_EQ(l[12], number("objective function value", "-4.2500000000"));
  EXPECT_EQ(l[13], "LLULBBBE");
}

// Letters in lines of exactly 255, the end marker behind the last one.
TEST(RestartFile, LetterLines) {
  const struct {
    int m, n;
    std::vector<std::size_t> widths;
  } cases[] = {{55, 200, {255, 1}}, {54, 200, {255}}, {60, 450, {255, 255, 1}}, {10, 20, {31}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m + c.n);
    prepare_generated(c.m, c.n);
    xfnsav = "gen.sav";
    xsvbas();
    ASSERT_EQ(xrtcod, 0);
    const std::vector<std::string> l = bkit::read_lines("gen.sav");
    ASSERT_EQ(l.size(), 13 + c.widths.size());
    std::string all;
    for (std::size_t k = 0; k < c.widths.size(); ++k) {
      EXPECT_EQ(l[13 + k].size(), c.widths[k]);
      all += l[13 + k];
    }
    EXPECT_EQ(all, bkit::letters().substr(1) + "E");
  }
}

// Saved at the end of a solve and restored into the same model: the same
// basic set and sides, and the solve from it ends at the same optimum.
TEST(RestartFile, SavedBasisComesBack) {
  bkit::write_file("gen.mps", bkit::mps_text(bkit::generate(40, 60, 5)));
  ASSERT_EQ(bkit::read("gen.mps", {"xstart = 0", "xfrbas = 0", "xfnsav = 'gen.sav'"}), 0);
  int status = 0;
  double optimum = 0.0;
  ASSERT_EQ(bkit::solve(status, optimum), 0);
  ASSERT_EQ(status, 0);
  const std::string saved = bkit::letters();
  ASSERT_TRUE(rt::file_exists("gen.sav"));
  ASSERT_EQ(bkit::read("gen.mps", {"xfnsav = 'gen.sav'"}), 0);
  ASSERT_EQ(bkit::prepare_lp(), 0);
  xslbas();
  xrsbas();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(bkit::letters(), saved);
  EXPECT_TRUE(bkit::basis_consistent());
  ASSERT_EQ(bkit::read("gen.mps", {"xstart = 3", "xfnsav = 'gen.sav'"}), 0);
  double objective = 0.0;
  ASSERT_EQ(bkit::solve(status, objective), 0) << xertyp;
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(objective, optimum, 1e-9 * (1.0 + std::fabs(optimum)));
  EXPECT_EQ(xiter, 0) << "an optimal basis needs no pivot";
}

// No save without xfrbas >= 0, nor with the format xbatyp 2.
TEST(RestartFile, SaveOnlyWhenAsked) {
  for (const std::vector<std::string>& lines : {std::vector<std::string>{"xstart = 0", "xfnsav = 'a.sav'"},
                                                 {"xstart = 0", "xfnsav = 'a.sav'", "xfrbas = 0", "xbatyp = 2"}}) {
    ASSERT_EQ(bkit::read(small_model(), lines), 0);
    int status = 0;
    double objective = 0.0;
    ASSERT_EQ(bkit::solve(status, objective), 0);
    EXPECT_FALSE(rt::file_exists("a.sav"));
  }
}

// A variable whose letter names an open side goes to the other one; a free
// variable to its lower side.
TEST(RestartFile, OpenSides) {
  std::vector<std::string> l = saved_small();
  // X1 U (bounded), X2 U (no upper bound), X3 L (no lower bound), X4 L (free).
  l[13] = "UULLBBBE";
  write_small(l);
  for (int j = 1; j <= xj; ++j) xkey[j] |= kKeyAtUpper;
  xrsbas();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(bkit::letters().substr(1), "ULULBBB");
}

struct Damage {
  const char* what;
  int lines;        // header lines kept (13: all)
  std::string letters;  // the letter lines, "\n" between lines
  int ertyp;
  const char* name;  // xernam for 0353
};

TEST(RestartFile, DamagedFilesChangeNothing) {
  const std::vector<Damage> cases = {
      {"a header cut short", 7, "", 110, ""},
      {"the letters missing", 13, "", 110, ""},
      {"a wrong letter", 13, "LLXLBBBE", 353, "X"},
      {"a blank letter", 13, "LL LBBBE", 353, "blank"},
      {"one letter too few: the end marker is read as a letter", 13, "LLLBBBE", 353, "E"},
      {"too few basic letters", 13, "LLLLBBLE", 34, ""},
      {"too many basic letters", 13, "BLLLBBBE", 34, ""},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> l = saved_small();
    l.resize(static_cast<std::size_t>(c.lines));
    if (!c.letters.empty()) l.push_back(c.letters);
    write_small(l);
    // A basis to keep: X1 in the position of R2's logical.
    xh[2] = 1;
    xkey[1] |= kKeyBasic;
    xkey[xn + 2] &= ~kKeyBasic;
    const std::vector<std::int32_t> key(xkey + 1, xkey + 1 + xj), head(xh + 1, xh + 1 + xm);
    xrsbas();
    EXPECT_EQ(xrtcod, 2);
    EXPECT_EQ(xertyp, c.ertyp);
    EXPECT_EQ(xerunt, xsavun);
    EXPECT_EQ(xerfil.trimmed(), "small.sav");
    if (c.ertyp == 353) {
      EXPECT_EQ(xernam.trimmed(), c.name);
      xwrmsg();
      EXPECT_EQ(xline2.trimmed(), std::string("     letter is: ") + c.name);
    }
    EXPECT_FALSE(rt::is_connected(xsavun));
    EXPECT_EQ(std::vector<std::int32_t>(xkey + 1, xkey + 1 + xj), key);
    EXPECT_EQ(std::vector<std::int32_t>(xh + 1, xh + 1 + xm), head);
  }
}

TEST(RestartFile, FileFailures) {
  ASSERT_EQ(bkit::read(small_model()), 0);
  ASSERT_EQ(bkit::prepare_lp(), 0);
  xslbas();
  // Restore: a missing file, a pipe that cannot be rewound, a read error.
  xfnsav = "missing.sav";
  xrsbas();
  EXPECT_EQ(xrtcod, 2);
  EXPECT_EQ(xertyp, 30);
  const std::string fifo = (orbe_test::work_dir() / "restart.fifo").string();
  if (::mkfifo(fifo.c_str(), 0600) == 0) {
    xfnsav = fifo;
    xrsbas();
    EXPECT_EQ(xrtcod, 2);
    EXPECT_EQ(xertyp, 33);
    EXPECT_FALSE(rt::is_connected(xsavun));
  }
  xfnsav = "/proc/self/mem";
  xrsbas();
  EXPECT_EQ(xrtcod, 2);
  if (xertyp != 30) {
    EXPECT_EQ(xertyp, 31);
  }
  // Save: a directory cannot be opened; a full device fails the writes.
  xfnsav = ".";
  xsvbas();
  EXPECT_EQ(xrtcod, 2);
  EXPECT_EQ(xertyp, 30);
  xfnsav = "/dev/full";
  xsvbas();
  EXPECT_EQ(xrtcod, 3);
  EXPECT_EQ(xertyp, 32);
  EXPECT_EQ(xerunt, xsavun);
  EXPECT_FALSE(rt::is_connected(xsavun));
}

}  // namespace
