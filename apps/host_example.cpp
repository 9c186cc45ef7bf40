// An example host program: how a host calls the library. It builds the
// example LP of tests/data/example.mps as host arrays with the host array
// interface, loads libtavo.so by path, resolves its solve entry and the host
// function table query, runs the solve as one host call and prints the fields
// of the result structure.
//
//   host_example [path of libtavo.so] [name = value ...]
//
// Without a path it loads ../lib/libtavo.so beside the program's own folder;
// each further argument becomes one option field (a number when it reads as
// one, else a text). Exit 0 when the solve call returned a result whose
// "errorcode_ext" is 0, 1 when it did not, 2 when the library cannot be loaded.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/zendra/host.h"
#include "platform/zendra/zv.h"

namespace {

using SolveEntry = void (*)(const zvArray*, const zvArray*, const zvArray*, const zvArray*, const zvArray*,
                            const zvArray*, const zvArray*, const zvArray*, const zvArray*, zvArray**);
struct FcnTable {
  const char* name;
  int nfunctions;
  long long build_time;
  const void* functions;
};
using TableQuery = const FcnTable* (*)();

// A column vector of the given values.
zvArray* column(const std::vector<double>& v) {
  zvArray* a = zvCreateDoubleMatrix(v.size(), 1, zvREAL);
  double* pr = zvGetPr(a);
  for (std::size_t k = 0; k < v.size(); ++k) pr[k] = v[k];
  return a;
}

// The library beside the program: <folder of the program>/../lib/libtavo.so.
std::string default_library(const char* argv0) {
  std::string self = argv0;
  const std::size_t slash = self.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : self.substr(0, slash);
  return folder + "/../lib/libtavo.so";
}

// Prints a numeric field as its values, a text field as its text.
void print_field(const zvArray* result, const char* name) {
  const zvArray* v = zvGetFieldNumber(result, name) < 0 ? nullptr : zvGetField(result, 0, name);
  std::printf("%-14s", name);
  if (v == nullptr) {
    std::printf(" (absent)\n");
  } else if (zvIsChar(v)) {
    char* text = zvArrayToString(v);
    std::printf(" %s\n", text ? text : "");
    zvFree(text);
  } else if (zvIsDouble(v) && !zvIsSparse(v)) {
    const double* pr = zvGetPr(v);
    for (zvSize k = 0; k < zvGetNumberOfElements(v); ++k) std::printf(" %.10g", pr[k]);
    std::printf("\n");
  } else {
    std::printf(" (%s)\n", zvGetClassName(v));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // 1. The library, loaded with its symbols private to it: it takes the host
  //    interfaces from the host library this program is linked with.
  const std::string path = argc > 1 ? argv[1] : default_library(argv[0]);
  void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) {
    std::fprintf(stderr, "host_example: cannot load %s: %s\n", path.c_str(), dlerror());
    return 2;
  }
  auto solve = reinterpret_cast<SolveEntry>(dlsym(lib, "IntLPSolverDriver"));
  auto query = reinterpret_cast<TableQuery>(dlsym(lib, "QueryHvFcnTable_tavo"));
  if (solve == nullptr || query == nullptr) {
    std::fprintf(stderr, "host_example: %s lacks the solve entry or the table query\n", path.c_str());
    return 2;
  }
  std::printf("library       %s (%d host functions, built %lld)\n", path.c_str(), query()->nfunctions,
              query()->build_time);

  // 2. The example LP:  min -2 x1 - 3 x2 + x3
  //    x1 + x2 + x3 <= 5,  1 <= x1 + 2 x2 <= 6,  x1 - x3 >= -1,
  //    0 <= x1 <= 3, x2 >= 0, -1 <= x3 <= 2.
  const double inf = 1e20;
  zvArray* c = column({-2, -3, 1});
  zvArray* A = zvCreateSparse(3, 3, 7, zvREAL);
  {
    const zvIndex jc[] = {0, 3, 5, 7};
    const zvIndex ir[] = {0, 1, 2, 0, 1, 0, 2};
    const double pr[] = {1, 1, 1, 1, 2, 1, -1};
    for (int k = 0; k < 4; ++k) zvGetJc(A)[k] = jc[k];
    for (int k = 0; k < 7; ++k) {
      zvGetIr(A)[k] = ir[k];
      zvGetPr(A)[k] = pr[k];
    }
  }
  zvArray* lconstr = column({-inf, 1, -1});
  zvArray* uconstr = column({5, 6, inf});
  zvArray* lb = column({0, 0, -1});
  zvArray* ub = column({3, inf, 2});
  zvArray* vartype = column({0, 0, 0});
  // 3. Options: one field per engine parameter; the command line adds more.
  const zvSize dims[2] = {1, 1};
  zvArray* options = zvCreateStructArray(2, dims, 0, nullptr);
  std::vector<std::pair<std::string, std::string>> settings = {{"xlppre", "-1"}};
  for (int k = 2; k < argc; ++k) {
    std::string arg = argv[k];
    const std::size_t eq = arg.find('=');
    if (eq == std::string::npos) continue;
    auto trim = [](std::string s) {
      const std::size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
      return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    };
    settings.emplace_back(trim(arg.substr(0, eq)), trim(arg.substr(eq + 1)));
  }
  for (const auto& [name, value] : settings) {
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    zvArray* v = (end != value.c_str() && *end == '\0') ? zvCreateDoubleScalar(number) : zvCreateString(value.c_str());
    const int f = zvAddField(options, name.c_str());
    if (f >= 0) zvSetFieldByNumber(options, 0, f, v);
  }
  zvArray* names = zvCreateCellMatrix(1, 1);
  zvSetCell(names, 0, zvCreateString("xiter"));

  // 4. The solve, as one host call: a host error raised inside the library
  //    comes back here as the call's outcome.
  zvArray* result = nullptr;
  const zendra::CallOutcome outcome = zendra::call(
      [&] { solve(c, A, lconstr, uconstr, lb, ub, vartype, options, names, &result); }, {&result});
  int rc = 0;
  if (!outcome.ok || result == nullptr) {
    std::printf("host error    %s: %s\n", outcome.identifier.c_str(), outcome.text.c_str());
    rc = 1;
  } else {
    for (const char* f : {"rastostatus", "phase", "fval", "x", "lambda", "status", "xiter", "errorcode_hv",
                          "errorcode_ext", "errmessage"}) {
      print_field(result, f);
    }
    const zvArray* ext = zvGetFieldNumber(result, "errorcode_ext") < 0 ? nullptr : zvGetField(result, 0, "errorcode_ext");
    if (ext == nullptr || zvGetScalar(ext) != 0.0) rc = 1;
  }

  // 5. The host's arrays go; the library stays loaded until the process ends,
  //    as a host keeps its extensions.
  for (zvArray* a : {c, A, lconstr, uconstr, lb, ub, vartype, options, names, result}) zvDestroyArray(a);
  return rc;
}
