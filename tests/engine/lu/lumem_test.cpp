// Tight LU capacities: compressions, space failures and the retry with more
// memory; the separate LU allocation, its failures, its release at the end of
// an LP run and at engine close.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/lufac.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lumem.h"
#include "engine/lu/reinv.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/alloc.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"
#include "tests/engine/lu/lu_kit.h"
#include "tests/support/test_support.h"

using namespace orbe;
using lukit::Basis;

namespace {

// The factors in a form independent of where they lie: every row of U with
// its (column, value) pairs in storage order, and every L eta.
struct Factors {
  std::vector<std::vector<std::pair<int, double>>> rows, etas;
  bool operator==(const Factors& o) const { return rows == o.rows && etas == o.etas; }
};
Factors factors() {
  Factors f;
  for (int i = 1; i <= xm; ++i) {
    f.rows.emplace_back();
    for (int q = xrstrt[i]; q < xrstrt[i] + xnentr[i]; ++q) f.rows.back().push_back({xcoli[q], xluval[q]});
  }
  for (int e = 1; e <= xnleta; ++e) {
    f.etas.emplace_back();
    for (int q = xetptr[e + 1] + 1; q <= xetptr[e]; ++q) f.etas.back().push_back({xcoli[q], xluval[q]});
  }
  return f;
}

// One classic attempt without the retry, renumbered when it succeeds.
void attempt() {
  xfactr();
  if (xrtcod == 0) xgnuco();
}

// Loads the basis with its entry arrays outside the work memory.
void load_separate(const Basis& b) {
  lukit::LoadOptions sep;
  sep.luinb = 0;
  lukit::load(b, sep);
}

// Loads the basis with separate entry arrays and factorizes it.
void factorize_separate(const Basis& b) {
  load_separate(b);
  xlufac();
}

struct CeilingGuard {
  ~CeilingGuard() { rt::set_alloc_ceiling(0); }
};

}  // namespace

TEST(LuCapacity, TightFilesAreCompressedAndStillCorrect) {
  const Basis b = lukit::random_basis(41, 80, 0.12, 0.2);
  lukit::load(b);
  attempt();
  ASSERT_EQ(xrtcod, 0);
  ASSERT_EQ(xnrcmp + xnccmp, 0);
  const int need = xlutot, basnz = xbasnz;
  const Factors roomy = factors();
  // From a file that holds just the basis up to four times the final size
  // (the nucleus reserves room for its worst case).
  int failed = 0, compressed = 0, rows_compressed = 0, cols_compressed = 0;
  const int step = std::max(1, (4 * need - basnz) / 150);
  for (int cap = basnz; cap <= 4 * need; cap += step) {
    SCOPED_TRACE(cap);
    lukit::load(b);
    xlenlu = cap;
    attempt();
    if (xrtcod != 0) {
      EXPECT_EQ(xrtcod, 1);
      EXPECT_EQ(xertyp, 5);
      ++failed;
      continue;
    }
    EXPECT_EQ(lukit::check_factors(b.model), "");
    EXPECT_TRUE(factors() == roomy) << "compressions changed the factors";
    if (xnrcmp + xnccmp > 0) ++compressed;
    rows_compressed += xnrcmp > 0;
    cols_compressed += xnccmp > 0;
  }
  EXPECT_GT(failed, 0);
  EXPECT_GT(compressed, 0);
  EXPECT_GT(rows_compressed, 0);
  EXPECT_GT(cols_compressed, 0);
}

