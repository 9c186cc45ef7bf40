// By-reference form of the host array interface: arguments by address,
// texts with trailing lengths, 1-based element and field numbers, over the
// object form.
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/zendra/hoststate.h"
#include "platform/zendra/zvref.h"

using namespace zendra::detail;

namespace {

// A fixed-length name: its characters without trailing blanks.
std::string name_of(const char* text, int len) {
  if (!text || len <= 0) return std::string();
  std::string t(text, static_cast<std::size_t>(len));
  // For a text of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so everything
  // is erased. In "ab  " the last kept position is 1 and erasing starts at 2.
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

int value_of(const int* p, const char* fn) {
  if (!p) zendra::raise("zendra:badArgument", std::string(fn) + ": an argument is missing.");
  return *p;
}

zvSize size_of(const int* p, const char* fn) {
  int v = value_of(p, fn);
  // Checked before the cast, which would turn -1 into the largest zvSize. Zero passes.
  if (v < 0) zendra::raise("zendra:badSize", std::string(fn) + ": a size is negative.");
  return static_cast<zvSize>(v);
}

// 1-based number to 0-based, raising below 1.
zvSize index_of(const int* p, const char* fn) {
  int v = value_of(p, fn);
  // 0 must not reach the subtraction: it would give -1 and, once cast, a huge number. 1 becomes 0;
  // the upper bound is left to the object form.
  if (v < 1) zendra::raise("zendra:indexOutOfRange", std::string(fn) + ": numbers start at 1.");
  return static_cast<zvSize>(v - 1);
}

// Only the address of the handle is checked; a null handle stored there passes through to the
// object form.
zvArray* handle(const zvPointer* a, const char* fn) {
  if (!a) zendra::raise("zendra:badArgument", std::string(fn) + ": the array argument is missing.");
  return *a;
}

// Checks that n doubles at the data address lie in one host block.
const double* data_of(const zvDataPointer* p, int n, const char* fn) {
  if (!p || !*p) zendra::raise("zendra:badArgument", std::string(fn) + ": the data address is missing.");
  // The address may lie inside a block: 16 bytes into one of 80, 8 doubles fit the remaining 64
  // bytes and 9 raise. A count of 0 skips this check, so then any non-null address passes.
  if (n > 0 && !block_covers(*p, static_cast<std::size_t>(n) * sizeof(double)))
    zendra::raise("zendra:outOfRange", std::string(fn) + ": the data has no room for that many values.");
  return *p;
}

}  // namespace

zvPointer ZVCREATESTRUCTARRAY730(const int* ndim, const int* dims, const int* nfields, const char* names,
                                 int namelen) {
  const char* fn = "ZVCREATESTRUCTARRAY730";
  zvSize nd = size_of(ndim, fn);
  if (nd > 0 && !dims) zendra::raise("zendra:badArgument", std::string(fn) + ": the dimension list is missing.");
  std::vector<zvSize> d;
  for (zvSize k = 0; k < nd; ++k) d.push_back(size_of(dims + k, fn));
  int nf = static_cast<int>(size_of(nfields, fn));
  if (nf > 0 && (!names || namelen <= 0))
    zendra::raise("zendra:badArgument", std::string(fn) + ": the field names are missing.");
  std::vector<std::string> text;
  // Names lie back to back without terminators: with namelen 8, the name for f = 2 starts at
  // character offset 16.
  for (int f = 0; f < nf; ++f) text.push_back(name_of(names + static_cast<std::size_t>(f) * namelen, namelen));
  std::vector<const char*> list;
  // These pointers lead into the strings of text, so text must be complete before this loop and
  // stay unchanged until the create call returns; adding to it could move the strings.
  for (const std::string& t : text) list.push_back(t.c_str());
  return zvCreateStructArray(nd, d.data(), nf, list.data());
}

zvPointer ZVCREATESTRING(const char* text, int len) {
  if (!text || len <= 0) return zvCreateString("");
  zvSize dims[2] = {1, static_cast<zvSize>(len)};
  zvArray* a = zvCreateCharArray(2, dims);
  // Exactly len characters are copied, so zero characters inside the text survive. When the array
  // could not be made, the null goes back to the caller.
  if (a) std::memcpy(zvGetChars(a), text, static_cast<std::size_t>(len));
  return a;
}

zvPointer ZVCREATEDOUBLESCALAR(const double* value) {
  if (!value) zendra::raise("zendra:badArgument", "ZVCREATEDOUBLESCALAR: the value is missing.");
  return zvCreateDoubleScalar(*value);
}

zvPointer ZVCREATEDOUBLEMATRIX730(const int* m, const int* n, const int* complexflag) {
  const char* fn = "ZVCREATEDOUBLEMATRIX730";
  int c = value_of(complexflag, fn);
  if (c != 0 && c != 1) zendra::raise("zendra:badComplexity", std::string(fn) + ": the complex flag must be 0 or 1.");
  return zvCreateDoubleMatrix(size_of(m, fn), size_of(n, fn), c == 1 ? zvCOMPLEX : zvREAL);
}

void ZVDESTROYARRAY(const zvPointer* a) {
  if (a) zvDestroyArray(*a);
}

int ZVGETFIELDNUMBER(const zvPointer* s, const char* name, int namelen) {
  // The object form's -1 for an absent name becomes 0. The temporary name lives until the end of
  // the full expression, so its c_str() stays valid throughout the call.
  return zvGetFieldNumber(handle(s, "ZVGETFIELDNUMBER"), name_of(name, namelen).c_str()) + 1;
}

int ZVADDFIELD(const zvPointer* s, const char* name, int namelen) {
  return zvAddField(handle(s, "ZVADDFIELD"), name_of(name, namelen).c_str()) + 1;
}

void ZVSETFIELD730(const zvPointer* s, const int* index, const char* name, const zvPointer* value, int namelen) {
  const char* fn = "ZVSETFIELD730";
  zvSetField(handle(s, fn), index_of(index, fn), name_of(name, namelen).c_str(), handle(value, fn));
}

void ZVSETFIELDBYNUMBER730(const zvPointer* s, const int* index, const int* field, const zvPointer* value) {
  const char* fn = "ZVSETFIELDBYNUMBER730";
  zvSize f = index_of(field, fn);
  zvSetFieldByNumber(handle(s, fn), index_of(index, fn), static_cast<int>(f), handle(value, fn));
}

zvDataPointer ZVGETPR(const zvPointer* a) { return zvGetPr(handle(a, "ZVGETPR")); }

void ZVCOPYREAL8TOPTR730(const double* src, const zvDataPointer* dst, const int* n) {
  const char* fn = "ZVCOPYREAL8TOPTR730";
  int k = static_cast<int>(size_of(n, fn));
  double* to = const_cast<double*>(data_of(dst, k, fn));
  // data_of has already run, so the data address must be non-null even for a count of 0, while the
  // source may then be null.
  if (k > 0 && !src) zendra::raise("zendra:badArgument", std::string(fn) + ": the source is missing.");
  // memmove, since source and destination may overlap, for example when both lie in the same
  // array.
  if (k > 0) std::memmove(to, src, static_cast<std::size_t>(k) * sizeof(double));
}

void ZVCOPYPTRTOREAL8730(const zvDataPointer* src, double* dst, const int* n) {
  const char* fn = "ZVCOPYPTRTOREAL8730";
  int k = static_cast<int>(size_of(n, fn));
  const double* from = data_of(src, k, fn);
  if (k > 0 && !dst) zendra::raise("zendra:badArgument", std::string(fn) + ": the destination is missing.");
  if (k > 0) std::memmove(dst, from, static_cast<std::size_t>(k) * sizeof(double));
}

// A null address answers 0 here instead of raising as handle does.
int ZVISDOUBLE(const zvPointer* a) { return a && zvIsDouble(*a) ? 1 : 0; }
int ZVISCOMPLEX(const zvPointer* a) { return a && zvIsComplex(*a) ? 1 : 0; }
int ZVISSPARSE(const zvPointer* a) { return a && zvIsSparse(*a) ? 1 : 0; }

int ZVGETNUMBEROFELEMENTS(const zvPointer* a) {
  zvSize n = a ? zvGetNumberOfElements(*a) : 0;
  // Compared as zvSize before the cast: 2147483648 elements answer 2147483647 rather than a
  // negative number.
  return n > static_cast<zvSize>(INT_MAX) ? INT_MAX : static_cast<int>(n);
}
