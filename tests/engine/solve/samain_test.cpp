// The closing of the stand-alone run's files: which units it closes, which
// flags it clears, and what it leaves alone.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/files.h"
#include "engine/core/messages.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/presolve/lpprep.h"
#include "engine/report/solfile.h"
#include "engine/solve/samain.h"
#include "platform/runtime/units.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;

int open_on(int unit, const std::string& name) {
  rt::OpenSpec spec;
  spec.file = name;
  spec.status = rt::Status::kReplace;
  return rt::open(unit, spec);
}

TEST(CloseFiles, ClosesTheRunsFilesAndClearsTheirFlags) {
  lpkit::start();
  // Every file of the run open, with its flag, and the log on a file.
  const int units[] = {xprfun, xnewun, xtmpun, xbndun, xstaun, xlpsun, xunsol, xmsgun, xbaiun, xbaoun, xsavun};
  for (int u : units) ASSERT_EQ(open_on(u, "unit" + std::to_string(u) + ".txt"), rt::kOk) << u;
  xoutun = 7;
  ASSERT_EQ(open_on(7, "run.log"), rt::kOk);
  ASSERT_EQ(open_on(42, "other.txt"), rt::kOk);  // not a file of the run
  xlppfl = xlppf2 = xopsta = xoplps = xopips = xmsgop = xlogop = 1;
  xopnfl[1] = xopnfl[2] = xopnfl[3] = 1;
  xndfst = 0;  // no node file
  xrtcod = 2;
  xertyp = 162;

  xclsfl();

  for (int u : units) EXPECT_FALSE(rt::is_connected(u)) << u;
  EXPECT_FALSE(rt::is_connected(7));
  EXPECT_TRUE(rt::is_connected(42));
  for (int f : {xlppfl, xlppf2, xopsta, xoplps, xopips, xmsgop, xlogop, xopnfl[1], xopnfl[2], xopnfl[3]}) {
    EXPECT_EQ(f, 0);
  }
  // The closing keeps the run's outcome for the caller to report.
  EXPECT_EQ(xrtcod, 2);
  EXPECT_EQ(xertyp, 162);
  // Named files are kept.
  EXPECT_TRUE(rt::file_exists("unit" + std::to_string(xstaun) + ".txt"));
  EXPECT_TRUE(rt::file_exists("run.log"));
  rt::close(42);
  lpkit::start();
}

}  // namespace
