// The engine call interface and the solver object's steps over it: parameter
// texts, parameter lines, options as lines, the model load and fetch, the
// result storage, engine start and end, and the interrupt poll.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "driver/engine_calls.h"
#include "driver/problem.h"
#include "driver/solver.h"
#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/messages.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/progress.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/io/mpsread.h"
#include "engine/mip/result.h"
#include "engine/presolve/lpprep.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/units.h"
#include "platform/zendra/host.h"
#include "tests/driver/semi_kit.h"
#include "tests/driver/solve_kit.h"
#include "tests/support/mpsref_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe_test;
using Strings = std::vector<std::string>;

std::string getpr(const std::string& name, int* rc = nullptr) {
  char buf[orbe::kParamTextLen + 1];
  const int r = orbe::xgetpr(name, buf);
  if (rc) *rc = r;
  return r == 0 ? std::string(buf) : "<" + std::to_string(r) + ">";
}

// The solver object over the kit's LP with the given options and names,
// after set-up and load.
struct Loaded {
  EntryArgs args;
  std::unique_ptr<orbe::IntLPDataHv> data;
  std::unique_ptr<orbe::ResultHolder> holder;
  std::unique_ptr<orbe::HostArrayRef> opts;
  std::unique_ptr<orbe::IntLPSolver> solver;
  int setup = -7, load = -7;

  Loaded(const SmallLp& lp, zvArray* options, zvArray* names = nullptr) {
    args = host_arrays(lp, options, names);
    data = std::make_unique<orbe::IntLPDataHv>(args.c, args.A, args.lconstr, args.uconstr, args.lb, args.ub,
                                               args.vartype);
    holder = std::make_unique<orbe::ResultHolder>(args.paramNames);
    opts = std::make_unique<orbe::HostArrayRef>(args.options);
    solver = std::make_unique<orbe::IntLPSolver>(data.get(), opts.get(), holder.get());
    setup = solver->Setup();
    if (setup == 0) load = solver->LoadProblem();
  }
  ~Loaded() {
    solver.reset();
    holder.reset();
    opts.reset();
    data.reset();
    destroy(args);
  }
};

// ---- parameter texts ----

TEST(EngineCalls, ParameterTexts) {
  fresh_host();
  struct Real {
    double value;
    const char* text;
  };
  // Below 1e-5 (zero and negatives too) and above 1e15 in exponent form,
  // the rest fixed with six decimals and no trailing zeros.
  const std::vector<Real> reals = {
      {0.0, "0.00000E+00"},  {-2.5, "-2.50000E+00"},       {1e20, "1.00000E+20"}, {0.5, "0.5"},
      {1e-5, "0.00001"},     {100.0, "100."},              {2.5, "2.5"},          {0.0001, "0.0001"},
      {1.5e-6, "1.50000E-06"}, {123456.1234567, "123456.123457"}, {1e15, "1000000000000000."},
      {2e15, "2.00000E+15"}, {0.1234564, "0.123456"},
  };
  for (const Real& r : reals) {
    orbe::xglgap = r.value;
    EXPECT_EQ(getpr("xglgap"), r.text) << r.value;
  }
  orbe::xmitip = -7;
  EXPECT_EQ(getpr("xmitip"), "-7");
  orbe::xmitip = 2147483647;
  EXPECT_EQ(getpr("xmitip"), "2147483647");
  orbe::xfnlog = "  my run.log";
  EXPECT_EQ(getpr("xfnlog"), "my run.log");
  // Only the first six characters name the parameter, in any case.
  EXPECT_EQ(getpr("XMITIPxyz"), "2147483647");
  EXPECT_EQ(getpr("xmiti"), "<1>");
  EXPECT_EQ(getpr("xnosuch"), "<1>");
  EXPECT_EQ(getpr(""), "<1>");
  orbe::xline1 = "  0407 first line  ";
  EXPECT_EQ(getpr("xline1"), "0407 first line");
}

// ---- parameter lines ----

