// The solve entry: input checks before the engine starts, options as
// parameter lines, failures recorded in the result, the duplicate-element
// message, and the result structure.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "driver/problem.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/simplex/simplex.h"
#include "platform/zendra/host.h"
#include "tests/driver/solve_kit.h"
#include "tests/engine/simplex/lp_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe_test;
using Strings = std::vector<std::string>;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();
const char kTypeId[] = "rasto:LPDataHv:DataTypeError";
const char kTypeText[] = "Optimization encountered complex, or non-double data; cannot continue.";
const char kAssertId[] = "rasto:assertionFailed";

void replace(zvArray*& slot, zvArray* with) {
  zvDestroyArray(slot);
  slot = with;
}

zvArray* complex_column(int n) {
  zvArray* a = zvCreateDoubleMatrix(static_cast<zvSize>(n), 1, zvCOMPLEX);
  return a;
}

zvArray* sparse_column(const std::vector<double>& v) {
  std::vector<std::vector<std::pair<int, double>>> cols(1);
  for (std::size_t i = 0; i < v.size(); ++i) cols[0].push_back({static_cast<int>(i), v[i]});
  return sparse(static_cast<int>(v.size()), 1, cols);
}

struct BadInput {
  const char* what;
  std::function<void(EntryArgs&)> mutate;
  const char* identifier;
  const char* text;
};

