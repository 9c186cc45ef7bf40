// driver/solver.h — the solver object: carries one solve from the checked
// problem to the result structure in three steps, set-up, load and solve,
// each run only after the previous one returned 0.
//
// Every engine call goes through the engine call interface. An engine failure
// never becomes a host error: it is recorded as a step code, the engine's
// message number and the message text, which the solve entry puts into
// "errorcode_hv", "errorcode_ext" and "errmessage".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "driver/host_array.h"
#include "driver/problem.h"

namespace orbe {

// Step codes of a recorded failure.
enum : int {
  kStepStart = -100,   // engine start in set-up
  kStepNoNonzeros = -99,  // A without nonzeros in set-up
  kStepLoad = -98,     // option lines and model load
  kStepSolve = -96,    // solve call
  kStepFetch = -93,    // solution fetch
  kStepNone = 100,     // nothing recorded, or a failure found from the solve status
};

// Abstract solver: three steps, each 0 on success.
class ITAVOSolver {
 public:
  ITAVOSolver(LPDataHv* data, HostArrayRef* options, ResultHolder* result);
  virtual ~ITAVOSolver();
  ITAVOSolver(const ITAVOSolver&) = delete;
  ITAVOSolver& operator=(const ITAVOSolver&) = delete;

  virtual int Setup() = 0;
  virtual int LoadProblem() = 0;
  virtual int Solve() = 0;

  std::string GetErrorText() const { return error_text_; }
  int StepCode() const { return step_code_; }
  int MessageNumber() const { return message_number_; }

 protected:
  // Made and at once released: a host interrupt-mode guard in mode 0.
  struct InterruptModeProbe {
    InterruptModeProbe();
  };

  LPDataHv* data_;
  HostArrayRef* options_;
  ResultHolder* result_;
  std::unique_ptr<InterruptModeProbe> guard_;
  std::string error_text_;
  std::int32_t step_code_ = kStepNone;
  std::int32_t message_number_ = 0;
};

class IntLPSolver : public ITAVOSolver {
 public:
  // Kinds of option values.
  enum OptionKind : int {
    kOptionUnusable = 0,  // no value, an empty double, a NaN, or any other class
    kOptionText = 1,      // a character array
    kOptionInteger = 2,   // a double whose first element is integral in the 32-bit range
    kOptionReal = 3,      // any other double with at least one element
  };

  IntLPSolver(IntLPDataHv* data, HostArrayRef* options, ResultHolder* result);
  // Shuts the engine down when set-up started it.
  ~IntLPSolver() override;

  int Setup() override;
  int LoadProblem() override;
  int Solve() override;
  // The destructor's shutdown on its own.
  void FinishEngine();

  int ApplyOptions();
  int StoreResults(int status, int phase);
  bool CheckEngineError(int rc, int step);
  int GetEngineParameter(const std::string& name, std::string& text);
  int SetEngineParameter(const std::string& line);

  int NumOptionFields() const;
  std::string OptionFieldName(int i) const;
  OptionKind ClassifyOption(int i) const;
  std::string OptionFieldText(int i) const;
  std::string OptionValueText(int i, OptionKind kind) const;
  std::string ParameterName(int i) const;

  bool engine_open() const { return engine_open_ != 0; }

 private:
  IntLPDataHv* problem() const { return static_cast<IntLPDataHv*>(data_); }
  const zvArray* option_value(int i) const;
  void RowActivities(std::vector<double>& x) const;
  void Record(int step, int number, std::string text);

  std::int32_t setup_done_ = 0;
  std::uint8_t engine_open_ = 0;
  double infinity_ = 1e20;
  std::int32_t format_ = 2;  // column starts
  std::int32_t m_ = 0, n_ = 0, nz_ = 0;
  // The lists are 1-based as the engine takes them: entry 0 is a spare.
  std::vector<std::int32_t> rows_;    // nz row indices, 1-based values
  std::vector<std::int32_t> starts_;  // n + 1 column starts, 1-based values
  std::vector<double> values_;
  std::vector<double> rl_, ru_;       // row bounds
  std::vector<double> lb_, ub_;       // column bounds
  std::vector<double> cost_;
  std::vector<double> zeros_;         // per-column values of the model input: no fixed costs
  std::vector<std::int32_t> types_;
  static constexpr std::int32_t kTypeMap[6] = {0, 1, 2, 3, 4, 5};  // code k passes as entry k
  std::vector<char> text_;  // parameter text: 256 characters and a terminator
  bool sense_option_ = false;  // an option xminmx was given: the host call sets the sense, the option is not applied
  std::string sense_text_;     // its value text
};

// Integer value of a text as a stream reads it; 0 when it is not a number.
int TextToInt(const std::string& text);

}  // namespace orbe
