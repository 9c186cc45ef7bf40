// engine/core/namehash.h — the row-name and column-name hash tables.
//
// Each table has xlenlu slots of two 32-bit integers (the number stored, 0 for
// an empty slot and negative for a deleted entry whose chain goes on; and the
// next slot of the chain, 0 at its end). The row table lies in the block
// xluval, the column table in xlucol, so both are valid only until the LU file
// takes those blocks over. Home slots are 1..modulus; overflow slots are handed
// out downwards from the top. Slot s of a table t: t[2s - 1] number, t[2s] next.
#pragma once

#include <cstdint>

#include "engine/core/ftext.h"

namespace orbe {

inline std::int32_t* xrhtab = nullptr;  // row-name table: 2 * xlenlu words (over xluval)
inline std::int32_t* xchtab = nullptr;  // column-name table: 2 * xlenlu words (over xlucol)
inline int xrhmod = 0;  // modulus of the row table: 4 * (xlenlu / 4) - 1
inline int xchmod = 0;  // modulus of the column table
inline int xrhnxt = 0;  // overflow pointer of the row table: the last slot handed out (xlenlu + 1 when none)
inline int xchnxt = 0;  // overflow pointer of the column table
inline int xhsmod = 0;  // requested operation: 1 look up, 2 insert, 3 delete, 4 enter a stored name
inline int xhsidx = 0;  // number found or entered by the last operation (0 when none)

// Search statistics per table.
inline int xrsnum = 0;  // row-name searches
inline int xcsnum = 0;  // column-name searches
inline int xrssum = 0;  // names compared in row searches
inline int xcssum = 0;  // names compared in column searches
inline int xrsmax = 1;  // longest row chain walked
inline int xcsmax = 1;  // longest column chain walked

// Row entries of the name store during a free-field MPS read: row i is entry
// xrnoff + i (0 otherwise).
inline int xrnoff = 0;

// Points xrhtab and xchtab at the blocks xluval and xlucol.
void xhstab();
// Clears xlenlu slots of both tables, sets the moduli and the overflow pointers.
void xclhsh();
// Commits a table's pages in one call when the names it is to take (rows for the row table, columns for the
// column table) are dense enough over its length that their scattered home
// slots would fault most of its small pages in one by one. Call before the
// names are entered; the tables' contents are not changed.
void xhscmt(int rows, int cols);
// Key of a name of `len` characters: the exclusive or of its little-endian
// 32-bit words, the last one padded with blanks.
std::int32_t xhskey(const char* name, int len);
// Home slot of a key in a table of modulus `mod`: |key rem mod| + 1.
int xhshom(std::int32_t key, int mod);

// The MPS reader's own search and insert (xhsmod 1 look up, 2 insert) on the
// row table (xhsrow) or the column table (xhscol), for the reader's 255-column
// name field: with fixed fields (xnwcon 0) its first 8 characters, held in xx
// during the read (rows at 1..xm, columns at xm + 1..xm + xn); with free
// fields the name without trailing blanks, entered into the name store (row i
// at entry xrnoff + i). xrtcod and xhsidx: 0 not found / entered (the new
// number), 1 found (its number), -1 no free slot, -2 row or column limit
// (xmmax, xnmax), -3 name store full. A failed insert takes no slot.
void xhsrow(const ftext<255>& name);
void xhscol(const ftext<255>& name);
// Key of an 8-character fixed-field name: hi * hi + lo modulo 2^32 of its two
// little-endian words (lo characters 1-4, hi 5-8), taken as signed.
std::int32_t xhsfky(const char* name8);
// -1 when the name without trailing blanks equals name-store entry k, else 0.
int xcmpnm(int k, const ftext<255>& name);

}  // namespace orbe
