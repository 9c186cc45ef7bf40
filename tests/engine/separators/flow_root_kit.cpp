/*
 * Solves one instance twice, with the cut families off and again with one flow switch added, and
 * compares the LP values read from each run's first root page.
 */
#include "tests/engine/separators/flow_root_kit.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/roads_kit.h"

namespace flowroot {

namespace {

double after(const rootrun::Outcome& o) {
  // The sentinel lies below any real bound, so a flow run whose page lacks the value fails the
  // must_rise check.
  if (o.pages.empty()) return -1e300;
  const auto& p = o.pages.front();
  const auto a = p.find("LP value after MIP-preprocessing");
  return a == p.end() ? -1e300 : a->second;
}

}  // namespace

void expect_rise(const std::string& name, const std::string& line, bool must_rise) {
  SCOPED_TRACE(name + " " + line);
  const std::vector<netlib::Instance> t = miplib::table({name});
  // A fatal check, since front() on an empty table would be undefined.
  ASSERT_EQ(t.size(), 1u);
  const netlib::Instance& in = t.front();
  ASSERT_EQ(in.name, name);
  // One cap spans both runs, hence twice the limit.
  orbe_test::WallCap cap(in.name, 2 * miplib::kWallSeconds);
  const mpsref::Model md = miplib::model(in);
  const bool closes = miplib::closes(in.name);
  const rootrun::Step off = rootrun::families_off_step();
  // Copied from off, so the settings differ only by the added line.
  rootrun::Step on = off;
  on.name = "flow";
  on.lines.push_back(line);
  const rootrun::Outcome a = rootrun::run_host(in, off), b = rootrun::run_host(in, on);
  miplib::expect_host_answer(in, md, a.run, closes);
  miplib::expect_host_answer(in, md, b.run, closes);
  ASSERT_FALSE(a.pages.empty());
  ASSERT_FALSE(b.pages.empty());
  const double tol = miplib::kTol * miplib::scale(in.optimum);
  if (must_rise) {
    EXPECT_GT(after(b), after(a) + tol);
  } else {
    EXPECT_GE(after(b), after(a) - tol);
  }
  std::printf("%-9s %-12s root LP %.6f -> %.6f (f* %.6f)  gap closed %.3f -> %.3f  nodes %ld -> %ld  flow cuts %.0f\n",
              in.name.c_str(), line.c_str(), after(a), after(b), in.optimum, a.gap_closed, b.gap_closed,
              a.run.xnodes, b.run.xnodes, miplib::root_count(b.pages, "flow cuts"));
}

}  // namespace flowroot
