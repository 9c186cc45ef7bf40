// engine/separators/cover.h — lifted cover cuts (family 4, "cover").
//
// Every model row that existed before IP preprocessing (1 .. xmold), an
// inequality with at least two 0-1 columns of which one has a coefficient
// other than 1, becomes a 0-1 knapsack: the other columns moved to the
// capacity at the bound where their term is smallest, items with negative
// coefficients complemented. Two covers of it are built from the LP point,
// made minimal and lifted (up on F, down on C2, up on R, with exact knapsack
// solutions), and the cuts staged. After each round of rows the cuts go to
// the cut pool or are appended as rows and the LP is solved again; rounds
// repeat while they pay off.
#pragma once

namespace orbe {

// The separator; `base` is element 1 of the work memory (handed to the LP
// solve). The cover mode from xcovlv: 4 at level 1 (only violated cuts), 0
// at 2, 3 at 3 (items at their far bound are candidates too). xrtcod: 0; 1
// with 19 when the work blocks do not fit (xmemmb the megabytes needed,
// nothing else done); the code of the LP solve; 6 from the row append or
// with 2100 from an inconsistent stage. xfresp is as at entry on every exit.
// xncovc counts the cuts added. With the pool every level stops after its
// first round (the LP point does not change).
void xcover(double* base);

// Its steps, for the benchmark and the tests. xcvblk registers the fourteen
// work blocks from xfrind on, packed from xbsize (xfrind not advanced), and
// points xknpwa and the separator's arrays at them (`base` as above);
// false with xrtcod 1, xertyp 19 and xmemmb when they do not fit, else
// xfresp := the space left behind them. xcvrnd is one round's knapsacks at
// the current LP point xx: xcvncu and xnzstg from 0, the rows 1 .. xmold
// that qualify through xnwcov in `mode`; it stops at an xrtcod of 2 or
// more, which it leaves, and otherwise ends with xrtcod 0.
bool xcvblk(double* base);
void xcvrnd(int mode);

// The two passes over the current knapsack (xcvnit items, capacity xcvcap);
// longrow 1 leaves the cover unlifted. Stages through xtifcp; xrtcod as
// xtifcp left it (a failed lifting step is no failure).
void xnwcov(int mode, int longrow);

// The lifting bound for residual capacity r: the largest total of current
// lifting coefficients over item sets of weight at most r (the knapsack
// solver on them, rounded to the nearest integer). xrtcod from the solver.
void xuplif(double r, int& z);

// Stages the cut sum(qliftz(k) x(col k)) <= xcvrhs unless it matches a cut
// of this round (the smaller right-hand side kept) or, outside mode 4, a cut
// row appended earlier (whose side is tightened); in mode 4 only a violated
// cut. xrtcod 1 at the cut or entry limit (the cut taken back), 6 with 2100
// when the stage does not start with cut 1.
void xtifcp(int mode);

}  // namespace orbe
