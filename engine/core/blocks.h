// engine/core/blocks.h — the block table that divides the work-memory block
// into named arrays, the address variable of every LP block, and the routines
// that lay the blocks out.
//
// The work-memory block (engine/core/memory.h) is one array of 8-byte
// elements, numbered from 1. Block k of the table occupies elements
// start .. start + length - 1. Its address variable is a typed pointer set so
// that index 1 is the block's first entry: a real block holds one double per
// element, an integer block two 32-bit integers per element, the status-code
// block lptyp one signed byte per entry and the name store xrcnam eight
// characters per element. Blocks 1 to 49 are the LP model, 50 to 114 the LP
// solver; entries from xipblk (120) on belong to the integer phase. Block 29
// and block 91 (xdrstr) have no address variable. An address stays valid until
// the next layout or until the block is freed.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/ftext.h"

namespace orbe {

// ---- block table ----
struct WorkBlock {
  std::int32_t len = 0;    // number of 8-byte elements; 0 = not laid out
  std::int32_t start = 0;  // 1-based element of the work-memory block where it begins; 0 = not laid out
  ftext<8> name;           // blank-padded block name; blank for a block of length 0
};

inline constexpr int kBlockEntries = 240;     // entries of the table (xblkmx)
inline constexpr int kLastModelBlock = 49;    // blocks 1..49: LP model
inline constexpr int kLastSolverBlock = 114;  // blocks 50..114: LP solver

inline WorkBlock xblktb[kBlockEntries + 1];  // block table, entries 1..xblkmx (index 0 unused)
inline int xfrind = 1;    // number of the next entry to be laid out
inline int xbsize = 0;    // first free element behind the blocks laid out so far
inline int xfresp = 0;    // free elements reported by the layouts: xmelem - xbsize - 1
inline int xipblk = 120;  // number of the first integer-phase entry

// ---- words of the LU file that the layout sets ----
inline int xlenlu = 0;  // length of the LU entry arrays in entries (xnenmx at layout); also the
                        // slots of each name-hash table during model input
inline int xnewco = 0;  // end of the LU column file (cleared by the model reset)

// ---- address variables of the LP model blocks (1..49) ----
inline std::int32_t* prehis = nullptr;  //  1 presolve history of the LP preprocessing
inline std::int32_t* pretyp = nullptr;  //  2 presolve type per row and column
inline double* xlb = nullptr;           //  3 lower bound of each variable (columns, then logicals)
inline double* xub = nullptr;           //  4 upper bound of each variable
inline double* xcost = nullptr;         //  5 objective coefficient of each variable
inline std::int32_t* xjcp = nullptr;    //  6 column starts of the matrix (xn + 1 entries)
inline char* xrcnam = nullptr;          //  7 characters of the name store, 1..xrcmax
inline std::int32_t* xrcptr = nullptr;  //  8 start of each variable's name in xrcnam
inline std::int32_t* xrclen = nullptr;  //  9 length of each variable's name
inline std::int32_t* xnenta = nullptr;  // 10 active entries per column
inline double* xdscal = nullptr;        // 11 scale factor of each variable
inline double* xx = nullptr;            // 12 primal value of each variable
inline double* xlpsol = nullptr;        // 13 LP solution values of all variables
inline double* xpi = nullptr;           // 14 prices: result of the backward solve, per row
inline double* xdjsc = nullptr;         // 15 reduced costs, per variable
// 16 xkey, status word of each variable: declared with the LP state (engine/simplex/lpstate.h)
inline std::int32_t* xstat = nullptr;   // 17 status number of each variable
inline std::int32_t* xmdact = nullptr;  // 18 per variable
inline double* xmrhs = nullptr;         // 19 row values, per row
inline std::int32_t* xinact = nullptr;  // 20 row type code, per row
inline double* xbxx = nullptr;          // 21 value of the basic variable of each basis position
inline std::int32_t* xjcpin = nullptr;  // 22 column starts saved by the LP compaction
inline std::int32_t* xrperm = nullptr;  // 23 row permutation of the LP compaction
inline std::int32_t* xstaol = nullptr;  // 24 per row, saved by the LP compaction
inline double* xlbold = nullptr;        // 25 saved row lower bounds
inline double* xubold = nullptr;        // 26 saved row upper bounds
inline double* xscold = nullptr;        // 27 per row, saved by the LP compaction
inline double* xmrold = nullptr;        // 28 per row, saved by the LP compaction
inline std::int32_t* xrnptr = nullptr;  // 30 start of each row's name in xrcnam
inline std::int32_t* xrnlen = nullptr;  // 31 length of each row's name
inline double* xlpdj = nullptr;         // 32 column type codes after input, later reduced costs
inline std::int8_t* lptyp = nullptr;    // 33 solution status code of each variable (one byte each)
inline std::int32_t* xfspar = nullptr;  // 34 storage lists of the second LU variant (34..39)
inline std::int32_t* xiprer = nullptr;  // 35
inline std::int32_t* xisucr = nullptr;  // 36
inline std::int32_t* xfspac = nullptr;  // 37
inline std::int32_t* xiprec = nullptr;  // 38
inline std::int32_t* xisucc = nullptr;  // 39
inline std::int32_t* xsoptr = nullptr;  // 40 start of each special ordered set (8-byte block, read as integers)
inline std::int32_t* xsovar = nullptr;  // 41 member columns of the sets (8-byte block, read as integers)
inline double* xsogew = nullptr;        // 42 member weights of the sets
inline std::int32_t* xrkey = nullptr;   // 43 key bits per row, then per set at xmmax + k (8-byte block)
inline double* xbrstc = nullptr;        // 44 per column
inline double* xbrow = nullptr;         // 45 per row
inline double* xsowsc = nullptr;        // 46 thresholds of semicontinuous and semi-integer columns, by column
inline double* xcospi = nullptr;        // 47 fixed cost or value of each special column
inline double* xa = nullptr;            // 48 matrix values
inline std::int32_t* xia = nullptr;     // 49 row index of each matrix entry

// ---- address variables of the LP solver blocks (50..114) ----
inline double* xblb = nullptr;          // 50 lower bounds by basis position
inline double* xbub = nullptr;          // 51 upper bounds by basis position
inline double* xbcost = nullptr;        // 52 costs by basis position
inline double* xy = nullptr;            // 53 work vectors of the solves (53..57)
inline double* xpi2 = nullptr;          // 54
inline double* xpi3 = nullptr;          // 55
inline double* xy1 = nullptr;           // 56
inline double* xy2 = nullptr;           // 57
inline std::int32_t* xh = nullptr;      // 58 basis head: variable of each basis position
inline std::int32_t* xjtab = nullptr;   // 59
inline std::int32_t* xchgst = nullptr;  // 60
inline std::int32_t* xlink = nullptr;   // 61 markers, 2 * (xmmax / 2) + 2 elements
inline std::int32_t* xwork = nullptr;   // 62
inline std::int32_t* xstack = nullptr;  // 63
inline double* xtable = nullptr;        // 64 400 elements
inline double* xluval = nullptr;        // 65 LU file: values (name-hash table of the rows during input)
inline double* xlucol = nullptr;        // 66 LU file: values of the column copy of U (column-name table)
inline std::int32_t* xcoli = nullptr;   // 67 LU file: column indices (matrix columns of the input triplets)
inline std::int32_t* xrowi = nullptr;   // 68 LU file: row indices
inline std::int32_t* xcstrt = nullptr;  // 69 LU file: column starts
inline std::int32_t* xrstrt = nullptr;  // 70 LU file: row starts
inline std::int32_t* xnentc = nullptr;  // 71 LU file: entries per column
inline std::int32_t* xnentr = nullptr;  // 72 LU file: entries per row
inline std::int32_t* xpivro = nullptr;  // 73 LU file: pivot rows
inline std::int32_t* xpivco = nullptr;  // 74 LU file: pivot columns
inline std::int32_t* xpvrow = nullptr;  // 75 LU file: pivot row of each L eta
inline std::int32_t* xetptr = nullptr;  // 76 LU file: eta directory
inline std::int32_t* xoffro = nullptr;  // 77 LU file: cross positions between the copies
inline std::int32_t* xoffco = nullptr;  // 78
inline double* xgamma = nullptr;        // 79 pricing weights of the primal simplex
inline std::int32_t* isrp = nullptr;    // 80 per row
inline std::int32_t* jsa = nullptr;     // 81 per nonzero
inline std::int32_t* xdirp = nullptr;   // 82 lists of the dual ratio test (dual block)
inline std::int32_t* xdentr = nullptr;  // 83 (dual block)
inline std::int32_t* xdja = nullptr;    // 84 (dual block)
inline double* xdar = nullptr;          // 85 xnzmax + 1 elements
inline double* xuppro = nullptr;        // 86 (dual block)
inline std::int32_t* xpoint = nullptr;  // 87 (dual block)
inline std::int32_t* xzeig = nullptr;   // 88 (dual block)
inline double* xorcst = nullptr;        // 89 costs (dual block)
inline double* xbeta = nullptr;         // 90 dual pricing weights (dual block)
inline double* xtmp = nullptr;          // 92 (dual block)
inline std::int32_t* xmrk = nullptr;    // 93 per column
inline std::int32_t* xistck = nullptr;  // 94 index stack of xpi3
inline std::int32_t* xiwork = nullptr;  // 95 markers of xpi3
inline double* xpifs = nullptr;         // 96 (dual block)
inline std::int32_t* xpifsi = nullptr;  // 97 (dual block)
inline std::int32_t* xystck = nullptr;  // 98 index stack of xy
inline double* xspar1 = nullptr;        // 99 max(xmaxno, xjmax) + 1 elements
inline double* xspar2 = nullptr;        // 100 (dual block)
inline std::int32_t* xind1 = nullptr;   // 101 max(xmaxno, xjmax) / 2 + 1 elements
inline std::int32_t* xind2 = nullptr;   // 102 (dual block)
inline double* xlborg = nullptr;        // 103 bounds saved for phase 1 (dual block)
inline double* xuborg = nullptr;        // 104 (dual block)
inline double* xrhsrg = nullptr;        // 105 right-hand sides saved for phase 1 (dual block)
inline std::int32_t* xdfstk = nullptr;  // 106 per row
inline std::int32_t* xlist = nullptr;   // 107 per row
inline std::int32_t* xnext = nullptr;   // 108 per row
inline std::int32_t* xmark = nullptr;   // 109 per row
inline std::int32_t* xrowpv = nullptr;  // 110 L eta of each pivot row (0: none)
inline double* xpcost = nullptr;        // 111 costs (dual block)
inline double* xbeto = nullptr;         // 112 dual pricing weights (dual block)
inline std::int32_t* xbetoi = nullptr;  // 113 (dual block)
inline double* xjpm = nullptr;          // 114 (dual block)

// ---- layouts ----
// Lengths of blocks 1..49 for the current maxima and settings into the table;
// names[k] (k = 1..49, buffer of at least 50) receives block k's name, blank
// for length 0; *total receives 1 plus the sum of the lengths. Either may be
// null. Sets xjmax, xlenlu := xnenmx, xncnam := xnmax, xrcmax := 0 when
// xstorn < 1, and xnwluf := 2 when the second LU variant is on and xnwluu > 0.
void xlaymd(ftext<8>* names, double* total);
// The same for blocks 50..114 (names[k] for k = 50..114, buffer of at least
// 115); xfrind := 50 first; *last := 114.
void xlaysl(ftext<8>* names, double* total, int* last);
// Lays out blocks 1..49 from element 1; 0019 when they do not fit.
void xacmod();
// Lays out blocks 50..114 behind the model blocks; 0019 when they do not fit.
void xacsol();
// Sets xmbase := base and the address variables of the input phase.
void xsetpm(double* base);
// Sets xmbase := base and the address variables of the LP phase.
void xsetpt(double* base);
// Prints the layout to the debug unit xdebun (rewound first when xdebug < 2).
void xprlay();
// Name of entry k: set from the 8 given characters, or read.
void xsetbn(std::string_view name, int k);
void xgetbn(ftext<8>& name, int k);
// 1 when the model has integer structure (xlpmip not 0 and any integer,
// binary, special or set count positive), else 0.
int xhasip();
// Diagnostic print of the name store to the debug unit: one line per variable.
void xprnam(const std::int32_t* ptr, const std::int32_t* len, const char* chars);

}  // namespace orbe
