// platform/zendra/zv.h — the Zendra host array interface, object form.
//
// A host array (`zvArray`) is a numeric matrix (double, single or int32, with
// an optional imaginary part), a sparse double matrix, a character array, a
// cell array or a structure array. Arrays are made, read and filled only
// through these functions; their data is stored column-major.
//
// Ownership and scope:
// - An array made by a create call, a duplicate or a string conversion is a
//   root array owned by whoever made it. Storing it in a cell or a structure
//   field hands it to that container: destroying the container destroys it.
// - A root array made inside a host call (see host.h) is temporary by
//   default: the host destroys it when that call returns, unless it is one
//   of the call's outputs. `zvSetArrayScope(a, zvSCOPE_PERSISTENT)` keeps it
//   across calls until it is destroyed. Blocks from `zvCalloc` made inside a
//   host call are freed the same way unless made persistent or handed to an
//   array (`zvSetPr`, `zvSetIr`, ...).
// - Sizes and element numbers are 0-based and of type zvSize; sparse row
//   indices are 0-based and a sparse matrix has n + 1 column starts.
//
// Misuse (an array that is not alive, an index outside the array, data that
// does not come from the host allocator) raises a host error (host.h). The
// destroy and free calls never raise: a bad argument is noted among the
// host's faults and ignored. Queries on a null array answer 0, false or
// zvUNKNOWN_CLASS.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct zvArray;

using zvSize = std::size_t;   // dimensions, element counts, element numbers
using zvIndex = std::size_t;  // sparse row indices and column starts
using zvChar = char;          // one element of a character array
using zvPointer = zvArray*;   // array handle as the by-reference form passes it
using zvDataPointer = double*;  // data address as the by-reference form passes it

enum zvClassID : int {
  zvUNKNOWN_CLASS = 0,
  zvCELL_CLASS = 1,
  zvSTRUCT_CLASS = 2,
  zvCHAR_CLASS = 3,
  zvDOUBLE_CLASS = 4,
  zvSINGLE_CLASS = 5,
  zvINT32_CLASS = 6,
};

enum zvComplexity : int { zvREAL = 0, zvCOMPLEX = 1 };

inline constexpr int zvSCOPE_PERSISTENT = 0;  // kept across host calls until destroyed
inline constexpr int zvSCOPE_TEMPORARY = 1;   // destroyed when the host call that made it returns

// --- Creation; each returns nullptr when the memory cannot be had ----------
zvArray* zvCreateDoubleMatrix(zvSize m, zvSize n, zvComplexity complexity);
zvArray* zvCreateDoubleScalar(double value);
// cls: zvDOUBLE_CLASS, zvSINGLE_CLASS or zvINT32_CLASS; data zero-filled.
zvArray* zvCreateNumericMatrix(zvSize m, zvSize n, zvClassID cls, zvComplexity complexity);
zvArray* zvCreateNumericArray(zvSize ndim, const zvSize* dims, zvClassID cls, zvComplexity complexity);
// Sparse double m-by-n with room for nzmax entries (at least 1); all columns empty.
zvArray* zvCreateSparse(zvSize m, zvSize n, zvSize nzmax, zvComplexity complexity);
// 1-by-len character array holding the text (0-by-0 for an empty text).
zvArray* zvCreateString(const char* text);
zvArray* zvCreateCharArray(zvSize ndim, const zvSize* dims);  // elements '\0'
zvArray* zvCreateCellMatrix(zvSize m, zvSize n);
zvArray* zvCreateCellArray(zvSize ndim, const zvSize* dims);
// Field names: a letter, then letters, digits or underscores, at most 63
// characters, no name twice (else a host error).
zvArray* zvCreateStructMatrix(zvSize m, zvSize n, int nfields, const char** names);
zvArray* zvCreateStructArray(zvSize ndim, const zvSize* dims, int nfields, const char** names);
// Deep copy (cells and fields included) as a new root array; null for null.
zvArray* zvDuplicateArray(const zvArray* a);
// Destroys a root array with everything it holds; null does nothing.
void zvDestroyArray(zvArray* a) noexcept;
void zvSetArrayScope(zvArray* a, int scope);
int zvGetArrayScope(const zvArray* a);

// --- Class and size -------------------------------------------------------
zvClassID zvGetClassID(const zvArray* a);
const char* zvGetClassName(const zvArray* a);  // "double", "single", "int32", "char", "cell", "struct", "unknown"
bool zvIsDouble(const zvArray* a);
bool zvIsSingle(const zvArray* a);
bool zvIsInt32(const zvArray* a);
bool zvIsChar(const zvArray* a);
bool zvIsCell(const zvArray* a);
bool zvIsStruct(const zvArray* a);
bool zvIsNumeric(const zvArray* a);
bool zvIsSparse(const zvArray* a);
bool zvIsComplex(const zvArray* a);  // an imaginary part is present
bool zvIsEmpty(const zvArray* a);    // no elements
zvSize zvGetM(const zvArray* a);     // first dimension
zvSize zvGetN(const zvArray* a);     // product of the other dimensions
zvSize zvGetNumberOfElements(const zvArray* a);
zvSize zvGetNumberOfDimensions(const zvArray* a);  // 2 or more
const zvSize* zvGetDimensions(const zvArray* a);
zvSize zvGetElementSize(const zvArray* a);  // bytes per stored element (0 for cells and structures)

