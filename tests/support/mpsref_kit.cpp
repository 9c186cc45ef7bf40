// tests/support/mpsref_kit.cpp — the tests' own MPS reader.
#include "tests/support/mpsref_kit.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace mpsref {

namespace {

// The data fields of one line: fixed columns 2-3, 5-12, 15-22, 25-36, 40-47,
// 50-61 when every other column is blank and no field has a blank inside,
// else the blank-separated tokens.
struct Fields {
  bool fixed = false;
  std::vector<std::string> f;  // fixed: the six fields (trimmed, maybe empty); free: the tokens
};

std::string trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  const std::size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

// The fixed layout is tried first, and the tokens are the fallback. For example " UP BND x 4" has
// a blank in columns 1 and 4, but columns 5-12 hold "BND x 4" with blanks inside, so the line is
// read as the four tokens UP, BND, x and 4.
Fields split(const std::string& line) {
  Fields out;
  static const int kFrom[6] = {2, 5, 15, 25, 40, 50}, kTo[6] = {3, 12, 22, 36, 47, 61};
  bool fits = line.size() <= 61;
  auto blank = [&](int a, int b) {
    // Columns count from 1, and those past the end of a short line pass as blank, so a line may
    // stop after any field.
    for (int c = a; c <= b && c <= static_cast<int>(line.size()); ++c)
      if (line[c - 1] != ' ') return false;
    return true;
  };
  fits = fits && blank(1, 1) && blank(4, 4) && blank(13, 14) && blank(23, 24) && blank(37, 39) && blank(48, 49);
  if (fits) {
    // A field with a blank inside it means a line of free fields.
    for (int k = 0; k < 6; ++k) {
      const int a = kFrom[k];
      // A field that starts past the end of the line becomes an empty string. A fixed line
      // therefore has six fields, and the section cases can index f[0] to f[5] without a size
      // check.
      out.f.push_back(a <= static_cast<int>(line.size()) ? trim(line.substr(a - 1, kTo[k] - a + 1)) : "");
      if (out.f.back().find(' ') != std::string::npos) fits = false;
    }
    if (fits) {
      out.fixed = true;
      return out;
    }
    // The rejected attempt has already filled f; its pieces would otherwise stand in front of the
    // tokens.
    out.f.clear();
  }
  std::istringstream in(line);
  std::string t;
  while (in >> t) out.f.push_back(t);
  return out;
}

bool number(const std::string& s, double& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  // The whole string has to be a number and the result finite: "12x", "1.0D5", "inf" and an
  // overflowing "1e999" are all refused.
  return end != nullptr && *end == '\0' && std::isfinite(v);
}

// (name, value) pairs of an RHS or RANGES line and its vector name: fixed
// fields by position; free fields with an odd count of tokens carry the
// vector name first.
bool pairs_of(const Fields& fl, std::string& vec, std::vector<std::pair<std::string, std::string>>& p) {
  p.clear();
  if (fl.fixed) {
    vec = fl.f[1];
    if (!fl.f[2].empty()) p.emplace_back(fl.f[2], fl.f[3]);
    if (!fl.f[4].empty()) p.emplace_back(fl.f[4], fl.f[5]);
    return !p.empty();
  }
  std::size_t k = 0;
  vec.clear();
  // "RHS c1 5 c2 7" has five tokens, so RHS names the vector and two pairs follow. "c1 5" has two
  // tokens and leaves the vector name empty.
  if (fl.f.size() % 2 == 1) vec = fl.f[k++];
  for (; k + 1 < fl.f.size(); k += 2) p.emplace_back(fl.f[k], fl.f[k + 1]);
  return !p.empty() && k == fl.f.size();
}

}  // namespace

// Counts the entries stored in the columns, so costs and dropped zeros are not included.
int Model::nonzeros() const {
  int nz = 0;
  for (int j = 1; j <= n; ++j) nz += static_cast<int>(col[j].size());
  return nz;
}