// Every check of the problem arrays, one case each, and pairs of faults where
// the earlier check must win. The engine must never start: a parameter set
// beforehand keeps its value (a start restores the defaults).
TEST(SolveEntryInput, BadArraysRaiseTheFirstFailingCheck) {
  const SmallLp lp;
  const std::vector<BadInput> cases = {
      {"complex c", [](EntryArgs& a) { replace(a.c, complex_column(3)); }, kTypeId, kTypeText},
      {"single-precision lb",
       [](EntryArgs& a) { replace(a.lb, zvCreateNumericMatrix(3, 1, zvSINGLE_CLASS, zvREAL)); }, kTypeId,
       kTypeText},
      {"missing ub", [](EntryArgs& a) { replace(a.ub, nullptr); }, kTypeId, kTypeText},
      {"text lconstr", [](EntryArgs& a) { replace(a.lconstr, text("ab")); }, kTypeId, kTypeText},
      {"int32 A", [](EntryArgs& a) { replace(a.A, zvCreateNumericMatrix(2, 3, zvINT32_CLASS, zvREAL)); }, kTypeId,
       kTypeText},
      {"complex uconstr before a size fault of lb",
       [](EntryArgs& a) {
         replace(a.uconstr, complex_column(2));
         replace(a.lb, column({0, 0, 0, 0}));
       },
       kTypeId, kTypeText},
      {"dense A", [](EntryArgs& a) { replace(a.A, dense(2, 3, {1, 1, 1, 3, 1, 0})); }, kAssertId,
       "EqIneqConstrMat must be a sparse matrix."},
      {"dense A before a sparse c",
       [](EntryArgs& a) {
         replace(a.A, dense(2, 3, {1, 1, 1, 3, 1, 0}));
         replace(a.c, sparse_column({-1, -2, 0}));
       },
       kAssertId, "EqIneqConstrMat must be a sparse matrix."},
      {"sparse c", [](EntryArgs& a) { replace(a.c, sparse_column({-1, -2, 0})); }, kAssertId,
       "c must be a dense vector."},
      {"sparse lconstr", [](EntryArgs& a) { replace(a.lconstr, sparse_column({-1e20, 2})); }, kAssertId,
       "lconstr must be a dense vector."},
      {"sparse uconstr", [](EntryArgs& a) { replace(a.uconstr, sparse_column({4, 1e20})); }, kAssertId,
       "uconstr must be a dense vector."},
      {"sparse lb", [](EntryArgs& a) { replace(a.lb, sparse_column({0, 0, 0})); }, kAssertId,
       "lb must be a dense vector."},
      {"sparse ub", [](EntryArgs& a) { replace(a.ub, sparse_column({10, 10, 1e20})); }, kAssertId,
       "ub must be a dense vector."},
      {"c as a row", [](EntryArgs& a) { replace(a.c, dense(1, 3, {-1, -2, 0})); }, kAssertId,
       "Size (column) mismatch in c vector."},
      {"lconstr with two columns", [](EntryArgs& a) { replace(a.lconstr, dense(2, 2, {0, 0, 0, 0})); },
       kAssertId, "Size (column) mismatch in lconstr vector."},
      {"uconstr with two columns", [](EntryArgs& a) { replace(a.uconstr, dense(2, 2, {0, 0, 0, 0})); },
       kAssertId, "Size (column) mismatch in uconstr vector."},
      {"lb with two columns", [](EntryArgs& a) { replace(a.lb, dense(3, 2, {0, 0, 0, 0, 0, 0})); }, kAssertId,
       "Size (column) mismatch in lb vector."},
      {"ub with two columns", [](EntryArgs& a) { replace(a.ub, dense(3, 2, {0, 0, 0, 0, 0, 0})); }, kAssertId,
       "Size (column) mismatch in ub vector."},
      {"lb with n + 1 rows", [](EntryArgs& a) { replace(a.lb, column({0, 0, 0, 0})); }, kAssertId,
       "Lower bound must be of nVar-by-1 size."},
      {"ub with n + 1 rows", [](EntryArgs& a) { replace(a.ub, column({1, 1, 1, 1})); }, kAssertId,
       "Upper bound must be of nVar-by-1 size."},
      {"A with n + 1 columns",
       [](EntryArgs& a) { replace(a.A, sparse(2, 4, {{{0, 1}}, {{1, 1}}, {}, {}})); }, kAssertId,
       "Size (column) mismatch in A matrix."},
      {"lconstr with m + 1 rows", [](EntryArgs& a) { replace(a.lconstr, column({0, 0, 0})); }, kAssertId,
       "Size (Row) mismatch in Aconstr-lconstr matrix."},
      {"uconstr with m + 1 rows", [](EntryArgs& a) { replace(a.uconstr, column({0, 0, 0})); }, kAssertId,
       "Size (Row) mismatch in Aconstr-uconstr matrix."},
      {"NaN in c", [](EntryArgs& a) { replace(a.c, column({-1, kNaN, 0})); }, kAssertId,
       "c must not contain NaN."},
      // An infinite cost is refused as a NaN is.
      {"+Inf in c", [](EntryArgs& a) { replace(a.c, column({-1, kInfinity, 0})); }, kAssertId,
       "c must not contain Inf."},
      {"-Inf in c", [](EntryArgs& a) { replace(a.c, column({-kInfinity, -2, 0})); }, kAssertId,
       "c must not contain Inf."},
      {"missing vartype", [](EntryArgs& a) { replace(a.vartype, nullptr); }, kAssertId,
       " Size mismatch in variable type."},
      {"empty vartype", [](EntryArgs& a) { replace(a.vartype, dense(0, 0, {})); }, kAssertId,
       " Size mismatch in variable type."},
      {"vartype with n + 1 codes", [](EntryArgs& a) { replace(a.vartype, column({0, 0, 0, 0})); }, kAssertId,
       " Size mismatch in variable type."},
      {"text vartype", [](EntryArgs& a) { replace(a.vartype, text("abc")); }, kTypeId, kTypeText},
      {"complex vartype", [](EntryArgs& a) { replace(a.vartype, complex_column(3)); }, kTypeId, kTypeText},
      {"vartype code 5", [](EntryArgs& a) { replace(a.vartype, column({0, 5, 0})); }, kAssertId,
       " Invalid code in variable type."},
      {"vartype code -1", [](EntryArgs& a) { replace(a.vartype, column({-1, 0, 0})); }, kAssertId,
       " Invalid code in variable type."},
      {"vartype NaN", [](EntryArgs& a) { replace(a.vartype, column({0, 0, kNaN})); }, kAssertId,
       " Invalid code in variable type."},
  };
  for (const BadInput& bad : cases) {
    SCOPED_TRACE(bad.what);
    fresh_host();
    EntryArgs a = host_arrays(lp);
    bad.mutate(a);
    orbe::xmiter = 5;  // an engine start would restore 2147483647
    const std::size_t before = zendra::live_arrays();
    EntryRun r = run_entry(a);
    EXPECT_FALSE(r.outcome.ok);
    EXPECT_EQ(r.outcome.identifier, bad.identifier);
    EXPECT_EQ(r.outcome.text, bad.text);
    EXPECT_EQ(r.result, nullptr);
    EXPECT_EQ(orbe::xmiter, 5);
    EXPECT_EQ(zendra::live_arrays(), before);  // nothing made by the entry survives
    destroy(a);
  }
}

