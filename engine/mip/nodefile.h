// engine/mip/nodefile.h — the node file: waiting nodes kept on disk when the
// node table fills, read back when it runs empty.
//
// The file has fixed records of xndfrl bytes on unit xndfun, numbered from 1,
// fields packed little-endian without padding:
//   record 1          the file header: xndfbd (f64 at 0), xndfnn (i32 at 8),
//                     xndfmb (f64 at 12), xndfnx (i32 at 20), xndffr (i32 at
//                     24), xndfla (i32 at 28), xndfsz (f64 at 32), xmemmb
//                     (i32 at 40), ipsta (i32 at 44)
//   2 .. xmemmb       the saved-tree area (only when pre-sizing reserved it)
//   node header       first and last data record (i32 at 0, 4), "previous":
//                     the header of the next older node (i32 at 8, 0 none),
//                     record length L in words (i32 at 12), bound (f64 at
//                     16), integer infeasibility (f64 at 24), branching column
//                     (i32 at 32), child status (i16 at 36), L again (i32 at
//                     38), estimate (f64 at 42): 50 bytes
//   data record       link to the next data record of the node (i32, 0 in
//                     the last), then up to xndfwr words of its record
//   free record       its first i32 links to the next free record (0 ends)
// A node of L words takes c = (L - 1) / xndfwr + 1 data records and one
// header. Every node in the file is reached from xndfla through "previous".
// Megabytes are bytes / 1048576.
//
// The unit and its state xndfst (engine/core/files.h) belong to the file, and
// so does xmemmb (engine/core/memory.h) from the open on: the reserved
// records, 1 without pre-sizing (the word that message 19 shows).
#pragma once

#include <cstdint>

