// engine/io/modfiles.h — model export and the triplet model reader as the LP
// driver and the stand-alone run call them. Each reports a failure through
// xrtcod (3 for a failed write). The triplet format is described in
// engine/io/triplet.h; the basis files are the reports' (engine/report/basfile.h).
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

}  // namespace orbe
