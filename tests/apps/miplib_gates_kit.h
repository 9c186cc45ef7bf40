// tests/apps/miplib_gates_kit.h — the cut families' gates and two variants
// of the default settings on the public MIP set (miplib_kit.h):
// - root processing whole (rootpass_kit.h) at the default settings with the
//   cut families' switches at 0 but those a case turns on, and the family
//   of every cut the pool stored;
// - host runs at the defaults without the cut pool and with every family
//   on, each answer judged as the set's runs are.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/apps/miplib_kit.h"

namespace gates {

// A family's switch, the value that turns it on, its family id and a model.
struct Gate {
  const char* name;
  int value;
  int id;
  const char* model;
};

// The switches of the 25 families that cut (family 9 has none).
const std::vector<std::string>& switches();

// What the pool stored in one root processing.
struct Seen {
  int rc = 0;                   // the start's code, else xrtcod after root processing
  std::string why;              // what failed ("" nothing)
  std::map<int, int> families;  // family id -> cuts stored
  int count(int id) const;
  int total() const;
  std::string text() const;  // "id:count ..." ("none" without a cut)
};
// Root processing whole on the instance `model` of miplib3, every parameter
// at its default but the switches (all at 0, then `on`) and the log's output
// level (the kit's 0); the family of each cut the pool stored.
Seen root_cuts(const std::string& model, const std::vector<std::pair<std::string, int>>& on);

// ---- variants --------------------------------------------------------------

struct Variant {
  std::string name;
  std::vector<std::string> lines;  // on top of miplib::defaults()
};
const Variant& no_pool();       // xusepl = 0
const Variant& every_family();  // xippre = 15 with combined Gomory, reduce & split, mr (SP) and flow path on

// The variants' cases: without the pool over p0033, p0201, lseu and vpm2;
// every family over p0033, lseu, egout, flugpl and stein27; flow path cuts
// alone over dcmulti (the set's placeholder when it is missing).
struct VariantCase {
  Variant variant;
  netlib::Instance in;
};
std::vector<VariantCase> variant_cases();
std::string case_name(const VariantCase& c);
void PrintTo(const VariantCase& c, std::ostream* os);
void PrintTo(const Gate& g, std::ostream* os);
// One host run of the case under a wall cap: the set's answer and point
// checks at the defaults' profile, a stop by the time limit allowed; a line
// of figures on standard output (seconds of wall and processor time, status,
// nodes, value and bound).
void expect_variant(const VariantCase& c);

}  // namespace gates
