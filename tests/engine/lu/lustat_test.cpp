// The LU statistics page: its text for a fixed basis, appending, the file
// name, and the failures of the statistics file.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/lufac.h"
#include "engine/lu/lufac2.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lumem.h"
#include "engine/lu/lustat.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/units.h"
#include "tests/engine/lu/lu_kit.h"
#include "tests/support/test_support.h"

using namespace orbe;

namespace {

// Logical of row 1 at position 1, then structurals (1: 1, 2: 4, 3: 1) and
// (2: 1, 3: 3): one logical, a 2 x 2 nucleus with one pivot and one column
// singleton, one L entry.
lukit::Basis fixed_basis() {
  lukit::Basis b;
  b.model = lukit::Model(3, 0);
  b.model.add_column({{1, 1.0}, {2, 4.0}, {3, 1.0}});
  b.model.add_column({{2, 1.0}, {3, 3.0}});
  b.head = {0, 3, 1, 2};
  return b;
}

std::string page(int nfact) {
  return std::string(
             "\n"
             "                        lu-factorization statistics\n"
             "\n"
             " xmemlu                       0        #of allocations                0\n"
             " pivot tolerance     0.1000D+00        singl. tolerance      0.1000D-15\n"
             " rel. drop tol.      0.1000D-11        cp-time (sec)         0.0000D+00\n"
             " no luf                       ") +
         std::to_string(nfact) +
         "        lp-iteration                   0\n"
         " luf-demand                   1        max. searching                 8\n"
         " basis size                   3        logicals                       1\n"
         " elements                     6        singular cols.                 0\n"
         " orig. nucleus                2        final nucleus                  1\n"
         " l-entries                    1        u-entries                      5\n"
         " lu-total                     6        fill                           0\n"
         " cancellations                0        rejected cols                  0\n"
         " xfraro                       0        xfraco                         0\n"
         " rows moved                   0        cols moved                     0\n"
         " row ele. moved               0        col ele. moved                 0\n";
}

// Loads the basis and stops the clock, so that a factorization takes 0 seconds.
void load_frozen(const lukit::Basis& b) {
  lukit::load(b);
  rt::set_monotonic_source([] { return 42.0; });
}

std::string file(const char* name) { return orbe_test::read_file(orbe_test::work_dir() / name); }

}  // namespace

TEST(LuStatistics, PageOfAFixedBasisThenASecondOneAppended) {
  load_frozen(fixed_basis());
  xoutlv = 3;
  xlufdm = 1;
  xlufac();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xopsta, 1);
  EXPECT_EQ(file("fort.19"), page(1));
  // The renumbered head is factorized again: the page follows the first.
  xlufac();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(file("fort.19"), page(1) + page(2));
}

TEST(LuStatistics, NamedFileAndLgsModeFailure) {
  lukit::Basis b = fixed_basis();
  b.model.col[2] = b.model.col[1];  // singular
  b.head = {0, 1, 2, 3};
  load_frozen(b);
  xfnsta = "lu.sta";
  xoutlv = 3;
  xlpmip = -1;
  xlufac();
  EXPECT_EQ(xrtcod, 5);
  EXPECT_EQ(xertyp, 650);
  const std::string text = file("lu.sta");
  EXPECT_EQ(text.find("\n                        lu-factorization statistics\n"), 0u) << text;
  EXPECT_NE(text.find(" singular cols.                 1\n"), std::string::npos) << text;
}

TEST(LuStatistics, FailuresOfTheStatisticsFile) {
  // Open.
  load_frozen(fixed_basis());
  xoutlv = 3;
  rt::fail_next_operation(xstaun);
  xlufac();
  EXPECT_EQ(xrtcod, 3);
  EXPECT_EQ(xertyp, 30);
  EXPECT_EQ(xerunt, 19);
  EXPECT_TRUE(xerfil.is_blank());
  EXPECT_EQ(xopsta, 0);
  // Write, once the file is open.
  load_frozen(fixed_basis());
  xoutlv = 3;
  xlufac();
  ASSERT_EQ(xrtcod, 0);
  rt::fail_next_operation(xstaun);
  xlufac();
  EXPECT_EQ(xrtcod, 3);
  EXPECT_EQ(xertyp, 32);
  EXPECT_EQ(xerunt, 19);
  // A failed factorization keeps its own code over a page that could not be written.
  load_frozen(fixed_basis());
  xoutlv = 3;
  xh[1] = 0;
  rt::fail_next_operation(xstaun);
  xlufac();
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xertyp, 1201);
}

TEST(LuStatistics, OlderPageAndDumpWriteTheirLines) {
  lukit::load(fixed_basis());
  xlufac();
  ASSERT_EQ(xrtcod, 0);
  xstluo();
  EXPECT_EQ(xrtcod, 0);
  const std::string text = file("fort.19");
  EXPECT_EQ(text.find(" xmemlu"), std::string::npos);
  EXPECT_NE(text.find(" pivot tolerance     0.1000D+00"), std::string::npos) << text;
  std::string out;
  rt::capture_stdout([&out](std::string_view line) {
    out += line;
    out += '\n';
  });
  xludmp();
  rt::capture_stdout(nullptr);
  EXPECT_EQ(out.find(" U-rows xnewro xlenlu xnentl "), 0u) << out;
  EXPECT_NE(out.find(" U-cols xnewco xlenlu xnentl "), std::string::npos) << out;
  EXPECT_EQ(xlustb(), 4);
  EXPECT_EQ(xlust2(), 4);
}
