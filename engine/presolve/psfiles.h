// engine/presolve/psfiles.h — the two scratch files of LP preprocessing: the
// bounds and costs before the presolve (unit xtmpun, name xfntmp) and the
// type codes with the bounds of merged columns after it (unit xbndun, name
// xfnbnd). Both are sequential unformatted record files, written once by
// xprepr and rewound and read back by every postsolve (xpstsl).
//
// Bounds-and-costs file: xub(1..J), xlb(1..J), xcost(1..n), J = n + m, as
// the model stood before the presolve (the logicals' bounds in the engine's
// negated form, unscaled). Bound-information file: pretyp(1..n), then for
// each column j in increasing order whose xstat(j) is -20 or below two
// one-real records, the upper and the lower bound of column k = -19 - xstat(j)
// divided by xdscal(k); then the side records: one record with their count
// xnside, and when it is positive one record of its 4 xnside integers
// (xsdint) and one of its 3 xnside reals (xsdval), rows in model order.
#pragma once

namespace orbe {

// Writes the bounds-and-costs file from xub, xlb, xcost. A failed open,
// rewind or write sets xrtcod 3 and message 0030, 0033 or 0032 with
// xerunt/xerfil naming the file; false then.
bool xwrbcf();
// Writes the bound-information file from pretyp, xstat, xub, xlb, xdscal
// and the side records xnside, xsdint, xsdval; failures as above.
bool xwrbif();

// Reads the bound-information file back from its start: pretyp(1..n), then
// the saved bounds into xub(k), xlb(k) of each merged column (the same test
// on xstat), multiplied by xdscal(k) when the model is scaled (xscflg > 1),
// then the side records into xsdint and xsdval (room for xnside records
// given by the caller), their rows renumbered by xrperm while the LP is
// compacted (xlpcpd > 0); a count other than xnside is a read failure.
// A failed rewind or read sets xrtcod 2 and message 0030 with xerunt/xerfil
// naming this file; false then.
bool xrdbif();
// Reads the bounds-and-costs file back from its start into xub, xlb and
// xcost; failures as above, naming this file.
bool xrdbcf();

}  // namespace orbe
