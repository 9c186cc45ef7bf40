// platform/zendra/zvref.h — the Zendra host array interface, by-reference form.
//
// The same arrays as zv.h, in the calling form of the engine's own code:
// every argument is passed by address (32-bit integers, doubles, array
// handles `zvPointer`, data addresses `zvDataPointer`), a text is its first
// character plus a trailing length argument, and element and field numbers
// are 1-based. A text of fixed length is blank-padded: trailing blanks of a
// field name are not part of the name. An invalid argument raises a host
// error, as in the object form.
#pragma once

#include "platform/zendra/zv.h"

// Structure with *ndim dimensions dims[0..], holding *nfields fields whose
// names are the consecutive namelen-character texts of `names`.
zvPointer ZVCREATESTRUCTARRAY730(const int* ndim, const int* dims, const int* nfields, const char* names,
                                 int namelen);
// 1-by-len character array of the len characters of text (blanks kept).
zvPointer ZVCREATESTRING(const char* text, int len);
zvPointer ZVCREATEDOUBLESCALAR(const double* value);
// *m-by-*n double matrix; *complexflag 0 real, 1 complex.
zvPointer ZVCREATEDOUBLEMATRIX730(const int* m, const int* n, const int* complexflag);
void ZVDESTROYARRAY(const zvPointer* a);

// Field number (1-based) of the named field, 0 when absent.
int ZVGETFIELDNUMBER(const zvPointer* s, const char* name, int namelen);
// Adds the field and returns its number (1-based); 0 when the host refuses.
int ZVADDFIELD(const zvPointer* s, const char* name, int namelen);
// Stores *value in the named field of element *index (1-based).
void ZVSETFIELD730(const zvPointer* s, const int* index, const char* name, const zvPointer* value, int namelen);
// Stores *value in field *field of element *index (both 1-based).
void ZVSETFIELDBYNUMBER730(const zvPointer* s, const int* index, const int* field, const zvPointer* value);

// Real data address of a double array (nullptr for any other array).
zvDataPointer ZVGETPR(const zvPointer* a);
// Copies *n doubles from src to the data at *dst / from the data at *src to dst.
// The data must belong to a live host array or block with room for them.
void ZVCOPYREAL8TOPTR730(const double* src, const zvDataPointer* dst, const int* n);
void ZVCOPYPTRTOREAL8730(const zvDataPointer* src, double* dst, const int* n);

// Queries to check an answer before reading it: 1 true, 0 false.
int ZVISDOUBLE(const zvPointer* a);
int ZVISCOMPLEX(const zvPointer* a);
int ZVISSPARSE(const zvPointer* a);
// Number of elements, capped at the largest 32-bit integer.
int ZVGETNUMBEROFELEMENTS(const zvPointer* a);