TEST(EngineCalls, ParameterLinesTurnCommasIntoPoints) {
  fresh_host();
  EXPECT_EQ(orbe::xsetpr("xtolx2 = 1,5e-6"), 0);
  EXPECT_EQ(orbe::xtolx2, 1.5e-6);
  // The model state a line finds is the state it leaves.
  orbe::ximrst = 3;
  EXPECT_EQ(orbe::xsetpr("xmitip = 12"), 0);
  EXPECT_EQ(orbe::ximrst, 3);
  EXPECT_EQ(orbe::xmitip, 12);
  // A rejected line: return 1, the code stays set, the message is written:
  // before the load has named the message file it goes to the log (held
  // back until then), never to an unnamed file.
  EXPECT_EQ(orbe::xsetpr("xnosuch = 1"), 1);
  EXPECT_NE(orbe::xrtcod, 0);
  EXPECT_EQ(orbe::xertyp, 50);
  const auto& kept = orbe::xloghb;
  EXPECT_NE(std::find_if(kept.begin(), kept.end(),
                         [](const std::string& l) { return l.rfind("0050 name in profile unknown", 0) == 0; }),
            kept.end());
  EXPECT_FALSE(std::filesystem::exists("fort.20"));
  // A line longer than 256 characters is refused, not cut into another value.
  fresh_host();
  const std::string name(260, 'a');
  EXPECT_EQ(orbe::xsetpr("xfnlog = '" + name + "'"), 1);
  EXPECT_EQ(orbe::xertyp, 52);
  EXPECT_EQ(orbe::xfnlog.str(), "orbe.log");
  EXPECT_EQ(orbe::xsetpr("xoutlv = 3" + std::string(300, ' ')), 0);  // trailing blanks do not count
  EXPECT_EQ(orbe::xoutlv, 3);
}

// Option values as parameter-line texts: integral doubles in the 32-bit
// range as integers, others as the shortest text that reads back exactly.
TEST(EngineCalls, OptionValueTexts) {
  fresh_host();
  struct Case {
    zvArray* value;
    orbe::IntLPSolver::OptionKind kind;
    const char* text;
  };
  using K = orbe::IntLPSolver;
  const std::vector<Case> cases = {
      {column({1000}), K::kOptionInteger, "1000"},
      {column({-5}), K::kOptionInteger, "-5"},
      {column({2147483647.0}), K::kOptionInteger, "2147483647"},
      {column({-2147483648.0}), K::kOptionInteger, "-2147483648"},
      {column({-0.0}), K::kOptionInteger, "0"},
      {column({2147483648.0}), K::kOptionReal, "2147483648"},
      {column({-3000000000.0}), K::kOptionReal, "-3e+09"},
      {column({1e-7}), K::kOptionReal, "1e-07"},
      {column({2.5}), K::kOptionReal, "2.5"},
      {column({0.123456789}), K::kOptionReal, "0.123456789"},
      {column({123456789.5}), K::kOptionReal, "123456789.5"},
      {column({0.1}), K::kOptionReal, "0.1"},
      {column({std::numeric_limits<double>::infinity()}), K::kOptionReal, "inf"},
      {dense(1, 2, {3, 0.5}), K::kOptionInteger, "3"},  // the first element counts
      {text("run,1.log"), K::kOptionText, "run,1.log"},
      {text(""), K::kOptionText, ""},
  };
  std::vector<std::pair<std::string, zvArray*>> fields;
  for (std::size_t k = 0; k < cases.size(); ++k) fields.emplace_back("f" + std::to_string(k), cases[k].value);
  Loaded s(SmallLp{}, structure(fields));
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(cases[k].text);
    const int i = static_cast<int>(k);
    EXPECT_EQ(s.solver->ClassifyOption(i), cases[k].kind);
    EXPECT_EQ(s.solver->OptionValueText(i, cases[k].kind), cases[k].text);
  }
}

