#include "engine/presolve/kaldr/qps.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orbe {

namespace {

constexpr double kInfinite = 1e12;   // at or beyond: an infinite bound
constexpr double kNothing = 1e-30;   // at most: a value that is not written
constexpr std::int32_t kMaxItems = 9'999'999;  // the most rows or columns seven places can name

constexpr const char* kObjective = "OBJ.FUNC";
constexpr const char* kRhsSet = "RHS     ";
constexpr const char* kRangeSet = "RANGES  ";
constexpr const char* kBoundSet = "BOUNDS  ";

bool finite(double v) { return std::fabs(v) < kInfinite; }
bool something(double v) { return std::fabs(v) > kNothing; }
bool active(std::int32_t status) { return status > -2; }

// "R" or "C" and the number right-adjusted in seven places, blanks as "-".
struct Name {
  char text[9];
  Name(char letter, std::int32_t k) {
    text[0] = letter;
    for (int p = 7; p >= 1; --p) {
      text[p] = k > 0 || p == 7 ? static_cast<char>('0' + k % 10) : '-';
      k /= 10;
    }
    text[8] = '\0';
  }
};

struct Number {
  char text[13];
  explicit Number(double v) { qps_number(text, v); }
};

// How a row is written: its type and, from its activity bounds, the
// right-hand side and the range that give those bounds back.
struct RowForm {
  const char* type;
  bool has_rhs = false;
  double rhs = 0.0;
  bool has_range = false;
  double range = 0.0;
};

RowForm row_form(double lo, double hi, double constant) {
  const bool lf = finite(lo), hf = finite(hi);
  RowForm f{" N  "};
  if (lf && hf) {
    f.type = (hi - lo) / (std::fabs(lo) + 1.0) < 1e-12 ? " E  " : " G  ";
    // An E or G row with range R reads as rhs <= activity <= rhs + |R|.
    f.range = hi - lo;
    f.has_range = std::fabs(f.range) > (std::fabs(lo) + 1.0) * kNothing;
  } else if (lf) {
    f.type = " G  ";
  } else if (hf) {
    f.type = " L  ";
  } else {
    return f;  // a free row: its constant bounds nothing
  }
  f.rhs = constant + (lf ? lo : hi);
  f.has_rhs = something(f.rhs);
  return f;
}

// The matrices address only rows 1..m and columns 1..n through ranges that
// do not run backwards.
bool indices_sound(std::int32_t m, std::int32_t n, std::int32_t quad, std::int32_t offdiag,
                   const std::int32_t* colstat, const std::int32_t* colstart, const std::int32_t* rowind,
                   const std::int32_t* qstart, const double* qdiag, const std::int32_t* qrow) {
  for (std::int32_t j = 1; j <= n; ++j) {
    if (!active(colstat[j])) continue;
    if (colstart[j] < 1 || colstart[j + 1] < colstart[j]) return false;
    for (std::int32_t p = colstart[j]; p < colstart[j + 1]; ++p) {
      if (rowind[p] < 1 || rowind[p] > m) return false;
    }
    if (quad == 0 || offdiag == 0 || !something(qdiag[j])) continue;
    if (qstart[j] < 1 || qstart[j + 1] < qstart[j]) return false;
    for (std::int32_t p = qstart[j]; p < qstart[j + 1]; ++p) {
      if (qrow[p] < 1 || qrow[p] > n) return false;
    }
  }
  return true;
}

}  // namespace

