// tests/engine/io/basis_kit.h — what the basis-file and crossover tests
// share: generated LPs with a known strictly feasible point written as fixed
// MPS files, MPS basis cards, the LP state the LP driver hands the start
// basis, and the basis as letters.
//
// Typical use:
//
//   const bkit::GenLp lp = bkit::generate(30, 40, 7);
//   bkit::write_file("gen.mps", bkit::mps_text(lp));
//   ASSERT_EQ(bkit::read("gen.mps"), 0);            // fresh engine, xconv
//   ASSERT_EQ(bkit::prepare_lp(), 0);               // up to the start basis
//   bkit::write_file("gen.bas", bkit::interior_basis(lp));
//   orbe::xfnbai = "gen.bas";
//   orbe::xinbas();                                 // cards, then the crossover
//   EXPECT_TRUE(bkit::basis_consistent());
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace bkit {

// min c.x subject to rl <= A x <= ru, lb <= x <= ub (all bounds finite),
// with x0 strictly inside the column bounds and within the row bounds
// (strictly, except on equality rows). Coefficients, bounds and x0 have few
// digits, so the MPS file holds them exactly. Names C0001.., R0001..; every
// vector is 1-based.
struct GenLp {
  int m = 0, n = 0;
  std::vector<std::vector<std::pair<int, double>>> cols;  // (row, value), rows ascending
  std::vector<double> c, lb, ub, rl, ru, x0;
  std::vector<char> kind;  // 'L', 'G', 'R' (ranged) or 'E' per row
  std::string row_name(int i) const;
  std::string col_name(int j) const;
  double activity(int i, const std::vector<double>& x) const;
};
// Every column has `per_col` entries in distinct rows, every row at least one.
GenLp generate(int m, int n, unsigned seed, int per_col = 3);
// The LP as a fixed-field MPS file (objective row "COST").
std::string mps_text(const GenLp& lp);

// One basis card in its columns: indicator 2-3, names 5-12 and 15-22,
// values 25-36 and 50-61 (empty: blank).
std::string card(const std::string& ind, const std::string& name1, const std::string& name2 = "",
                 const std::string& v1 = "", const std::string& v2 = "");
// A value in 12 characters that reads back as v.
std::string value12(double v);
// "NAME", the cards, "ENDATA", one per line.
std::string basis_file(const std::vector<std::string>& cards, bool endata = true);
// The slack basis with every structural on an "LL" card carrying its x0.
std::string interior_basis(const GenLp& lp);

void write_file(const std::string& path, const std::string& text);
std::vector<std::string> read_lines(const std::string& path);

// A fresh engine (defaults, output level 0, log captured, xlppre -1, xscale
// 0 unless the lines say otherwise), the parameter lines, then the MPS file
// through xconv; xrtcod.
int read(const std::string& path, const std::vector<std::string>& lines = {});
// The LP driver's steps up to the start basis on the model read: internal
// model, counters, set-up check, the pass over inactive rows, solver blocks
// and the LP-phase addresses, and the scaling of the model when xscale asks
// for it; xrtcod.
int prepare_lp();
// xsolmp on the model read (minimisation); xrtcod. Status and objective out.
int solve(int& status, double& objective);

// The basis as one letter per variable (index 0 unused): 'B' basic, 'U' at
// its upper bound, 'L' otherwise.
std::string letters();
// Exactly xm variables carry the basic bit, and they are the entries of xh.
bool basis_consistent();

}  // namespace bkit
