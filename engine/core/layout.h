// engine/core/layout.h — the length rules of the LP blocks, shared by the
// layouts and by the memory sizing (which applies them to 64-bit maxima
// before they are known to fit in 32 bits).
#pragma once

#include <cstdint>

namespace orbe {

// What the length of an LP block depends on.
struct LayoutDims {
  std::int64_t m = 0, n = 0, j = 0;  // xmmax, xnmax, xjmax
  std::int64_t nz = 0, ne = 0;       // xnzmax, xnenmx
  std::int64_t rcmax = 0;            // xrcmax
  std::int64_t nsose = 0, nspc2 = 0; // sets and set members
  std::int64_t maxno = 0;            // xmaxno
  bool lppre = false;  // xlppre >= 0
  bool lpcmp = false;  // xlppre >= 0 and xlpcmp >= 1
  bool storn = false;  // xstorn >= 1
  bool lu2 = false;    // second LU variant on
  bool luinb = false;  // xluinb >= 1
  bool dual = false;   // dual blocks present
};

// The dimensions and conditions from the current words (no side effects).
LayoutDims layout_dims();
// Second LU variant on: (xnwluf >= 1 or xnwluu >= 1) and xluinb >= 1; when on
// and xnwluu > 0, sets xnwluf := 2.
bool xlu2on();
// Dual blocks present: xlptyp 2, 3 (becomes 2 in the LP driver) or 4, or integer structure with xiplpt 2.
bool xdualb();
// Length of block k (1..114) in elements under d; 0 when its condition fails.
std::int64_t block_length(int k, const LayoutDims& d);
// 1 plus the sum of the lengths of blocks lo..hi, in floating point.
double blocks_total(int lo, int hi, const LayoutDims& d);
// Name of block k (1..114), blank for block 29.
const char* block_name(int k);

}  // namespace orbe
