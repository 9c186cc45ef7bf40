#include "engine/presolve/kaldr/parfile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "platform/runtime/fread.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

constexpr std::size_t kUsefulChars = 80;  // of each line
constexpr std::size_t kTextChars = 39;    // of a text value

// One line of the file: its first 80 characters, without the line end.
// False at the end of the file; a last line without a line end counts.
bool next_line(std::FILE* f, std::string& line) {
  line.clear();
  int c = std::fgetc(f);
  if (c == EOF) return false;
  for (; c != EOF && c != '\n'; c = std::fgetc(f)) {
    if (line.size() < kUsefulChars) line.push_back(static_cast<char>(c));
  }
  return true;
}

// The key and the value of a line: its first two words once the comment is
// cut off and every "=" made a blank. False for a line without a word.
bool split_line(std::string line, std::string& key, std::string& value) {
  const std::size_t bang = line.find('!');
  if (bang != std::string::npos) line.resize(bang);
  std::string* word[2] = {&key, &value};
  key.clear();
  value.clear();
  int w = 0;
  for (std::size_t k = 0; k < line.size() && w < 2;) {
    const auto blank = [&line](std::size_t p) {
      return line[p] == '=' || std::isspace(static_cast<unsigned char>(line[p])) != 0;
    };
    if (blank(k)) {
      ++k;
      continue;
    }
    std::size_t e = k;
    while (e < line.size() && !blank(e)) ++e;
    word[w++]->assign(line, k, e - k);
    k = e;
  }
  return w > 0;
}

// A value as a number: "YES" 1, "NO" 0, else a finite number written in
// full (an exponent may be introduced by e, E, d or D).
bool numeric(const std::string& value, double& out) {
  if (value == "YES") {
    out = 1.0;
    return true;
  }
  if (value == "NO") {
    out = 0.0;
    return true;
  }
  std::size_t used = 0;
  return !value.empty() && rt::read_real_free(value, out, &used) == rt::kOk && used == value.size();
}

// The value truncated toward zero, when that fits 32 bits.
bool integer(double v, std::int32_t& out) {
  const double t = std::trunc(v);
  if (!(t >= -2147483648.0 && t <= 2147483647.0)) return false;
  out = static_cast<std::int32_t>(t);
  return true;
}

// The reading both files share: opens the file, hands every key and value
// after the begin key to `setting` until the end key, and reports a missing
// file or key.
void read_parameter_file(PresolveContext& ctx, const char* filename, const char* begin_key, const char* end_key,
                         const char* defaults_notice, const char* begin_missing, const char* end_missing,
                         const std::function<void(const std::string&, const std::string&)>& setting) {
  const char* name = filename != nullptr ? filename : "";
  std::FILE* f = filename != nullptr ? std::fopen(filename, "r") : nullptr;
  if (f == nullptr) {
    presolve_logf(ctx, "Parameter file not found: %s", name);
    presolve_logf(ctx, "%s", defaults_notice);
    return;
  }
  bool begun = false, ended = false;
  std::string line, key, value;
  while (!ended && next_line(f, line)) {
    if (!split_line(line, key, value)) continue;
    if (!begun) {
      begun = key == begin_key;
    } else if (key == end_key) {
      ended = true;
    } else {
      setting(key, value);
    }
  }
  std::fclose(f);
  if (!ended) {
    presolve_logf(ctx, "Reading the file: %s", name);
    presolve_logf(ctx, "%s", begun ? end_missing : begin_missing);
  }
}

// The value of a numeric setting: converted first, then its key looked up
// (`known`: the key is in the table), then truncated for an integer field
// (`integral`). Every failure is reported and gives false.
bool setting_value(PresolveContext& ctx, const std::string& key, const std::string& value, bool known,
                   bool integral, double& v, std::int32_t& iv) {
  if (!numeric(value, v)) {
    presolve_logf(ctx, "Invalid numeric setting : %s %s", key.c_str(), value.c_str());
    return false;
  }
  if (!known) {
    presolve_logf(ctx, "Invalid setting : %s %s", key.c_str(), value.c_str());
    return false;
  }
  if (integral && !integer(v, iv)) {
    presolve_logf(ctx, "Invalid numeric setting : %s %s", key.c_str(), value.c_str());
    return false;
  }
  return true;
}

// ---- the optimization parameter file ----

// kLow and kHigh set the low and the second byte of a two-stage word;
// kNone is a key the context keeps no field for.
enum class Kind { kInt, kReal, kLow, kHigh, kIterlog, kNone };

struct OptKey {
  const char* key;
  Kind kind;
  std::int32_t PresolveContext::*ifield;
  double PresolveContext::*rfield;
};

using C = PresolveContext;
constexpr OptKey I(const char* k, std::int32_t C::*f) { return {k, Kind::kInt, f, nullptr}; }
constexpr OptKey R(const char* k, double C::*f) { return {k, Kind::kReal, nullptr, f}; }

