// engine/sepobjects/cpctx.h — the cut pass context: what the tableau and
// multi-row families of one root pass share. The rows every family works
// with (the tableau row under work, the output cut, a work row, the set of
// tableau rows), a cut pool of its own for a pass without the phase's pool,
// the column work area of the rounding, the lists of nonbasic variables and
// of fractional and integral basic rows, a snapshot of the root LP that the
// families which change the LP restore from, and a copy of every switch of
// the tableau and multi-row families.
//
// Root processing builds one in its memory manager in every pass, hands it
// to the tableau cut driver and destroys it right after. Built like every
// working object (engine/sepobjects/build.h): a complete context in the slot
// or null, nothing reported; the array lengths are those of xn, xm and xj at
// the build. Logical fields hold -1 for true and 0 for false and are tested
// on their lowest bit.
#pragma once

#include <cstdint>

#include "engine/cuts/cpool.h"
#include "engine/cuts/rows.h"
#include "engine/cuts/rowset.h"
#include "engine/cuts/sepcut.h"
#include "engine/pools/manager.h"
#include "engine/pools/pooled.h"
#include "engine/sepobjects/colwk.h"

namespace orbe {

// A multi-row family's switch and its least and largest dimension.
struct MrSwitch {
  std::int32_t on = 0;
  std::int32_t lo = 2;
  std::int32_t hi = 6;
};

// The switches of the tableau and multi-row families. The defaults are the
// record's own; the tableau cut driver overwrites every entry but the last
// from the parameters at the start of each pass (a switch is true when its
// level parameter is at least 1; limits are copied).
struct CpSwitches {
  std::int32_t gomory = -1;  // Gomory (xgomct)
  std::int32_t lap = 0;      // lift-and-project (xlapct)
  std::int32_t lap2 = 0;     // lift-and-project v2 (xlp2ct)
  std::int32_t cgo = 0;      // combined Gomory (xcgoct)
  std::int32_t ras = 0;      // reduce-and-split (xrasct)
  std::int32_t par = 0;      // pivot-and-reduce (xparct)
  std::int32_t par2 = 0;     // pivot-and-reduce v2 (xpr2ct)
  std::int32_t scg = 0;      // strong CG (xscgct)
  std::int32_t maxfrac = 50; // most fractional rows (xmxfrr)
  MrSwitch hc;               // "mr (HC)" (xmtrgo, xmclgo, xmcugo)
  MrSwitch lhc;              // "lifted mr (HC)" (xmtlgo, xmllgo, xmlugo)
  MrSwitch sp;               // "mr (SP)" (xmtrsp, xmclsp, xmcusp)
  MrSwitch lsp;              // "lifted mr (SP)" (xmtlsp, xmllsp, xmlusp)
  MrSwitch t1;               // "mr (T1)" (xmtrt1, xmclt1, xmcut1)
  MrSwitch lt1;              // "lifted mr (T1)" (xmtlt1, xmllt1, xmlut1)
  MrSwitch t2{0, 2, 3};      // "mr (T2)" (xmtrt2, xmclt2, xmcut2)
  MrSwitch lt2{0, 2, 3};     // "lifted mr (T2)" (xmtlt2, xmllt2, xmlut2)
  MrSwitch t3{0, 2, 3};      // "mr (T3)" (xmtrt3, xmclt3, xmcut3)
  MrSwitch lt3{0, 2, 3};     // "lifted mr (T3)" (xmtlt3, xmllt3, xmlut3)
  std::int32_t rowlim1 = 10; // first multi-row row limit (xmtrwr)
  std::int32_t rowlim2 = 50; // second multi-row row limit (xmtrwo)
  std::int32_t rowred = -1;  // logical: rows reduced before the multi-row families (no parameter sets it)
};

struct CutPassContext {
  CutPair* tabrow = nullptr;       // the tableau row a family works on, with its second row and scalar (xj)
  SeparatedCut* out = nullptr;     // the cut the rounding fills and the family hands to the pool (xj);
                                   // emptied after each hand-over
  SparseRow* work = nullptr;       // scratch row (xj)
  RowSetPair* tabset = nullptr;    // the tableau rows of the pass as cut pairs (only with the first size pair)
  PooledArray<Int4, 1> nonbasic;   // xn: the non-integer nonbasic variables from 1 on (nnb of them), the
                                   // integer ones from xn downwards
  PooledArray<Real8, 1> rowfrac;   // xm: per row the fractional part of a collected row's basic value
  PooledArray<Int4, 1> fracrows;   // xm: the collected fractional rows, 1 .. nfrac
  PooledArray<Int4, 1> introws;    // xm: the basic integer rows with an integral value, 1 .. nint
  PooledArray<Int4, 1> savkey;     // xj: copy of the status words xkey
  PooledArray<Int4, 1> savhead;    // xm: copy of the basis head xh
  PooledArray<Real8, 1> savx;      // xj: copy of the values xx
  CutPool* pool = nullptr;         // own cut pool, used when the driver gets no pool (only with the second
                                   // size pair)
  ColumnWorkArea* colwk = nullptr; // work area of the cut-row rounding, handed to every family driver
  double savobj = 0.0;             // copy of xlpobj
  double savbest = 0.0;            // copy of zbest
  double savcut = 0.0;             // copy of xzubnd
  double savconst = 0.0;           // copy of xobjcn
  std::int32_t savnfrac = 0;       // copy of xnfrac
  std::int32_t nnb = 0;            // non-integer variables at the front of the nonbasic list
  std::int32_t nfrac = 0;          // entries of the fractional row list
  std::int32_t nint = 0;           // entries of the integral row list
  CpSwitches sw;                   // the family switches
};

// Builds the context: the tableau row pair, the output cut and the work row
// (length xj each); the tableau row set of setnz positions and setrows rows
// when both are nonzero; the own pool of poolnz positions and poolcuts cuts
// (which its constructor may settle smaller) when both are nonzero, emptied
// by xcpini; the column work area; then the seven arrays in field order.
// Each part is tested before the next; the first that cannot be had
// releases what was built and leaves the slot null.
// A pair left out (or 0) is absent.
void cpctx_create(SizeClassManager* mgr, CutPassContext*& slot, int setnz = 0, int setrows = 0, int poolnz = 0,
                  int poolcuts = 0);
// Releases the tableau row, the output cut, the work row, the row set, the
// own pool, the column work area (each when present), the seven arrays and
// the record; the slot ends null. A null slot is left alone.
void cpctx_destroy(SizeClassManager* mgr, CutPassContext*& slot);

}  // namespace orbe
