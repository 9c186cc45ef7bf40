// The exported descriptor, version and build date, and the solve entry.
#include "driver/exports.h"

#include "driver/problem.h"
#include "driver/solver.h"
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

// Checks the arrays, runs set-up, load and solve, and returns the result.
void IntLPSolverDriver(const zvArray* c, const zvArray* A, const zvArray* lconstr, const zvArray* uconstr,
                       const zvArray* lb, const zvArray* ub, const zvArray* vartype, const zvArray* options,
                       const zvArray* paramNames, zvArray** result) {
  // 1. The problem; a failing check raises a host error and ends the call here.
  orbe::IntLPDataHv data(c, A, lconstr, uconstr, lb, ub, vartype);
  // 2. The result structure with the requested names.
  orbe::ResultHolder holder(paramNames);
  orbe::HostArrayRef opts(options);
  {
    // 3. The solver object.
    orbe::IntLPSolver solver(&data, &opts, &holder);
    // 4. Each step only after the previous one succeeded.
    if (solver.Setup() == 0 && solver.LoadProblem() == 0) solver.Solve();
    // 5. The failure fields, always.
    orbe::AddResultField(holder.result(), "errorcode_hv", solver.StepCode());
    orbe::AddResultField(holder.result(), "errorcode_ext", solver.MessageNumber());
    orbe::AddResultField(holder.result(), "errmessage", solver.GetErrorText());
    // 6. A copy goes to the host.
    if (result) *result = zvDuplicateArray(holder.result());
    // 7. The solver goes first (shutting the engine down), then the result
    //    structure, then the problem.
  }
}

}  // extern "C"
