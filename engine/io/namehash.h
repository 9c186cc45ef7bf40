// engine/io/namehash.h — the row-name and column-name hash tables.
//
// Each table has xlenlu slots of two 32-bit integers (the number stored, 0 for
// an empty slot and negative for a deleted entry whose chain goes on; and the
// next slot of the chain, 0 at its end). The row table lies in the block
// xluval, the column table in xlucol, so both are valid only until the LU file
// takes those blocks over. Home slots are 1..modulus; overflow slots are handed
// out downwards from the top. Slot s of a table t: t[2s - 1] number, t[2s] next.
#pragma once

#include <cstdint>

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

// Points xrhtab and xchtab at the blocks xluval and xlucol.
void xhstab();
// Clears xlenlu slots of both tables, sets the moduli and the overflow pointers.
void xclhsh();
// Key of a name of `len` characters: the exclusive or of its little-endian
// 32-bit words, the last one padded with blanks.
std::int32_t xhskey(const char* name, int len);
// Home slot of a key in a table of modulus `mod`: |key rem mod| + 1.
int xhshom(std::int32_t key, int mod);

}  // namespace orbe
