// engine/ipp/sepstage.h — root processing's start work and the separation
// stage of its passes.
//
// One root processing (the word it keeps are in engine/ipp/ippstate.h):
// the start work xsupbg, then passes; a pass classifies the rows (xsetrt,
// xsetvb), runs the tableau part xsepta, the activity bounds and the
// reduction loop, records xnjstk as its reference stack count and runs the
// classic part xsepcl; the exit work destroys the memory manager xmmhdl
// (built by xsupbg) and puts xbbphs back from xsupbp.
//
// The stage reaches every routine it calls through the table xspcal, so that
// its gates can be run over stand-ins; the engine start puts the engine's
// own back (kSepCalls). A routine it reaches that is not built yet stands in
// loudly (engine/core/placeholder.h): reaching one leaves xrtcod 6 and
// message 500, and the stage leaves on it.
#pragma once

#include <cstdint>

#include "engine/ipp/activity.h"
#include "engine/ipp/eucl.h"
#include "engine/ipp/fixprop.h"
#include "engine/ipp/impcut.h"
#include "engine/ipp/rowclass.h"
#include "engine/ipp/rowred.h"
#include "engine/mip/nodelp.h"
#include "engine/pools/handles.h"
#include "engine/pools/manager.h"
#include "engine/sepobjects/cpctx.h"
#include "engine/separators/clique.h"
#include "engine/separators/cover.h"
#include "engine/separators/flow.h"
#include "engine/separators/lifclq.h"
#include "engine/separators/mircut.h"
#include "engine/separators/tabcut.h"
#include "engine/separators/zhalf.h"

namespace orbe {

// Start work of root processing: the counters of one call zeroed (xclmrk,
// xecrct, xncbls, xmpsec); the iteration count, xstart 1, the clock and
// xfunaf := xlpobj taken; xsupct raised; xbbphs kept in xsupbp and set to 3;
// xnimcl -1; a model held scaled descaled (at one output level less), its
// implication values divided by the scale factors and its activity bounds
// and row-wise copy computed again (fresh factors and a new row copy of the
// dual due); xgen01; the line "- processing at supernode" at xoutlv >= 2;
// the manager xmmhdl (10, 5; null when it cannot be had); the random
// generator reset. The pass number, the reference stack count (-1) and the
// MIR stop flag start again. xrtcod is what the recomputation of the
// activity bounds left (0 when the model was not scaled).
void xsupbg();

// The tableau part of a pass: with the manager xmmhdl, the cut pass context
// (xnzmax, xm, xnzmax, xm) built in it, the tableau cut driver run on it
// with the pool handle xcutpl as it stands, the context destroyed; without
// the manager or the context the tableau families are skipped. Their codes
// are not acted upon: xrtcod and xertyp are 0 afterwards, unless a routine
// that is not built was reached (xrtcod 6, message 500), on which the pass
// must leave.
void xsepta();

// The classic part of a pass (`work` is root processing's argument, handed
// on unchanged): clique table and clique cuts, probing and implication cuts
// (with integer coefficients other than +-1, xnnunc > 0), lifted clique,
// cover, flow and MIR cuts, zero-half cuts, the manager compacted, the
// extended coefficient and the Euclidean reduction, LP-guided probing, the
// activity bounds and, with the phase's pool (xusepl > 0 and xcutpl not 0),
// an LP re-solve and the selection of pool cuts into the LP; each behind its
// gate, the reference stack count xsupjr recorded after the separators that
// can fix columns. A code that ends the pass loop leaves at once with that
// code: those of the clique table, clique cuts, probing, implication cuts,
// the reductions, LP-guided probing, the activity bounds, the re-solve and
// the selection, codes above 1 of the cover, lifted clique, flow and MIR
// cuts, and message 500 (a routine not built, xrtcod 6) anywhere. A code 1
// of cover, flow or MIR cuts is a skipped separator (MIR's stops MIR for the
// rest of this root processing, xmirsp); the zero-half separator's codes
// are not acted upon. xrtcod is 0 when the pass may go on.
void xsepcl(double* work);

// The routines the stage and the passes call, held by address.
struct SepCalls {
  void (*setrt)();                                             // row classes
  void (*setvb)();                                             // variable-bound tables
  SizeClassManager* (*mmnew)(std::int32_t, std::int32_t);      // the manager of a root processing
  void (*mmcmp)(SizeClassManager*);                            // its compaction
  void (*mmdel)(SizeClassManager*&);                           // its release
  void (*ctxnew)(SizeClassManager*, CutPassContext*&, int, int, int, int);  // the cut pass context
  void (*ctxdel)(SizeClassManager*, CutPassContext*&);
  void (*tabcu)(CutPassContext*, Handle*);                     // tableau and multi-row families
  void (*dercl)(double*);                                      // clique table
  void (*clqcu)(double*);                                      // clique cuts
  void (*probi)();                                             // probing
  void (*chimp)(double*);                                      // implication cuts
  void (*lifcl)(double*);                                      // lifted clique cuts
  void (*cover)(double*);                                      // cover cuts
  void (*flwcu)(double*);                                      // flow cover and flow path cuts
  void (*mircu)(double*);                                      // MIR cuts
  void (*zhnew)(SizeClassManager*, ZhObj*&, int, int);         // the zero-half object
  void (*zhlim)(ZhObj*, int, int);                             // its row and position limits
  void (*zhalf)(ZhObj*, Handle);                               // zero-half cuts
  void (*zhdel)(SizeClassManager*, ZhObj*&);
  void (*extcr)(double*);                                      // extended coefficient reduction
  void (*eucl)();                                              // Euclidean reduction
  void (*prolp)();                                             // LP-guided probing
  void (*camap)();                                             // activity bounds
  void (*slvlp)(double*);                                      // LP re-solve
  void (*cpsel)(Handle);                                       // selection of pool cuts into the LP
};
inline constexpr SepCalls kSepCalls{&xsetrt, &xsetvb, &xmmnew, &xmmcmp, &xmmdel, &cpctx_create, &cpctx_destroy,
                                    &xtabcu, &xdercl, &xclqcu, &xprobi, &xchimp, &xlifcl, &xcover, &xflwcu,
                                    &xmircu, &zhobj_create, &zhobj_limits, &xzhalf, &zhobj_destroy, &xextcr,
                                    &xeucl, &xprolp, &xcamap, &xslvlp, &xcpsel};  // the engine's own
inline SepCalls xspcal = kSepCalls;  // what the stage calls (reset at engine start)

}  // namespace orbe
