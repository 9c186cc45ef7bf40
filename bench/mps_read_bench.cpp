// mps_read_bench — reads every model of the public test sets with the MPS
// reader and prints, per file, the sizes, the best read time of a few runs
// and the average and longest name searches (slots compared per search).
//
// Usage: mps_read_bench [data-folder] [runs]; the folder holds netlib/ and
// miplib3/ (default: $ORBE_SHARED_DATA, else ../shared/data).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/io/mpsread.h"
#include "engine/core/namehash.h"
#include "platform/runtime/units.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  const char* env = std::getenv("ORBE_SHARED_DATA");
  const fs::path root = argc > 1 ? fs::path(argv[1]) : fs::path(env ? env : "../shared/data");
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  std::printf("%-10s %-12s %7s %7s %8s %10s %8s %8s %6s %6s\n", "set", "model", "rows", "cols", "nonzeros",
              "seconds", "avg row", "avg col", "max r", "max c");
  int files = 0;
  double total = 0.0;
  for (const char* set : {"netlib", "miplib3"}) {
    const fs::path dir = root / set;
    if (!fs::is_directory(dir)) continue;
    std::vector<fs::path> models;
    for (const auto& e : fs::directory_iterator(dir)) {
      if (e.path().extension() == ".mps") models.push_back(e.path());
    }
    std::sort(models.begin(), models.end());
    for (const fs::path& p : models) {
      double best = 1e30;
      for (int r = 0; r < runs; ++r) {
        rt::close_all();
        orbe::xinipa();
        orbe::xoutlv = 0;  // no log, message or statistics file
        orbe::xlpmip = 0;  // integer models sized as LPs
        orbe::xfrmem();
        orbe::xfnmps = p.string();
        const auto t0 = std::chrono::steady_clock::now();
        orbe::xconv();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
        if (orbe::xrtcod != 0) break;
      }
      if (orbe::xrtcod != 0) {
        std::printf("%-10s %-12s failed: return code %d, message %d\n", set, p.stem().c_str(), orbe::xrtcod,
                    orbe::xertyp);
        continue;
      }
      const auto avg = [](int sum, int num) { return num > 0 ? static_cast<double>(sum) / num : 0.0; };
      std::printf("%-10s %-12s %7d %7d %8d %10.4f %8.3f %8.3f %6d %6d\n", set, p.stem().c_str(), orbe::xm,
                  orbe::xn, orbe::xnzero, best, avg(orbe::xrssum, orbe::xrsnum), avg(orbe::xcssum, orbe::xcsnum),
                  orbe::xrsmax, orbe::xcsmax);
      ++files;
      total += best;
    }
  }
  if (files == 0) {
    std::printf("no public test set under %s\n", root.string().c_str());
    return 1;
  }
  std::printf("%d files, %.3f seconds in all\n", files, total);
  orbe::xfrmem();
  rt::close_all();
  return 0;
}
