// The dump of the current basis in MPS basis format.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/lufac.h"
#include "engine/presolve/lpprep.h"
#include "engine/report/basfile.h"
#include "engine/report/solfile.h"
#include "engine/simplex/lpaccess.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

// The first 8 characters of a stored name, blank padded.
std::string name8(const std::int32_t* starts, const std::int32_t* lens, int k) {
  std::string s(8, ' ');
  if (xrcnam == nullptr || starts == nullptr || lens == nullptr) return s;
  const int p = starts[k];
  const int n = std::min(static_cast<int>(lens[k]), 8);
  if (n >= 1 && p >= 1 && static_cast<long long>(p) + n - 1 <= xrcmax) s.replace(0, n, xrcnam + p, n);
  return s;
}

// Unscaled values: a column's, and a row's activity from its logical.
double column_value(int j) { return xscflg > 1 ? xx[j] / xdscal[j] : xx[j]; }
double row_activity(int i) {
  const int l = xn + i;
  const double a = xmrhs[i] - xx[l];
  return xscflg > 0 ? a / xdscal[l] : a;
}

bool dump_failed() {
  xrtcod = 3;
  xertyp = 32;
  xerunt = xbaoun;
  xerfil = xfnbao;
  rt::close(xbaoun);
  return false;
}

bool put(std::string_view format, std::initializer_list<rt::Item> items) {
  return rt::write_formatted(xbaoun, format, items) == rt::kOk || dump_failed();
}

}  // namespace

void xdmbas() {
  // 1. The file, written from its start.
  rt::OpenSpec spec;
  spec.file = xfnbao.trimmed();
  spec.status = rt::Status::kUnknown;
  if (rt::open(xbaoun, spec) != rt::kOk || rt::rewind(xbaoun) != rt::kOk) {
    dump_failed();
    return;
  }
  if (xoutlv >= 2) xlogfm("(3X,A,A)", {"Dump basis ", xfnbao.view()});
  // 2. Every value in xx; the logicals of inactive rows from the matrix.
  xscatb();
  if (xnirow > 0 && xbasfl > 0 && xlppre >= 0) {
    std::vector<double> work(static_cast<std::size_t>(std::max(xm, 0)) + 1, 0.0);
    xrwact(xjcp, xinact, xia, xa, xx, work.data());
  }
  // Row names by LP row (the model row whose compacted position it is).
  std::vector<int> model_row(static_cast<std::size_t>(std::max(xm, 0)) + 1);
  for (int i = 1; i <= xm; ++i) model_row[i] = i;
  if (xlpcpd == 1) {
    for (int r = 1; r <= xmorig; ++r)
      if (xrperm[r] >= 1 && xrperm[r] <= xm) model_row[xrperm[r]] = r;
  }
  const auto row_name = [&](int i) { return name8(xrnptr, xrnlen, model_row[i]); };
  // 3. The cards.
  if (!put("(A,T15,A)", {"NAME", xfnbao.view().substr(0, 32)})) return;
  for (int p = 1; p <= xm; ++p) {
    const int l = xh[p];
    if (l <= xn) continue;
    const int i = l - xn;
    if (!put("(1X,A2,1X,A8,12X,D13.6)", {"BS", row_name(i), row_activity(i)})) return;
  }
  int next_row = 0;  // the row the last basic column was paired with
  for (int j = 1; j <= xn; ++j) {
    const std::string name = name8(xrcptr, xrclen, j);
    if (!(xkey[j] & kKeyBasic)) {
      const char* ind = (xkey[j] & kKeyAtUpper) ? "UL" : "LL";
      if (!put("(1X,A2,1X,A8,10X,F14.6)", {ind, name, column_value(j)})) return;
      continue;
    }
    // A basic column takes the next row whose logical is nonbasic.
    do {
      ++next_row;
    } while (next_row <= xm && (xkey[xn + next_row] & kKeyBasic));
    if (next_row > xm) continue;
    const char* ind = (xkey[xn + next_row] & kKeyAtUpper) ? "XU" : "XL";
    if (!put("(1X,A2,1X,A8,2X,A8,2X,D14.6,13X,D13.6)",
             {ind, name, row_name(next_row), column_value(j), row_activity(next_row)}))
      return;
  }
  if (!put("(A)", {"ENDATA"})) return;
  // What stayed buffered reaches the file at the close.
  if (rt::close(xbaoun) != rt::kOk) {
    dump_failed();
    return;
  }
  xrtcod = 0;
}

}  // namespace orbe