TEST(LuCapacity, CompressionsAreTracedAtOutputLevel3) {
  const Basis b = lukit::random_basis(41, 80, 0.12, 0.2);
  lukit::load(b);
  attempt();
  const int need = xlutot;
  // The tightest capacity that still succeeds compresses.
  int cap = xbasnz;
  for (; cap <= 4 * need; cap += 5) {
    lukit::load(b);
    xlenlu = cap;
    attempt();
    if (xrtcod == 0) break;
  }
  ASSERT_EQ(xrtcod, 0);
  lukit::load(b);
  std::filesystem::remove(orbe_test::work_dir() / "orbe.log");
  xlenlu = cap;
  xoutlv = 3;
  attempt();
  ASSERT_EQ(xrtcod, 0);
  ASSERT_GT(xnrcmp + xnccmp, 0);
  rt::flush(xoutun);
  const std::string log = orbe_test::read_file(orbe_test::work_dir() / "orbe.log");
  int traced = 0;
  for (std::size_t p = 0; (p = log.find("   row file compression\n", p)) != std::string::npos; ++p) ++traced;
  for (std::size_t p = 0; (p = log.find("   col file compression\n", p)) != std::string::npos; ++p) ++traced;
  EXPECT_EQ(traced, xnrcmp + xnccmp);
}

TEST(LuCapacity, CompressionOfAFileWithoutHolesCopiesEveryRowOntoItself) {
  lukit::load(lukit::random_basis(42, 20, 0.2, 0.0));
  xprfac();
  ASSERT_EQ(xertyp, 0);
  int rows = 0;
  for (int i = 1; i <= xm; ++i) rows += xnentr[i] > 0;
  const Factors before = factors();
  xrcomp();
  EXPECT_EQ(xnrcmp, 1);
  EXPECT_EQ(xnrmov, rows);
  EXPECT_EQ(xnremv, xnentu);
  EXPECT_EQ(xnewro, xnentu);
  EXPECT_TRUE(factors() == before);
}

TEST(LuCapacity, SpaceFailureGrowsTheMemoryAndRetriesInTheSecondVariant) {
  const Basis b = lukit::random_basis(43, 60, 0.15, 0.1);
  lukit::load(b);
  xlenlu = xbasnz + 5;
  xnenmx = 1000;
  xlufac();
  EXPECT_EQ(xnenmx, 1500);
  EXPECT_EQ(xlenlu, 1500);
  EXPECT_EQ(xnallu, 1);
  EXPECT_EQ(xmemlu, static_cast<int>((100 + 8 * 1500 + 3 * xmmax) / 131072 + 1));
  EXPECT_EQ(xnwluf, 2);
  EXPECT_EQ(xnwluu, 2);
  // The retry ran in the second variant: no space failure is left.
  EXPECT_NE(xertyp, 5);
  xlufre();
}

TEST(LuCapacity, SeparateAllocationGivesTheSameFactors) {
  const Basis b = lukit::random_basis(44, 90, 0.1, 0.3);
  lukit::load(b);
  xlufac();
  ASSERT_EQ(xrtcod, 0);
  const Factors inblock = factors();
  const int nenmx = xnenmx;
  EXPECT_EQ(xnallu, 0);

  load_separate(b);
  ASSERT_EQ(xnenmx, nenmx);
  xoutlv = 3;
  ASSERT_EQ(xlogen(), rt::kOk);
  xlufac();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xnallu, 1);
  EXPECT_EQ(xnwluf, 0);
  EXPECT_EQ(xnenmx, nenmx + nenmx / 2);
  EXPECT_EQ(xlenlu, xnenmx);
  EXPECT_EQ(xmemlu, static_cast<int>((100 + 8 * static_cast<long long>(xnenmx)) / 131072 + 1));
  EXPECT_EQ(lukit::check_factors(b.model), "");
  EXPECT_TRUE(factors() == inblock);
  rt::flush(xoutun);
  const std::string log = orbe_test::read_file(orbe_test::work_dir() / "orbe.log");
  EXPECT_NE(log.find(rt::list_directed({"- LU memory [MB]", xmemlu, " xlenlu ", xlenlu}) + "\n"), std::string::npos)
      << log;
  // A second factorization keeps the allocation.
  xlufac();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xnallu, 1);
  EXPECT_EQ(lukit::check_factors(b.model), "");
  xlufre();
}