// Options reach the engine's parameter words exactly; the load then sets
// its own check level and the solve its own simplex type, while the log and
// name settings take effect.
TEST(EngineCalls, OptionsBecomeParameterValues) {
  fresh_host();
  Loaded s(SmallLp{}, structure({{"xlpmip", column({0})},
                                 {"xmiter", column({2147483647.0})},
                                 {"xmitip", column({1000})},
                                 {"xipbnd", column({123456789.5})},
                                 {"xglgap", column({0.123456789})},
                                 {"xtolx", column({1e-7})},
                                 {"xtolx2", text("1,5e-6")},
                                 {"xfnlog", text("run.log")},
                                 {"xfnmsg", text("")},
                                 {"xchksw", column({0})},
                                 {"xiplpt", column({1})},
                                 {"xlogfl", column({0})},
                                 {"xstorn", column({1})}}));
  ASSERT_EQ(s.setup, 0);
  ASSERT_EQ(s.load, 0) << s.solver->GetErrorText();
  EXPECT_EQ(s.solver->StepCode(), 100);
  EXPECT_EQ(orbe::xlpmip, 0);
  EXPECT_EQ(orbe::xmiter, 2147483647);
  EXPECT_EQ(orbe::xmitip, 1000);
  EXPECT_EQ(orbe::xipbnd, 123456789.5);
  EXPECT_EQ(orbe::xglgap, 0.123456789);
  EXPECT_EQ(orbe::xtolx, 1e-7);
  EXPECT_EQ(orbe::xtolx2, 1.5e-6);
  EXPECT_EQ(orbe::xfnlog.str(), "run.log");
  EXPECT_EQ(orbe::xfnmsg.str(), "orbe.msg");  // blank: the host solve's own name
  EXPECT_EQ(orbe::xchksw, 1);
  EXPECT_EQ(orbe::xiplpt, 1);
  EXPECT_EQ(orbe::xlogfl, 0);
  EXPECT_EQ(orbe::xstorn, 1);
  int status = 0, phase = 0;
  double fval = 0;
  orbe::xsolve(0, status, phase, fval);
  EXPECT_EQ(orbe::xiplpt, 2);
}

// ---- model load and fetch ----

// The kit's LP loaded through the host comes back from the engine as given:
// 1-based starts and rows, values, bounds (rows as activity bounds), costs
// and integer flags.
TEST(EngineCalls, LoadedModelFetchedBackEqualsTheInput) {
  fresh_host();
  Loaded s(SmallLp{}, structure({{"xlpmip", column({0})}}));
  ASSERT_EQ(s.load, 0) << s.solver->GetErrorText();
  int m = 0, n = 0, nz = 0;
  EXPECT_EQ(orbe::xgtdim(m, n, nz), 0);
  EXPECT_EQ(m, 2);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(nz, 5);
  std::vector<std::int32_t> rows(6, -1), cols(5, -1), intflag(4, -1);
  std::vector<double> values(6, -1), lb(6, -1), ub(6, -1), c(4, -1);
  double inf = 0;
  ASSERT_EQ(orbe::xgtmdl(2, inf, m, n, nz, rows.data(), cols.data(), values.data(), lb.data(), ub.data(), c.data(),
                         intflag.data()),
            0);
  EXPECT_EQ(inf, 1e20);
  EXPECT_EQ(std::vector<std::int32_t>(cols.begin() + 1, cols.end()), (std::vector<std::int32_t>{1, 3, 5, 6}));
  // Within a column the engine keeps its own order: compare entry sets.
  std::vector<std::vector<std::pair<int, double>>> got(3);
  for (int j = 1; j <= 3; ++j) {
    for (int k = cols[j]; k < cols[j + 1]; ++k) got[j - 1].push_back({rows[k], values[k]});
    std::sort(got[j - 1].begin(), got[j - 1].end());
  }
  EXPECT_EQ(got, (std::vector<std::vector<std::pair<int, double>>>{{{1, 1}, {2, 1}}, {{1, 1}, {2, 3}}, {{1, 1}}}));
  EXPECT_EQ(std::vector<double>(lb.begin() + 1, lb.end()), (std::vector<double>{0, 0, 0, -1e20, 2}));
  EXPECT_EQ(std::vector<double>(ub.begin() + 1, ub.end()), (std::vector<double>{10, 10, 1e20, 4, 1e20}));
  EXPECT_EQ(std::vector<double>(c.begin() + 1, c.end()), (std::vector<double>{-1, -2, 0}));
  EXPECT_EQ(std::vector<std::int32_t>(intflag.begin() + 1, intflag.end()), (std::vector<std::int32_t>{0, 1, 0}));
}