const OptKey kOptKeys[] = {
    {"ITERLOG", Kind::kIterlog, nullptr, nullptr},
    I("PRESOLV", &C::PRESOLV), I("PREPASS", &C::PREPASS), I("BNDCHECK", &C::BNDCHECK),
    R("PRIMALBND", &C::PRIMALBND), R("DUALBND", &C::DUALBND), I("DULOOP", &C::DULOOP), I("BNDLOOP", &C::BNDLOOP),
    R("PRESFEAS", &C::PRESFEAS), R("TPLUS", &C::TPLUS), R("TZER", &C::TZER), R("TABS", &C::TABS),
    R("TRABS", &C::TRABS), R("PIVRTOL", &C::PIVRTOL), R("PIVATOL", &C::PIVATOL), R("PIVXTOL", &C::PIVXTOL),
    R("FILLTOL", &C::FILLTOL),
    {"SPASSES1", Kind::kLow, &C::spasses, nullptr}, {"SPASSES2", Kind::kHigh, &C::spasses, nullptr},
    {"SMETHOD1", Kind::kLow, &C::smethod, nullptr}, {"SMETHOD2", Kind::kHigh, &C::smethod, nullptr},
    R("SIGNORE", &C::SIGNORE),
    // Interior-point settings.
    I("TFIND", &C::TFIND), I("ORDERING", &C::ORDERING), I("PSUPNODE", &C::PSUPNODE), I("NUMPROC", &C::NUMPROC),
    I("BLOCKSIZE", &C::BLOCKSIZE), I("SSUPNODE", &C::SSUPNODE), I("PUSHFACT", &C::PUSHFACT),
    I("SUPFILL", &C::SUPFILL), I("POSTORDER", &C::POSTORDER), I("DENSLEN", &C::DENSLEN), I("MAXREF", &C::MAXREF),
    I("REFMET", &C::REFMET), I("MINCORR", &C::MINCORR), I("MAXCORR", &C::MAXCORR), I("MINCCORR", &C::MINCCORR),
    I("MAXCCORR", &C::MAXCCORR), I("SMETHOD", &C::SMETHOD), I("SAFEMET", &C::SAFEMET),
    I("REGULARIZE", &C::REGULARIZE), I("MAXITER", &C::MAXITER), I("IDMITER", &C::IDMITER), I("SETLAM", &C::SETLAM),
    I("SUPDENS", &C::SUPDENS),
    R("SOFTREG", &C::SOFTREG), R("HARDREG", &C::HARDREG), R("TPIV1", &C::TPIV1), R("TPIV2", &C::TPIV2),
    {"LAM", Kind::kNone, nullptr, nullptr},
    R("TOPT1", &C::TOPT1), R("TOPT2", &C::TOPT2), R("TFEAS1", &C::TFEAS1), R("TFEAS2", &C::TFEAS2),
    R("INFTOL", &C::INFTOL), R("PRDARE", &C::PRDARE), R("TRES1", &C::TRES1), R("TRES2", &C::TRES2),
    R("DUDARE", &C::DUDARE), R("OBJNORM", &C::OBJNORM), R("RHSNORM", &C::RHSNORM), R("STOPCOR", &C::STOPCOR),
    R("BARSET", &C::BARSET), R("BARGROW", &C::BARGROW), R("BARMIN", &C::BARMIN), R("INIBARR", &C::INIBARR),
    R("TARGET", &C::TARGET), R("TSMALL", &C::TSMALL), R("TLARGE", &C::TLARGE), R("CENTER", &C::CENTER),
    R("CORSTOP", &C::CORSTOP), R("MINSTEP", &C::MINSTEP), R("COMPLMIN", &C::COMPLMIN), R("TFIXVAR", &C::TFIXVAR),
    R("TFIXSLACK", &C::TFIXSLACK), R("DSLACKLIM", &C::DSLACKLIM), R("PRMIN", &C::PRMIN), R("UPMAX", &C::UPMAX),
    R("DUMIN", &C::DUMIN), R("LSQWEIGHT", &C::LSQWEIGHT), R("MAXDENSE", &C::MAXDENSE), R("DENSGAP", &C::DENSGAP),
    R("SCFREE", &C::SCFREE), R("SCEQU", &C::SCEQU), R("TSDIR", &C::TSDIR),
};

const OptKey* find_opt_key(const std::string& key) {
  for (const OptKey& k : kOptKeys) {
    if (key == k.key) return &k;
  }
  return nullptr;
}

// Byte merges of the two-stage words, in unsigned arithmetic so that any
// 32-bit value merges without overflow.
std::int32_t merge_low(std::int32_t word, std::int32_t v) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(word) & 32512u) | static_cast<std::uint32_t>(v));
}
std::int32_t merge_high(std::int32_t word, std::int32_t v) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(v) << 8) | (static_cast<std::uint32_t>(word) & 255u));
}

// ---- the MPS-input parameter file ----

// What each key of the file sets.
enum class ProbKind {
  kName, kStartsol, kObjnam, kRhsnam, kBndnam, kRngnam,  // text values
  kIterlog, kMinmax, kExplslack, kMaxmn, kOutput,         // integers
  kBigbound, kSmallval,                                   // reals
};

