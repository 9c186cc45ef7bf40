// The shared library as a host uses it: loaded with dlopen, it takes the host
// interfaces from the host library the program links (one live-array
// registry), solves the small LP as the static road does, and a host error
// raised inside it reaches the host's call wrapper.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/zendra/host.h"
#include "tests/apps/shared_lib_kit.h"
#include "tests/driver/solve_kit.h"

namespace orbe_test {
namespace {

TEST(SharedLibrary, SolvesArraysOfTheHostAsTheStaticRoadDoes) {
  ASSERT_NE(shared_solve_entry(), nullptr);
  fresh_host();
  SmallLp lp;
  lp.vartype = {0, 0, 0};
  EntryArgs a = host_arrays(lp, structure({{"xlppre", column({-1})}}));
  EntryRun shared = run_shared_entry(a);
  EntryRun stat = run_entry(a);
  destroy(a);
  ASSERT_TRUE(shared.outcome.ok) << shared.outcome.identifier << ": " << shared.outcome.text;
  ASSERT_TRUE(stat.outcome.ok) << stat.outcome.text;
  // min -x1 - 2 x2 with x1 + x2 + x3 <= 4: x2 = 4 gives -8.
  EXPECT_EQ(scalar_field(shared.result, "rastostatus"), 0);
  EXPECT_EQ(scalar_field(shared.result, "fval"), -8.0);
  EXPECT_EQ(field_names(shared.result), field_names(stat.result));
  for (const char* f : {"fval", "x", "lambda", "status", "errorcode_hv", "errorcode_ext"}) {
    EXPECT_EQ(vector_field(shared.result, f), vector_field(stat.result, f)) << f;
  }
  zvDestroyArray(shared.result);
  zvDestroyArray(stat.result);
  EXPECT_EQ(zendra::live_arrays(), 0u);
}

TEST(SharedLibrary, HostErrorInsideTheLibraryReachesTheHost) {
  ASSERT_NE(shared_solve_entry(), nullptr);
  fresh_host();
  EntryArgs a = host_arrays(SmallLp{});
  zvDestroyArray(a.c);
  a.c = text("not a vector");  // a wrong argument type
  EntryRun r = run_shared_entry(a);
  destroy(a);
  EXPECT_FALSE(r.outcome.ok);
  EXPECT_EQ(r.outcome.identifier, "rasto:LPDataHv:DataTypeError") << r.outcome.text;
  EXPECT_EQ(r.result, nullptr);
  EXPECT_EQ(zendra::live_arrays(), 0u);
}

}  // namespace
}  // namespace orbe_test
