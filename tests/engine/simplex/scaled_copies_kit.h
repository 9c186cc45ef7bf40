// tests/engine/simplex/scaled_copies_kit.h — the road of the scaled copies:
// every LP of a public set solved once more after each row and each column
// has been multiplied by a random power of two between 2^-20 and 2^20
// (netlib::draw_scaling with a fixed seed), with the primal and dual
// tolerances at 1e-6 and no LP preprocessing.
//
// A copy ends one of two ways, and the road tells which:
//   - certified: reported optimal, with the optimum of the table (netlib) or
//     of the model itself solved unscaled (the LP relaxations of the MIP
//     set, whose table lists integer optima), to 1e-6 relative, and the
//     answer mapped back to the model passing netlib::check at 1e-6;
//   - inaccurate: reported with return code 4 and message 43, and the
//     answer breaking the copy's own tolerances by the kit's own measure
//     (a column or row bound, or a reduced cost's sign, by more than 1e-6 in
//     the copy's units), so that the refusal was due.
// Anything else (a wrong optimum reported, a refusal the measure does not
// bear out, any other end) is a failure of the road and a test failure.
#pragma once

#include <string>
#include <vector>

#include "tests/engine/simplex/netlib_kit.h"

namespace scaledcopies {

constexpr unsigned kSeed = 20240611u;  // seed of the random powers of two
constexpr double kTol = 1e-6;         // the tolerances of the copies and of the checks

struct Outcome {
  std::vector<std::string> certified;
  std::vector<std::string> inaccurate;  // "name (what broke by how much)"
  std::vector<std::string> failed;      // each also a test failure
};

// Runs the copies of the instances of `set` ("netlib" or "miplib3").
Outcome run(const std::string& set, const std::vector<netlib::Instance>& instances);

// The largest violations of the engine's answer (xx, xpi) against `md` in
// its own units: bounds of the columns and the rows, and reduced costs
// c - A^T pi of the wrong sign for the position of their value (at a bound
// within tol of it; fixed ones and ranges narrower than tol take any sign).
struct Measure {
  double primal = 0.0;
  double dual = 0.0;
};
Measure measure(const netlib::Model& md, double tol);

// The model in the terms of its scaled copy (as netlib::scale_model makes it).
netlib::Model scaled(const netlib::Model& md, const netlib::Scaling& s);

}  // namespace scaledcopies