// The loaded model as the solve sees it: each column's entries in the
// engine's order, the bounds and costs of every variable, each column's kind
// (its integer and semi bits) and a semi column's threshold.
struct ModelState {
  std::vector<std::vector<std::pair<int, double>>> columns;
  std::vector<double> lb, ub, cost, threshold;
  std::vector<std::int32_t> kind;
  int hasip = -1;
};
ModelState model_state() {
  constexpr std::int32_t kSemi = orbe::kKeySemiCont | orbe::kKeySemiInt;
  ModelState s;
  for (int j = 1; j <= orbe::xn; ++j) {
    s.columns.emplace_back();
    for (int p = orbe::xjcp[j]; p < orbe::xjcp[j + 1]; ++p) s.columns.back().emplace_back(orbe::xia[p], orbe::xa[p]);
    s.kind.push_back(orbe::xkey[j] & (orbe::kKeyInteger | kSemi));
    s.threshold.push_back(orbe::xkey[j] & kSemi ? orbe::xsowsc[j] : 0.0);
  }
  for (int j = 1; j <= orbe::xj; ++j) {
    s.lb.push_back(orbe::xlb[j]);
    s.ub.push_back(orbe::xub[j]);
    s.cost.push_back(orbe::xcost[j]);
  }
  s.hasip = orbe::xhasip();
  return s;
}

// `lp` loaded by the host entry and `file` read by the engine's MPS reader
// give the solve one model: every column's entries in the same order (the
// factorization and so the whole search follow that order), the same
// bounds, costs and kinds, the same thresholds.
void expect_loads_alike(const std::filesystem::path& file, const SmallLp& lp) {
  fresh_host();
  ModelState host;
  {
    Loaded s(lp, structure({}));
    ASSERT_EQ(s.load, 0) << s.solver->GetErrorText();
    host = model_state();
  }
  fresh_host();
  ASSERT_EQ(orbe::xinit(), 0);
  ASSERT_EQ(orbe::xsetmp(file.string()), 0);
  const ModelState read = model_state();
  orbe::xfinis();
  ASSERT_EQ(host.columns.size(), read.columns.size());
  for (std::size_t j = 0; j < host.columns.size(); ++j) {
    EXPECT_EQ(host.columns[j], read.columns[j]) << "column " << j + 1;
  }
  // Bounds at the host's infinity and the reader's are both xinf; a zero
  // right-hand side may come as -0 from the host (equal as numbers).
  EXPECT_EQ(host.lb, read.lb);
  EXPECT_EQ(host.ub, read.ub);
  EXPECT_EQ(host.cost, read.cost);
  EXPECT_EQ(host.kind, read.kind);
  EXPECT_EQ(host.threshold, read.threshold);
  EXPECT_EQ(host.hasip, read.hasip);
}

