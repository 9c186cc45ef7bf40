// engine/io/mpsread.h — the MPS model reader: fixed or free fields, the
// header cards, the sections ROWS, COLUMNS (with MARKER cards), RHS, RANGES,
// BOUNDS and SOS, the counting pass that sizes the work memory, and the two
// reports (warnings block in the message file, "Convert" page of the
// statistics file).
//
// The model file xfnmps is read on unit xmpsun with 820-column records. With
// fixed fields (xnwcon 0) the fields stand in columns 2-3, 5-12, 15-22, 25-36,
// 40-47 and 50-61, and the gap columns 23-24, 37-39 (and 48-49, 62 with a
// second pair) must be blank; with free fields (xnwcon 1) a record is split
// into tokens. xconv reads with fixed fields first and retries once with free
// fields when that read fails.
//
// Row type codes in xinact: 1 free (N), 2 L, 3 G, 4 E, 5 and above the
// reference row of a special ordered set. Logical xn + i of row i takes minus
// the row activity. Status bits set on columns (xkey): see kMps* below and
// engine/core/model.h; set kind bits on xrkey (per row, and for set k at
// xmmax + k): 0x40 S1, 0x04 S2, 0x08 third kind.
#pragma once

#include <cstdint>

#include "engine/core/ftext.h"

namespace orbe {

// ---- reader state ----
inline int xmpsec = 0;  // section being read: 3 ROWS, 4 COLUMNS, 5 RHS, 6 RANGES, 7 BOUNDS, 8 SOS,
                        // 9 REFROW, 10 ENDATA
inline int xintmk = 0;  // integer section: 0 outside, 1 inside INTORG, 2 inside INTORG of type LI
inline int xsosmk = 0;  // set section: 0 outside, -1 inside a set without reference row, r its reference row
inline int xsetno = 0;  // number of the set being filled
inline double xcvclk = 0.0;  // clock (seconds) at the start of the read, for the "Convert" page
inline std::int32_t* xrwmrk = nullptr;  // per row: 1 when the row has an entry in the current column or
                                        // vector (storage of the block xh during the read)
inline std::int32_t* xelcol = nullptr;  // column of each matrix element once elements are appended out of
                                        // column order (storage of the block xcoli)

// ---- status bits of a column in xkey ----
inline constexpr std::int32_t kMpsLower = 0x800000;     // a lower bound was given in BOUNDS
inline constexpr std::int32_t kMpsUpper = 0x400000;     // an upper bound was given in BOUNDS
inline constexpr std::int32_t kMpsPartInt = 0x4000;     // partial-integer column (PI)
// ---- set kind bits in xrkey ----
inline constexpr std::int32_t kSetS1 = 0x40;
inline constexpr std::int32_t kSetS2 = 0x04;
inline constexpr std::int32_t kSetThird = 0x08;

inline std::int64_t xcnnch = 0;  // characters of the row and column names the counting pass met (free
                                 // fields; 0 when it did not run)

// ---- the reader ----
// Reads the model file into the internal model: fixed fields, then (when that
// read fails) free fields once. Result in xrtcod (0 success, 1 or 2 failure,
// 3 a report could not be written after a good read) and xertyp.
void xconv();
// One read in the field mode xnwcon: counting pass, memory, header,
// sections, closing steps. xrtcod 0 or 2.
void xcnvrd();
// Reads the header cards up to ROWS: xdata, in free fields xminmx; xmpsec 3.
void xcnhdr();
// Classifies the card `card` (column 1 not blank). xrtcod: 0 comment,
// 1 COLUMNS, RHS, RANGES or BOUNDS where allowed, 2 SOS, REFROW or ENDATA
// (xmpsec set), -1 unknown or misplaced.
void xcnsec(const char* card);
// Next free-field token of the record (record[0] is column 1, 820 columns):
// xtkbeg..xtkend; first 0 starts the record. xrtcod: 0 a token, -1 the last
// token (or none left, xtkbeg 0), 1 the record is empty.
void xcntok(const char* record, int first);
// Tests the 12-character value field `field`: xrtcod 0 valid, -1 invalid
// (EBCDIC classes when xtokfl is set).
void xchnum(const char* field);
// Resets the counts of a new reading pass (after the memory layout).
void xcnrst();
// Flags the 0-1 columns among the integer columns and counts them in xnbinv.
void xcnbin();
// Moves the names into the name store (rows behind the columns); 0143 when
// the store is too small.
void xcnnam();
// The record of the last BOUNDS card for column j in the model file read
// last; 0 when none gave it bounds (or no model file was read since the
// engine start).
int xbdrec(int j);

// ---- sections (xrtcod 0, or 1 with the catalogue number) ----
void xcnrow();                      // ROWS
void xcncol();                      // COLUMNS
void xcnmrk(const char* record);    // one MARKER card: 0 done, 1 error, 2 not a marker
void xcnrhs();                      // RHS
void xcnrng();                      // RANGES
void xcnbnd();                      // BOUNDS, twelve bound types (xnewbb 1)
void xcnbd9();                      // BOUNDS, nine bound types (xnewbb 0)
void xcnsos();                      // SOS

// ---- counting pass (xrtcod 0, or 2 with the catalogue number) ----
void xcncnt();                      // the whole pass
void xctrow();                      // ROWS
void xctcol();                      // COLUMNS
void xctmrk(const char* record);    // one MARKER card: 0 done, 1 error, 2 not a marker
void xctrhs();                      // RHS
void xctrng();                      // RANGES
void xctbnd();                      // BOUNDS
void xctsos();                      // SOS
// Sizes the model dimensions from the counts with the reserves xadcol,
// xadrow and xadnon.
void xcnsiz();

// ---- reports (xrtcod 3 on a file failure) ----
// One line of the warnings block in the message file for a name not found.
void xcnwrn(const ftext<255>& name);
// The "Convert" page of the statistics file.
void xstcnv();

// ---- the model input file ----
inline int xdimcn = 1;         // counting pass of the model reader enabled

}  // namespace orbe
