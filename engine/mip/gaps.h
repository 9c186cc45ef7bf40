// engine/mip/gaps.h — the incumbent's cut-off value and the gap tests of the
// search (all values in the internal minimisation sense).
#pragma once

namespace orbe {

// Cut-off update after a new incumbent: when xnints is not 0,
// xzubnd := max(xzlbnd, zbest - s * xsense) with s = |zbest| * xrimpr, at
// least 0.999 when the objective is integral (xintob > 0).
void xcutup();
// xzlbnd := value.
void xsetzl(double& value);
// Relative tree gap |xzubnd - xzlbnd| / (|xzubnd| + 1); xinf without a finite cut-off.
double xrelgp();
// Relative incumbent gap |zbest - xzlbnd| / (|zbest| + 1); xinf without an incumbent.
double xrelgz();
// Global gap test: with a finite cut-off sets xcmgap (percent) and, when the
// absolute gap is within xabgap or the relative one within xglgap, xrtcod 9;
// otherwise xrtcod stays. Traces at xoutlv >= 3.
void xtglgp();
// xrtcod := 0.
void xrcclr();
// Clears the change marks of columns 1 .. xn (second half of xmipwo).
void xclrmk();

}  // namespace orbe
