// The counting pass of the MPS reader: reads the whole file once and counts
// what the model will need, checking section order, markers and vectors on
// the way. It stores nothing of the model.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/io/mpsread.h"
#include "engine/io/mpsrec.h"

namespace orbe {

namespace {

using mps::Field;
using Name = ftext<mps::kNameLen>;

// Counts of the BOUNDS step that only decide xnewbb.
int g_semi = 0;
int g_partint = 0;

// Counts the characters the name store keeps for one name: 8 with fixed
// fields, the name as it stands with free fields.
void count_name(std::string_view name) {
  xcnnch += xnwcon == 0 ? 8 : static_cast<std::int64_t>(mps::name_view(name).size());
}

// The vector field of a record of RHS, RANGES (columns 5-12) or BOUNDS.
Name vector_name(bool bounds) {
  Field f[2];
  if (xnwcon == 0) return Name(mps::cols(5, 12));
  mps::free_fields(bounds ? "tn" : "n", f);
  return Name(f[bounds ? 1 : 0].text);
}

// One RHS, RANGES or BOUNDS section: the vector choice and its checks.
void vector_section(int kind) {
  const bool own = kind != 7;
  const int refused = kind == 5 ? 185 : kind == 6 ? 202 : 228;
  const int twice = kind == 5 ? 184 : kind == 6 ? 201 : 222;
  ftext<64>& param = kind == 5 ? xrhs : kind == 6 ? xrange : xbound;
  mps::VectorChoice choice;
  for (;;) {
    const mps::Step step = mps::section_record(own, refused, 31);
    if (step == mps::kFailed) return;
    if (step == mps::kEnd) break;
    if (step == mps::kNext) continue;
    const int c = mps::choose_vector(param, vector_name(kind == 7), choice);
    if (c < 0) {
      mps::fail(twice);
      return;
    }
    if (c == 0) continue;
    if (kind == 5) {
      // A record of the chosen right-hand side needs its first row.
      Field f[2];
      if (xnwcon == 0) {
        f[1] = mps::fixed_field(15, 22);
      } else {
        mps::free_fields("nn", f);
      }
      if (Name(f[1].text).is_blank()) {
        mps::fail(126);
        return;
      }
    } else if (kind == 7) {
      // Bound records by type.
      const ftext<2> type(xnwcon == 0 ? mps::cols(2, 3) : mps::tokens().t[0].substr(0, 2));
      if (type == "SC") {
        ++xntyp3;
        ++g_semi;
      } else if (type == "SI") {
        ++xntyp4;
        ++g_semi;
      } else if (type == "PI") {
        ++g_partint;
      } else if (type == "LI" || type == "UI") {
        ++xmxj;
      } else if (type == "BV") {
        ++xnbinv;
      }
    }
  }
  if (kind == 7 && (g_semi > 0 || g_partint > 0 || xnegty != 0)) xnewbb = 1;
  xrtcod = 0;
}

}  // namespace

// Counts the model in the file.
void xcncnt() {
  // 1. The model file, from its start.
  if (!mps::open_model()) return;
  // 2. Header, without its log line (the reading pass writes it).
  const int outlv = xoutlv;
  xoutlv = 0;
  xcnhdr();
  xoutlv = outlv;
  if (xrtcod != 0) {
    xrtcod = 2;
    return;
  }
  // 3. ROWS.
  g_semi = g_partint = 0;
  xcnnch = 0;
  xnegty = 0;
  xctrow();
  // 4. The sections in the order of their cards; the pass ends after SOS.
  while (xrtcod == 0 && xmpsec >= 4 && xmpsec <= 8) {
    const int sec = xmpsec;
    switch (sec) {
      case 4: xctcol(); break;
      case 5: xctrhs(); break;
      case 6: xctrng(); break;
      case 7: xctbnd(); break;
      default: xctsos(); break;
    }
    if (sec == 8) break;
  }
  if (xrtcod != 0) {
    xrtcod = 2;
    return;
  }
  // 5. The 0-1 columns of BV bounds are integer columns too.
  xmxj += xnbinv;
  xrtcod = 0;
}

// Counts the rows: every record with a blank column 1 up to COLUMNS.
void xctrow() {
  for (;;) {
    mps::Class cls;
    if (!mps::next_classified(cls)) return;
    if (cls == mps::kComment) continue;
    if (cls == mps::kBlank || cls == mps::kData) {
      ++xm;
      if (cls == mps::kData) count_name(xnwcon == 0 ? std::string_view() : mps::tokens().t[1]);
      continue;
    }
    break;
  }
  if (!mps::columns_follow()) return;
  xrtcod = 0;
}

// Counts the columns and their entries; checks the markers.
void xctcol() {
  xintmk = xsosmk = 0;
  const bool fixed = xnwcon == 0;
  std::string prev;  // the current column's name (the fields are views of the record)
  bool any = false;
  for (;;) {
    // Records, fields and markers as the reading pass takes them.
    Field f[5];
    const mps::Step step = mps::column_record(f, xctmrk);
    if (step == mps::kFailed) return;
    if (step == mps::kEnd) break;
    if (step == mps::kNext) continue;
    std::string_view col = mps::name_view(f[0].text);
    if (fixed && col.empty()) col = prev;
    if (!any || col != prev) {
      // A new column; inside a set it gets an entry in a reference row.
      any = true;
      prev.assign(col);
      ++xn;
      count_name(col);
      if (xsosmk != 0) {
        ++xnspc2;
        ++xnzero;
      } else if (xintmk != 0) {
        ++xmxj;
      }
    }
    if (!mps::name_view(f[1].text).empty()) ++xnzero;
    if (!mps::name_view(f[3].text).empty()) ++xnzero;
  }
  xj = xm + xn;
  xrtcod = 0;
}

// Checks one MARKER card of the counting pass.
void xctmrk(const char* record) {
  (void)record;  // the card is the reader's current record
  mps::Marker m;
  switch (mps::read_marker(m)) {
    case mps::kNoKey: break;
    case mps::kIntOrg:
      xintmk = 1;
      if (m.type == "LI") xnegty = 1;
      break;
    case mps::kIntEnd: xintmk = 0; break;
    case mps::kSosEnd: xsosmk = 0; break;
    case mps::kSosOrg:
      xsosmk = 1;
      ++xnsose;
      break;
    default: xrtcod = 2; break;
  }
}

// Chooses the right-hand-side vector and checks its section.
void xctrhs() { vector_section(5); }

// Chooses the range vector and checks its section.
void xctrng() { vector_section(6); }

// Chooses the bound vector and counts its records by type.
void xctbnd() { vector_section(7); }

// Counts the sets and their members of the SOS section.
void xctsos() {
  for (;;) {
    const mps::Step step = mps::section_record(false, 228, 228);
    if (step == mps::kFailed) return;
    if (step == mps::kEnd) break;
    if (step == mps::kNext) continue;
    const mps::Tokens t = mps::tokens();
    if (t.n == 0) continue;
    if (t.t[0] == "S1" || t.t[0] == "S2" || t.t[0] == "S3") {
      ++xnsose;
      continue;
    }
    // A member: room for it and for its element in a reference row; a
    // member before any set opens one.
    if (xnsose == 0) xnsose = 1;
    ++xnspc2;
    ++xnzero;
  }
  xrtcod = 0;
}

// Sizes the model dimensions from the counts with the reserves.
void xcnsiz() {
  const auto clamp = [](std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::int32_t>::max()));
  };
  const std::int64_t nmax = static_cast<std::int64_t>(xn) + xadcol;
  const std::int64_t mmax = static_cast<std::int64_t>(xm) + xadrow;
  const std::int64_t nz = static_cast<std::int64_t>(xnzero) + xadnon;
  xnmax = clamp(nmax);
  xmmax = clamp(mmax);
  xrcmax = clamp((mmax + nmax) * 255);
  xnzmax = xnenmx = clamp(nz);
  xmxeta = clamp(mmax + 500);
  if (xoutlv >= 2) {
    xlogfm("(A)", {"original problem size"});
    xlogfm("(A,2I8,2I10,I12)", {"  mmax nmax nzmax nenmx rcmax", xmmax, xnmax, xnzmax, xnenmx, xrcmax});
  }
}

}  // namespace orbe