// A model handed over as host arrays, in the order of its file, reaches the
// solve as the engine's MPS reader puts the file there.
TEST(EngineCalls, HostArraysLoadAsTheModelFileReads) {
  for (const char* file : {"mip_general.mps", "mip_mixed_vub.mps", "example.mps"}) {
    SCOPED_TRACE(file);
    const std::filesystem::path path = test_data_dir() / file;
    mpsref::Model md;
    ASSERT_EQ(mpsref::read(path, md), "");
    SmallLp lp;
    lp.m = md.m;
    lp.n = md.n;
    lp.c.assign(md.cost.begin() + 1, md.cost.end());
    lp.lb.assign(md.lb.begin() + 1, md.lb.end());
    lp.ub.assign(md.ub.begin() + 1, md.ub.end());
    lp.rl.assign(md.row_lo.begin() + 1, md.row_lo.end());
    lp.ru.assign(md.row_up.begin() + 1, md.row_up.end());
    lp.vartype.clear();
    lp.columns.clear();
    for (int j = 1; j <= md.n; ++j) {
      lp.vartype.push_back(md.integer[j] ? 1.0 : 0.0);
      lp.columns.emplace_back();
      for (const auto& [row, v] : md.col[j]) lp.columns.back().emplace_back(row - 1, v);
    }
    expect_loads_alike(path, lp);
  }
  // Semicontinuous and semi-integer columns (host codes 3 and 4, bounds "SC"
  // and "SI"): a semicontinuous column is not integer, a semi-integer one
  // is, both with the lower bound 0 and the threshold at their own column.
  for (const semikit::SemiModel& f : semikit::models()) {
    SCOPED_TRACE(f.file);
    expect_loads_alike(test_data_dir() / f.file, semikit::host_arrays(f));
  }
  for (unsigned seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE("generated, seed " + std::to_string(seed));
    const semikit::SemiModel f = semikit::generated(seed);
    const std::filesystem::path path = work_dir() / ("semi_" + std::to_string(seed) + ".mps");
    write_file(path, semikit::mps_text(f));
    expect_loads_alike(path, semikit::host_arrays(f));
  }
}

// A duplicate element in each matrix form is named by its two positions in
// the caller's arrays; the message file gets nothing.
TEST(EngineCalls, DuplicateElementInEveryMatrixForm) {
  struct Case {
    int format;
    std::vector<std::int32_t> ia, ja;  // entry 0 spare
    const char* positions;
  };
  const std::vector<Case> cases = {
      // Triplets (1,1) (2,1) (1,2) (2,2) (1,1).
      {0, {0, 1, 2, 1, 2, 1}, {0, 1, 1, 2, 2, 1}, "1 and 5"},
      // Rows: row 1 columns 2, 1, 1; row 2 columns 1, 2.
      {1, {0, 1, 4, 6}, {0, 2, 1, 1, 1, 2}, "2 and 3"},
      // Columns: column 1 rows 2, 1; column 2 rows 2, 1, 2.
      {2, {0, 2, 1, 2, 1, 2}, {0, 1, 3, 6}, "3 and 5"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.format);
    fresh_host();
    std::vector<std::int32_t> ia = k.ia, ja = k.ja, types(3, 0);
    std::vector<double> a(6, 1.0), lb(3, 0.0), ub(3, 1.0), rl(3, 0.0), ru(3, 9.0), cost(3, 1.0), cospi(3, 0.0);
    const int rc = orbe::xldmod(k.format, 1e20, 2, 2, 5, ia.data(), ja.data(), a.data(), lb.data(), ub.data(),
                                rl.data(), ru.data(), cost.data(), types.data(), cospi.data(), 0);
    EXPECT_NE(rc, 0);
    EXPECT_EQ(orbe::xrtcod, rc);
    EXPECT_EQ(orbe::xertyp, 407);
    EXPECT_EQ(orbe::xline1.str(), "0407 duplicate element in ia and ja");
    EXPECT_EQ(orbe::xline2.str(), std::string("     positions in ia and ja: ") + k.positions);
    rt::flush(orbe::xmsgun);
    EXPECT_EQ(read_file("fort.20").find("0407"), std::string::npos);
  }
}

