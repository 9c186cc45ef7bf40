// engine/io/modfiles.h — model export, the triplet model reader and the basis
// files as the LP driver and the stand-alone run call them. Each reports a
// failure through xrtcod (3 for a failed write).
#pragma once

namespace orbe {

void xcrmps();  // writes the internal model as a fixed-field MPS file (xfnnew)
void xwrimr();  // writes the internal model as a triplet file
void xrdtrp();  // reads the triplet model file xfnmps into the internal model
void xinbas();  // reads a start basis in MPS basis format (xfnbai); cards with values start the crossover
void xrsbas();  // restores the basis from the restart basis file (xfnsav)
void xsvbas();  // writes the restart basis file

}  // namespace orbe