// --- Reshape ---------------------------------------------------------------
// Sets the first dimension / the product of the others (the array becomes
// two-dimensional). Storage grows, zero-filled, when the new shape needs more
// elements than the array holds (earlier data addresses are then stale) and
// is kept when it needs fewer. A sparse matrix keeps its entries; new
// columns are empty. Cells and fields beyond a smaller shape are destroyed.
void zvSetM(zvArray* a, zvSize m);
void zvSetN(zvArray* a, zvSize n);
void zvSetDimensions(zvArray* a, const zvSize* dims, zvSize ndim);

// --- Data ------------------------------------------------------------------
double* zvGetPr(const zvArray* a);  // real part of a double array (dense or sparse); nullptr otherwise
double* zvGetPi(const zvArray* a);  // imaginary part of a double array; nullptr when real
void* zvGetData(const zvArray* a);      // real part of any numeric or character array
void* zvGetImagData(const zvArray* a);  // imaginary part of a numeric array, or nullptr
zvChar* zvGetChars(const zvArray* a);   // elements of a character array, or nullptr
// First element as a double (0 when empty or not numeric or character).
double zvGetScalar(const zvArray* a);
// Replace the data with a block from zvCalloc/zvRealloc, which then belongs to
// the array; the old block is freed. The block must hold the array's elements
// (nzmax entries for a sparse matrix). A null imaginary part makes the array real.
void zvSetPr(zvArray* a, double* pr);
void zvSetPi(zvArray* a, double* pi);
void zvSetData(zvArray* a, void* data);
void zvSetImagData(zvArray* a, void* data);
// Sparse parts: row index of each entry (0-based), n + 1 column starts,
// room for entries.
zvIndex* zvGetIr(const zvArray* a);
zvIndex* zvGetJc(const zvArray* a);
void zvSetIr(zvArray* a, zvIndex* ir);
void zvSetJc(zvArray* a, zvIndex* jc);
zvSize zvGetNzmax(const zvArray* a);
void zvSetNzmax(zvArray* a, zvSize nzmax);  // the row-index and value blocks must have that room

// --- Character arrays --------------------------------------------------------
// Text of a character array (all its elements, column by column) in a
// terminated block from zvCalloc; nullptr for any other array or without memory.
char* zvArrayToString(const zvArray* a);
// The same as a string; empty for any other array.
std::string zvArrayToStdString(const zvArray* a);
// Copies the text, cut to buflen - 1 characters and terminated; 0 when all of
// it fitted, 1 when it was cut or the array is not a character array.
int zvGetString(const zvArray* a, char* buf, zvSize buflen);

// --- Cell arrays -------------------------------------------------------------
zvArray* zvGetCell(const zvArray* c, zvSize index);  // nullptr when unset or outside
// Stores v (a root array, or null) as element index; the old element is destroyed.
void zvSetCell(zvArray* c, zvSize index, zvArray* v);

// --- Structures (field numbers 0-based) ----------------------------------------
int zvGetNumberOfFields(const zvArray* s);
const char* zvGetFieldNameByNumber(const zvArray* s, int field);  // nullptr outside
int zvGetFieldNumber(const zvArray* s, const char* name);         // -1 when absent
// Adds a field (no value in any element) and returns its number; an existing
// name returns its number; -1 when the name is not valid, s is not a
// structure, or the host refuses (tests can make it refuse, host.h).
int zvAddField(zvArray* s, const char* name);
zvArray* zvGetFieldByNumber(const zvArray* s, zvSize index, int field);  // nullptr when unset or outside
zvArray* zvGetField(const zvArray* s, zvSize index, const char* name);
// Stores v (a root array, or null) in the field of element index; the old
// value is destroyed. The field must exist.
void zvSetFieldByNumber(zvArray* s, zvSize index, int field, zvArray* v);
void zvSetField(zvArray* s, zvSize index, const char* name, zvArray* v);

// --- Host allocator ------------------------------------------------------------
// Zero-filled block of n * size bytes; nullptr when refused.
void* zvCalloc(std::size_t n, std::size_t size);
// Resizes a host block (contents kept, growth zero-filled); a block that
// belongs to an array stays the array's. nullptr when refused (p untouched).
void* zvRealloc(void* p, std::size_t size);
void zvFree(void* p) noexcept;
void zvMakeMemoryPersistent(void* p);  // keep a block across host calls

// --- Errors --------------------------------------------------------------------
// Raises a host error with the identifier and the text (taken as they stand,
// never as a format); does not return.
[[noreturn]] void zvErrMsgIdAndTxt(const char* identifier, const char* text);