// The fetch is refused while the model is not in column form, or has been
// scaled or processed by a solve stage.
TEST(EngineCalls, ModelFetchRefusedOnceTheModelChanged) {
  struct Case {
    const char* what;
    int imrst, stage, scflg;
  };
  for (const Case& k : {Case{"triplets", 3, 0, 0}, Case{"processed", 1, 1, 0}, Case{"scaled", 1, 0, 2}}) {
    SCOPED_TRACE(k.what);
    fresh_host();
    Loaded s(SmallLp{}, structure({{"xlpmip", column({0})}}));
    ASSERT_EQ(s.load, 0);
    orbe::ximrst = k.imrst;
    orbe::xstage = k.stage;
    orbe::xscflg = k.scflg;
    std::vector<std::int32_t> rows(6, -1), cols(5, -1), intflag(4, -1);
    std::vector<double> values(6, -1), lb(6, -1), ub(6, -1), c(4, -1);
    double inf = 0;
    int m = 0, n = 0, nz = 0;
    EXPECT_EQ(orbe::xgtmdl(2, inf, m, n, nz, rows.data(), cols.data(), values.data(), lb.data(), ub.data(),
                           c.data(), intflag.data()),
              2);
    EXPECT_EQ(orbe::xrtcod, 2);
    EXPECT_EQ(orbe::xertyp, 500);
    EXPECT_EQ(cols[1], -1);  // nothing fetched
    orbe::xstage = orbe::xscflg = 0;
    orbe::ximrst = 1;
  }
}

TEST(EngineCalls, ModelFileNameWithoutABlank) {
  for (const std::string name : {"my model.mps", ""}) {
    fresh_host();
    EXPECT_EQ(orbe::xsetmp(name), 1) << name;
    EXPECT_EQ(orbe::xrtcod, 1);
    EXPECT_EQ(orbe::xertyp, 30);
    EXPECT_EQ(orbe::xerunt, orbe::xmpsun);
    EXPECT_EQ(orbe::xerfil.str(), name);
    EXPECT_FALSE(rt::is_connected(orbe::xmpsun));
    EXPECT_FALSE(std::filesystem::exists("my"));
  }
}

// ---- result storage ----

// After a real load, with the LP result words as the solve leaves them: the
// fields in order, m + n entries per vector, a basic variable's reduced cost
// exactly 0, and the requested parameters the engine knows.
TEST(SolverSteps, StoredLpResult) {
  fresh_host();
  Loaded s(SmallLp{}, structure({{"xlpmip", column({0})}}),
           cell({column({1}), text("xmitip"), text("XITER"), text("nosuch")}));
  ASSERT_EQ(s.load, 0) << s.solver->GetErrorText();
  const std::vector<double> sol = {0, 4, 0, 4, 12};
  const std::vector<double> dj = {1, 1e-17, 2, -2, 0.5};
  const std::vector<int> codes = {2, 1, 2, 3, 1};  // at lower, basic, at lower, at upper, basic
  orbe::lpsta = 0;
  orbe::xlprst = 0;
  orbe::xlpfun = -8;
  orbe::xbbphs = 0;
  orbe::xiter = 17;
  for (int v = 1; v <= 5; ++v) {
    orbe::xlpsol[v] = sol[v - 1];
    orbe::xlpdj[v] = dj[v - 1];
    orbe::lptyp[v] = static_cast<std::int8_t>(codes[v - 1] * 10 + 9);
  }
  ASSERT_EQ(s.solver->StoreResults(0, 0), 0);
  const zvArray* r = s.holder->result();
  EXPECT_EQ(field_names(r),
            (Strings{"DummyField", "rastostatus", "phase", "fval", "x", "lambda", "status", "xmitip", "XITER"}));
  EXPECT_EQ(field(r, "DummyField"), nullptr);
  EXPECT_EQ(scalar_field(r, "rastostatus"), 0);
  EXPECT_EQ(scalar_field(r, "phase"), 0);
  EXPECT_EQ(scalar_field(r, "fval"), -8);
  EXPECT_EQ(vector_field(r, "x"), sol);
  EXPECT_EQ(vector_field(r, "lambda"), (std::vector<double>{1, 0, 2, -2, 0}));
  EXPECT_EQ(vector_field(r, "status"), (std::vector<double>{2, 1, 2, 3, 1}));
  EXPECT_EQ(text_field(r, "xmitip"), "30000");
  EXPECT_EQ(text_field(r, "XITER"), "17");
  EXPECT_EQ(s.solver->StepCode(), 100);
  EXPECT_EQ(s.solver->MessageNumber(), 0);
}

