// Round trips of the public sets through the model exports: each instance
// taken at the export step of the LP driver, written as an MPS file and as a
// triplet file, read back into a fresh engine by the engine's own readers and
// compared with the model as exported. Where a value does not come back bit
// for bit, the exported file is solved and must reach the same optimum (the
// table's for netlib, the source's certified LP relaxation for miplib3).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/io/modfiles.h"
#include "engine/io/mpsread.h"
#include "tests/engine/io/modfiles_kit.h"
#include "tests/engine/simplex/lp_kit.h"
#include "tests/engine/simplex/netlib_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;

const std::vector<std::string> kLines = {"xlppre = -1", "xlpmip = 0"};

enum class Format { kMps, kTriplet };

// Exports the model in the engine (integer columns marked) and returns the
// file written; xrtcod 0 or a test failure.
std::string export_model(Format f) {
  xlpmip = 1;
  if (f == Format::kMps) {
    xfnnew = "export.mps";
    xcrmps();
  } else {
    xfnnew = "create.mps";
    xwrimr();
  }
  EXPECT_EQ(xrtcod, 0) << "message " << xertyp;
  return std::string(xfnnew.trimmed());
}

// Reads an exported file into a fresh engine and takes it to the export step.
int read_back(const std::string& file, Format f) {
  lpkit::start();
  for (const std::string& l : kLines) {
    ftext<256> line;
    line = l;
    xprlin(line);
  }
  xfnmps = file;
  if (f == Format::kMps) {
    xconv();
  } else {
    xrdtrp();
  }
  if (xrtcod != 0) return xrtcod;
  return modkit::prepare();
}

// Solves the model in the engine; the optimum when certified (rc 0, status
// 0, the independent check at 1e-6 against `optimum`, NaN: feasibility and
// signs alone), else NaN with a test failure.
double certified_optimum(double optimum) {
  const netlib::Model md = netlib::snapshot();
  const netlib::Run r = netlib::solve();
  const netlib::Check c = netlib::check(md, optimum, 1e-6);
  EXPECT_EQ(r.rc, 0) << "message " << r.ertyp;
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(c.ok()) << c.text();
  return r.rc == 0 && r.status == 0 && c.ok() ? c.objective : std::numeric_limits<double>::quiet_NaN();
}

bool same_optimum(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b)); }

void round_trips(const std::string& set, bool netlib_optima) {
  const std::vector<netlib::Instance> all = netlib::instances_of(set);
  ASSERT_FALSE(all.empty());
  std::vector<std::string> lossy;
  for (const netlib::Instance& in : all) {
    for (Format f : {Format::kMps, Format::kTriplet}) {
      const bool mps = f == Format::kMps;
      SCOPED_TRACE(in.name + (mps ? " mps" : " triplet"));
      ASSERT_EQ(netlib::read(in, kLines), 0) << "message " << xertyp;
      ASSERT_EQ(modkit::prepare(), 0) << "message " << xertyp;
      const modkit::Model want = modkit::take();
      const std::string file = export_model(f);
      if (xrtcod != 0) continue;
      if (!mps) {
        EXPECT_EQ(file, in.name + ".trp");
      }
      ASSERT_EQ(read_back(file, f), 0) << "message " << xertyp;
      const std::vector<std::string> d = modkit::differences(want, modkit::take(), mps);
      const bool counts_equal =
          want.m == xm && want.n == xn && want.nz == xnzero && want.mxj == xmxj;
      EXPECT_TRUE(counts_equal) << modkit::text(d);
      if (d.empty()) continue;
      // Digits were lost: the exported model must still have the optimum.
      lossy.push_back(in.name + (mps ? "/mps" : "/trp"));
      const double objcn = mps ? 0.0 : want.objcn;  // the triplet file has no constant
      if (netlib_optima) {
        certified_optimum(in.optimum - objcn);
      } else {
        const double exported = certified_optimum(std::numeric_limits<double>::quiet_NaN());
        ASSERT_EQ(netlib::read(in, kLines), 0);
        const double source = certified_optimum(std::numeric_limits<double>::quiet_NaN());
        EXPECT_TRUE(same_optimum(exported + objcn, source)) << exported << " against " << source;
      }
    }
  }
  netlib::print_names("exports with lost digits:", lossy);
}

TEST(ModelFileRoundTrips, Netlib) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  round_trips("netlib", true);
}

TEST(ModelFileRoundTrips, Miplib3) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  round_trips("miplib3", false);
}

// A few netlib instances loaded through the host interface with every value
// moved in its 13th significant digit: twelve columns cannot hold them, and
// the exported files still solve to the table's optimum.
TEST(ModelFileRoundTrips, ValuesBeyondTwelveColumnsKeepTheOptimum) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  const auto nudge = [](double v) { return std::fabs(v) >= 1e20 || v == 0.0 ? v : v * (1.0 + 3.7e-13); };
  for (const netlib::Instance& in : netlib::instances({"afiro", "sc50a", "adlittle", "blend", "kb2", "share2b"})) {
    for (Format f : {Format::kMps, Format::kTriplet}) {
      SCOPED_TRACE(in.name + (f == Format::kMps ? " mps" : " triplet"));
      ASSERT_EQ(netlib::read(in, kLines), 0);
      const netlib::Model md = netlib::snapshot();
      lpkit::DenseLp lp(md.m, md.n);
      for (int j = 1; j <= md.n; ++j) {
        for (int p = md.start[j]; p < md.start[j + 1]; ++p) lp.at(md.row[p], j) = nudge(md.val[p]);
        lp.c[j] = nudge(md.cost[j]);
        lp.lb[j] = nudge(md.lb[j]);
        lp.ub[j] = nudge(md.ub[j]);
      }
      for (int i = 1; i <= md.m; ++i) {
        lp.rl[i] = nudge(-md.ub[md.n + i]);
        lp.ru[i] = nudge(-md.lb[md.n + i]);
      }
      lpkit::start();
      ASSERT_EQ(lpkit::load(lp), 0) << "message " << xertyp;
      ASSERT_EQ(modkit::prepare(), 0);
      const modkit::Model want = modkit::take();
      const std::string file = export_model(f);
      ASSERT_EQ(read_back(file, f), 0) << "message " << xertyp;
      EXPECT_FALSE(modkit::differences(want, modkit::take(), false).empty());
      certified_optimum(in.optimum - md.objcn);
    }
  }
}

}  // namespace
