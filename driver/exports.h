// driver/exports.h — the library's exported face: the only names the shared
// library libtavo.so shows the host. Everything else is hidden.
#pragma once

#include <cstdint>

#include "platform/zendra/zv.h"

#define TAVO_EXPORT __attribute__((visibility("default")))

extern "C" {

// Descriptor of the library's host function table: an empty name, no host
// functions, the build time stamp and no table.
struct HvFcnTable {
  const char* name;          // empty text
  std::int32_t nfunctions;   // number of host functions (0)
  std::int64_t build_time;   // build time stamp, seconds since 1 January 1970 (UTC)
  const void* functions;     // the (empty) function table: null
};

// Solve entry. c objective (n-by-1), A sparse constraint matrix (m-by-n),
// lconstr/uconstr row bounds (m-by-1), lb/ub column bounds (n-by-1), vartype
// one type code per variable (n elements), options a 1-by-1 structure whose
// fields are engine parameters, paramNames a cell array of parameter names
// to return; *result receives the new result structure. Invalid input raises
// a host error and does not return.
TAVO_EXPORT void IntLPSolverDriver(const zvArray* c, const zvArray* A, const zvArray* lconstr,
                                   const zvArray* uconstr, const zvArray* lb, const zvArray* ub,
                                   const zvArray* vartype, const zvArray* options, const zvArray* paramNames,
                                   zvArray** result);

// Address of the static host function table descriptor.
TAVO_EXPORT const HvFcnTable* QueryHvFcnTable_tavo(void);

TAVO_EXPORT extern const char* const tavo_version;     // version text
TAVO_EXPORT extern const char* const tavo_build_date;  // build date, "Mon DD YYYY"

}  // extern "C"
