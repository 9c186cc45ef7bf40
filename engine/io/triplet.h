// engine/io/triplet.h — the triplet model file, the engine's own free-form
// model format (read by xrdtrp, written by xwrimr; both declared in
// engine/io/modfiles.h).
//
// Records (the first 128 characters of each line count) are tokens apart by
// blanks, commas, semicolons, double quotes and tabs:
//   "*" comments                          before the header only
//   header   m n nz names [infinity [switch]]
//   n column records   lower upper cost type [name]
//   m row records      lower upper [name]   (the bounds of the row's logical)
//   triplets           row column value     up to the end of the file or a
//                                           record with fewer than 3 tokens
// names above 0 says that records carry names; a nonzero type code makes an
// integer column. The counting pass also accepts records whose first token is
// "k" or "K" among the column records: they repeat the type code of the
// column before them for the counts.
#pragma once

namespace orbe {

inline constexpr int kTrpRecLen = 128;   // columns of a record as read
inline constexpr int kTrpTokenLen = 64;  // longest token

// The header's sixth value (the switch): set by the reader, cleared again by
// the column set-up of every integer phase.
inline int xgistr = 0;  // 1: node records carry the bound-change list whatever the model class (a positive
                        // value also selects the new branch-and-bound set-up, xnewbb 1)

// Token scanner over record[0..length) (position 1 is record[0]): state 0
// starts at position 1, any other state behind the previous token. Sets
// xtkbeg and xtkend; xrtcod 0 with a token, 1 when none is left or the token
// reaches the last position.
void xtrtok(const char* record, int state, int length);
// The counting pass: columns by type into xmxj, xnbinv, xndwrd, xnsets, xnsos
// and the flags xerin1..3, xnegty; leaves the file behind its header.
// xrtcod 0, or 2 with a message.
void sctrp();
// The reading pass: bounds, costs, integer marks and names of the columns and
// rows, the triplets into xia, xelcol and xa. xrtcod 0 (ximrst 3), or 2.
void xrtrip();
// Memory re-layout for a new model: the LP model blocks, then five LU blocks
// behind them; 0019 (xrtcod 1) when they do not fit, else xnewlp.
void xnwmod();

}  // namespace orbe
