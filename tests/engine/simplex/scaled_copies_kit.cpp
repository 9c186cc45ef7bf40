/*
 * Solves each instance again as a randomly scaled copy and sorts the result by measuring the
 * answer twice. The loop reads an instance into the engine's global state, scales it there, solves
 * it, and takes the violations from those globals before the answer is mapped back and checked
 * against the unscaled model. The steps therefore depend on their order, and one scaling object
 * has to serve all of them. A failing instance is recorded and the loop moves on to the next.
 */
#include "tests/engine/simplex/scaled_copies_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/blocks.h"
#include "engine/core/params.h"

namespace scaledcopies {

namespace {

constexpr double kInf = 1e20;

// Tests the magnitude strictly, so 1e20 and -1e20 both count as no bound, and a bound can be
// negated without losing that meaning.
bool finite(double v) { return std::fabs(v) < kInf; }

// The settings of a copy's solve. The dual simplex's second tolerance
// follows xtold1, as the derived settings of a host or profile run make it.
std::vector<std::string> lines(const std::string& set) {
  std::vector<std::string> l = {"xlppre = -1", "xtolx = 1e-6", "xtolx1 = 1e-6", "xtolx2 = 1e-6", "xtold1 = 1e-6",
                                "xmxtlp = 1"};
  if (set != "netlib") l.push_back("xlpmip = 0");
  return l;
}

// xtold2 is copied after the read because lines() names only xtold1; copied earlier, it would miss
// this instance's setting.
int read(const netlib::Instance& in, const std::string& set) {
  const int rc = netlib::read(in, lines(set));
  orbe::xtold2 = orbe::xtold1;
  return rc;
}

std::string figure(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1e", v);
  return buf;
}

}  // namespace

netlib::Model scaled(const netlib::Model& md, const netlib::Scaling& s) {
  netlib::Model c = md;
  for (int j = 1; j <= md.n; ++j) {
    const int k = s.col[j];
    // An entry 3 with row exponent 1 and column exponent 2 becomes 24. The column's value shrinks
    // by the same 2^2, say from 8 to 2, so the term goes from 24 to 48: only the row factor
    // remains.
    for (int p = md.start[j]; p < md.start[j + 1]; ++p) c.val[p] = std::ldexp(md.val[p], s.row[md.row[p]] + k);
    c.cost[j] = std::ldexp(md.cost[j], k);
    // Infinite bounds stay unscaled: 1e20 times 2^-20 is about 9.5e13, which finite() would take
    // for a real bound.
    if (finite(md.lb[j])) c.lb[j] = std::ldexp(md.lb[j], -k);
    if (finite(md.ub[j])) c.ub[j] = std::ldexp(md.ub[j], -k);
  }
  for (int i = 1; i <= md.m; ++i) {
    const int v = md.n + i;
    if (finite(md.lb[v])) c.lb[v] = std::ldexp(md.lb[v], s.row[i]);
    if (finite(md.ub[v])) c.ub[v] = std::ldexp(md.ub[v], s.row[i]);
  }
  return c;
}

Measure measure(const netlib::Model& md, double tol) {
  using orbe::xpi;
  using orbe::xx;
  const int m = md.m, n = md.n;
  Measure r;
  auto outside = [](double v, double lo, double hi) {
    return finite(lo) && v < lo ? lo - v : finite(hi) && v > hi ? v - hi : 0.0;
  };
  // With bounds 0 and 10, d = -0.3 counts as 0.3 at value 0 and as nothing at value 10. At value
  // 4, or for a free variable, any nonzero d counts in full.
  auto wrong_sign = [tol](double d, double v, double lo, double hi) {
    if (finite(lo) && finite(hi) && hi - lo <= tol) return 0.0;
    const bool at_lb = finite(lo) && std::fabs(v - lo) <= tol, at_ub = finite(hi) && std::fabs(v - hi) <= tol;
    return at_lb ? std::max(-d, 0.0) : at_ub ? std::max(d, 0.0) : std::fabs(d);
  };
  // Columns and their reduced costs; the row activities.
  std::vector<double> act(static_cast<std::size_t>(m) + 1, 0.0);
  for (int j = 1; j <= n; ++j) {
    double d = md.cost[j];
    for (int p = md.start[j]; p < md.start[j + 1]; ++p) {
      act[md.row[p]] += md.val[p] * xx[j];
      d -= xpi[md.row[p]] * md.val[p];
    }
    r.primal = std::max(r.primal, outside(xx[j], md.lb[j], md.ub[j]));
    r.dual = std::max(r.dual, wrong_sign(d, xx[j], md.lb[j], md.ub[j]));
  }
  // Rows: the activity within [-ub, -lb] of the logical; the logical's value
  // minus the activity, its reduced cost -pi.
  for (int i = 1; i <= m; ++i) {
    const int v = n + i;
    r.primal = std::max(r.primal, outside(act[i], -md.ub[v], -md.lb[v]));
    r.dual = std::max(r.dual, wrong_sign(-xpi[i], -act[i], md.lb[v], md.ub[v]));
  }
  return r;
}

Outcome run(const std::string& set, const std::vector<netlib::Instance>& instances) {
  Outcome o;
  auto fail = [&o](const std::string& name, const std::string& why) {
    o.failed.push_back(name);
    ADD_FAILURE() << name << ": " << why;
  };
  for (const netlib::Instance& in : instances) {
    SCOPED_TRACE(in.name);
    const netlib::Model md = netlib::reference(in);
    // 1. The optimum to meet: the table's, or for an LP relaxation that of
    //    the model itself, certified.
    double optimum = in.optimum;
    if (set != "netlib") {
      if (read(in, set) != 0) {
        fail(in.name, "not read");
        continue;
      }
      const netlib::Run r0 = netlib::solve();
      // NaN stands in for the optimum because none is known yet; this solve supplies it.
      const netlib::Check c0 = netlib::check(md, std::numeric_limits<double>::quiet_NaN(), kTol);
      if (r0.rc != 0 || r0.status != 0 || !c0.ok()) {
        fail(in.name, "the model itself is not solved: rc " + std::to_string(r0.rc) + "\n" + c0.text());
        continue;
      }
      optimum = c0.objective;
    }
    // 2. The copy, its answer measured in its own units, then mapped back.
    if (read(in, set) != 0) {
      fail(in.name, "not read");
      continue;
    }
    const netlib::Scaling s = netlib::draw_scaling(md.m, md.n, kSeed);
    netlib::scale_model(s);
    const netlib::Run r = netlib::solve();
    // Must come before unscale_answer: measure() reads xx and xpi, which have to be in the copy's
    // units still to match the scaled model.
    const Measure own = measure(scaled(md, s), kTol);
    netlib::unscale_answer(s);
    const netlib::Check c = netlib::check(md, optimum, kTol);
    // 3. Certified, or refused with cause.
    std::string verdict;
    if (r.rc == 0 && r.status == 0) {
      if (c.ok()) {
        o.certified.push_back(in.name);
        verdict = "certified";
      } else {
        fail(in.name, "reported optimal:\n" + c.text());
      }
    } else if (r.rc == 4 && r.ertyp == 43) {
      // One violation, primal or dual, is enough to justify the refusal; a value of exactly kTol
      // is not.
      if (own.primal > kTol || own.dual > kTol) {
        o.inaccurate.push_back(in.name + " (primal " + figure(own.primal) + ", dual " + figure(own.dual) + ")");
        verdict = "inaccurate";
      } else {
        fail(in.name, "reported inaccurate, but its answer holds: primal " + figure(own.primal) + ", dual " +
                          figure(own.dual));
      }
    } else {
      fail(in.name, "ended with rc " + std::to_string(r.rc) + ", message " + std::to_string(r.ertyp) +
                        ", status " + std::to_string(r.status));
    }
    // The verdict column stays blank for a copy that failed after its solve; instances skipped
    // earlier print no row.
    std::printf("%-10s %7d iterations %6.2f s  rc %d  %-10s rel. error %.1e  own primal %.1e  own dual %.1e\n",
                in.name.c_str(), r.iterations, r.seconds, r.rc, verdict.c_str(), c.relerr, own.primal, own.dual);
  }
  netlib::print_names("certified:", o.certified);
  netlib::print_names("inaccurate:", o.inaccurate);
  netlib::print_names("failed:", o.failed);
  return o;
}

}  // namespace scaledcopies
