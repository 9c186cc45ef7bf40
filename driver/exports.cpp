// The exported descriptor, version and build date, and the solve entry.
#include "driver/exports.h"

#include "platform/zendra/zv.h"

// The build stamp comes from the build configuration; these defaults only
// serve a compile outside it.
#ifndef TAVO_VERSION_TEXT
#define TAVO_VERSION_TEXT "0.0"
#endif
#ifndef TAVO_BUILD_TIME
#define TAVO_BUILD_TIME 0
#endif
#ifndef TAVO_BUILD_DATE_TEXT
#define TAVO_BUILD_DATE_TEXT "Jan 01 1970"
#endif

namespace {
const char kNoName[] = "";
const HvFcnTable kFcnTable = {kNoName, 0, static_cast<std::int64_t>(TAVO_BUILD_TIME), nullptr};
}  // namespace

extern "C" {

const char* const tavo_version = TAVO_VERSION_TEXT;
const char* const tavo_build_date = TAVO_BUILD_DATE_TEXT;

const HvFcnTable* QueryHvFcnTable_tavo(void) { return &kFcnTable; }

void IntLPSolverDriver(const zvArray*, const zvArray*, const zvArray*, const zvArray*, const zvArray*,
                       const zvArray*, const zvArray*, const zvArray*, const zvArray*, zvArray** result) {
  if (result) *result = nullptr;
  zvErrMsgIdAndTxt("rasto:IntLPSolverDriver:notBuilt", "The solve entry IntLPSolverDriver is not built in this version.");
}

}  // extern "C"
