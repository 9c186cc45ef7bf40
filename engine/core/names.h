// engine/core/names.h — the row and column name store.
//
// Names live back to back in xrcnam (1..xrcmax characters, xrcfre used); the
// name of column j has start xrcptr(j) and length xrclen(j), that of row i
// xrnptr(i) and xrnlen(i) (after a compression also xrcptr/xrclen(xn + i)).
// Two chained hash tables map names to numbers (engine/core/namehash.h). Names
// are at most 64 characters; trailing blanks are part of a name.
#pragma once

#include <cstdint>

#include "engine/core/ftext.h"

namespace orbe {

inline int xrcfre = 0;  // last used character of the name store (0 when empty)
inline int xrchct = 0;  // names handled by the last compression (xm + xn)
inline int xncnam = 0;  // column entries at the front of xrcptr/xrclen (xnmax)

// Operations of xhsmod for xinsrn / xinscn.
enum : int { kNameLookup = 1, kNameInsert = 2, kNameDelete = 3, kNameRebuild = 4 };

// Operate with xhsmod on the row-name (column-name) table with the name of
// `length` characters (read as at most 64) and the number `number`. xrtcod:
// 1 the name exists (xhsidx its number), 0 done or not found, -1 hash table
// full (0129), -3 name store full (0131).
void xinsrn(const char* name, int length, int number);
void xinscn(const char* name, int length, int number);
// Compresses the name store; rows are afterwards recorded in xrcptr/xrclen too.
void xcompn();
// Copies the name of entry j into buffer (blank, cut at 64 characters);
// status 1 when j lies outside 1..xj, else 0.
void xgtnam(int j, ftext<64>& buffer, int& status, const std::int32_t* starts, const std::int32_t* lengths,
            const char* store);
// Clears both hash tables and all name counters.
void xrsnam();
// Writes the name-search statistics to the debug unit.
void xnstat();

}  // namespace orbe
