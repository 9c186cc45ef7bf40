// engine/simplex/lpcert.h — the check of an optimal LP answer against the
// model as given, and the clean-up passes of the simplex that follow a
// failed check.
//
// The simplex codes decide optimality on the scaled LP with scaled
// tolerances: a basic value may lie outside its bound by the scaled primal
// tolerance and a reduced cost may have the wrong sign by the scaled dual
// tolerance. Unscaled, such a violation is divided (values) or multiplied
// (reduced costs) by the variable's scale factor, so a row with a small
// factor or a column with a large one can end far outside the tolerances the
// user set. Before the LP driver reports an LP optimal it therefore measures
// the answer in the model's own terms (LP preprocessing off):
//
//   - every column value and every row activity a_i.x (recomputed from the
//     columns) within the bounds the LP set-up left, to xtolx (the primal
//     tolerance the user gives unscaled);
//   - the reduced cost c_j - pi.a_j of every nonbasic variable, from duals
//     solved afresh with the model's costs, of the sign its position asks
//     for (at its lower bound >= 0, at its upper bound <= 0, strictly between
//     its bounds or free 0, fixed any), to xtold1, after unscaling (a basic
//     variable's reduced cost is 0 by the solve that gives the duals). The
//     costs are those of the internal minimisation (negated for a
//     maximisation), so the rule holds for either sense of the model.
//
// The bounds and costs are those taken before scaling and before the bound
// reduction for the dual: the simplex's own changes (bound reduction,
// perturbations, big-M costs and relaxed bounds) never enter the check. A
// basis found on bounds the bound reduction tightened is taken through one
// clean-up pass on the model's bounds first, so that the answer and its
// status words describe the model as given (the tightened bounds do not
// outlive the LP). A nonbasic value at a bound reads the model's own figure
// for it, in the check and, after descaling, in the answer.
//
// Before each check the basic values are refined against the row equations
// (residuals summed in extended precision, one correction solve with the
// current factors, kept while the residuals shrink). When the check fails,
// the primal simplex resumes from the basis in hand on the model's bounds and
// costs, its scaled tolerances tightened by the scale factors of the
// offending variables, and with steadier threshold pivoting when the row
// equations themselves are not met closely enough. At most six passes; an
// answer that still fails, or a pass that ends without an optimal basis,
// ends the LP with return code 4 and message 43, and lpsta 3 (the primal
// part held) or 5. An offender whose tolerance lies below the rounding of
// the figures it is computed from (a unit of the last place of a value, of
// the sum of a row's terms, of the sum of a reduced cost's terms) tightens
// no tolerance: no tolerance can hold it there in double arithmetic, and
// only fresh factors may bring it inside.
#pragma once

#include <vector>

namespace orbe {

// The model as given: bounds and costs of every variable, unscaled, taken
// by the LP driver before it scales (1-based, xj entries; a logical has the
// bounds -U_i .. -L_i of its row and cost 0).
struct LpGiven {
  std::vector<double> lb, ub, cost;
  bool taken = false;  // the LP driver certifies this LP
};

// What one check found for one kind of violation (the bounds of the values
// and rows, or the signs of the reduced costs). A violation is measured in
// the model's units; the variable is a column j or the logical xn + i of row
// i (0: none). An offender whose tolerance lies above the rounding of its
// own figures (a value, the terms of a row, the terms of a reduced cost) is
// one a clean-up pass can mend.
struct LpPart {
  double worst = 0.0;  // largest violation
  int at = 0;          // its variable
  bool open = false;   // some offender a clean-up pass can mend
  double low = 0.0;    // smallest scale factor among those offenders (0: none)
  double high = 0.0;   // largest scale factor among them (0: none)
};
struct LpCheck {
  LpPart primal;          // column bounds and row bounds
  LpPart dual;            // reduced costs of the wrong sign
  double residual = 0.0;  // largest gap between a row's activity and its logical's value
};

inline int xcrtrs = 0;  // clean-up passes of the simplex after failed checks in the last LP driver run

// Takes the bounds and costs of the model as the set-up left them,
// unscaled whatever the scaling state.
void xcrtgv(LpGiven& given);
// Duals solved afresh from the model's costs of the basic variables into
// xpi (scaled, from the current factors).
void xcrtpi(const LpGiven& given);
// Measures the answer in hand (basic values by position, nonbasic values in
// xx, duals in xpi) against the model as given, with the primal tolerance
// tolx to tell a value at its bound; the offenders are those beyond tolx
// and told1.
LpCheck xcrtms(const LpGiven& given, double tolx, double told1);
// After descaling: bounds that are the model's up to the rounding of the
// scaling round trip take the model's figures again, with the values of the
// nonbasic variables at them (an answer at a bound reads the model's bound).
void xcrtsn(const LpGiven& given);
// The check of an LP the simplex reported optimal (lpsta 0): certifies it
// with the tolerances tolx and told1 (xlpobj and xlpfun then follow the
// refined values) or runs the clean-up passes; leaves xrtcod 0 with lpsta 0,
// the return code of a failing pass, or 4 with message 43. The scaled
// tolerances and the threshold pivoting stay as the passes left them (the
// LP driver restores them at its end).
void xcrtfy(const LpGiven& given, double tolx, double told1);

}  // namespace orbe