namespace orbe {

// ---- file state (set by the open; the first six are header fields) ----
inline double xndfbd = 1e20;   // smallest bound of the nodes in the file (lowered by writes, recomputed by reloads)
inline double xndfmb = 0.0;    // megabytes of the header and data records of the nodes in the file
inline int xndfnx = 2;         // next record at the end of the file: records 1 .. xndfnx - 1 exist
inline int xndffr = 0;         // head of the free-record list (0: empty)
inline int xndfla = 0;         // header record of the node written last: head of the node chain (0: none)
inline double xndfrs = 0.0;    // megabytes of the reserved records, xmemmb * xndfrl / 1048576
inline double xndfcu = 1e20;   // cut-off xzubnd at the last compression of the file
inline int xndfwr = 127;       // node-record words per data record, (xndfrl - 4) / 4

// ---- settings and counts of the file ----
inline int xndfrl = 512;       // record length in bytes
inline int xndfpa = -1;        // 0 or above: pre-sizing, the open reserves records 2 .. xmemmb for a saved tree
                               // and xreope opens the named file again; -1: none (the open sets -1 when the
                               // disk budget xmxdsk cannot hold the reserve; the phase puts it back)
inline int xndfnn = 0;         // nodes held in the file
inline double xndfsz = 0.0;    // size of the file in megabytes
inline int xndfio = 0;         // record transfers of the file (reads and writes)

// ---- open and close ----
// Opens the file (xndfst 0: a new file; negative: an existing one for a
// restart; positive: already open). A new file is the scratch file of the
// runtime when xfntre is blank (pre-sizing off), else the named file, reused
// or created. xrtcod 0; 3 with 32 (a new file), 2 with 30, 31, 759, 762, 763
// (a restart). xmemmb := 1, or the reserved records of a pre-sized file.
void xopnof();
// Closes the file and, with pre-sizing on, opens it again under its name.
// xrtcod 0; 3 with 35 (close) or 31 (reopen).
void xreope();
// Writes the header record of the node file and closes it.
void xclnof();

// ---- moving nodes to the file and back ----
// Moves the k waiting nodes that the strategy ranks worst to the file.
// xrtcod 0, 1 with 9 when the disk budget ran out or with 8 when the disk is
// full, 2 with 764, 3, 6 with 2023.
void xworno(int& k);
// Reads the k most promising nodes of the node file back into the table (k
// lowered to the room the table has). xrtcod 0, or 1 with 762 when the file
// holds no node, 2 or 6 with a message.
void xreano(int& k);
// Writes node n of the table to the file and marks it as written (its
// infeasibility negated); the slot stays live. xrtcod 0; 1 with 8 (disk
// full) or 9 (budget); 3 with 32; 6 with 2023 (empty record).
void xwrino(int& n);
// Gives up the nodes of the file whose bound reached xzubnd. xrtcod 0 when
// it gave up one at least; 2 none, or the cut-off is unchanged since the
// last compression; 3 with 31 or 32.
void xcomno();
// Erases slot n (xnodrc negated when it is not negative).
void xdenod(int& n);
// Erases every slot 1 .. xnnode marked as written.
void xdelno();
// Undoes the marks of a failed move: infeasibilities positive, erased
// upper-partition slots live again; the estimates updated for strategy 5.
void xrstno();

// ---- the move of the old branch-and-bound set-up (xnewbb 0) ----
// Its table has no per-slot length, column, status and estimate: a record
// runs to the word before the next slot's record (to xnodpt for the last),
// headers hold their first six fields (32 bytes), slots from 2 on, no
// partitions, the rule is xnodse itself, and strategy 5 marks a written node
// with the infeasibility -1e50. Results as the routines above.
void xwornoo(int& k);
void xwrinoo(int& n);
void xcomnoo();
void xdelnoo();
void xrstnoo();

// ---- the saved tree ----
// Restores a tree saved in the reserved records 2 .. xmemmb of the file.
// Each item starts on a record of its own, from record 2 on: 432 words of
// engine state (the first the undo list's length; the others are not
// restored), the undo list, xjstat (xn words), the bounds and the
// infeasibilities (xnnode reals each), the record starts (xnnode words) and
// the save area (xnodpt words); record xmemmb holds xnnode, xnodpt and
// nodac. Nodes the table cannot hold go to the file from the last slot down.
// xrtcod 0; 3 with 31; 6 with 2024 (a count beyond its array, or an item
// reaching record xmemmb) or 2025 (no reserved area or no node table); 2
// with 7 or 12 when the table cannot take the tree.
void xtbrst();

// ---- record transfers and layouts shared by the routines above ----
namespace ndf {

constexpr double kMb = 1048576.0;
constexpr int kFileHeaderBytes = 48;
constexpr int kNodeHeaderBytes = 50;
constexpr int kOldHeaderBytes = 32;  // the old set-up's headers: first six fields

// One node header as read from or written to the file.
struct NodeHeader {
  std::int32_t first = 0, last = 0, prev = 0, len = 0;
  double bound = 0.0, infeas = 0.0;
  std::int32_t column = 0;
  std::int16_t status = 0;
  std::int32_t len2 = 0;
  double estimate = 0.0;
};

// Record transfers on unit xndfun; each adds 1 to xndfio. true on success.
bool get(std::int64_t rec, void* data, int bytes);
bool put(std::int64_t rec, const void* data, int bytes);
// A node header of `bytes` bytes (50, or 32 for the old set-up).
bool get_header(int rec, NodeHeader& h, int bytes = kNodeHeaderBytes);
bool put_header(int rec, const NodeHeader& h, int bytes = kNodeHeaderBytes);
// Writes the single link word `link` into record rec; reads it back.
bool put_link(int rec, std::int32_t link);
bool get_link(int rec, std::int32_t& link);
// A data record: its link, then `count` words (at most xndfwr).
bool put_data(int rec, std::int32_t link, const std::int32_t* words, int count);
bool get_data(int rec, std::int32_t& link, std::int32_t* words, int count);
// true when rec can be a record of a node: after the file header and before
// the end of the file.
inline bool node_record(std::int64_t rec) { return rec > 1 && rec < xndfnx; }
// Data records of a node of L words.
inline int data_records(int len) { return (len - 1) / xndfwr + 1; }
// Megabytes of `records` records.
double megabytes(std::int64_t records);
// The file-message arguments with xertyp and xrtcod: the unit, and the file
// by its name xfntre or, for the scratch file, by where it lies.
void fail(int message, int rc);
// True when xertyp/xerunt are those of a failure to open, read, write or
// close the node file.
bool file_failure();
// The file rule of a move or a reload: the node selection strategy as the
// file ranks nodes (1 .. 5; anything else is unknown).
int file_rule();
// Gives up node h (header hd) in a walk of the chain: its records join the
// free list, and the kept successor `succ` (header `sh`; 0 none) links past
// it, or xndfla does. `bytes` is the header length. false with 32 (rc `rc`).
bool give_up(int h, const NodeHeader& hd, int succ, NodeHeader& sh, int bytes, int rc);

}  // namespace ndf

}  // namespace orbe
