/*
 * Builds a small LP state by hand and lends it to the engine, so report code can run without a
 * solve. The constructor fills the fixture's vectors, scale() rewrites some of them in place, and
 * install() resets the engine and then sets its scalars and addresses. The engine gets raw
 * pointers into the vectors, so the fixture must outlive their use and no vector may be resized
 * after install(). The free functions read, write and pad text for comparisons.
 */
#include "tests/engine/io/io_kit.h"

#include <fstream>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/model.h"
#include "engine/core/names.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/io/stats.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/result.h"
#include "engine/report/solfile.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/units.h"
#include "tests/support/test_support.h"

namespace iokit {

namespace {
constexpr double kInf = 1e20;
}

LpFixture::LpFixture() {
  auto vec = [](std::initializer_list<double> v) {
    // The leading 0.0 fills element 0, so variable j sits at index j as in the engine's 1-based
    // arrays.
    std::vector<double> r{0.0};
    r.insert(r.end(), v);
    return r;
  };
  lb = vec({-kInf, 3, 1, 0, -kInf, -6, -kInf});
  ub = vec({kInf, 3 + 1e-9, 10, 5, -2, kInf, kInf});
  // Variable 3 lies 2e-4 below its lower bound of 1, more than the 1e-4 install() puts in xtolx;
  // variable 2's bounds differ by 1e-9, less than the 1e-8 in xtolfx.
  x = vec({0, 3, 0.9998, 2.5, -2, -6, -999999.99999});
  dj = vec({0, 1.5, 0, 0, -0.5, 0.25, 0});
  scal = vec({1, 1, 1, 1, 1, 1, 1});
  cost = vec({1234567.5, 5e-6, -99999.99999, 2, 0, 0, 0});
  lpsol.assign(kJ + 1, 0.0);
  lpdj.assign(kJ + 1, 0.0);
  intso.assign(kJ + 1, 0.0);
  djint.assign(kJ + 1, 0.0);
  lbsav = lb;
  ubsav = ub;
  sowsc.assign(kN + 1, 0.0);
  const std::int32_t up = orbe::kKeyAtUpper, sb = orbe::kKeySuperbasic, bs = orbe::kKeyBasic,
                     in = orbe::kKeyInteger;
  key = {0, orbe::kKeyFree, up | sb, bs, in | bs, up, 0, bs | orbe::kKeyFree};
  inact = {0, 3, 2, 1};
  typ.assign(kJ + 1, 0);
  // Names: columns at the front, then the rows (1-based starts).
  const char* col[] = {"x1", "fixed3", "long_column_name", "y"};
  const char* row[] = {"r1", "r2", "free_row_name"};
  names.assign(1, ' ');  // element 0 unused
  rcptr.assign(kJ + 1, 0);
  rclen.assign(kJ + 1, 0);
  rnptr.assign(kM + 1, 0);
  rnlen.assign(kM + 1, 0);
  for (int j = 1; j <= kN; ++j) {
    rcptr[j] = static_cast<std::int32_t>(names.size());
    rclen[j] = static_cast<std::int32_t>(std::string(col[j - 1]).size());
    names += col[j - 1];
  }
  for (int i = 1; i <= kM; ++i) {
    rnptr[i] = static_cast<std::int32_t>(names.size());
    rnlen[i] = static_cast<std::int32_t>(std::string(row[i - 1]).size());
    names += row[i - 1];
  }
}

void LpFixture::install() {
  using namespace orbe;
  orbe_test::fresh_engine();
  xn = kN;
  xm = kM;
  xmorig = kM;
  xj = kJ;
  xinf = kInf;
  xtolx = 1e-4;
  xtolfx = 1e-8;
  xscflg = 0;
  xmaxfl = 0;
  xoutsl = 0;
  xbbphs = 0;
  xninso = 1;
  lpsta = 0;
  xlpfun = 12.5;
  xipfun = 14.0;
  xobj = "cost";
  xrhs = "";
  xbound = "";
  xrange = "";
  xfnlps = "";
  xfnips = "";
  xfnsta = "";
  xlpsun = 13;
  xunsol = 16;
  xstaun = 19;
  xoplps = 0;
  xopips = 0;
  xopsta = 0;
  xsttit = "orbe test run";
  xrtcod = 0;
  xertyp = 0;
  xerunt = 0;
  xerfil = "";
  xlb = lb.data();
  xub = ub.data();
  xx = x.data();
  xdjsc = dj.data();
  xdscal = scal.data();
  xcost = cost.data();
  xlpsol = lpsol.data();
  xlpdj = lpdj.data();
  xintso = intso.data();
  xdjint = djint.data();
  xlbsav = lbsav.data();
  xubsav = ubsav.data();
  xsowsc = sowsc.data();
  xkey = key.data();
  xinact = inact.data();
  lptyp = typ.data();
  xrcnam = names.data();
  xrcptr = rcptr.data();
  xrclen = rclen.data();
  xrnptr = rnptr.data();
  xrnlen = rnlen.data();
  // Index of the last character stored: 42 name characters follow the blank at 0, with x1 starting
  // at 1, r1 at 26 and free_row_name at 30.
  xrcfre = static_cast<int>(names.size()) - 1;
}

void LpFixture::scale(const std::vector<double>& cf, const std::vector<double>& rf, bool cols) {
  for (int j = 1; j <= kJ; ++j) {
    // The factor lists are 0-based, so j = 5, the first row, takes rf[0]. cf must hold kN entries
    // even when cols is false, because scal records them anyway.
    const double s = j <= kN ? cf[j - 1] : rf[j - kN - 1];
    scal[j] = s;
    if (j <= kN && !cols) continue;
    x[j] *= s;
    dj[j] /= s;
    // Infinite bounds stay exactly at kInf. Factors must be positive: a negative one would swap
    // the bounds' order, and zero would divide the reduced cost by zero.
    if (lb[j] > -kInf) lb[j] *= s;
    if (ub[j] < kInf) ub[j] *= s;
  }
}

std::vector<std::string> file_lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

void write_lines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path);
  for (const std::string& l : lines) out << l << '\n';
}

std::string pad(std::string s, std::size_t n) {
  if (s.size() < n) s.resize(n, ' ');
  return s;
}

}  // namespace iokit
