/*
 * Builds random linear programs with a known interior point, writes them as fixed-field MPS and
 * basis files, and runs them through the engine. The generated program is turned into text and put
 * on disk, then read loads it into the engine's global state, on which the set-up, the solve and
 * the basis checks work. The engine steps hand back the engine's return code, where 0 means
 * success, and the longer ones stop at the first failure. Rows and columns count from 1
 * throughout, so element 0 of the vectors is a filler.
 */
#include "tests/engine/io/basis_kit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "engine/core/blocks.h"
#include "engine/core/imr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/io/mpsread.h"
#include "engine/presolve/lpprep.h"
#include "engine/simplex/crossover.h"
#include "engine/simplex/lpsetup.h"
#include "engine/simplex/lpstate.h"
#include "engine/solve/lpopt.h"
#include "tests/engine/io/mps_kit.h"

namespace bkit {

namespace {

std::string number(double v) {
  char buf[32];
  // The shortest text that reads back as the same double; to_chars writes no terminating null, so
  // the end comes from r.ptr.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string name(char prefix, int k) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c%04d", prefix, k);
  return buf;
}

// A fixed-field MPS record: fields at columns 2, 5, 15, 25, 40, 50.
std::string record(const std::string& f1, const std::string& f2, const std::string& f3 = "",
                   const std::string& f4 = "", const std::string& f5 = "", const std::string& f6 = "") {
  // Offsets are one less than the columns, and 61 characters leave room for a 12-character field 6
  // at offset 49. Each field overwrites as many blanks as it is long, so the later ones keep their
  // columns.
  std::string s(61, ' ');
  const auto put = [&s](std::size_t at, const std::string& f) { s.replace(at, f.size(), f); };
  put(1, f1);
  put(4, f2);
  put(14, f3);
  put(24, f4);
  put(39, f5);
  put(49, f6);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

std::string GenLp::row_name(int i) const { return name('R', i); }
std::string GenLp::col_name(int j) const { return name('C', j); }

double GenLp::activity(int i, const std::vector<double>& x) const {
  double a = 0.0;
  for (int j = 1; j <= n; ++j)
    for (const auto& [r, v] : cols[j])
      if (r == i) a += v * x[j];
  return a;
}

// The rows are built around x0, which lies strictly inside the column bounds, so every generated
// program is feasible; with all column bounds finite it also has an optimum.
GenLp generate(int m, int n, unsigned seed, int per_col) {
  GenLp lp;
  lp.m = m;
  lp.n = n;
  std::mt19937 rng(seed);
  const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  lp.cols.assign(n + 1, {});
  lp.c.assign(n + 1, 0.0);
  lp.lb.assign(n + 1, 0.0);
  lp.ub.assign(n + 1, 0.0);
  lp.x0.assign(n + 1, 0.0);
  std::vector<int> count(m + 1, 0);
  for (int j = 1; j <= n; ++j) {
    // A set keeps a row from occurring twice in a column. The first m columns start with their own
    // row, so no row stays empty when n is at least m.
    std::set<int> rows;
    // Columns beyond the rows first cover every row once.
    if (j <= m) rows.insert(j);
    while (static_cast<int>(rows.size()) < std::min(per_col, m)) rows.insert(pick(1, m));
    for (int r : rows) {
      int v = pick(-5, 5);
      if (v == 0) v = 1;
      lp.cols[j].push_back({r, static_cast<double>(v)});
      ++count[r];
    }
    lp.c[j] = pick(-5, 5);
    lp.lb[j] = -pick(0, 4);
    lp.ub[j] = lp.lb[j] + pick(2, 8);
    // Strictly inside, on a quarter grid.
    const int span = static_cast<int>((lp.ub[j] - lp.lb[j]) * 4);
    // For bounds -1 and 1 the span is 8 quarters and the draw 1 to 7, giving -0.75 to 0.75, never
    // a bound.
    lp.x0[j] = lp.lb[j] + pick(1, span - 1) / 4.0;
  }
  lp.rl.assign(m + 1, 0.0);
  lp.ru.assign(m + 1, 0.0);
  lp.kind.assign(m + 1, 'L');
  for (int i = 1; i <= m; ++i) {
    // Integer coefficients times quarters are exact in binary, so the right-hand side of an
    // equality row is met by x0 without rounding.
    const double a = lp.activity(i, lp.x0);
    const int k = pick(0, 9);
    // Both slacks are at least 0.25, so x0 also lies strictly inside every row that is not an
    // equality.
    const double s1 = pick(1, 8) / 4.0, s2 = pick(1, 8) / 4.0;
    if (k <= 3) {
      lp.kind[i] = 'L';
      lp.rl[i] = -1e20;
      lp.ru[i] = a + s1;
    } else if (k <= 6) {
      lp.kind[i] = 'G';
      lp.rl[i] = a - s1;
      lp.ru[i] = 1e20;
    } else if (k <= 8) {
      lp.kind[i] = 'R';
      lp.rl[i] = a - s1;
      lp.ru[i] = a + s2;
    } else {
      lp.kind[i] = 'E';
      lp.rl[i] = lp.ru[i] = a;
    }
  }
  return lp;
}

std::string mps_text(const GenLp& lp) {
  std::ostringstream o;
  o << "NAME          GENLP\nROWS\n N  COST\n";
  for (int i = 1; i <= lp.m; ++i) {
    // MPS has no row type for two-sided rows: they are declared G with the lower side as
    // right-hand side, and the RANGES entry adds the width. Sides 2.5 and 4 give G, 2.5 and 1.5.
    const char t = lp.kind[i] == 'R' ? 'G' : lp.kind[i];
    o << record(std::string(1, t), lp.row_name(i)) << "\n";
  }
  o << "COLUMNS\n";
  for (int j = 1; j <= lp.n; ++j) {
    if (lp.c[j] != 0.0) o << record("", lp.col_name(j), "COST", number(lp.c[j])) << "\n";
    for (const auto& [r, v] : lp.cols[j]) o << record("", lp.col_name(j), lp.row_name(r), number(v)) << "\n";
  }
  o << "RHS\n";
  for (int i = 1; i <= lp.m; ++i) {
    const double rhs = lp.kind[i] == 'L' ? lp.ru[i] : lp.rl[i];
    o << record("", "RHS", lp.row_name(i), number(rhs)) << "\n";
  }
  o << "RANGES\n";
  for (int i = 1; i <= lp.m; ++i)
    if (lp.kind[i] == 'R') o << record("", "RNG", lp.row_name(i), number(lp.ru[i] - lp.rl[i])) << "\n";
  o << "BOUNDS\n";
  // Both bounds are written for every column, because the format's defaults, 0 and infinity, fit
  // neither the negative lower bounds nor the finite upper ones.
  for (int j = 1; j <= lp.n; ++j) {
    o << record("LO", "BND", lp.col_name(j), number(lp.lb[j])) << "\n";
    o << record("UP", "BND", lp.col_name(j), number(lp.ub[j])) << "\n";
  }
  o << "ENDATA\n";
  return o.str();
}

std::string card(const std::string& ind, const std::string& name1, const std::string& name2, const std::string& v1,
                 const std::string& v2) {
  // The second value goes to field 6; field 5, the second row name in an MPS data record, stays
  // blank.
  return record(ind, name1, name2, v1, "", v2);
}

std::string value12(double v) {
  std::string s = number(v);
  if (s.size() <= 12) return s;
  char buf[32];
  // Sign, digit, point, five decimals and a two-digit exponent such as E-05 make 12 characters at
  // most. The value is rounded to six significant digits here.
  std::snprintf(buf, sizeof buf, "%.5E", v);
  return buf;
}

std::string basis_file(const std::vector<std::string>& cards, bool endata) {
  std::string s = "NAME          BASIS\n";
  for (const std::string& c : cards) s += c + "\n";
  if (endata) s += "ENDATA\n";
  return s;
}

std::string interior_basis(const GenLp& lp) {
  std::vector<std::string> cards;
  // The quarter values of x0 are short enough to be written exactly.
  for (int j = 1; j <= lp.n; ++j) cards.push_back(card("LL", lp.col_name(j), "", value12(lp.x0[j])));
  return basis_file(cards);
}

void write_file(const std::string& path, const std::string& text) {
  // Binary mode keeps the line ends as given on every platform.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::vector<std::string> read_lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  std::string l;
  while (std::getline(in, l)) lines.push_back(l);
  return lines;
}

int read(const std::string& path, const std::vector<std::string>& lines) {
  using namespace orbe;
  mpskit::fresh();
  // These settings come before the parameter lines, so a line passed in can override them.
  xoutlv = 0;
  xlppre = -1;
  xscale = 0;
  for (const std::string& l : lines) {
    ftext<256> line;
    line = l;
    xprlin(line);
    if (xrtcod != 0) return xrtcod;
  }
  xfnmps = path;
  xconv();
  return xrtcod;
}

int prepare_lp() {
  using namespace orbe;
  // The solve entry: direction and the internal model.
  xsense = 1.0;
  xminmx = "MIN";
  xmdflg = 0;
  xbdimr();
  // The steps below work on the internal model, so a failed build ends the set-up here.
  if (xrtcod != 0) return xrtcod;
  // The LP driver's state words, checks and set-up.
  xbbphs = 0;
  xxovph = 0;
  if (xlptyp == 3) xlptyp = 2;
  lpsta = 5;
  xlpcpd = 0;
  xaoff = 0;
  xrstlp();
  xchklp();
  if (xrtcod != 0) return xrtcod;
  xinrow();
  xacsol();
  if (xrtcod != 0) return xrtcod;
  xsetpt(xmbase);
  // read turns scaling off, so this runs only if a parameter line turned it on. The two row work
  // arrays are zeroed both before and after the scaling.
  if (xscflg == 0 && xscale > 0) {
    for (int i = 1; i <= xm; ++i) xy1[i] = xy2[i] = 0.0;
    xscalm();
    for (int i = 1; i <= xm; ++i) xy1[i] = xy2[i] = 0.0;
  }
  return xrtcod;
}

int solve(int& status, double& objective) {
  int direction = 1, phase = 0;
  orbe::xsolmp(direction, status, phase, objective);
  return orbe::xrtcod;
}

std::string letters() {
  using namespace orbe;
  std::string s(static_cast<std::size_t>(xj) + 1, ' ');
  // Position j belongs to variable j and position 0 is blank. The basic bit is tested first, so a
  // basic variable shows B even if its upper-bound bit is set.
  for (int j = 1; j <= xj; ++j) s[j] = (xkey[j] & kKeyBasic) ? 'B' : (xkey[j] & kKeyAtUpper) ? 'U' : 'L';
  return s;
}

bool basis_consistent() {
  using namespace orbe;
  std::vector<char> seen(static_cast<std::size_t>(xj) + 1, 0);
  for (int i = 1; i <= xm; ++i) {
    const int v = xh[i];
    // The range test must come first, as it guards the two array reads after it.
    if (v < 1 || v > xj || seen[v] || !(xkey[v] & kKeyBasic)) return false;
    seen[v] = 1;
  }
  // The loop proves that xh holds m different variables marked basic; the count rules out further
  // ones. With xh = 3, 5 and variable 7 also marked, the loop passes but 3 differs from 2.
  int basic = 0;
  for (int j = 1; j <= xj; ++j) basic += (xkey[j] & kKeyBasic) ? 1 : 0;
  return basic == xm;
}

}  // namespace bkit
