// engine/core/files.h — the engine's files: the unit number each is read or
// written on and whether it is open. Names come from the parameters and the
// file-name scheme (engine/core/fnames.h); the runtime's unit table
// (platform/runtime/units.h) connects units to files.
#pragma once

#include "engine/core/ftext.h"

namespace orbe {

// ---- the message file ----
inline int xmsgun = 20;        // unit of the message file
inline int xmsgop = 0;         // 1 while the message file is open
inline int xmsgrn = 0;         // 1 once the run has written the message file (its notices follow each other)

// ---- the profile ----
inline int xprfun = 11;        // unit of the profile file

// ---- the debug trace ----
inline int xdebun = 33;        // unit of the debug trace
inline ftext<256> xfndeb;      // debug file name, filled by the file-name scheme

// ---- the model input and output files ----
inline int xmpsun = 10;        // unit of the model input file
inline int xopmps = 0;         // 1 while the model input file is open
inline int xnewun = 99;        // unit of the model output file

// ---- the statistics file ----
inline int xstaun = 19;        // unit of the statistics file
inline int xopsta = 0;         // 1 while the statistics file is open

// ---- the solution files ----
inline int xlpsun = 13;        // unit of the LP solution file
inline int xoplps = 0;         // 1 while the LP solution file is open
inline int xopips = 0;         // 1 while the IP solution file is open
inline int xunsol = 16;        // unit of the solution file
inline int xopsol = 0;         // 1 while the solution file is open

// ---- the basis files ----
inline int xbaiun = 12;        // unit of the MPS basis input file
inline int xbaoun = 14;        // unit of the MPS basis output file
inline int xsavun = 17;        // unit of the restart basis file
inline int xopnfl[4] = {0, 0, 0, 0};  // open flags 1..3 of the basis files (index 0 unused)

// ---- the presolve scratch files ----
inline int xtmpun = 56;        // unit of the presolve's bounds-and-costs file
inline int xlppf2 = 0;         // 1 while the bounds-and-costs file is open (set by xprepr)
inline int xbndun = 57;        // unit of the presolve's bound-information file
inline int xlppfl = 0;         // 1 while the bound-information file is open (set by xprepr)

// ---- the node file ----
inline int xndfun = 24;        // unit of the node file
inline int xndfst = 0;         // node file state: 0 closed

// ---- the benchmark runs (fixed units) ----
inline constexpr int kBenchListUnit = 21;    // list file of models
inline constexpr int kBenchResultUnit = 50;  // result file "lpbench.res" or "ipbench.res" (left open)

}  // namespace orbe
