#include "engine/core/memory.h"
#include "engine/core/params.h"

namespace orbe {

namespace {

// Cut families of the tableau separators that the levels from 3 on switch on.
void preset_tableau_families() {
  xmxpsu = 15;
  xlapct = 1;
  xparct = 1;
  xpr2ct = 1;
  xlp2ct = 1;
}

// Applies the preset of IP preprocessing level `level` (each level repeats
// everything of the level it builds on).
void apply_preset(int level) {
  if (level == -1) {
    xipsw1 = 0;
    return;
  }
  if (level == 0) {
    xipsw1 = 1;
    return;
  }
  if (level == 1) {
    xmxpsu = 15;
    return;
  }
  if (level == 2) {
    xmxpsu = 15;
    xlapct = 1;
    xparct = 1;
    xrasct = 1;
    return;
  }
  if (level < 3) return;  // below the range: nothing to apply
  // Level 3 and up.
  preset_tableau_families();
  if (level >= 4) {
    xscgct = 1;
    xzhcut = 1;
  }
  if (level >= 5) xmxpsu = 20;
  if (level == 6) xmxfrr = 100;
  if (level >= 7) xmxfrr = 150;
  if (level >= 8) {
    xmtrgo = 1;
    xmtrt1 = 1;
    xmtlsp = 1;
    xmclgo = 2;
    xmcugo = 2;
    xmclt1 = 2;
    xmcut1 = 2;
    xmllsp = 2;
    xmlusp = 2;
  }
  if (level >= 9) {
    xmcugo = 6;
    xmcut1 = 6;
    xmlusp = 6;
  }
  if (level >= 10) {
    xmtrt2 = 1;
    xmtrt3 = 1;
    xmclt2 = 2;
    xmcut2 = 2;
    xmclt3 = 2;
    xmcut3 = 2;
  }
  if (level >= 11) {
    xmcut2 = 3;
    xmcut3 = 3;
  }
  if (level >= 12) {
    xmtlgo = 1;
    xmtlt1 = 1;
    xmllgo = 2;
    xmlugo = 2;
    xmllt1 = 2;
    xmlut1 = 2;
  }
  if (level >= 13) {
    xmlugo = 6;
    xmlut1 = 6;
  }
  if (level >= 14) {
    xmtlt2 = 1;
    xmtlt3 = 1;
    xmllt2 = 2;
    xmlut2 = 2;
    xmllt3 = 2;
    xmlut3 = 2;
  }
  if (level >= 15) {
    xmlut2 = 3;
    xmlut3 = 3;
  }
}

}  // namespace

// Derives the working settings from the parameters as they stand.
void xderpa() {
  // 1. Working copies.
  xcovlv = xcovct;
  xnodis = ximbnd;
  xmreal = xvirtm;
  xnocct = xclict;
  xnoict = ximpli;
  // 2. Coefficient reduction: the levels above 10 force the strongest.
  xnored = xippre <= 10 ? xcored : 2;
  // 3. The level preset overwrites whatever lines set before.
  apply_preset(xippre);
  // 4. Tolerances of the LP solvers.
  xtold2 = xtold1;
  xtolr1 = xtolre;
  xtolr2 = xtolre;
}

}  // namespace orbe
