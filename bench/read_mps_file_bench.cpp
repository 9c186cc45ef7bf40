// read_mps_file_bench — the cost of the host operation readMPSfile against
// the size of the model. It writes MPS models of growing size whose columns
// list their rows in decreasing order (every column has to be ordered) and
// whose rows are ranged in turn (the inequality matrix grows to twice the
// nonzeros), then times, best of a few runs:
//   read    the engine's read of the file alone (xsetmp),
//   total   readMPSfile as one host call (read, fetch, ordering, conversion),
// and prints both per nonzero. The first rows grow the model with short
// columns, the last ones keep its size and make the columns longer: a cost in
// proportion to the nonzeros keeps "total ns/nz" level in both directions,
// close to the read's own figure.
//
// Usage: read_mps_file_bench [largest nonzeros (default 1000000)] [runs (3)]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "driver/engine_calls.h"
#include "driver/mpsfiles.h"
#include "platform/zendra/host.h"
#include "platform/zendra/zv.h"

namespace fs = std::filesystem;

namespace {

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A model of n columns with k entries each over m = n / 2 rows; column j
// holds the rows j, j + 1, ... (mod m) listed in decreasing order. Odd rows
// are ranged, even rows have an upper side only.
void write_model(const fs::path& file, int n, int k) {
  const int m = std::max(k, n / 2);
  std::ofstream out(file);
  char line[96];
  out << "NAME          SYNTH\nROWS\n N  COST\n";
  for (int i = 1; i <= m; ++i) {
    std::snprintf(line, sizeof line, " %c  R%07d\n", i % 2 ? 'L' : 'G', i);
    out << line;
  }
  out << "COLUMNS\n";
  std::vector<int> rows(static_cast<std::size_t>(k));
  for (int j = 1; j <= n; ++j) {
    std::snprintf(line, sizeof line, "    C%07d  COST      %12.4f\n", j, 1.0 + (j % 7));
    out << line;
    for (int e = 0; e < k; ++e) rows[static_cast<std::size_t>(e)] = (j - 1 + e * 37) % m + 1;
    std::sort(rows.begin(), rows.end(), [](int a, int b) { return a > b; });
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int r : rows) {
      std::snprintf(line, sizeof line, "    C%07d  R%07d  %12.4f\n", j, r, 1.0 + ((j + r) % 5));
      out << line;
    }
    rows.resize(static_cast<std::size_t>(k));
  }
  out << "RHS\n";
  for (int i = 1; i <= m; ++i) {
    std::snprintf(line, sizeof line, "    RHS       R%07d  %12.4f\n", i, i % 2 ? 100.0 : 1.0);
    out << line;
  }
  out << "RANGES\n";
  for (int i = 1; i <= m; i += 2) {
    std::snprintf(line, sizeof line, "    RNG       R%07d  %12.4f\n", i, 50.0);
    out << line;
  }
  out << "ENDATA\n";
}

}  // namespace

int main(int argc, char** argv) {
  const long largest = argc > 1 ? std::max(10000L, std::atol(argv[1])) : 1000000L;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const fs::path dir = fs::temp_directory_path() / ("read_mps_file_bench_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path origin = fs::current_path();
  fs::current_path(dir);  // the engine's files land here
  zendra::register_function("readMPSfile", orbe::readMPSfile);
  // Growing models with short columns, then models of a fixed size whose
  // columns grow longer (an ordering that is not n log n per column shows there).
  struct Size {
    long nz;
    int per_column;
  };
  std::vector<Size> sizes;
  for (long nz = 10000; nz <= largest; nz *= 10) sizes.push_back({nz, 8});
  for (int k : {64, 1024, 16384}) sizes.push_back({std::min(largest, 200000L), k});
  std::printf("%9s %9s %9s %10s %10s %12s %12s\n", "columns", "per col", "nonzeros", "read s", "total s",
              "read ns/nz", "total ns/nz");
  for (const Size& size : sizes) {
    const int n = static_cast<int>(size.nz / size.per_column);
    const fs::path file = dir / "synth.mps";
    write_model(file, n, size.per_column);
    double best_read = 1e30, best_total = 1e30;
    int entries = 0;
    for (int r = 0; r < runs; ++r) {
      // The read alone.
      orbe::xinit();
      orbe::xsetpr("xoutlv = 0 xoutsl = 0");
      const double t0 = now();
      const int rc = orbe::xsetmp(file.string());
      best_read = std::min(best_read, now() - t0);
      int m = 0, cols = 0;
      orbe::xgtdim(m, cols, entries);
      orbe::xfinis();
      if (rc != 0) {
        std::printf("the read failed: return code %d\n", rc);
        return 1;
      }
      // The host operation.
      zvArray* name = zvCreateString(file.string().c_str());
      zvArray* out[8] = {};
      const zvArray* in[1] = {name};
      const double t1 = now();
      const zendra::CallOutcome o = zendra::call_function("readMPSfile", 8, out, 1, in);
      best_total = std::min(best_total, now() - t1);
      for (zvArray* a : out) zvDestroyArray(a);
      zvDestroyArray(name);
      if (!o.ok) {
        std::printf("readMPSfile failed: %s %s\n", o.identifier.c_str(), o.text.c_str());
        return 1;
      }
    }
    std::printf("%9d %9d %9d %10.4f %10.4f %12.1f %12.1f\n", n, size.per_column, entries, best_read, best_total,
                1e9 * best_read / entries, 1e9 * best_total / entries);
  }
  fs::current_path(origin);
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
