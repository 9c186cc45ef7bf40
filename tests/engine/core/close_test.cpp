// Closing every engine file at the end of a run.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/close.h"
#include "engine/core/files.h"
#include "engine/core/messages.h"
#include "engine/core/state.h"
#include "engine/presolve/lpprep.h"
#include "platform/runtime/units.h"
#include "tests/engine/core/params_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;

TEST(Close, ClosesEveryUnitAndDeletesOnlyTheScratchFilesTheEngineMade) {
  orbe_test::fresh_engine();
  orbe_test::capture_log();
  // A file of the caller's that a parameter named as the first presolve
  // scratch file, before the engine opened it.
  orbe_test::write_file("mine.dat", "caller's data\n");
  struct Open {
    int unit;
    const char* file;  // "" for the unit's default file
  };
  const Open opened[] = {
      {xndfun, "nodes.tre"},  // made by the engine: goes
      {xtmpun, "mine.dat"},   // existed before: stays
      {xbndun, ""},           // fort.57, made by the engine: goes
      {xmsgun, "run.msg"},    // other files stay
      {xstaun, ""},           // fort.19 stays
      {100, "last.txt"},
  };
  for (const Open& o : opened) {
    ASSERT_EQ(rt::open(o.unit, {o.file}), rt::kOk) << o.unit;
    ASSERT_EQ(rt::write_line(o.unit, "x"), rt::kOk) << o.unit;
  }
  xlogop = 1;
  xclose();
  for (const Open& o : opened) EXPECT_FALSE(rt::is_connected(o.unit)) << o.unit;
  EXPECT_FALSE(rt::file_exists("nodes.tre"));
  EXPECT_FALSE(rt::file_exists("fort.57"));
  EXPECT_TRUE(rt::file_exists("mine.dat"));
  EXPECT_TRUE(rt::file_exists("run.msg"));
  EXPECT_TRUE(rt::file_exists("fort.19"));
  EXPECT_TRUE(rt::file_exists("last.txt"));
  EXPECT_EQ(xlogop, 0);
  // Standard output stays usable; a second close does nothing.
  EXPECT_TRUE(rt::is_connected(rt::kStdoutUnit));
  xclose();
  EXPECT_TRUE(rt::file_exists("mine.dat"));
}

}  // namespace