struct ProbKey {
  const char* key;
  ProbKind kind;
};

const ProbKey kProbKeys[] = {
    {"NAME", ProbKind::kName},         {"STARTSOL", ProbKind::kStartsol}, {"OBJNAM", ProbKind::kObjnam},
    {"RHSNAM", ProbKind::kRhsnam},     {"BNDNAM", ProbKind::kBndnam},     {"RNGNAM", ProbKind::kRngnam},
    {"ITERLOG", ProbKind::kIterlog},   {"BIGBOUND", ProbKind::kBigbound}, {"SMALLVAL", ProbKind::kSmallval},
    {"EXPLSLACK", ProbKind::kExplslack}, {"MAXMN", ProbKind::kMaxmn},     {"OUTPUT", ProbKind::kOutput},
    {"MINMAX", ProbKind::kMinmax},
};

const ProbKey* find_prob_key(const std::string& key) {
  for (const ProbKey& k : kProbKeys) {
    if (key == k.key) return &k;
  }
  return nullptr;
}

void blank_name(char (&name)[kProbNameSize]) {
  std::memset(name, ' ', kProbNameSize - 1);
  name[kProbNameSize - 1] = '\0';
}

}  // namespace

void read_opt_file(PresolveContext& ctx, const char* filename) {
  const std::int32_t iterlog_before = ctx.ITERLOG;
  bool iterlog_read = false;
  std::int32_t iterlog = 0;
  read_parameter_file(
      ctx, filename, "BEGIN_OPT", "END_OPT", "Default optimization parameters will be used", "BEGIN_OPT not found",
      "END_OPT   not found", [&](const std::string& key, const std::string& value) {
        const OptKey* k = find_opt_key(key);
        const bool integral = k != nullptr && k->kind != Kind::kReal && k->kind != Kind::kNone;
        double v = 0.0;
        std::int32_t iv = 0;
        if (!setting_value(ctx, key, value, k != nullptr, integral, v, iv)) return;
        switch (k->kind) {
          case Kind::kReal: ctx.*(k->rfield) = v; break;
          case Kind::kInt: ctx.*(k->ifield) = iv; break;
          case Kind::kLow: ctx.*(k->ifield) = merge_low(ctx.*(k->ifield), iv); break;
          case Kind::kHigh: ctx.*(k->ifield) = merge_high(ctx.*(k->ifield), iv); break;
          case Kind::kIterlog:
            iterlog_read = true;
            iterlog = iv;
            break;
          default: break;  // LAM: no field to keep it in
        }
      });
  if (iterlog_read) ctx.ITERLOG = (iterlog_before & 2) | iterlog;
}

void read_prob_file(PresolveContext& ctx, const char* filename, std::int32_t& output, std::int32_t& maxmn,
                    char (&probname)[kProbTextSize], char (&startsol)[kProbTextSize], char (&objnam)[kProbNameSize],
                    char (&rhsnam)[kProbNameSize], char (&bndnam)[kProbNameSize], char (&rngnam)[kProbNameSize],
                    double& bigbound, double& smallval, std::int32_t& explslack) {
  blank_name(objnam);
  blank_name(rhsnam);
  blank_name(bndnam);
  blank_name(rngnam);
  read_parameter_file(
      ctx, filename, "BEGIN_PROB", "END_PROB", "Default MPS input parameters will be used", "BEGIN_PROB not found",
      "END_PROB   not found", [&](const std::string& key, const std::string& value) {
        const ProbKey* k = find_prob_key(key);
        const std::string text = value.substr(0, kTextChars);
        // Text values: the whole (cut) text, or up to 8 characters over the blanks.
        const auto name = [&text](char(&field)[kProbNameSize]) {
          std::memcpy(field, text.data(), std::min<std::size_t>(text.size(), kProbNameSize - 1));
        };
        if (k != nullptr) {
          switch (k->kind) {
            case ProbKind::kName: std::memcpy(probname, text.c_str(), text.size() + 1); return;
            case ProbKind::kStartsol: std::memcpy(startsol, text.c_str(), text.size() + 1); return;
            case ProbKind::kObjnam: name(objnam); return;
            case ProbKind::kRhsnam: name(rhsnam); return;
            case ProbKind::kBndnam: name(bndnam); return;
            case ProbKind::kRngnam: name(rngnam); return;
            default: break;
          }
        }
        const bool integral = k != nullptr && k->kind != ProbKind::kBigbound && k->kind != ProbKind::kSmallval;
        double v = 0.0;
        std::int32_t iv = 0;
        if (!setting_value(ctx, key, value, k != nullptr, integral, v, iv)) return;
        switch (k->kind) {
          case ProbKind::kIterlog: ctx.ITERLOG = iv; break;
          case ProbKind::kMinmax: ctx.MINMAX = iv; break;
          case ProbKind::kExplslack: explslack = iv; break;
          case ProbKind::kMaxmn: maxmn = iv; break;
          case ProbKind::kOutput: output = iv; break;
          case ProbKind::kBigbound: bigbound = v; break;
          default: smallval = v; break;
        }
      });
}

}  // namespace orbe
