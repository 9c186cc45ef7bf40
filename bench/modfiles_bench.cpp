// modfiles_bench — exports every model of the public test sets as an MPS
// file and as a triplet file and reads the triplet file back, printing per
// model the sizes and the best time of each step of a few runs, and the time
// per entry (rows + columns + nonzeros) of each.
//
// Usage: modfiles_bench [data-folder] [runs]; the folder holds netlib/ and
// miplib3/ (default: $ORBE_SHARED_DATA, else ../shared/data). The files are
// written to the working directory.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/imr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/io/modfiles.h"
#include "engine/io/mpsread.h"
#include "engine/simplex/lpsetup.h"
#include "platform/runtime/units.h"

namespace fs = std::filesystem;

namespace {

// A fresh engine for a model file.
void fresh(const fs::path& file) {
  rt::close_all();
  orbe::xinipa();
  orbe::xoutlv = 0;
  orbe::xlpmip = 0;
  orbe::xlppre = -1;
  orbe::xfrmem();
  orbe::xfnmps = file.string();
}

template <class F>
double seconds(F f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  const char* env = std::getenv("ORBE_SHARED_DATA");
  const fs::path root = argc > 1 ? fs::path(argv[1]) : fs::path(env ? env : "../shared/data");
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  std::printf("%-10s %-12s %8s %10s %10s %10s %9s %9s %9s\n", "set", "model", "entries", "write mps", "write trp",
              "read trp", "us/entry", "us/entry", "us/entry");
  int files = 0;
  double worst = 0.0;
  for (const char* set : {"netlib", "miplib3"}) {
    const fs::path dir = root / set;
    if (!fs::is_directory(dir)) continue;
    std::vector<fs::path> models;
    for (const auto& e : fs::directory_iterator(dir)) {
      if (e.path().extension() == ".mps") models.push_back(e.path());
    }
    std::sort(models.begin(), models.end());
    for (const fs::path& p : models) {
      double best[3] = {1e30, 1e30, 1e30};
      long long entries = 0;
      bool failed = false;
      for (int r = 0; r < runs && !failed; ++r) {
        fresh(p);
        orbe::xconv();
        orbe::xbdimr();
        orbe::xrstlp();
        orbe::xchklp();
        failed = orbe::xrtcod != 0;
        entries = static_cast<long long>(orbe::xm) + orbe::xn + orbe::xnzero;
        orbe::xlpmip = 1;
        orbe::xfnnew = "bench.mps";
        if (!failed) best[0] = std::min(best[0], seconds([] { orbe::xcrmps(); }));
        failed = failed || orbe::xrtcod != 0;
        orbe::xfnnew = "create.mps";
        if (!failed) best[1] = std::min(best[1], seconds([] { orbe::xwrimr(); }));
        failed = failed || orbe::xrtcod != 0;
        const fs::path trp = std::string(orbe::xfnnew.trimmed());
        fresh(trp);
        if (!failed) best[2] = std::min(best[2], seconds([] { orbe::xrdtrp(); }));
        failed = failed || orbe::xrtcod != 0;
        fs::remove(trp);
      }
      if (failed) {
        std::printf("%-10s %-12s failed: return code %d, message %d\n", set, p.stem().c_str(), orbe::xrtcod,
                    orbe::xertyp);
        continue;
      }
      const double e = static_cast<double>(entries);
      std::printf("%-10s %-12s %8lld %10.4f %10.4f %10.4f %9.3f %9.3f %9.3f\n", set, p.stem().c_str(), entries,
                  best[0], best[1], best[2], best[0] / e * 1e6, best[1] / e * 1e6, best[2] / e * 1e6);
      for (double b : best) worst = std::max(worst, b / e);
      ++files;
    }
  }
  fs::remove("bench.mps");
  if (files == 0) {
    std::printf("no public test set under %s\n", root.string().c_str());
    return 1;
  }
  std::printf("%d files; the slowest step took %.3f us per entry\n", files, worst * 1e6);
  orbe::xfrmem();
  rt::close_all();
  return 0;
}
