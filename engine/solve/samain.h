// engine/solve/samain.h — the stand-alone run of the engine (the program
// orbe's whole work) and the close of its files.
#pragma once

namespace orbe {

// The stand-alone run: defaults, the profile xfnpro of the working directory,
// the derived file names, the model by xinfor (1 MPS, 2 triplet; -1 and -2
// the LP and integer benchmark runs), then the solve entry with the direction
// of xminmx. A failure before the solve leaves xsloc -2; a failure anywhere
// leaves xrtcod/xertyp set, for the caller to report, and the engine's files
// closed (xclsfl). After a run without failure the message lines go to the
// output stream (xoutlv >= 2) and the work memory is released; the
// statistics file may still be open.
void xsamai();
// Closes the files of a stand-alone run: profile, model output, the two
// presolve scratch files, statistics, LP and IP solution files, message
// file, MPS basis input and dump, restart basis, the output stream and, when
// it is open, the node file; clears their open flags and xlogop.
void xclsfl();

}  // namespace orbe
