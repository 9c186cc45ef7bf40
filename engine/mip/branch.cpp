// Choosing what to branch on: the dispatch by xbrheu, the fallback and the
// branching rules 0 to 5.
#include "engine/mip/branch.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/mip/branchrules.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/setbr.h"

namespace orbe {

using namespace branchrules;

void xbrsel(double* a) {
  const auto leave = [] {
    if (xoutlv >= 3) xlogfm("(A,T30,3I8)", {" - xbrsel: rc j value", xrtcod, xjbrvar, xbrval});
  };
  xrtcod = 0;
  xjbrvar = 0;
  // 1. Clique entries of the fractional list for rule 7.
  if (xbrheu == 7 && xnfrbn < 0) {
    xnfrbn = -xnfrbn;
    xgetcl();
    if (xrtcod != 0) return leave();
  }
  // 2. The rule. Rules 6 and 10 may prove the node empty; a failure with a
  //    message (a rule not available) ends the call as it stands.
  xbrdsp(a);
  if (xrtcod == 6 || (xrtcod == 7 && (xbrheu == 6 || xbrheu == 10))) return leave();
  xrtcod = 0;
  if (xjbrvar != 0) return leave();
  // 3. No rule chose: the first free integer column, split at its lower
  //    bound; with none left, a violated set must still be enforced (rules 4
  //    and 6 never look at sets), so the first one that splits is taken.
  xbrfbk();
  if (xrtcod == -1 && xnsvio > 0) {
    xbrsvf();
    if (xjbrvar == 0) xrtcod = -1;
  }
  leave();
}

void xbrdsp(double* a) {
  xrtcod = 0;
  xjbrvar = 0;
  switch (xbrheu) {
    case 0:
    case 1: {
      int dir = xbrheu == 0 ? -1 : 1;
      xbrcst(dir);
      break;
    }
    case 2:
      xbrfrc();
      break;
    case 3:
    case 10:
      xbrbin();
      break;
    case 4:
      xbrpri();
      break;
    case 5:
      xbrpcw();
      break;
    case 6:
      xbrrel(a);
      break;
    case 7:
      xbrclq();
      break;
    default:  // 8, 9: no rule
      break;
  }
}

void xbrfbk() {
  // One pass: the first free binary ends it, the first general column is kept.
  int general = 0, pick = 0;
  for (int j = 1; j <= xn && pick == 0; ++j) {
    if (xjstat[j] == 0) pick = j;
    if (general == 0 && xjstat[j] == -2) general = j;
  }
  if (pick == 0) pick = general;
  if (pick == 0) {
    xjbrvar = 0;
    xrtcod = -1;
    return;
  }
  xjbrvar = pick;
  xbrval = split_at_lower(pick);
  xerre1 = 0.5;
  xrtcod = 0;
}

void xbrfbd(int& dir) {
  xbrfbk();
  dir = xbrheu != 0 ? 3 : 4;
}

void xbrcst(int& dir) {
  xjbrvar = 0;
  if (xsetfs(dir < 0 ? 0 : 1)) return;
  // Only binaries compete while one is fractional.
  const bool binaries = xnfrbn > 0;
  const int j = cost_pass(dir, binaries ? xnfrbn : xnfrgn, binaries);
  if (j > 0) choose(dir * j, distance(j), true);
}

void xbrfrc() {
  xjbrvar = 0;
  if (xsetfs(2)) return;
  int pick = 0;
  double best = -xinf, best_cost = xinf;
  const auto take = [&](int j, double key, double c) {
    pick = j;
    best = key;
    best_cost = c;
  };
  if (xnfrbn > 0) {
    // Binaries by their distance; a near tie goes to the cheaper one.
    for (int k = 1; k <= xnfrbn; ++k) {
      const int j = column(k);
      if (j == 0 || xjstat[j] != 0) continue;
      const double key = distance(j), c = cost(j);
      if (key > best || (std::fabs(key - best) <= xtolin && c < best_cost)) take(j, key, c);
    }
  } else {
    // General columns by their distance relative to their value.
    for (int k = 1; k <= xnfrgn; ++k) {
      const int j = column(k);
      if (j == 0 || xjstat[j] > 0) continue;
      const double key = relative_distance(j), c = cost(j);
      if (key > best + xtolin || (key > best - xtolin && c < best_cost)) take(j, key, c);
    }
  }
  if (pick > 0) choose(rounds_up(pick) ? pick : -pick, distance(pick), true);
}

void xbrbin() {
  xjbrvar = 0;
  if (xnsvio > 0) {
    int rule = 3;
    xbrsos(rule);
    if (xrtcod != 0 || xjbrvar != 0) return;
  }
  int pick = 0;
  bool first_class = false;
  double best = -xinf, best_d = 0.0;
  for (int k = 1; k <= xnfrac; ++k) {
    const int j = column(k);
    if (j == 0 || xjstat[j] != 0) continue;
    if (!class_competes(j, first_class, best)) continue;
    const double key = cost(j), d = distance(j);
    if (key - best > xtolzr || (std::fabs(key - best) <= xtolzr && d > best_d)) {
      pick = j;
      best = key;
      best_d = d;
    }
  }
  if (pick > 0) choose(-pick, best_d, false);
}

void xbrpri() {
  xjbrvar = 0;
  // Priorities below 10 in magnitude never compete; the later of equals wins.
  std::int64_t best = 10;
  int pick = 0, sign = 0;
  for (int k = 1; k <= xnfrac; ++k) {
    const int j = column(k);
    if (j == 0 || xjstat[j] > 0) continue;
    const std::int64_t p = xprior[j];
    if (std::llabs(p) >= best) {
      pick = j;
      best = std::llabs(p);
      sign = p > 0 ? 1 : -1;
    }
  }
  if (pick > 0) {
    choose(sign * pick, distance(pick), true);
  } else {
    xbrcla();
  }
}

void xbrcla() {
  xjbrvar = 0;
  if (xnfrac <= 0) return;
  // The best of each class: first class, binaries, the others.
  int pick[3] = {0, 0, 0};
  double best[3] = {-xinf, -xinf, -xinf};
  for (int k = 1; k <= xnfrac; ++k) {
    const int j = column(k);
    if (j == 0 || (xjstat[j] != 0 && xjstat[j] != -2)) continue;
    if (!(distance(j) > xtolin + 1e-12)) continue;
    const int c = (xkey[j] & kKeyFirstClass) ? 0 : (xkey[j] & kKeyBinary) ? 1 : 2;
    const double key = cost(j);
    if (pick[c] == 0 || key > best[c]) {
      pick[c] = j;
      best[c] = key;
    }
  }
  for (int j : pick) {
    if (j > 0) {
      choose(-j, distance(j), true);
      return;
    }
  }
}

void xbrpcw() {
  xjbrvar = 0;
  if (xnsvio > 0 || xclsos == 1) {
    int rule = 5;
    xbrsos(rule);
    if (xrtcod != 0 || xjbrvar != 0) return;
  }
  // The larger estimate weighs xbrwhi, the smaller xbrwlo; its side gives
  // the sign.
  const Scored s = pseudo_cost_pass(
      [](double d, double u) {
        if (d > u) return Score{xbrwhi * d + xbrwlo * u, 1};
        return Score{xbrwlo * d + xbrwhi * u, -1};
      },
      false);
  if (s.j > 0) choose(s.sign * s.j, s.f, true);
}

}  // namespace orbe