// Makes one pass over the lines: a card sets `sec`, and each data line is split and handled by
// that section. Names are looked up as they come, so ROWS must precede COLUMNS, and COLUMNS must
// precede BOUNDS. The row bounds wait until the end because they need type, right-hand side and
// range together. On failure `md` is left partly filled.
std::string read(const std::filesystem::path& file, Model& md) {
  md = Model{};
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot open " + file.string();
  std::map<std::string, int> rows, cols;
  std::string objective;
  enum Section { kNone, kName, kObjsense, kRows, kColumns, kRhs, kRanges, kBounds, kEnd } sec = kNone;
  std::string rhs_vec, rng_vec, bnd_vec;
  // Switched by the marker lines and consulted only when a column first appears.
  bool in_int = false;
  std::vector<bool> bounded_up;  // an explicit upper bound was given (UP, FX, BV, UI, PL, FR)
  std::string line;
  int lineno = 0;
  auto fail = [&](const std::string& what) { return "line " + std::to_string(lineno) + ": " + what; };
  while (std::getline(in, line)) {
    ++lineno;
    // The CR of a CR-LF ending is still on the line here. trim() strips blanks only, so the CR
    // would stay attached to the last fixed field and spoil a name or number.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '*') continue;
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    // A character in column 1 makes the line a section card, so a data line must start with a
    // blank in free layout too.
    if (line[0] != ' ') {
      // 1. A section card.
      std::istringstream cs(line);
      std::string card, arg;
      cs >> card >> arg;
      if (card == "NAME") {
        md.name = arg;
        sec = kName;
      } else if (card == "OBJSENSE") {
        sec = kObjsense;
        // The sense may stand on the card itself or on a data line below it, which the kObjsense
        // case reads.
        if (arg == "MAX" || arg == "MAXIMIZE") md.maximize = true;
      } else if (card == "ROWS") {
        sec = kRows;
      } else if (card == "COLUMNS") {
        sec = kColumns;
      } else if (card == "RHS") {
        sec = kRhs;
      } else if (card == "RANGES") {
        sec = kRanges;
      } else if (card == "BOUNDS") {
        sec = kBounds;
      } else if (card == "ENDATA") {
        sec = kEnd;
        // Leaves the reading loop, so whatever follows ENDATA is ignored.
        break;
      } else {
        return fail("unknown section " + card);
      }
      continue;
    }
    const Fields fl = split(line);
    switch (sec) {
      case kObjsense: {
        // A fixed "    MAX" starts in column 5 and so lands in the second field.
        const std::string s = fl.fixed ? (fl.f[1].empty() ? fl.f[0] : fl.f[1]) : fl.f[0];
        if (s == "MAX" || s == "MAXIMIZE") md.maximize = true;
        break;
      }
      case kRows: {
        // 2. A row: its type and name.
        const std::string type = fl.fixed ? fl.f[0] : fl.f[0];
        const std::string name = fl.fixed ? fl.f[1] : (fl.f.size() > 1 ? fl.f[1] : "");
        if (name.empty() || type.size() != 1 || std::string("NLGE").find(type[0]) == std::string::npos)
          return fail("bad row line");
        // The objective gets no row index. Its name is kept so that later sections can send its
        // values to `cost` and `objcn` instead of a row.
        if (type[0] == 'N' && objective.empty()) {
          objective = name;
          break;
        }
        if (name == objective || rows.count(name)) return fail("row " + name + " twice");
        // Indices start at 1, and slot 0 of the per-row arrays stays unused.
        rows[name] = ++md.m;
        md.row_name.resize(md.m + 1);
        md.row_name[md.m] = name;
        md.row_type.resize(md.m + 1, 'N');
        md.row_type[md.m] = type[0];
        break;
      }
      case kColumns: {
        // 3. Matrix entries and costs; markers open and close integer sections.
        const std::vector<std::string>& f = fl.f;
        // The quotes are part of the field. In the fixed layout the keyword is the third field and
        // its kind the fifth; among tokens they are the second and third.
        const bool marker = fl.fixed ? f[2] == "'MARKER'" : (f.size() >= 3 && f[1] == "'MARKER'");
        if (marker) {
          const std::string kind = fl.fixed ? f[4] : f[2];
          if (kind == "'INTORG'") {
            in_int = true;
          } else if (kind == "'INTEND'") {
            in_int = false;
          } else {
            return fail("unknown marker " + kind);
          }
          break;
        }
        const std::string name = f[fl.fixed ? 1 : 0];
        std::vector<std::pair<std::string, std::string>> p;
        if (fl.fixed) {
          if (!f[2].empty()) p.emplace_back(f[2], f[3]);
          if (!f[4].empty()) p.emplace_back(f[4], f[5]);
        } else {
          if (f.size() % 2 != 1) return fail("bad column line");
          for (std::size_t k = 1; k + 1 < f.size(); k += 2) p.emplace_back(f[k], f[k + 1]);
        }
        if (name.empty() || p.empty()) return fail("bad column line");
        int j;
        auto it = cols.find(name);
        if (it == cols.end()) {
          j = cols[name] = ++md.n;
          md.col_name.resize(md.n + 1);
          md.col_name[j] = name;
          md.col.resize(md.n + 1);
          md.cost.resize(md.n + 1, 0.0);
          md.lb.resize(md.n + 1, 0.0);
          md.ub.resize(md.n + 1, kInf);
          md.integer.resize(md.n + 1, false);
          bounded_up.resize(md.n + 1, false);
          // Integrality from the markers is settled on the column's first line; BV, UI and LI can
          // still set it later.
          if (in_int) {
            md.integer[j] = true;
            md.ub[j] = 1.0;
          }
        } else {
          j = it->second;
          // A continuation line must belong to the newest column, whose index is md.n. A name that
          // returns after another column has begun is refused.
          if (j != md.n) return fail("column " + name + " not in one block");
        }
        for (const auto& [r, vs] : p) {
          double v;
          if (!number(vs, v)) return fail("bad value " + vs);
          if (r == objective) {
            md.cost[j] = v;
            continue;
          }
          auto ri = rows.find(r);
          if (ri == rows.end()) return fail("unknown row " + r);
          // The row has been looked up before a zero is dropped, so a zero in an unknown row is
          // still an error.
          if (v != 0.0) md.col[j].emplace_back(ri->second, v);
        }
        break;
      }
      case kRhs:
      case kRanges: {
        // 4. Right-hand sides and ranges of the first vector.
        std::string vec;
        std::vector<std::pair<std::string, std::string>> p;
        if (!pairs_of(fl, vec, p)) return fail("bad line");
        std::string& first = sec == kRhs ? rhs_vec : rng_vec;
        // An unnamed vector is recorded as a one-character string holding NUL. An empty `first`
        // can then mean only that no vector has been seen yet, and a named vector that follows an
        // unnamed one is skipped as a different one.
        if (first.empty()) first = vec.empty() ? std::string(1, '\0') : vec;
        if ((vec.empty() ? std::string(1, '\0') : vec) != first) break;
        md.rhs.resize(md.m + 1, 0.0);
        md.range.resize(md.m + 1, 0.0);
        md.ranged.resize(md.m + 1, false);
        for (const auto& [r, vs] : p) {
          double v;
          if (!number(vs, v)) return fail("bad value " + vs);
          if (r == objective) {
            // A range on the objective row has no effect.
            if (sec == kRhs) md.objcn = -v;
            continue;
          }
          auto ri = rows.find(r);
          if (ri == rows.end()) return fail("unknown row " + r);
          if (sec == kRhs) {
            md.rhs[ri->second] = v;
          } else {
            md.range[ri->second] = v;
            md.ranged[ri->second] = true;
          }
        }
        break;
      }
      case kBounds: {
        // 5. Bounds of the first vector.
        const std::vector<std::string>& f = fl.f;
        std::string type, vec, name, vs;
        if (fl.fixed) {
          type = f[0];
          vec = f[1];
          name = f[2];
          vs = f[3];
        } else {
          if (f.empty()) return fail("bad bound line");
          type = f[0];
          const bool valued = !(type == "FR" || type == "MI" || type == "PL" || type == "BV");
          // Counts the type, the column name and, where needed, the value. "UP x 4" has 3 tokens
          // and "UP BND x 4" has one more, the vector name; "FR x" has 2 and "FR BND x" has 3.
          const std::size_t want = valued ? 3 : 2;
          if (f.size() == want + 1) {
            vec = f[1];
            name = f[2];
            if (valued) vs = f[3];
          } else if (f.size() == want) {
            name = f[1];
            if (valued) vs = f[2];
          } else if (type == "BV" && f.size() == 4) {  // a value after BV is allowed and unused
            vec = f[1];
            name = f[2];
          } else {
            return fail("bad bound line");
          }
        }
        if (bnd_vec.empty()) bnd_vec = vec.empty() ? std::string(1, '\0') : vec;
        if ((vec.empty() ? std::string(1, '\0') : vec) != bnd_vec) break;
        auto ci = cols.find(name);
        if (ci == cols.end()) return fail("unknown column " + name);
        const int j = ci->second;
        double v = 0.0;
        const bool valued = !(type == "FR" || type == "MI" || type == "PL" || type == "BV");
        // Fixed lines meet their first value check here, since only free lines went through the
        // token count above.
        if (valued && !number(vs, v)) return fail("bad value " + vs);
        if (type == "LO") {
          md.lb[j] = v;
        } else if (type == "UP") {
          md.ub[j] = v;
          bounded_up[j] = true;
        } else if (type == "FX") {
          md.lb[j] = md.ub[j] = v;
          bounded_up[j] = true;
        } else if (type == "FR") {
          md.lb[j] = -kInf;
          md.ub[j] = kInf;
          bounded_up[j] = true;
        } else if (type == "MI") {
          md.lb[j] = -kInf;
        } else if (type == "PL") {
          md.ub[j] = kInf;
          bounded_up[j] = true;
        } else if (type == "BV") {
          md.lb[j] = 0.0;
          md.ub[j] = 1.0;
          md.integer[j] = true;
          bounded_up[j] = true;
        } else if (type == "UI") {
          md.ub[j] = v;
          md.integer[j] = true;
          bounded_up[j] = true;
        } else if (type == "LI") {
          md.lb[j] = v;
          // UI 5 followed by LI 2 gives [2, 5]. If the 1 came only from the integer section, LI 2
          // gives [2, kInf], and a later UP still sets the upper bound.
          if (!bounded_up[j]) md.ub[j] = kInf;  // a general integer: no upper bound of a binary
          md.integer[j] = true;
        } else {
          return fail("bound type " + type + " not read here");
        }
        break;
      }
      default:
        // Reached by a data line before the first card or under NAME.
        return fail("data outside a section");
    }
  }
  // A file cut short is refused even if every line read so far was good.
  if (sec != kEnd) return "no ENDATA";
  if (objective.empty()) return "no objective row";
  // 6. Row bounds from the types, right-hand sides and ranges.
  md.rhs.resize(md.m + 1, 0.0);
  md.range.resize(md.m + 1, 0.0);
  md.ranged.resize(md.m + 1, false);
  // All rows start open on both sides, so an N row needs no case of its own and L or G closes just
  // one side.
  md.row_lo.assign(md.m + 1, -kInf);
  md.row_up.assign(md.m + 1, kInf);
  for (int i = 1; i <= md.m; ++i) {
    // With b = 10 and r = -4, L gives [6, 10], G gives [10, 14] and E gives [6, 10]. With r = 4, E
    // gives [10, 14], and a range of 0 leaves E an equality.
    const double b = md.rhs[i], r = md.range[i];
    switch (md.row_type[i]) {
      case 'L':
        md.row_up[i] = b;
        if (md.ranged[i]) md.row_lo[i] = b - std::fabs(r);
        break;
      case 'G':
        md.row_lo[i] = b;
        if (md.ranged[i]) md.row_up[i] = b + std::fabs(r);
        break;
      case 'E':
        md.row_lo[i] = md.row_up[i] = b;
        if (md.ranged[i] && r < 0.0) md.row_lo[i] = b + r;
        if (md.ranged[i] && r > 0.0) md.row_up[i] = b + r;
        break;
      default: break;
    }
  }
  return "";
}

}  // namespace mpsref
