// engine/io/mpsread.h — the MPS model reader's entry.
#pragma once

namespace orbe {

// Reads the model file xfnmps on unit xmpsun into the internal model
// (allocating the work memory itself). Result in xrtcod / xertyp; with 0 the
// counts xm, xn, xnzero and the maxima xmmax, xnmax, xnzmax are set.
void xconv();

}  // namespace orbe
