#include "driver/solver.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "driver/engine_calls.h"
#include "platform/zendra/wb.h"

namespace orbe {

namespace {

std::string upper_case(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

// ---- ITAVOSolver ----

ITAVOSolver::InterruptModeProbe::InterruptModeProbe() { wbInterruptMode guard(0); }

ITAVOSolver::ITAVOSolver(LPDataHv* data, HostArrayRef* options, ResultHolder* result)
    : data_(data), options_(options), result_(result), guard_(std::make_unique<InterruptModeProbe>()) {}

ITAVOSolver::~ITAVOSolver() = default;

// ---- IntLPSolver ----

IntLPSolver::IntLPSolver(IntLPDataHv* data, HostArrayRef* options, ResultHolder* result)
    : ITAVOSolver(data, options, result), text_(kParamTextLen + 1, '\0') {}

IntLPSolver::~IntLPSolver() { FinishEngine(); }

// Shuts the engine down: memory freed, files closed, scratch files deleted.
void IntLPSolver::FinishEngine() {
  if (!engine_open_) return;
  xfinis();
  engine_open_ = 0;
}

// Starts the engine and copies the problem into the engine's 1-based lists.
int IntLPSolver::Setup() {
  // 1. The engine; from here on the destructor shuts it down.
  const int rc = xinit();
  engine_open_ = 1;
  if (CheckEngineError(rc, kStepStart)) return -1;
  // 2. Sizes.
  const IntLPDataHv& p = *problem();
  n_ = p.n();
  m_ = p.m();
  const zvIndex* jc = p.a_starts();
  nz_ = jc ? static_cast<std::int32_t>(jc[n_]) : 0;
  // 3. Column bounds and type codes (checked to be 0..4 on input).
  lb_.assign(p.lb(), p.lb() + n_);
  ub_.assign(p.ub(), p.ub() + n_);
  lb_.insert(lb_.begin(), 0.0);
  ub_.insert(ub_.begin(), 0.0);
  types_.assign(1, 0);
  for (std::int32_t code : p.types()) {
    if (code >= 0 && code <= 4) types_.push_back(kTypeMap[code]);
  }
  // 4. Objective and the per-column zeros.
  cost_.assign(1, 0.0);
  cost_.insert(cost_.end(), p.c(), p.c() + n_);
  zeros_.assign(static_cast<std::size_t>(n_) + 1, 0.0);
  // 5. Row bounds and the matrix entries.
  ru_.assign(1, 0.0);
  rl_.assign(1, 0.0);
  ru_.insert(ru_.end(), p.uconstr(), p.uconstr() + m_);
  rl_.insert(rl_.end(), p.lconstr(), p.lconstr() + m_);
  rows_.assign(1, 0);
  values_.assign(1, 0.0);
  if (nz_ > 0) {
    values_.insert(values_.end(), p.a_values(), p.a_values() + nz_);
    const zvIndex* ir = p.a_rows();
    rows_.reserve(static_cast<std::size_t>(nz_) + 1);
    for (std::int32_t k = 0; k < nz_; ++k) rows_.push_back(static_cast<std::int32_t>(ir[k]) + 1);
  } else if (CheckEngineError(1, kStepNoNonzeros)) {
    return -1;
  }
  // 6. Column starts, 1-based.
  starts_.assign(1, 0);
  for (int j = 0; j <= n_; ++j) starts_.push_back(static_cast<std::int32_t>(jc ? jc[j] : 0) + 1);
  // 7. Done.
  setup_done_ = 1;
  return 0;
}

// Passes the options as parameter lines and loads the model.
int IntLPSolver::LoadProblem() {
  // 1. The options; then the files they name (also when an option had no
  //    usable value), and the notice of an option the solve does not apply.
  const int options = ApplyOptions();
  xsetfl();
  if (options != 0) return -1;
  if (sense_option_) xsnsop(sense_text_);
  // 2. The model, with column starts.
  const int rc = xldmod(format_, infinity_, m_, n_, nz_, rows_.data(), starts_.data(), values_.data(), lb_.data(),
                        ub_.data(), rl_.data(), ru_.data(), cost_.data(), types_.data(), zeros_.data(), 0);
  // 3. Its failure, if the engine named one.
  return CheckEngineError(rc, kStepLoad) ? -1 : 0;
}

// Runs the engine's solve and stores the results.
int IntLPSolver::Solve() {
  // 1. Minimise.
  int status = 100, phase = 100;
  double fval = 0.0;
  const int rc = xsolve(0, status, phase, fval);
  // 2. Limits and stops (1) and system failures (6) go on to the results.
  if ((rc >= 2 && rc <= 5) || rc > 6) {
    if (CheckEngineError(rc, kStepSolve)) return -1;
  }
  // 3. The results.
  const int stored = StoreResults(status, phase);
  // 4. A failure the status does not show (a limit or a failure after the
  //    LP was solved, or beside an infeasible one) is recorded all the same:
  //    the host never reads success after a non-zero return code.
  if (rc != 0 && message_number_ == 0) CheckEngineError(rc, kStepSolve);
  return stored;
}

// Turns every field of the options structure into one parameter line.
int IntLPSolver::ApplyOptions() {
  // 1. No fields, no lines.
  const int fields = NumOptionFields();
  for (int i = 0; i < fields; ++i) {
    // 2. Name, kind and value text. A field without a usable value fails the load.
    const std::string name = OptionFieldName(i);
    const OptionKind kind = ClassifyOption(i);
    if (kind == kOptionUnusable) {
      Record(kStepLoad, 0, "option " + name + " has no usable value");
      return -1;
    }
    const std::string value = OptionValueText(i, kind);
    // The sense of the solve is the host call's (it minimises): an option
    // xminmx is not passed on, and the load says so.
    if (upper_case(name) == "XMINMX") {
      sense_option_ = true;
      sense_text_ = value;
      continue;
    }
    // 3. The line; after a rejected one no further line is applied, so that
    //    its failure stands for the load that follows.
    if (value.empty()) continue;
    if (SetEngineParameter(name + " = " + value) != 0) break;
  }
  return 0;
}

// The rows' values of an integer solution as the activities of the rows as
// given: root processing may have rewritten rows (coefficient reduction,
// Euclidean scaling), and the engine's logicals then hold the activities of
// the rewritten rows. x holds the n columns, then the m rows, from x[1].
void IntLPSolver::RowActivities(std::vector<double>& x) const {
  // The model as handed to the engine: 1-based column starts and row indices.
  if (starts_.size() < static_cast<std::size_t>(n_) + 2 || x.size() < static_cast<std::size_t>(m_ + n_) + 1) return;
  std::vector<double> act(static_cast<std::size_t>(m_) + 1, 0.0);
  for (int j = 1; j <= n_; ++j) {
    for (std::int32_t k = starts_[j]; k < starts_[j + 1]; ++k) {
      const std::int32_t i = rows_[k];
      if (i >= 1 && i <= m_) act[i] += values_[k] * x[j];
    }
  }
  for (int i = 1; i <= m_; ++i) x[static_cast<std::size_t>(n_ + i)] = act[i];
}

// Adds status, phase, objective, vectors and the requested parameters.
int IntLPSolver::StoreResults(int status, int phase) {
  zvArray* r = result_->result();
  // 1. Status and phase.
  AddResultField(r, "rastostatus", status);
  AddResultField(r, "phase", phase);
  if (status == 0 || status == 3) {
    // 2. A solution: the LP result after phase 0, else the integer result.
    const std::size_t len = static_cast<std::size_t>(m_) + static_cast<std::size_t>(n_);
    std::vector<double> x(len + 1, 0.0), d(len + 1, 0.0);
    std::vector<std::int32_t> vstat(len + 1, 0);
    double fval = 0.0;
    const int rc = phase == 0 ? xgtlps(status, fval, x.data(), d.data(), vstat.data())
                              : xgtips(status, fval, x.data(), d.data(), vstat.data());
    if (CheckEngineError(rc, kStepFetch)) return -1;
    if (phase != 0) RowActivities(x);
    AddResultField(r, "fval", fval);
    AddResultField(r, "x", std::vector<double>(x.begin() + 1, x.end()));
    AddResultField(r, "lambda", std::vector<double>(d.begin() + 1, d.end()));
    AddResultField(r, "status", std::vector<double>(vstat.begin() + 1, vstat.end()));
    CheckEngineError(status, kStepNone);
  } else if (status > 3) {
    // 3. No solution and a failure status.
    CheckEngineError(status, kStepNone);
  }
  // 4. The requested parameters the engine knows.
  const int count = static_cast<int>(result_->names().size());
  for (int i = 0; i < count; ++i) {
    const std::string name = ParameterName(i);
    std::string text;
    if (GetEngineParameter(name, text) == 0) AddResultField(r, name.c_str(), text);
  }
  return 0;
}

// Records the engine's failure when it names a message; true when recorded.
bool IntLPSolver::CheckEngineError(int rc, int step) {
  // 1. Success.
  if (rc == 0) return false;
  // 2. Message number and lines, as texts.
  std::string number, line1, line2;
  GetEngineParameter("xertyp", number);
  GetEngineParameter("xline1", line1);
  GetEngineParameter("xline2", line2);
  const int n = TextToInt(number);
  // 3. No message, nothing to record.
  if (n == 0) return false;
  // 4. The failure; a later one replaces an earlier one.
  Record(step, n, line1 + "\n" + line2 + " (Error from branvelt library)");
  return true;
}

void IntLPSolver::Record(int step, int number, std::string text) {
  step_code_ = step;
  message_number_ = number;
  error_text_ = std::move(text);
}

int IntLPSolver::GetEngineParameter(const std::string& name, std::string& text) {
  const int rc = xgetpr(name, text_.data());
  if (rc == 0) text = text_.data();
  return rc;
}

int IntLPSolver::SetEngineParameter(const std::string& line) { return xsetpr(line); }

// ---- option accessors ----

int IntLPSolver::NumOptionFields() const {
  const zvArray* s = options_ ? options_->array() : nullptr;
  return s && zvIsStruct(s) ? zvGetNumberOfFields(s) : 0;
}

std::string IntLPSolver::OptionFieldName(int i) const {
  const char* name = zvGetFieldNameByNumber(options_->array(), i);
  return name ? name : "";
}

// Value of field i in the structure's first element (null without one).
const zvArray* IntLPSolver::option_value(int i) const {
  const zvArray* s = options_->array();
  if (zvGetNumberOfElements(s) == 0) return nullptr;
  return zvGetFieldByNumber(s, 0, i);
}

IntLPSolver::OptionKind IntLPSolver::ClassifyOption(int i) const {
  const zvArray* v = option_value(i);
  if (!v) return kOptionUnusable;
  if (zvIsChar(v)) return kOptionText;
  if (!zvIsDouble(v) || zvGetNumberOfElements(v) == 0) return kOptionUnusable;
  const double x = zvGetScalar(v);
  if (std::isnan(x)) return kOptionUnusable;
  if (x == std::trunc(x) && x >= -2147483648.0 && x <= 2147483647.0) return kOptionInteger;
  return kOptionReal;
}

std::string IntLPSolver::OptionFieldText(int i) const { return zvArrayToStdString(option_value(i)); }

// The value text of field i: a text as it stands, an integer in decimal, any
// other number as the shortest text that reads back to the same double.
std::string IntLPSolver::OptionValueText(int i, OptionKind kind) const {
  if (kind == kOptionText) return OptionFieldText(i);
  const double x = zvGetScalar(option_value(i));
  if (kind == kOptionInteger) return std::to_string(static_cast<long long>(x));
  if (kind != kOptionReal) return {};
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, res.ptr);
}

std::string IntLPSolver::ParameterName(int i) const { return result_->names()[static_cast<std::size_t>(i)]; }

int TextToInt(const std::string& text) {
  std::istringstream in(text);
  int v = 0;
  if (!(in >> v)) return 0;
  return v;
}

}  // namespace orbe
