/*
 * Solves a model from its slack basis, writes the optimal basis out as cards with nonbasic columns
 * moved slightly off their bounds, and feeds those cards back through the basis reader and the LP
 * driver. The helpers work on the engine's global state: a new read replaces the model, its names
 * and the basis. Results are therefore copied into Optimum and Run, or compared, before the next
 * read.
 */
#include "tests/engine/presolve/xover_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/report/basfile.h"
#include "engine/simplex/crossover.h"
#include "tests/engine/io/basis_kit.h"

namespace xkit {

namespace {

// Row and column names share the one character pool xrcnam, and the length is explicit, so no
// terminator is needed.
std::string stored(const std::int32_t* starts, const std::int32_t* lens, int k) {
  return std::string(orbe::xrcnam + starts[k], static_cast<std::size_t>(lens[k]));
}

std::vector<std::string> with(std::vector<std::string> lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

}  // namespace

Optimum slack_optimum(const std::string& mps, const std::vector<std::string>& lines) {
  Optimum o;
  o.rc = bkit::read(mps, with({"xstart = 0"}, lines));
  if (o.rc != 0) return o;
  // Taken before the solve, so the copy holds the model as read.
  o.model = netlib::snapshot();
  o.rc = bkit::solve(o.status, o.objective);
  o.letters = bkit::letters();
  return o;
}

// Must run while opt's model is still the one loaded, since the names come from the global store.
std::string perturbed_basis(const Optimum& opt) {
  using namespace orbe;
  const netlib::Model& md = opt.model;
  std::vector<std::string> cards;
  int next_row = 0;
  for (int j = 1; j <= md.n; ++j) {
    const std::string name = stored(xrcptr, xrclen, j);
    const char side = opt.letters[j];
    if (side == 'B') {
      // next_row persists across columns, so no logical is paired twice. With row letters B, U, B
      // the first basic column skips row 1 and leaves row 2 at its upper bound, giving an XU card.
      do {
        ++next_row;
      } while (next_row <= md.m && opt.letters[md.n + next_row] == 'B');
      const char ls = opt.letters[md.n + next_row];
      cards.push_back(bkit::card(ls == 'U' ? "XU" : "XL", name, stored(xrnptr, xrnlen, next_row)));
      continue;
    }
    const double lb = md.lb[j], ub = md.ub[j];
    const bool open_lb = lb <= -1e20, open_ub = ub >= 1e20;
    const double range = (open_lb || open_ub) ? 1e30 : ub - lb;
    // Bounds 0 and 4 give 1e-3, a range of 0.005 gives 5e-4, and a fixed column gives 0, so the
    // value never crosses the opposite bound.
    const double delta = std::min(1e-3, range / 10.0);
    std::string value;
    if (side == 'U' && !open_ub) value = bkit::value12(ub - delta);
    if (side == 'L' && !open_lb) value = bkit::value12(lb + delta);
    cards.push_back(bkit::card(side == 'U' ? "UL" : "LL", name, "", value));
  }
  return bkit::basis_file(cards);
}

Run solve_from(const std::string& mps, const std::string& basis, const std::vector<std::string>& lines) {
  Run r;
  bkit::write_file("start.bas", basis);
  r.rc = bkit::read(mps, with({"xstart = 2", "xfnbai = 'start.bas'"}, lines));
  if (r.rc != 0) return r;
  const netlib::Model md = netlib::snapshot();
  r.rc = bkit::solve(r.status, r.objective);
  r.ertyp = orbe::xertyp;
  r.check = netlib::check(md, std::nan(""), 1e-6);
  return r;
}

int read_basis(const std::string& mps, const std::string& basis, const std::vector<std::string>& lines) {
  bkit::write_file("start.bas", basis);
  if (bkit::read(mps, lines) != 0) return orbe::xrtcod;
  if (bkit::prepare_lp() != 0) return orbe::xrtcod;
  orbe::xfnbai = "start.bas";
  // Exchanges the cards into the basis set up by prepare_lp, which therefore has to come first.
  orbe::xinbas();
  return orbe::xrtcod;
}

void expect_perturbed_round_trip(const std::string& mps, double optimum) {
  const Optimum opt = slack_optimum(mps);
  ASSERT_EQ(opt.rc, 0);
  ASSERT_EQ(opt.status, 0);
  const double want = std::isnan(optimum) ? opt.objective : optimum;
  // Relative above 1 and absolute below: an optimum of 250 allows 2.5e-4, one of 0.5 allows 1e-6.
  const double tol = 1e-6 * std::max(1.0, std::fabs(want));
  EXPECT_NEAR(opt.objective, want, tol);
  const std::string basis = perturbed_basis(opt);
  for (const char* scale : {"xscale = 0", "xscale = 2"}) {
    SCOPED_TRACE(scale);
    ASSERT_EQ(read_basis(mps, basis, {scale}), 0) << orbe::xertyp;
    // These checks look at the reader's global result, so they precede solve_from, which reads the
    // model again.
    EXPECT_TRUE(bkit::basis_consistent());
    EXPECT_EQ(bkit::letters(), opt.letters);
    EXPECT_EQ(orbe::xpxitr, 0);
    const Run r = solve_from(mps, basis, {scale});
    EXPECT_EQ(r.rc, 0) << r.ertyp;
    EXPECT_EQ(r.status, 0);
    EXPECT_NEAR(r.objective, want, tol);
    EXPECT_TRUE(r.check.ok()) << r.check.text();
  }
}

}  // namespace xkit
