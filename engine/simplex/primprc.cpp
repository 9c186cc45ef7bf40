// engine/simplex/primprc.cpp — pricing of the primal simplex: partial pricing
// with a short candidate list (Dantzig and modified devex), devex with a
// reference framework, projected steepest edge (dense scan and hypersparse
// candidate list), the scan budget, the steepest-edge update after a pivot
// and the pricing switch.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/core/blocks.h"
#include "engine/core/clock.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/reinv.h"
#include "engine/simplex/bigm.h"
#include "engine/simplex/crossover.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/primal.h"
#include "engine/simplex/primwork.h"

namespace orbe {

namespace {

using primal::choose;
using primal::none_found;
using primal::reduced_cost;
using primal::violation;

constexpr double kStale = 1e-53;  // candidate-list value of a listed variable no longer worth pricing
constexpr int kSe1Stall = 100;    // degenerate pivots in a row after which xpse1 scans every structural

bool in_phase1() { return xpnif >= 1; }

// Inserts j with score s into the short list of at most cap entries: a full
// list gives its last place to j; j then moves up past every smaller score.
void list_insert(int j, double s, int cap) {
  int p = xpncan < cap ? ++xpncan : xpncan;
  xprun.cand[p] = j;
  xprun.score[p] = s;
  while (p > 1 && xprun.score[p - 1] < s) {
    std::swap(xprun.cand[p - 1], xprun.cand[p]);
    std::swap(xprun.score[p - 1], xprun.score[p]);
    --p;
  }
}

// Score of a candidate of the partial pricing: its violation, divided by
// max(1, sum |rho_i a_ij|) for the devex types (rho: the pivot row in xpi2).
double partial_score(int j, double v, bool devex) {
  if (!devex) return v;
  return v / std::max(1.0, primal::col_absdot(j, xpi2));
}

// Partial pricing with the short candidate list (xpdz2, xpdx2, xpdz1, xpdx1).
void partial(bool phase1, bool devex) {
  const double tau = primal::price_tol(phase1);
  const int cap = phase1 ? kPrimalListPhase1 : kPrimalListPhase2;
  // 1. Minor pass over the list. The cursor moves past the leading entries
  //    that have dropped out, so the list serves until it is used up.
  const bool major_due = xposdj > 0 && xpiter % xposdj == 0;
  if (xpiter != 0 && !major_due && xpiter != xitfea && xprun.cursor > 0) {
    int best = 0;
    double bs = 0.0, bd = 0.0;
    for (int p = xprun.cursor; p <= xpncan; ++p) {
      const int j = xprun.cand[p];
      double d = 0.0, v = 0.0;
      if (!(xkey[j] & kKeyNoPrice)) {
        d = reduced_cost(j, phase1);
        v = violation(j, d);
      }
      if (v <= tau) {
        if (p == xprun.cursor) ++xprun.cursor;
        continue;
      }
      const double s = partial_score(j, v, devex);
      if (s > bs) {
        best = j;
        bs = s;
        bd = d;
      }
    }
    if (best != 0) {
      ++xprun.minor_passes;
      choose(best, bd);
      return;
    }
  }
  ++xprun.major_passes;
  // 2. Major pass: from 1 (always without partial pricing, and after a
  //    refactorization), else from the stored start.
  const bool refac = xlufdm > 0;
  int start;
  if (xcycsw == 0) {
    start = 1;
  } else if (refac) {
    start = 1;
    xcycsw = xj;
  } else {
    start = xprun.scan_start;
    if (start < 1 || start > xj) start = 1;
  }
  xpncan = 0;
  xprun.cursor = 0;
  int count = 0;
  int seg_begin = start, seg_end = xj;
  for (;;) {
    bool limit = false;
    for (int j = seg_begin; j <= seg_end; ++j) {
      if (xkey[j] & kKeyNoPrice) continue;
      const double d = reduced_cost(j, phase1);
      double v = violation(j, d);
      if (v <= tau) continue;
      if (phase1 && (xkey[j] & kKeyFree)) v *= xfrwgt;
      ++count;
      list_insert(j, partial_score(j, v, devex), cap);
      if (xcycsw > 0 && count >= xcycsw) {
        xprun.scan_start = j + 1;
        limit = true;
        break;
      }
    }
    if (limit) break;
    // 3. End of a segment.
    if (seg_begin == 1 && seg_end == xj) xnnopt = count;
    if (count == 0) {
      if (seg_begin == 1) {
        none_found();
        return;
      }
      seg_end = seg_begin - 1;
      seg_begin = 1;
      continue;
    }
    if (refac) {
      if (xcycsw > 0) xcycsw = std::max(count / 4, 30);
      break;
    }
    if (seg_begin == 1) {
      xprun.scan_start = seg_end + 2;
      if (xcycsw > 0) xcycsw = std::max(count / 4, 1);
      break;
    }
    seg_end = seg_begin - 1;
    seg_begin = 1;
  }
  // 4. The first entry enters.
  xprun.cursor = 1;
  const int j = xprun.cand[1];
  choose(j, reduced_cost(j, phase1));
}

// A weight of at most xtolzr is replaced: xj for a structural, 1 for a logical.
double se_weight(int j) {
  if (std::fabs(xgamma[j]) <= xtolzr) xgamma[j] = j > xn ? 1.0 : static_cast<double>(xj);
  return xgamma[j];
}

// Leader of a steepest-edge scan over structurals: a strictly larger score
// leads; a score within xtolfx of the leader's wins with fewer column entries.
struct SeLeader {
  int best = 0;
  double score = 0.0;
  double dj = 0.0;
  int nnz = 0;
  void offer(int j, double s, double d) {
    const int nz = xnenta[j];
    if (best != 0 && std::fabs(s - score) <= xtolfx) {
      if (nz < nnz) take(j, s, d, nz);
    } else if (s > score) {
      take(j, s, d, nz);
    }
  }
  void take(int j, double s, double d, int nz) {
    best = j;
    score = s;
    dj = d;
    nnz = nz;
  }
};

// Devex weight update of the framework devex: w := max(w, |alpha| * mu).
double devex_weight(int j, double alpha) {
  double w = std::max(xgamma[j], std::fabs(alpha) * xpdvmu);
  if (w <= xtolzr) w = 1.0;
  xgamma[j] = w;
  return w;
}

// Steepest-edge update of one nonbasic variable with pivot-row entry alpha
// and framework product beta.
void se_update(int j, double alpha, double beta, bool phase2) {
  if (std::fabs(alpha) <= xtolre) return;
  if (std::fabs(beta) <= xtolre) beta = 0.0;
  if (phase2) xdjsc[j] -= xpdjin * alpha;
  const double g = xprun.gamma_in;
  xgamma[j] = std::max(1.0 + alpha * alpha, xgamma[j] - 2.0 * alpha * beta + alpha * alpha * g);
}

// Candidate-list upkeep of the hypersparse update after j's reduced cost moved.
void hs_keep(int j, double tau) {
  const double v = violation(j, xdjsc[j]);
  if (v <= tau) {
    if (xspar1[j] > 0.0) xspar1[j] = kStale;
    return;
  }
  if (xspar1[j] <= 0.0) xind1[++xprun.hs_count] = j;
  xspar1[j] = v * v;
}

// The steepest-edge update (dense or hypersparse).
void se_after_pivot(bool hyper) {
  const bool phase2 = xpnif == 0;
  const double tau = xtold2 * xtolfc;
  // 1. rho := row ir of the new basis inverse.
  primal::pivot_row();
  // 2. Structurals meeting a nonzero row of rho, marked by bit 30.
  xprun.marked.clear();
  primal::for_pi2([](int i) {
    if (std::fabs(xpi2[i]) <= xtolre) return;
    for (int p = isrp[i]; p < isrp[i + 1]; ++p) {
      const int j = jsa[p];
      if (j < 1 || j > xn) continue;  // an index kept from an earlier model
      if (!(xkey[j] & kKeyBit30)) {
        xkey[j] |= kKeyBit30;
        xprun.marked.push_back(j);
      }
    }
  });
  // 3.-4. Weights and reduced costs of the nonbasic variables touched.
  for (int j : xprun.marked) {
    xkey[j] &= ~kKeyBit30;
    if (xkey[j] & kKeyNoPrice) continue;
    se_update(j, primal::col_dot(j, xpi2), primal::col_dot(j, xpi3), phase2);
    if (hyper && phase2) hs_keep(j, tau);
  }
  const auto logical = [&](int i) {
    const int j = xn + i;
    if (xkey[j] & kKeyNoPrice) return;
    se_update(j, xpi2[i], xpi3[i], phase2);
    if (hyper && phase2) hs_keep(j, tau);
  };
  if (hyper) {
    for (int i : xprun.rho_list) logical(i);
  } else {
    for (int i = 1; i <= xm; ++i) logical(i);
  }
  // 5. Reduced costs of the two exchanged variables.
  if (phase2) {
    if (std::fabs(xdjsc[xin]) > 1e-4) {
      xdjsc[xin] = 0.0;
      if (hyper && xspar1[xin] > 0.0) xspar1[xin] = kStale;
    }
    xdjsc[xout] = xpdjin / (-xpivot) - xsbinc;
  }
  // 6. Weights of the exchanged variables.
  const double g = xprun.gamma_in / (xpivot * xpivot);
  if (!(xkey[xout] & kKeyDevexRef)) {
    xkey[xout] |= kKeyDevexRef;
    xgamma[xout] = g + 1.0;
  } else {
    xgamma[xout] = g;
  }
  xgamma[xin] = 1.0;
}

}  // namespace

// Dense dispatch.
void xpdprc() {
  if (in_phase1()) {
    if (xpdzfl == 1 || xpprty == 0) {
      xpdz1();
    } else if (xpprty == 3) {
      xpse1();
    } else if (xpprty == 2 && xpslow >= 1) {
      xprfdx();
    } else {
      xpdx1();
    }
    return;
  }
  if (xpdzfl == 1 || xpprty == 0) {
    xpdz2();
  } else if (xpprty == 2 && xpslow >= 1) {
    xprfdx();
  } else if (xpprty == 1 || xpprty == 2) {
    xpdx2();
  } else {
    xpse2();
  }
}

// Hypersparse dispatch: steepest edge by its partial scans, the rest as dense.
void xphprc() {
  if (xpprty == 3 && xpdzfl != 1) {
    if (in_phase1()) {
      xphse1();
    } else {
      xphse2();
    }
    return;
  }
  xpdprc();
}

void xpdz2() { partial(false, false); }
void xpdx2() { partial(false, true); }
void xpdz1() { partial(true, false); }
void xpdx1() { partial(true, true); }

// Devex with reference framework.
void xprfdx() {
  const bool phase1 = in_phase1();
  const double tau = xtold2 * xtolfc;
  // 1. Framework reset when due.
  if (xpiter >= xprun.next_reset) {
    xprun.next_reset = xpiter + xprun.reset_every;
    for (int j = 1; j <= xj; ++j) {
      xgamma[j] = 1.0;
      if (xkey[j] & kKeyBasic) {
        xkey[j] &= ~kKeyDevexRef;
      } else {
        xkey[j] |= kKeyDevexRef;
      }
    }
  }
  int best = 0, improved = 0;
  double bs = tau, bd = 0.0;
  // 2. Logicals: a score at least the best takes the lead.
  for (int i = 1; i <= xm; ++i) {
    const int j = xn + i;
    if (xkey[j] & kKeyNoPrice) continue;
    const double w = devex_weight(j, xpi2[i]);
    const double d = reduced_cost(j, phase1);
    const double s = violation(j, d) / w;
    if (s >= bs) {
      best = j;
      bs = s;
      bd = d;
      ++improved;
    }
  }
  // 3. Structurals: a strictly larger score leads; after 15 improvements
  //    only the weights are kept up.
  for (int j = 1; j <= xn; ++j) {
    if (xkey[j] & kKeyNoPrice) continue;
    const double w = devex_weight(j, primal::col_dot(j, xpi2));
    if (improved >= 15) continue;
    const double d = reduced_cost(j, phase1);
    const double s = violation(j, d) / w;
    if (s > bs) {
      best = j;
      bs = s;
      bd = d;
      ++improved;
    }
  }
  // 4. The leader.
  if (best == 0) {
    none_found();
    return;
  }
  choose(best, bd);
}

// The logicals' pass of the steepest-edge scans, then the choice: the first
// logical beating the structurals' best is taken at once; dj(j) gives the
// reduced cost the scan prices with.
template <typename Dj>
void se_logicals_and_choose(SeLeader& lead, double tau, Dj dj) {
  for (int i = 1; i <= xm; ++i) {
    const int j = xn + i;
    if (xkey[j] & kKeyNoPrice) continue;
    const double d = dj(j);
    if (violation(j, d) <= tau) continue;
    const double s = d * d / se_weight(j);
    if (s > lead.score) {
      lead.take(j, s, d, 1);
      break;
    }
  }
  if (lead.best == 0) {
    none_found();
    return;
  }
  choose(lead.best, lead.dj);
}

// Phase-2 steepest edge over the updated reduced costs.
void xpse2() {
  const double tau = xtold2 * xtolfc;
  xout = 0;
  SeLeader lead;
  lead.nnz = xm;
  for (int j = 1; j <= xn; ++j) {
    if (xkey[j] & kKeyNoPrice) continue;
    const double d = xdjsc[j];
    if (violation(j, d) <= tau) continue;
    lead.offer(j, d * d / se_weight(j), d);
  }
  se_logicals_and_choose(lead, tau, [](int j) { return xdjsc[j]; });
}

// Phase-1 steepest edge: the scan of the structurals stops at the tenth
// candidate; the best score starts at the tolerance. A scan that always
// starts at column 1 offers the same few candidates again and again, which
// can cycle through degenerate pivots: after kSe1Stall of them in a row it
// scans every structural until a pivot makes a step.
void xpse1() {
  const double tau = xtold2 * xtolfc;
  SeLeader lead;
  lead.score = tau;
  lead.nnz = xm;
  const int cap = xprun.degenerate_run >= kSe1Stall ? xn : 10;
  int found = 0;
  for (int j = 1; j <= xn && found < cap; ++j) {
    if (xkey[j] & kKeyNoPrice) continue;
    const double d = reduced_cost(j, true);
    if (violation(j, d) <= tau) continue;
    ++found;
    lead.offer(j, d * d / se_weight(j), d);
  }
  se_logicals_and_choose(lead, tau, [](int j) { return reduced_cost(j, true); });
}

// Phase-2 steepest edge over the hypersparse candidate list.
void xphse2() {
  const double tau = xtold2 * xtolfc;
  // 1. Rebuild after a refactorization or a switch.
  if (xprun.hs_rebuild) {
    xprun.hs_rebuild = false;
    xprun.hs_count = 0;
    for (int j = 1; j <= xj; ++j) {
      xspar1[j] = 0.0;
      if (xkey[j] & kKeyNoPrice) continue;
      const double v = violation(j, xdjsc[j]);
      if (v > tau) {
        xind1[++xprun.hs_count] = j;
        xspar1[j] = v * v;
      }
    }
  }
  const int len = xprun.hs_count;
  if (len == 0) {
    none_found();
    return;
  }
  // 2. A random start, the budget, the two segments.
  int budget = xpbudg(len);
  const float r = xrandm(xprun.seed);
  const int start = std::max(1, static_cast<int>(r * static_cast<float>(len)));
  SeLeader lead;
  lead.nnz = xm;
  const double tau2 = tau * tau;
  const auto scan = [&](int from, int to) {
    for (int p = from; p <= to && budget > 0; ++p) {
      const int j = xind1[p];
      if ((xkey[j] & kKeyNoPrice) || xspar1[j] <= tau2) continue;
      --budget;
      const double s = xspar1[j] / se_weight(j);
      if (j <= xn) {
        lead.offer(j, s, xdjsc[j]);
      } else if (s > lead.score) {
        lead.take(j, s, xdjsc[j], 1);
      }
    }
  };
  scan(start, len);
  scan(1, start - 1);
  if (lead.best == 0) {
    none_found();
    return;
  }
  choose(lead.best, xdjsc[lead.best]);
}

// Phase-1 steepest edge, hypersparse: a budgeted scan from a random start.
void xphse1() {
  const double tau = xtold2 * xtolfc;
  int budget = xpbudg(1);
  const float r = xrandm(xprun.seed);
  const int start = std::max(1, static_cast<int>(r * static_cast<float>(xj)));
  SeLeader lead;
  lead.score = tau;
  lead.nnz = xm;
  const auto scan = [&](int from, int to) {
    for (int j = from; j <= to && budget > 0; ++j) {
      if (xkey[j] & kKeyNoPrice) continue;
      const double d = reduced_cost(j, true);
      if (violation(j, d) <= tau) continue;
      --budget;
      const double s = d * d / se_weight(j);
      if (j <= xn) {
        lead.offer(j, s, d);
      } else if (s > lead.score) {
        lead.take(j, s, d, 1);
      }
    }
  };
  scan(start, xj);
  scan(1, start - 1);
  if (lead.best == 0) {
    none_found();
    return;
  }
  choose(lead.best, lead.dj);
}

// Scan budget of the partial steepest-edge scans, by the LU entries per row
// and the number of structurals.
int xpbudg(int c) {
  const std::int64_t n = xn;
  const std::int64_t cc = c;
  const std::int64_t d = xm > 0 ? static_cast<std::int64_t>(xlutot) / xm : 0;
  // Column of the table by n.
  const int col = n <= 1000 ? 0 : n <= 5000 ? 1 : n <= 10000 ? 2 : n <= 100000 ? 3 : 4;
  const auto mx = [](std::int64_t a, std::int64_t b, std::int64_t e = 0) { return std::max({a, b, e}); };
  std::int64_t b;
  if (d < 1) {
    static const int kDiv[5] = {10, 25, 25, 25, 0};
    static const int kMin[5] = {50, 100, 200, 200, 2000};
    b = col == 4 ? mx(cc / 20, 2000) : mx(n / kDiv[col], kMin[col]);
  } else if (d < 5) {
    static const int kDiv[5] = {5, 15, 15, 40, 40};
    static const int kMin[5] = {100, 250, 500, 1750, 2000};
    b = mx(n / kDiv[col], cc / 10, kMin[col]);
  } else if (d < 10) {
    static const int kDiv[5] = {3, 6, 6, 20, 20};
    static const int kMin[5] = {200, 500, 1250, 2000, 2500};
    b = mx(n / kDiv[col], cc / 8, kMin[col]);
  } else if (d < 15) {
    static const int kDiv[5] = {5, 5, 15, 15, 15};
    static const int kMin[5] = {500, 500, 2500, 2500, 3000};
    b = mx(n / kDiv[col], cc / 8, kMin[col]);
  } else if (cc < 2) {
    b = mx(n / 10, d, 2500);
  } else {
    const std::int64_t e = static_cast<std::int64_t>(static_cast<double>(d) / 80.0 * static_cast<double>(cc));
    b = e > cc ? cc : mx(n / 10, e, 3000);
  }
  return static_cast<int>(std::min<std::int64_t>(b, 2147483647));
}

// Steepest-edge update after a pivot, dense.
void xpseup() { se_after_pivot(false); }

// Steepest-edge update after a pivot, hypersparse, with the candidate list.
void xpseuh() { se_after_pivot(true); }

// The pricing switch.
void xchpro() {
  // 1. Un-reject; remember the ratio-test type and the pricing type.
  if (xnrjcu > 0) primal::clear_rejections();
  const int old_rtt = xprtty;
  const int old_type = xpprty;
  // 2. Left alone while Dantzig is forced, at a start or final refactorization
  //    and during crossover.
  if (!(xpdzfl == 1 || xlufdm == 1 || xlufdm == 9 || xxovph != 0)) {
    // 3. Degeneracy: the bounds at which basic variables sit are perturbed,
    //    at the first such check and at every later one (a bound moves at
    //    most once until the undo).
    const double ratio =
        xprun.pivots > 0 ? static_cast<double>(xprun.degenerate) / static_cast<double>(xprun.pivots) : 0.0;
    if (ratio >= 0.9 && xprun.fixed_left == 0) {
      ++xpdgrt;
      if (xnpprt >= 0) xpperb();
    }
    // 4. Progress.
    if (xpnif == 0) {
      if (xprun.nif_check == 0) {
        const double last = xprun.obj_check;
        if (xpobj < last - 0.1 * std::fabs(last)) {
          xpslow = std::max(xpslow - 1, 0);
          if (xpslow == 0 && xpprty == 2) xpprty = 1;
        } else {
          ++xpslow;
          if (xpslow > 0 && xpprty < 2) {
            if (xpswfl < 1 || xnrvac > 10) {
              xpprty = 2;
            } else {
              xpprty = 3;
              xprun.next_reset = xpiter;
            }
          }
        }
      } else {
        xprun.obj_check = xpobj;
        xpslow = 0;
      }
    } else {
      const int fall = xprun.nif_check - xpnif;
      if (fall <= 0 || fall <= 0.5 * (xchpit + 1)) {
        ++xpslow;
        if (xpslow > 0) {
          if (xpprty < 2) {
            xpprty = 3;
          } else if (xpslow > 2 && xpprty == 2) {
            xpprty = 3;
            if (xprtty == 1) xprtty = 0;
          }
        }
      } else {
        xpslow = std::max(xpslow - 1, 0);
      }
    }
    // 5. Devex weights start again when the type is raised to 1 or 2.
    if ((xpprty == 1 || xpprty == 2) && xpprty > old_type) {
      for (int j = 1; j <= xj; ++j) xgamma[j] = 1.0;
    }
    // 6. Steepest-edge reference framework when due.
    if (xpprty == 3 && xpiter >= xprun.next_reset) {
      if (xoutlv >= 3) xlogfm("(1X,A,I10)", {"- set reference set", xpiter});
      primal::reference_framework();
    }
  }
  // 7. Next check, list rebuild, logs.
  xprun.next_switch = xpiter + xchpit;
  if ((old_type == 1 || old_type == 2) && xpprty == 3) xprun.hs_rebuild = true;
  if (xoutlv >= 2) {
    if (xpprty != old_type) {
      if (xpprty == 1) xlogln("- switch to modified devex");
      if (xpprty == 2) xlogln("- switch to devex");
      if (xpprty == 3) xlogln("- switch to pse");
    }
    if (old_rtt == 1 && xprtty == 0) xlogln("- use composite row choice");
    if (old_rtt == 0 && xprtty == 1) xlogln("- use ext. comp. row choice");
  }
  if (xoutlv >= 3) {
    xlogfm("(A,T30,3I8,F23.5)",
           {" - xchpro: pivots degpiv nif funct", xprun.pivots, xprun.degenerate, xpnif, xpobj});
  }
  // 8. Remembered for the next check.
  xprun.obj_check = xpobj;
  xprun.nif_check = xpnif;
  xprun.sinf_check = xpsinf;
  xprun.fixed_left = 0;
}

}  // namespace orbe