// The statuses: 0 and 3 carry a solution (phase 1 from the integer result,
// its rows' values recomputed from the matrix as given), others none; a status above 3, or a non-zero fetched status, records a
// failure under 100 when the engine names a message.
TEST(SolverSteps, StoredStatuses) {
  struct Case {
    const char* what;
    int status, phase, ipsta, nints, ertyp;
    Strings fields;
    int step, number;
  };
  const Strings head = {"DummyField", "rastostatus", "phase"};
  const Strings full = {"DummyField", "rastostatus", "phase", "fval", "x", "lambda", "status"};
  const std::vector<Case> cases = {
      {"infeasible LP", 1, 0, 3, 0, 0, head, 100, 0},
      {"stopped without a solution, no message", 4, 1, 1, 0, 0, head, 100, 0},
      {"stopped without a solution, a message", 4, 1, 1, 0, 421, head, 100, 421},
      {"integer search stopped with a solution", 3, 1, 1, 2, 0, full, 100, 0},
      {"integer search stopped, a limit message", 3, 1, 1, 2, 39, full, 100, 39},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    fresh_host();
    Loaded s(SmallLp{}, structure({{"xlpmip", column({0})}}));
    ASSERT_EQ(s.load, 0);
    std::vector<double> xi = {0, 1, 2, 3, 4, 5}, di = {0, 5, 4, 3, 2, 1};
    orbe::xbbphs = 1;
    orbe::ipsta = k.ipsta;
    orbe::xnints = k.nints;
    orbe::xipfun = -7;
    orbe::xintso = xi.data();
    orbe::xdjint = di.data();
    for (int v = 1; v <= 5; ++v) orbe::lptyp[v] = 2;
    orbe::xertyp = k.ertyp;
    ASSERT_EQ(s.solver->StoreResults(k.status, k.phase), 0);
    const zvArray* r = s.holder->result();
    EXPECT_EQ(field_names(r), k.fields);
    if (k.fields.size() > 3) {
      EXPECT_EQ(scalar_field(r, "fval"), -7);
      // The columns as the engine holds them; the rows' values are the
      // activities of the rows as given (x1 + x2 + x3 = 6, x1 + 3 x2 = 7),
      // whatever the engine's logicals hold after root processing rewrote
      // rows (here 4 and 5).
      EXPECT_EQ(vector_field(r, "x"), (std::vector<double>{1, 2, 3, 6, 7}));
      EXPECT_EQ(vector_field(r, "status"), (std::vector<double>{2, 2, 2, 2, 2}));
    }
    EXPECT_EQ(s.solver->StepCode(), k.step);
    EXPECT_EQ(s.solver->MessageNumber(), k.number);
    orbe::xintso = orbe::xdjint = nullptr;
    orbe::xbbphs = 0;
  }
}

// A field the host refuses is reported on standard output and left out.
TEST(SolverSteps, RefusedFieldIsLeftOut) {
  fresh_host();
  Loaded s(SmallLp{}, structure({{"xlpmip", column({0})}}));
  ASSERT_EQ(s.load, 0);
  zendra::fail_add_field_named("phase");
  testing::internal::CaptureStdout();
  s.solver->StoreResults(1, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " Out of memory. \n");
  EXPECT_EQ(field_names(s.holder->result()), (Strings{"DummyField", "rastostatus"}));
}

// ---- engine start and end ----

