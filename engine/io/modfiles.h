// engine/io/modfiles.h — model export, the triplet model reader and the basis
// files as the LP driver and the stand-alone run call them. Each reports a
// failure through xrtcod (3 for a failed write). The triplet format is
// described in engine/io/triplet.h.
#pragma once

namespace orbe {

// Writes the internal model as a fixed-field MPS file xfnnew on unit xnewun,
// after the set-up of engine/io/mpswrite.h. xrtcod 0; 2 from the set-up; 3 a
// file error (0030, 0032, 0033); 6 a model it cannot write (0703, 0777).
void xcrmps();
// Writes the internal model as a triplet file on unit xnewun: the model
// file's stem with ".trp" when xfnnew is "create.mps", else "create.trp"
// (stored back into xfnnew). xrtcod 0, 3 or 6.
void xwrimr();
// Reads the triplet model file xfnmps on unit xmpsun and builds the internal
// model. xrtcod 0, or 2 with the message (number errors: the record number in
// xerin1, the token in xernam).
void xrdtrp();
// Reads a start basis in MPS basis format (engine/io/basfile.h) from xfnbai
// on unit xbaiun: the slack basis, changed by the cards; when a card carried
// a value, the crossover (with xipxov 1) turns that point into a vertex
// basis. xrtcod 0; 1 with 0034 when cards were rejected, 0110 when the file
// ends before ENDATA (no crossover then); the crossover's outcome when it
// ran; 2 with 0030, 0033, 0031, 0301, 0128, 0157 or 0129 (unit and file in
// xerunt, xerfil). The unit is closed on every path.
void xinbas();
// Restores bits 22 and 23 of xkey and the basis head from the restart basis
// file xfnsav on unit xsavun. xrtcod 0, or 2 with 0030, 0033, 0110, 0031,
// 0353 (the letter, or "blank", in xernam) or 0034 (not xm letters "B"); a
// damaged file changes no status word.
void xrsbas();
// Writes the restart basis file: the header and one letter per variable.
// xrtcod 0, 2 with 0030, or 3 with 0032.
void xsvbas();

}  // namespace orbe
