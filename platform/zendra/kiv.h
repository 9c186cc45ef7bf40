// platform/zendra/kiv.h — the Zendra extension-module interface: console
// output, host commands, calls of host functions and host errors.
//
// The upper-case routines are the by-reference form (a text is its first
// character plus a length; counts by address); the lower-case ones the object
// form. Text given to the console is never read as a format: KIVPRINTF
// prints "%%" as one "%", any other "%" as itself, and reads no arguments.
#pragma once

#include "platform/zendra/zv.h"

// Prints len characters of text on the host console; returns the number of
// characters printed.
int KIVPRINTF(const char* text, int len);
// Evaluates a host command of len characters; the host records it. Returns 0.
int KIVEVALSTRING(const char* command, int len);
int kivEvalString(const char* command);

// Calls the host function registered under the name (namelen characters,
// trailing blanks ignored) with *nrhs inputs and *nlhs outputs. Returns 0 when
// the function ran and set every requested output; otherwise 1 and the output
// slots are null: an unknown name, a missing output, or a host error raised
// inside the function (which the host catches here, so it never unwinds
// through the caller).
int KIVCALLZENDRA(const int* nlhs, zvPointer* plhs, const int* nrhs, const zvPointer* prhs, const char* name,
                  int namelen);
int kivCallZendra(int nlhs, zvArray** plhs, int nrhs, zvArray* const* prhs, const char* name);

// Raises a host error with the identifier and the text (taken as they stand);
// does not return.
[[noreturn]] void kivErrMsgIdAndTxt(const char* identifier, const char* text);
