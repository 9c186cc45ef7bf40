// engine/mip/clqbr.h — branching on cliques of the clique table (rule 7):
// the clique entries of the fractional list (xgetcl) and the rule itself
// (xbrclq), both declared with the rules in engine/mip/branch.h.
//
// Clique c has the signed literals xclar(xclrpt(c) .. xclrpt(c + 1) - 1)
// (negative: the complemented column); column j lies in the cliques
// |xclac(xclcpt(j) .. xclcpt(j + 1) - 1)|. A clique entry of the fractional
// list is negated in xlink, its clique in xrowst(k), its signed split member
// in xwork(c) (0: the clique is free), its key in xcospi(split) and its
// part's literal value sum in xfrac(k). The branching code of a clique is
// +-(xn + split member) with the clique in xbrval.
#pragma once

namespace orbe {

inline constexpr int kCliqueBranchSize = 10;  // free literals a clique needs to be branched on
inline constexpr int kCliqueBranchFrac = 2;   // fractional literals it needs

}  // namespace orbe
