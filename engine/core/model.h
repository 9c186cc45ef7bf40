// engine/core/model.h — the model held in the work-memory block: its counts
// and state words, and the entries that put a model into it.
//
// Variables are numbered columns 1..xn, then the logical of row i as
// variable xn + i (its value is minus the row activity, so row bounds rl..ru
// give it the bounds -ru..-rl). Status word bits set by model input: 19
// integer (0x80000), 18 0-1 (0x40000), 20 member of a special ordered set
// (0x100000), 6 S1 member (0x40), 5 S2 member (0x20).
#pragma once

#include <cstdint>

namespace orbe {

// ---- counts (xm, xn, xmxj, xmorig, xnints: parameter result values) ----
inline int xj = 0;       // variables: xm + xn
inline int xnzero = 0;   // matrix entries stored
inline int xnbinv = 0;   // 0-1 integer columns
inline int xntyp3 = 0;   // semicontinuous plus semi-integer columns (thresholds in xsowsc)
inline int xntyp4 = 0;   // semi-integer columns
inline int xnspc1 = 0;   // partial-integer columns (counted by the model-file reader)
inline int xnspc2 = 0;   // members of special ordered sets
inline int xnsos = 0;    // runs of equal negative type codes (sets marked by the type codes)
inline int xnsose = 0;   // special ordered sets handed in
inline int xnsos1 = 0;   // sets of the first kind
inline int xnsos2 = 0;   // sets of the second kind
inline int xnsos3 = 0;   // sets of the third kind
inline int xnsosv = 0;   // integer columns that are members of special ordered sets
inline int xnsets = 0;   // sets counted by the triplet reader
inline int xndwrd = 0;   // model count of the triplet reader
inline int xnegty = 0;   // 1 when a negative type code occurred
inline int xcntw = 0;    // count of the model readers

// ---- state ----
inline int ximrst = -1;  // internal model: -1 no memory, 0 laid out, 3 triplets, 2 column form to compact, 1 built
inline int xpbndh = -1;  // model input state: negative until a model is present (and after an LP reset)
inline int xmdflg = 0;   // 1 while the name-hash tables match the name store

// ---- the status word of every variable ----
// xkey (1-based, xj entries) is the address variable of its block in the work
// memory, set by the layout. Model input sets the kind bits; the LP codes the
// basis, bound and pricing bits.
inline std::int32_t* xkey = nullptr;
inline constexpr std::int32_t kKeyLbPerturbed = 0x8;       // bit 3: lower bound moved by the primal bound perturbation
inline constexpr std::int32_t kKeyUbPerturbed = 0x10;      // bit 4: upper bound moved by the primal bound perturbation
inline constexpr std::int32_t kKeyS2 = 0x20;               // bit 5: member of an S2 set
inline constexpr std::int32_t kKeyS1 = 0x40;               // bit 6: member of an S1 set
inline constexpr std::int32_t kKeySemiCont = 0x100;        // bit 8: semicontinuous column
inline constexpr std::int32_t kKeyRejected = 0x200;        // bit 9: rejected as leaving variable (counted in xnrjcu)
inline constexpr std::int32_t kKeyOutOfLp = 0x1000;        // bit 12: out of the LP (removed, empty, inactive); never priced
inline constexpr std::int32_t kKeySemiInt = 0x2000;        // bit 13: semi-integer column
inline constexpr std::int32_t kKeySpecialInt = 0x4000;     // bit 14: further special integer kind of the model files
inline constexpr std::int32_t kKeyClique = 0x8000;         // bit 15: column usable for clique detection
inline constexpr std::int32_t kKeyFree = 0x10000;          // bit 16: free variable (a logical: free row)
inline constexpr std::int32_t kKeyFixed = 0x20000;         // bit 17: fixed variable (a logical: equation)
inline constexpr std::int32_t kKeyBinary = 0x40000;        // bit 18: 0-1 integer (set type 3 on set members)
inline constexpr std::int32_t kKeyInteger = 0x80000;       // bit 19: integer variable
inline constexpr std::int32_t kKeySos = 0x100000;          // bit 20: member of a special ordered set
inline constexpr std::int32_t kKeyRowInactive = 0x200000;  // bit 21: a logical: its row is inactive; a structural:
                                                           //         lower bound raised by the bound reduction
inline constexpr std::int32_t kKeyBasic = 0x400000;        // bit 22: basic
inline constexpr std::int32_t kKeyAtUpper = 0x800000;      // bit 23: nonbasic at its upper bound
inline constexpr std::int32_t kKeyDevexRef = 0x2000000;    // bit 25: in the reference framework of the primal devex
inline constexpr std::int32_t kKeyNoPrice = 0x4000000;     // bit 26: never a pricing candidate
inline constexpr std::int32_t kKeySuperbasic = 0x8000000;  // bit 27: superbasic
inline constexpr std::int32_t kKeyRanged = 0x10000000;     // bit 28: ranged row (on a logical)
inline constexpr std::int32_t kKeyBit30 = 0x40000000;      // bit 30: upper bound lowered by the bound reduction; boxed
                                                           //         inside the dual; reduced cost to renew in the primal
inline constexpr std::int32_t kKeyRowGcd = INT32_MIN;      // bit 31: row scaled by the Euclidean reduction (logical)

// True (-1) when variable j is an integer variable (bit 19 of xkey(j)).
inline int xkyint(int j) { return (xkey[j] & kKeyInteger) ? -1 : 0; }

// Loads a model from arrays (1-based): format 0 triplets, 1 row-wise (row
// starts in rows, m + 1 entries), other column-wise (column starts in cols,
// n + 1 entries); the last start entry receives nz + 1. The infinity is
// raised to at least 1e10 and written back. On success ximrst is 3.
void xlomod(int& format, double& infinity, int& m, int& n, int& nz, std::int32_t* rows, std::int32_t* cols,
            const double* values, const double* lb, const double* ub, const double* rl, const double* ru,
            const double* c, const std::int32_t* type, const double* cospi, int& nsos);
// Second array entry: lb/ub hold xj entries (rows behind the columns); a
// format of 3 or more appends n columns to a built model.
void xptmod(int& format, double& infinity, int& m, int& n, int& nz, std::int32_t* rows, std::int32_t* cols,
            const double* values, const double* lb, const double* ub, const double* c, const std::int32_t* type);
// Special ordered sets: members[starts(s)..starts(s+1)-1] with weights; set
// types 1, 2, 3; rowflags(s) > 0 asks for a capacity check.
void xptsos(int& nsets, int& nmembers, const std::int32_t* members, const std::int32_t* starts,
            const double* weights, const std::int32_t* settypes, const std::int32_t* rowflags);
// Model from the file named by xfnmps.
void xinmps();
// Work-memory layout for a model read from a file.
void xdim();

// ---- model-wide values and states ----
inline double xtolfx = 1e-8;  // a variable whose bounds differ by no more than this is fixed
inline double xobjcn = 0.0;   // constant term of the objective
inline int xscflg = 0;        // scaling state of the internal model; above 1 its values are scaled
inline int xstage = 0;        // solution stage indicator
inline double xsense = 1.0;   // objective sense factor: 1.0 minimise, -1.0 maximise
inline int xmaxfl = 0;        // 1 when the objective is maximised (xminmx "MAX"); costs are held negated

}  // namespace orbe
