// The older branching rule forms, which nothing in the solve selects, and the
// recomputation of the fractional sum.
#include <algorithm>
#include <cmath>

#include "engine/core/blocks.h"
#include "engine/core/params.h"
#include "engine/lu/basis.h"
#include "engine/mip/branch.h"
#include "engine/mip/branchrules.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/pseudocost.h"

namespace orbe {

using namespace branchrules;

void xbrpcm() {
  xjbrvar = 0;
  // The larger estimate by itself, always branching up first.
  const Scored s = pseudo_cost_pass([](double d, double u) { return Score{d - u > xtolzr ? d : u, 1}; }, true);
  if (s.j > 0) choose(s.j, s.f, true);
}

void xbrcso(int& dir) {
  xjbrvar = 0;
  const int j = cost_pass(dir, xnfrac, false);
  if (j > 0) choose(-j, distance(j), true);
}

void xbrfro() {
  xjbrvar = 0;
  // Binaries by distance (a near tie to the cheaper one); general columns by
  // relative distance, chosen only when no binary is.
  int bin = 0, gen = 0;
  double bin_best = -xinf, bin_cost = xinf, gen_best = -xinf;
  for (int k = 1; k <= xnfrac; ++k) {
    const int j = column(k);
    if (j == 0) continue;
    if (xjstat[j] == 0) {
      const double key = distance(j), c = cost(j);
      if (key > bin_best || (std::fabs(key - bin_best) <= xtolin && c < bin_cost)) {
        bin = j;
        bin_best = key;
        bin_cost = c;
      }
    } else if (xjstat[j] == -2 && bin == 0) {
      const double key = relative_distance(j);
      if (key > gen_best) {
        gen = j;
        gen_best = key;
      }
    }
  }
  const int j = bin > 0 ? bin : gen;
  if (j > 0) choose(rounds_up(j) ? j : -j, xtolin + 1e-12, true);
}

void xbrmfr() {
  xjbrvar = 0;
  const int pick = largest_pass(distance);
  if (pick > 0) choose(rounds_up(pick) ? pick : -pick, distance(pick), true);
}

void xbrpcs(int& dir) {
  xjbrvar = 0;
  // The smallest down (dir -1) or up (+1) pseudo cost; a tie goes to the
  // larger objective coefficient for the down cost, the smaller for the up.
  const bool down = dir < 0;
  int pick = 0;
  double best = xinf, best_cost = 0.0;
  for (int k = 1; k <= xnfrac; ++k) {
    const int j = column(k);
    if (j == 0 || xjstat[j] > 0) continue;
    const double key = down ? xpcl[j] : xpcu[j], c = cost(j);
    const bool tie = pick > 0 && std::fabs(key - best) <= xtolzr;
    if (tie ? (down ? c > best_cost : c < best_cost) : key < best) {
      pick = j;
      best = key;
      best_cost = c;
    }
  }
  if (pick > 0) choose(down ? -pick : pick, distance(pick), true);
}

void xbrpcd() {
  xjbrvar = 0;
  const int pick = largest_pass([](int j) { return std::max<double>(xpcl[j], xpcu[j]) * distance(j); });
  if (pick > 0) choose(-pick, distance(pick), true);
}

void xfrsmr() {
  double sum = 0.0;
  for (int k = 1; k <= xnfrac; ++k) {
    const int j = column(k);
    if (j > 0) sum += distance(j);
  }
  xfrsum = std::max(sum, 0.01);
}

}  // namespace orbe