TEST(LuCapacity, RefusedAllocations) {
  CeilingGuard guard;
  const Basis b = lukit::random_basis(45, 40, 0.1, 0.3);
  // Arrays outside the work memory: the factorization ends with message 5.
  load_separate(b);
  rt::set_alloc_ceiling(1 << 20);
  xlufac();
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 5);
  EXPECT_EQ(xnallu, 0);
  EXPECT_EQ(xluval, nullptr);
  rt::set_alloc_ceiling(0);
  // A capacity beyond 32 bits is a refused allocation, not a wrapped size.
  load_separate(b);
  xnenmx = 2000000000;
  xlufac();
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 5);
  EXPECT_EQ(xnenmx, 2000000000);
  EXPECT_EQ(xnallu, 0);
  // Arrays in the work memory: the refused growth leaves them there, the
  // next attempt is the last and the variants stay as they were.
  lukit::load(b);
  xlenlu = xbasnz + 3;
  const int nenmx = xnenmx;
  rt::set_alloc_ceiling(1 << 16);
  xlufac();
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 5);
  EXPECT_EQ(xnenmx, nenmx);
  EXPECT_EQ(xnwluf, 0);
  EXPECT_EQ(xnwluu, 0);
  EXPECT_EQ(xnfact, 2);
  EXPECT_EQ(xnallu, 0);
}

TEST(LuCapacity, NoReplacementDuringTheIntegerPhase) {
  const Basis b = lukit::random_basis(46, 30, 0.1, 0.3);
  factorize_separate(b);
  ASSERT_EQ(xrtcod, 0);
  double* arrays = xluval;
  const int lenlu = xlenlu;
  xbbphs = 1;
  xrtcod = 1;
  xacluf();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xlugrw, 0);
  EXPECT_EQ(xluval, arrays);
  EXPECT_EQ(xlenlu, lenlu);
  EXPECT_EQ(xnallu, 1);
  xbbphs = 0;
  xlufre();
}

TEST(LuCapacity, ReleaseAtTheEndOfAnLpRunKeepsTheArraysUsable) {
  const Basis b = lukit::random_basis(47, 30, 0.1, 0.3);
  factorize_separate(b);
  ASSERT_EQ(xrtcod, 0);
  ASSERT_EQ(xnallu, 1);
  xoutlv = 2;
  ASSERT_EQ(xlogen(), rt::kOk);
  xnrvsp = 4;
  xmemlu = -1;
  xacllp();
  EXPECT_EQ(xnrvsp, 0);
  EXPECT_EQ(xnwluf, 2);
  EXPECT_EQ(xnwluu, 2);
  EXPECT_EQ(xnallu, 0);
  EXPECT_EQ(xmemlu, 0);
  EXPECT_EQ(lukit::check_factors(b.model), "");
  rt::flush(xoutun);
  const std::string log = orbe_test::read_file(orbe_test::work_dir() / "orbe.log");
  EXPECT_NE(log.find(" - deallocate LU memory\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("- deallocate f"), std::string::npos) << log;
  xlufre();
}

TEST(LuCapacity, EngineCloseFreesTheSeparateAllocation) {
  const Basis b = lukit::random_basis(48, 30, 0.1, 0.3);
  factorize_separate(b);
  ASSERT_EQ(xrtcod, 0);
  xlufre();
  EXPECT_EQ(xluval, nullptr);
  EXPECT_EQ(xcoli, nullptr);
  EXPECT_EQ(xnallu, 0);
  EXPECT_EQ(xmemlu, 0);
  xlufre();  // nothing held: no effect
  // A new start allocates again and factorizes.
  factorize_separate(b);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xnallu, 1);
  EXPECT_EQ(lukit::check_factors(b.model), "");
  // A release request through the memory routine gives the arrays back to
  // the work memory when they have blocks there.
  lukit::load(b);
  xlenlu = xbasnz + 3;
  xnenmx = 2000;
  xlufac();
  ASSERT_EQ(xnallu, 1);
  xmemlu = -1;
  xacluf();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xnallu, 0);
  EXPECT_EQ(xmemlu, 0);
  EXPECT_EQ(xlenlu, xblktb[65].len);
  EXPECT_NE(xluval, nullptr);
  xnwluf = xnwluu = 0;
  xlufac();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(lukit::check_factors(b.model), "");
}