char* qps_number(char* buffer, double value) {
  if (!std::isfinite(value)) {
    std::snprintf(buffer, 13, "%-12s", std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf");
    return buffer;
  }
  // "%13.11f" of the largest doubles runs to some 320 characters.
  char text[400];
  std::snprintf(text, sizeof text, "%13.11f", value);
  const char* s = text;
  while (*s == ' ') ++s;
  const char* point = std::strchr(s, '.');
  std::size_t len = 0;
  if (point != nullptr && point - s < 13 && std::fabs(value) >= 0.001) {
    len = std::strlen(s);
    if (len > 12) len = 12;
    std::memcpy(buffer, s, len);
  } else {
    // Exponent form: the mantissa of "%13.11e" keeps what the compact
    // exponent leaves of the 12 characters.
    std::snprintf(text, sizeof text, "%13.11e", value);
    s = text;
    while (*s == ' ') ++s;
    const char* e = std::strchr(s, 'e');
    char tail[8];
    const int tail_len = std::snprintf(tail, sizeof tail, "e%d", std::atoi(e + 1));
    len = static_cast<std::size_t>(12 - tail_len);
    std::memcpy(buffer, s, len);
    std::memcpy(buffer + len, tail, static_cast<std::size_t>(tail_len));
    len += static_cast<std::size_t>(tail_len);
  }
  while (len < 12) buffer[len++] = ' ';
  buffer[12] = '\0';
  return buffer;
}

bool write_qps(std::int32_t m, std::int32_t n, std::int32_t unused, std::int32_t quad, std::int32_t offdiag,
               const std::int32_t* colstat, const std::int32_t* rowstat, const std::int32_t* colstart,
               const std::int32_t* rowind, const double* val, const std::int32_t* qstart, const double* qdiag,
               const std::int32_t* qrow, const double* qval, const double* cost, double objcn, const double* mrhs,
               const double* ub, const double* lb) {
  (void)unused;
  if (m < 0 || n < 0 || m > kMaxItems || n > kMaxItems) return false;
  if (!indices_sound(m, n, quad, offdiag, colstat, colstart, rowind, qstart, qdiag, qrow)) return false;
  std::FILE* f = std::fopen("kaldr.qps", "w");
  if (f == nullptr) return false;

  // 1-2. Header and rows.
  std::fputs("NAME        KALDR\nROWS\n", f);
  std::fprintf(f, "%s%s\n", " N  ", kObjective);
  for (std::int32_t i = 1; i <= m; ++i) {
    if (!active(rowstat[i])) continue;
    std::fprintf(f, "%s%s\n", row_form(lb[n + i], ub[n + i], mrhs[i]).type, Name('R', i).text);
  }

  // 3. Columns, two pairs a line.
  std::fputs("COLUMNS\n", f);
  for (std::int32_t j = 1; j <= n; ++j) {
    if (!active(colstat[j])) continue;
    const Name col('C', j);
    bool open = false;
    int pairs = 0;
    const auto pair = [&](const char* row, double v) {
      if (!open) {
        std::fprintf(f, "    %s  %s  %s", col.text, row, Number(v).text);
      } else {
        std::fprintf(f, "   %s  %s\n", row, Number(v).text);
      }
      open = !open;
      ++pairs;
    };
    if (something(cost[j])) pair(kObjective, cost[j]);
    for (std::int32_t p = colstart[j]; p < colstart[j + 1]; ++p) {
      if (active(rowstat[rowind[p]]) && something(val[p])) pair(Name('R', rowind[p]).text, val[p]);
    }
    if (open) std::fputc('\n', f);
    if (pairs == 0) std::fprintf(f, "    %s  %s  %s\n", col.text, kObjective, Number(cost[j]).text);
  }

  // 4. Right-hand sides: the objective constant first, negated.
  std::fputs("RHS\n", f);
  if (std::fabs(objcn) >= kNothing) std::fprintf(f, "    %s  %s  %s\n", kRhsSet, kObjective, Number(-objcn).text);
  for (std::int32_t i = 1; i <= m; ++i) {
    if (!active(rowstat[i])) continue;
    const RowForm r = row_form(lb[n + i], ub[n + i], mrhs[i]);
    if (r.has_rhs) std::fprintf(f, "    %s  %s  %s\n", kRhsSet, Name('R', i).text, Number(r.rhs).text);
  }

  // 5. Ranges of the rows bounded on both sides.
  std::fputs("RANGES\n", f);
  for (std::int32_t i = 1; i <= m; ++i) {
    if (!active(rowstat[i])) continue;
    const RowForm r = row_form(lb[n + i], ub[n + i], mrhs[i]);
    if (r.has_range) std::fprintf(f, "    %s  %s  %s\n", kRangeSet, Name('R', i).text, Number(r.range).text);
  }

  // 6. Bounds: free, minus infinity with its upper bound, or a nonzero lower
  //    and a finite upper bound.
  std::fputs("BOUNDS\n", f);
  for (std::int32_t j = 1; j <= n; ++j) {
    if (!active(colstat[j])) continue;
    const Name col('C', j);
    const bool lf = finite(lb[j]), uf = finite(ub[j]);
    if (!lf && !uf) {
      std::fprintf(f, "%s%s  %s\n", " FR ", kBoundSet, col.text);
      continue;
    }
    if (!lf) std::fprintf(f, "%s%s  %s\n", " MI ", kBoundSet, col.text);
    if (lf && something(lb[j])) std::fprintf(f, "%s%s  %s  %s\n", " LO ", kBoundSet, col.text, Number(lb[j]).text);
    if (uf) std::fprintf(f, "%s%s  %s  %s\n", " UP ", kBoundSet, col.text, Number(ub[j]).text);
  }

  // 7. The quadratic objective: each diagonal entry, then the column's
  //    off-diagonal entries.
  if (quad != 0) {
    std::fputs("QUADOBJ\n", f);
    for (std::int32_t j = 1; j <= n; ++j) {
      if (!active(colstat[j]) || !something(qdiag[j])) continue;
      const Name col('C', j);
      std::fprintf(f, "    %s  %s  %s\n", col.text, col.text, Number(qdiag[j]).text);
      if (offdiag == 0) continue;
      for (std::int32_t p = qstart[j]; p < qstart[j + 1]; ++p) {
        if (active(colstat[qrow[p]]) && something(qval[p])) {
          std::fprintf(f, "    %s  %s  %s\n", col.text, Name('C', qrow[p]).text, Number(qval[p]).text);
        }
      }
    }
  }

  std::fputs("ENDATA\n", f);
  const bool written = std::ferror(f) == 0;
  return std::fclose(f) == 0 && written;
}

}  // namespace orbe