// Type codes are truncated toward zero; any shape with n elements passes, a
// sparse one included.
TEST(SolveEntryInput, VariableTypesTruncatedTowardZero) {
  fresh_host();
  const SmallLp lp;
  EntryArgs a = host_arrays(lp);
  struct Case {
    zvArray* vartype;
    std::vector<std::int32_t> codes;
  };
  const std::vector<Case> cases = {{dense(1, 3, {1.9, -0.5, 4.99}), {1, 0, 4}},
                                   {column({3, 2.5, 0}), {3, 2, 0}},
                                   {sparse(1, 3, {{}, {{0, 2}}, {}}), {0, 2, 0}}};
  for (const Case& c : cases) {
    std::vector<std::int32_t> codes;
    zendra::CallOutcome r = zendra::call([&] {
      orbe::IntLPDataHv data(a.c, a.A, a.lconstr, a.uconstr, a.lb, a.ub, c.vartype);
      codes = data.types();
      EXPECT_EQ(data.m(), 2);
      EXPECT_EQ(data.n(), 3);
    });
    EXPECT_TRUE(r.ok) << r.text;
    EXPECT_EQ(codes, c.codes);
    zvDestroyArray(c.vartype);
  }
  destroy(a);
}

// Options whose value cannot become a parameter line fail the load with a
// text naming them; the fields before them have been applied, and nothing of
// the solve is in the result.
TEST(SolveEntryOptions, UnusableValueFailsTheLoad) {
  struct Case {
    const char* what;
    std::function<zvArray*()> value;
  };
  const std::vector<Case> cases = {
      {"empty double", [] { return dense(0, 0, {}); }},
      {"NaN", [] { return column({kNaN}); }},
      {"int32", [] { return zvCreateNumericMatrix(1, 1, zvINT32_CLASS, zvREAL); }},
      {"cell", [] { return cell({}); }},
      {"no value", [] { return static_cast<zvArray*>(nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_host();
    EntryArgs a = host_arrays(SmallLp{}, structure({{"xmitip", column({5})}, {"xmxnod", c.value()}}),
                              cell({text("xmitip")}));
    EntryRun r = run_entry(a);
    ASSERT_TRUE(r.outcome.ok) << r.outcome.text;
    EXPECT_EQ(field_names(r.result), (Strings{"DummyField", "errorcode_hv", "errorcode_ext", "errmessage"}));
    EXPECT_EQ(scalar_field(r.result, "errorcode_hv"), -98);
    EXPECT_EQ(scalar_field(r.result, "errorcode_ext"), 0);
    EXPECT_EQ(text_field(r.result, "errmessage"), "option xmxnod has no usable value");
    EXPECT_EQ(orbe::xmitip, 5);
    zvDestroyArray(r.result);
    destroy(a);
  }
}

// A line the parser rejects fails the load with the parser's message, even
// when later lines would be accepted; the lines after it are not applied.
TEST(SolveEntryOptions, RejectedLineFailsTheLoadWithTheParsersMessage) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, double>> options;
    int message;
    std::string line1;
  };
  const std::vector<Case> cases = {
      {"unknown name", {{"xnosuch", 3}}, 50, "0050 name in profile unknown - line:"},
      {"unknown name before a valid one", {{"xnosuch", 3}, {"xmitip", 7}}, 50,
       "0050 name in profile unknown - line:"},
      {"real value for an integer parameter", {{"xmitip", 2.5}}, 54,
       "0054 double precision value in profile incorrect - line:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_host();
    std::vector<std::pair<std::string, zvArray*>> fields;
    for (const auto& [name, value] : c.options) fields.emplace_back(name, column({value}));
    EntryArgs a = host_arrays(SmallLp{}, structure(fields));
    EntryRun r = run_entry(a);
    ASSERT_TRUE(r.outcome.ok) << r.outcome.text;
    EXPECT_EQ(field_names(r.result), (Strings{"DummyField", "errorcode_hv", "errorcode_ext", "errmessage"}));
    EXPECT_EQ(scalar_field(r.result, "errorcode_hv"), -98);
    EXPECT_EQ(scalar_field(r.result, "errorcode_ext"), c.message);
    const std::string msg = text_field(r.result, "errmessage");
    EXPECT_EQ(msg.substr(0, c.line1.size()), c.line1) << msg;
    EXPECT_NE(msg.find('\n'), std::string::npos) << msg;
    const std::string tail = " (Error from branvelt library)";
    ASSERT_GE(msg.size(), tail.size());
    EXPECT_EQ(msg.substr(msg.size() - tail.size()), tail);
    EXPECT_EQ(orbe::xmitip, 30000);
    zvDestroyArray(r.result);
    destroy(a);
  }
}

// Two entries for one row and column: the load fails with the two positions
// of the entry in the driver's arrays, and the message file gets nothing.
TEST(SolveEntryLoad, DuplicateElementNamesItsTwoPositions) {
  fresh_host();
  SmallLp lp;
  lp.m = 4;
  lp.n = 2;
  lp.c = {1, 1};
  // Positions 1-2 in column 1, 3-7 in column 2; row 1 twice in column 2.
  lp.columns = {{{0, 1}, {1, 1}}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {0, 5}}};
  lp.rl = {0, 0, 0, 0};
  lp.ru = {9, 9, 9, 9};
  lp.lb = {0, 0};
  lp.ub = {1, 1};
  lp.vartype = {0, 0};
  EntryArgs a = host_arrays(lp);
  EntryRun r = run_entry(a);
  ASSERT_TRUE(r.outcome.ok) << r.outcome.text;
  EXPECT_EQ(field_names(r.result), (Strings{"DummyField", "errorcode_hv", "errorcode_ext", "errmessage"}));
  EXPECT_EQ(scalar_field(r.result, "errorcode_hv"), -98);
  EXPECT_EQ(scalar_field(r.result, "errorcode_ext"), 407);
  EXPECT_EQ(text_field(r.result, "errmessage"),
            "0407 duplicate element in ia and ja\npositions in ia and ja: 3 and 7 (Error from branvelt library)");
  const std::string msgfile = "orbe.msg";
  if (std::filesystem::exists(msgfile)) {
    EXPECT_EQ(read_file(msgfile).find("0407"), std::string::npos);
  }
  zvDestroyArray(r.result);
  destroy(a);
}

// Without a single nonzero the model is still loaded and the solve reached:
// the set-up records nothing for an empty matrix.
TEST(SolveEntryLoad, EmptyMatrixIsLoadedAndSolved) {
  fresh_host();
  SmallLp lp;
  lp.columns = {{}, {}, {}};
  lp.rl = {-1e20, -1e20};
  lp.ub = {10, 10, 10};
  EntryArgs a = host_arrays(lp, structure({{"xlpmip", column({0})}}));
  EntryRun r = run_entry(a);
  ASSERT_TRUE(r.outcome.ok) << r.outcome.text;
  EXPECT_NE(field(r.result, "rastostatus"), nullptr);
  EXPECT_NE(scalar_field(r.result, "errorcode_hv"), -99);
  EXPECT_NE(scalar_field(r.result, "errorcode_hv"), -98);
  zvDestroyArray(r.result);
  destroy(a);
}

// Each call starts from the defaults: the second call does not see the
// first's options. Requested names: texts only, unknown ones give no field,
// and nothing made by a call but its result survives it.
TEST(SolveEntry, EachCallStartsFromTheDefaults) {
  fresh_host();
  struct Call {
    std::vector<std::pair<std::string, zvArray*>> options;
    std::string xmitip;
  };
  std::vector<Call> calls;
  calls.push_back({{{"xlpmip", column({0})}, {"xmitip", column({5})}}, "5"});
  calls.push_back({{{"xlpmip", column({0})}}, "30000"});
  for (Call& call : calls) {
    EntryArgs a = host_arrays(SmallLp{}, structure(call.options),
                              cell({column({1}), text("xmitip"), text("nosuch"), text("XLPMIP")}));
    const std::size_t before = zendra::live_arrays();
    EntryRun r = run_entry(a);
    ASSERT_TRUE(r.outcome.ok) << r.outcome.text;
    EXPECT_EQ(zendra::live_arrays(), before + array_count(r.result));
    EXPECT_EQ(text_field(r.result, "xmitip"), call.xmitip);
    EXPECT_EQ(text_field(r.result, "XLPMIP"), "0");
    EXPECT_EQ(field(r.result, "nosuch"), nullptr);
    EXPECT_EQ(orbe::xmitip, std::stoi(call.xmitip));
    // The failure fields close every result.
    const Strings names = field_names(r.result);
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names.front(), "DummyField");
    EXPECT_EQ(Strings(names.end() - 3, names.end()), (Strings{"errorcode_hv", "errorcode_ext", "errmessage"}));
    zvDestroyArray(r.result);
    destroy(a);
  }
}

