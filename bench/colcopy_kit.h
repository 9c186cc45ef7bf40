// bench/colcopy_kit.h — the column-wise copy of a generated row-wise matrix
// (1-based rows irp/rentr into ja/ar), as the benches that fill the
// engine's matrix words by hand need it: per column its entry count nenta,
// its start jcp, and the rows ia with the values a in column order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace benchkit {

inline void column_copy(int n, int m, const std::vector<std::int32_t>& irp, const std::vector<std::int32_t>& rentr,
                        const std::vector<std::int32_t>& ja, const std::vector<double>& ar,
                        std::vector<std::int32_t>& nenta, std::vector<std::int32_t>& jcp, std::vector<std::int32_t>& ia,
                        std::vector<double>& a) {
  nenta.assign(static_cast<std::size_t>(n) + 2, 0);
  for (std::size_t k = 1; k < ja.size(); ++k) ++nenta[ja[k]];
  jcp.assign(static_cast<std::size_t>(n) + 2, 1);
  for (int c = 1; c <= n; ++c) jcp[c + 1] = jcp[c] + nenta[c];
  ia.assign(ja.size(), 0);
  a.assign(ja.size(), 0.0);
  std::vector<std::int32_t> fill(jcp.begin(), jcp.end());
  for (int i = 1; i <= m; ++i) {
    for (int k = irp[i]; k < irp[i] + rentr[i]; ++k) {
      ia[fill[ja[k]]] = i;
      a[fill[ja[k]]++] = ar[k];
    }
  }
}

}  // namespace benchkit