// A start closes every engine unit but the log; the node file and the two
// preprocessing scratch files the engine made are deleted, others kept.
TEST(EngineCalls, StartClosesWhatAnEarlierSolveLeftOpen) {
  fresh_host();
  struct Unit {
    int unit;
    const char* file;
    bool kept;
  };
  const std::vector<Unit> units = {{orbe::xndfun, "node.tmp", false},
                                   {orbe::xtmpun, "pre1.tmp", false},
                                   {orbe::xbndun, "pre2.tmp", false},
                                   {30, "other.txt", true},
                                   {1, "first.txt", true},
                                   {100, "last.txt", true}};
  for (const Unit& u : units) {
    ASSERT_EQ(rt::open(u.unit, {u.file}), rt::kOk);
    rt::write_line(u.unit, "x");
  }
  ASSERT_EQ(rt::open(7, {"log.txt"}), rt::kOk);
  EXPECT_EQ(orbe::xinit(), 0);
  for (const Unit& u : units) {
    EXPECT_FALSE(rt::is_connected(u.unit)) << u.unit;
    EXPECT_EQ(std::filesystem::exists(u.file), u.kept) << u.file;
  }
  EXPECT_TRUE(rt::is_connected(7));
  EXPECT_EQ(orbe::xoutun, 7);
  EXPECT_EQ(orbe::xlogfl, 1);
  EXPECT_EQ(orbe::xstorn, 0);
}

// The solver's end frees the work memory and closes the log, also after a
// failed step.
TEST(SolverSteps, DestructorEndsTheEngine) {
  for (const bool fail : {false, true}) {
    SCOPED_TRACE(fail ? "failed load" : "load");
    fresh_host();
    {
      Loaded s(SmallLp{}, structure({{"xlpmip", column({0})}, {fail ? "xmitip" : "xmxnod", column({fail ? 2.5 : 9})}}));
      EXPECT_EQ(s.load, fail ? -1 : 0);
      EXPECT_TRUE(s.solver->engine_open());
      EXPECT_EQ(orbe::xlogop, 1);
      EXPECT_EQ(orbe::xmbase != nullptr, !fail);
    }
    EXPECT_EQ(orbe::xmbase, nullptr);
    EXPECT_EQ(orbe::ximrst, -1);
    EXPECT_EQ(orbe::xlogop, 0);
  }
}

// ---- interrupt poll ----

TEST(InterruptPoll, PollDueEveryHundredIterationsWhenOn) {
  struct Case {
    int ctrlc, count, due;
  };
  for (const Case& k : {Case{1, 200, -1}, Case{1, 250, 0}, Case{1, 0, -1}, Case{1, -300, -1}, Case{1, 99, 0},
                        Case{0, 200, 0}, Case{0, 0, 0}, Case{2, 100, 0}}) {
    orbe::xctrlc = k.ctrlc;
    EXPECT_EQ(orbe::xpolit(k.count), k.due) << k.ctrlc << " " << k.count;
  }
  // A stop a signal asked for is polled whatever xctrlc says.
  orbe::xctrlc = 0;
  orbe::xsigst = 1;
  EXPECT_EQ(orbe::xpolit(200), -1);
  EXPECT_EQ(orbe::xpolit(250), 0);
  orbe::xsigst = 0;
}

TEST(InterruptPoll, StopRequestedByTheOutputFunctionOrTheHost) {
  fresh_host();
  struct Case {
    int outfn, ctrlc;
    bool pending;
    bool stop;
  };
  for (const Case& k : {Case{3, 0, false, true}, Case{3, 1, false, true}, Case{0, 1, true, true},
                        Case{0, 1, false, false}, Case{0, 0, true, false}, Case{1, 0, true, false}}) {
    orbe::xoutfn = k.outfn;
    orbe::xctrlc = k.ctrlc;
    zendra::set_interrupt_pending(k.pending);
    const int r = orbe::xintrp();
    EXPECT_EQ((r & 1) != 0, k.stop) << k.outfn << " " << k.ctrlc << " " << k.pending;
    EXPECT_EQ(r != 0, k.stop);
  }
  zendra::set_interrupt_pending(false);
  // A signal's stop request (the stand-alone program) is a stop whatever
  // xctrlc says, and the engine start clears it.
  orbe::xoutfn = 0;
  orbe::xctrlc = 0;
  orbe::xsigst = 1;
  EXPECT_NE(orbe::xintrp() & 1, 0);
  orbe::xinipa();
  EXPECT_EQ(orbe::xsigst, 0);
  EXPECT_EQ(orbe::xintrp(), 0);
}

}  // namespace