// The LP of the kit solved through the entry: optimum x = (0, 4, 0) with
// value -8, rows reported by their activities 4 and 12. Runs once the
// engine's solve entry is built.
TEST(SolveEntry, SmallLpReachesItsOptimum) {
  fresh_host();
  // Without LP preprocessing, so that the duals and statuses are the LP's own.
  EntryArgs a = host_arrays(SmallLp{}, structure({{"xlpmip", column({0})}, {"xlppre", column({-1})}}),
                            cell({text("xiter")}));
  EntryRun r = run_entry(a);
  ASSERT_TRUE(r.outcome.ok) << r.outcome.text;
  EXPECT_EQ(field_names(r.result), (Strings{"DummyField", "rastostatus", "phase", "fval", "x", "lambda", "status",
                                            "xiter", "errorcode_hv", "errorcode_ext", "errmessage"}));
  EXPECT_EQ(scalar_field(r.result, "rastostatus"), 0);
  EXPECT_EQ(scalar_field(r.result, "phase"), 0);
  EXPECT_NEAR(scalar_field(r.result, "fval"), -8.0, 1e-9);
  const std::vector<double> x = vector_field(r.result, "x");
  const std::vector<double> want = {0, 4, 0, 4, 12};
  ASSERT_EQ(x.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(x[k], want[k], 1e-9) << k;
  EXPECT_EQ(vector_field(r.result, "lambda").size(), 5u);
  EXPECT_EQ(vector_field(r.result, "status").size(), 5u);
  EXPECT_EQ(scalar_field(r.result, "errorcode_hv"), 100);
  EXPECT_EQ(scalar_field(r.result, "errorcode_ext"), 0);
  EXPECT_EQ(text_field(r.result, "errmessage"), "");
  zvDestroyArray(r.result);
  destroy(a);
}

// The host never reads success after a failure: whatever the LP status, a
// solve that ends with a non-zero return code records its failure. The
// simplex methods are stand-ins that end the LP as each row says (with the
// real methods the small LP is solved without failure).
TEST(SolveEntry, EveryFailedSolveIsRecordedWhateverTheStatus) {
  struct Case {
    const char* what;
    orbe::SimplexMethods methods;
    lpkit::ScriptedEnd end;
    double hv, ext;       // "errorcode_hv" and "errorcode_ext"
    const char* message;  // beginning of "errmessage"
    double status;        // "rastostatus" (NaN: not given)
    bool vectors;         // "x" and the other vectors are given
  };
  const orbe::SimplexMethods real = orbe::xsimth;
  const orbe::SimplexMethods scripted{lpkit::end_as_scripted, lpkit::end_as_scripted, real.undo};
  const orbe::SimplexMethods claiming{lpkit::claim_optimal, lpkit::claim_optimal, real.undo};
  const std::vector<Case> cases = {
      {"solved", real, {}, 100, 0, "", 0, true},
      {"optimal, then more than three runs", scripted, {0, 6, 41}, -96, 41, "0041 more then 3 primal-dual cycles",
       0, true},
      {"optimal, then stopped by the user", scripted, {0, 1, 10}, -96, 10, "0010 optimization terminated by user",
       0, true},
      {"infeasible at the time limit", scripted, {1, 1, 2}, -96, 2, "0002 LP time limit xmxtlp reached", 1, false},
      // Found from the status, as before.
      {"not solved at the iteration limit", scripted, {5, 1, 1}, 100, 1, "0001 LP iteration limit", 5, false},
      // Return code 4 ends the solve step before the results.
      {"an optimum that fails the check", claiming, {}, -96, 43, "0043 LP solution inaccurate", kNaN, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_host();
    orbe::xsimth = c.methods;
    lpkit::scripted_end() = c.end;
    EntryArgs a = host_arrays(SmallLp{}, structure({{"xlpmip", column({0})}, {"xlppre", column({-1})}}));
    EntryRun r = run_entry(a);
    orbe::xsimth = real;
    ASSERT_TRUE(r.outcome.ok) << r.outcome.text;
    EXPECT_EQ(scalar_field(r.result, "errorcode_hv"), c.hv);
    EXPECT_EQ(scalar_field(r.result, "errorcode_ext"), c.ext);
    EXPECT_EQ(text_field(r.result, "errmessage").substr(0, std::string(c.message).size()), c.message);
    if (std::isnan(c.status)) {
      EXPECT_EQ(field(r.result, "rastostatus"), nullptr);
    } else {
      EXPECT_EQ(scalar_field(r.result, "rastostatus"), c.status);
    }
    EXPECT_EQ(field(r.result, "x") != nullptr, c.vectors);
    zvDestroyArray(r.result);
    destroy(a);
  }
}

}  // namespace
