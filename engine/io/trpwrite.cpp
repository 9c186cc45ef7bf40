// The triplet export of the internal model, and the memory re-layout for a
// new model.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/names.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/io/modfiles.h"
#include "engine/io/mpswrite.h"
#include "engine/io/triplet.h"
#include "engine/io/valtext.h"
#include "engine/simplex/lpsetup.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

constexpr std::size_t kRecordLen = 80;

// The name of the file: the model file's name up to the point of its first
// ".mps" followed by "trp", in the working directory, when xfnnew is left at
// its default; "create.trp" in every other case.
std::string triplet_name() {
  const std::string_view model = xfnmps.trimmed();
  const std::size_t at = model.find(".mps");
  if (xfnnew == "create.mps" && !model.empty() && at != std::string_view::npos) {
    std::string_view stem = model.substr(0, at + 1);
    const std::size_t sep = stem.find_last_of("/\\");
    if (sep != std::string_view::npos) stem.remove_prefix(sep + 1);
    if (stem.size() > 1) return std::string(stem) + "trp";
  }
  return "create.trp";
}

// One record, assembled field by field in column order.
class Record {
 public:
  // Places `text` from column `col` on. A field that would touch the one
  // before it (a number filling all its columns) is kept apart by a blank,
  // so that its tokens never run together.
  void field(std::size_t col, std::string_view text) {
    if (s_.size() < col - 1) s_.resize(col - 1, ' ');
    if (!s_.empty() && s_.back() != ' ' && !text.empty() && text.front() != ' ') s_ += ' ';
    s_ += text;
  }
  // An integer right-justified in 8 columns; false after 0777.
  bool integer(std::size_t col, long long v) {
    const std::string t = rt::edit_i(v, 8);
    if (t.front() == '*') {
      xnewfl(6, 777);
      return false;
    }
    field(col, t);
    return true;
  }
  void real(std::size_t col, double v) {
    char f[kValueWidth];
    xputvl(f, v, false);
    field(col, std::string_view(f, kValueWidth));
  }
  // Writes the record cut or padded to 80 columns; false after 0032.
  bool write() {
    s_.resize(std::max(s_.size(), kRecordLen), ' ');
    s_.resize(kRecordLen);
    const bool ok = rt::write_line(xnewun, s_) == rt::kOk;
    s_.clear();
    if (!ok) xnewfl(3, 32);
    if (ok) ++xrecrd;
    return ok;
  }

 private:
  std::string s_;
};

}  // namespace

// Writes the internal model as a triplet file.
void xwrimr() {
  // 1. Columns to write; the file name, stored back; the file from its start.
  if (xn < 1) return xnewfl(6, 703);
  xfnnew = triplet_name();
  rt::OpenSpec spec;
  spec.file = xfnnew.trimmed();
  spec.status = rt::Status::kUnknown;
  if (rt::open(xnewun, spec) != rt::kOk) return xnewfl(3, 30);
  if (rt::rewind(xnewun) != rt::kOk) return xnewfl(3, 33);
  xrecrd = 0;
  const bool names = xstorn == 1 && xrcfre > 0 && xrcnam != nullptr && xrcptr != nullptr && xrclen != nullptr;
  // Name of entry j, as far as column 80; false after 0703 for a name that
  // is not one of the store.
  const auto name = [&](Record& r, std::size_t col, int j) {
    if (!names) return true;
    const int len = xrclen[j], start = xrcptr[j];
    if (len <= 0) return true;
    if (len > 64 || start < 1 || static_cast<long long>(start) + len - 1 > xrcmax) {
      xnewfl(3, 703);
      return false;
    }
    r.field(col, std::string_view(xrcnam + start, static_cast<std::size_t>(len)));
    return true;
  };
  // 2. Comment, header, columns, rows, triplets and the blank end record.
  Record r;
  r.field(1, "* triplet file from imr");
  if (!r.write()) return;
  if (!r.integer(1, xm) || !r.integer(9, xn) || !r.integer(18, static_cast<long long>(xjcp[xn + 1]) - 1) ||
      !r.integer(26, names ? xrcfre : 0))
    return;
  r.real(34, xinf);
  if (!r.write()) return;
  const double sign = xmaxfl == 1 ? -1.0 : 1.0;
  for (int j = 1; j <= xn; ++j) {
    r.real(1, xlb[j]);
    r.real(14, xub[j]);
    r.real(27, sign * xcost[j]);
    if (!r.integer(40, (xkey[j] & kKeyInteger) ? 1 : 0) || !name(r, 49, j) || !r.write()) return;
  }
  for (int l = xn + 1; l <= xn + xm; ++l) {
    r.real(1, xlb[l]);
    r.real(14, xub[l]);
    if (!name(r, 27, l) || !r.write()) return;
  }
  for (int j = 1; j <= xn; ++j) {
    for (int k = xjcp[j]; k < xjcp[j + 1]; ++k) {
      if (!r.integer(1, xia[k]) || !r.integer(10, j)) return;
      r.real(22, xa[k]);
      if (!r.write()) return;
    }
  }
  if (!r.write()) return;
  // 3. Done.
  if (rt::close(xnewun) != rt::kOk) return xnewfl(3, 32);
  xrtcod = 0;
}

// Memory re-layout for a new model.
void xnwmod() {
  // 1. The LP model blocks.
  xacmod();
  if (xrtcod != 0) return;
  // 2. Five LU blocks behind them, each with one spare element.
  const long long half = xnzmax / 2;
  const long long small = std::max(xmmax / 2, xnmax / 2);
  const long long end = static_cast<long long>(xbsize) + 2 * (half + 1) + 2 * (static_cast<long long>(xnzmax) + 1) +
                        (small + 1);
  if (end > xmelem) {
    xmemmb = static_cast<int>(std::min<long long>(end * 8 / 1048576 + 1, 2147483647));
    xrtcod = 1;
    xertyp = 19;
    if (xoutlv >= 2) xlogln(rt::list_directed({"- xnwmod k xmxall rc ert ", xmemmb, xmelem, 1, 19}));
    return;
  }
  // 3. A new LP.
  xnewlp();
}

}  // namespace orbe
