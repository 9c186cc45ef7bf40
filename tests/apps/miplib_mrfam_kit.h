// tests/apps/miplib_mrfam_kit.h — the ten multi-row cut families on the
// program road of the public MIP set (miplib_kit.h): each family alone at
// the families-off setting with its switch at 1 and both row counts 2, the
// answer checked as the set's runs are, the root page's bound between the
// LP value before root processing and the optimum, and what the family did
// read from the statistics file: the root gap it closed and its cuts added
// to the LP (the "cut pool" page).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/apps/miplib_kit.h"

namespace mrroad {

// A family by its name on the pages ("mr (HC)", ...), its separator id and
// its three parameters: the switch and the lower and upper row counts. The
// families-off run itself is the family "none", id 0, without parameters.
struct Family {
  const char* name;
  int id;
  const char* on;
  const char* lo;
  const char* hi;
};
// The ten, by id (16 .. 25).
const std::vector<Family>& families();
// The family's lines on top of the families-off setting: switch 1, counts 2
// (none for "none").
std::vector<std::string> lines_of(const Family& f);

// One family on one instance.
struct Case {
  netlib::Instance in;
  Family family;
};
std::string case_name(const Case& c);  // a test-name suffix
// The models of the road: p0033, lseu and gt2.
std::vector<std::string> models();
// The families-off run and every family on every model of `instances`.
std::vector<Case> cases(const std::vector<netlib::Instance>& instances);

// The "cut pool" page of a statistics file (the first one): the value of
// each labelled line's first column ("mr (HC) cuts", "size", ...); empty
// without the page.
std::map<std::string, double> cut_pool_page(const std::string& statistics);

// What a run gave, for the closing figures.
struct Figures {
  double before = 0.0, after = 0.0;  // the root page's LP values
  double gap_closed = 0.0;           // (after - before) / (f* - before); 1 when f* = before
  double added = -1.0;               // the family's cuts added (the cut pool page), -1 without it
  long nodes = -1;
  double seconds = 0.0;
};
// The program on the case: a completed search at f* within tol, the root
// page's LP value after root processing at most f* + tol (and not below the
// one before it less tol), a cut pool page with the family's line and no
// cut added by any other multi-row family (by none for "none"); a line of
// figures on standard output.
Figures expect_case(const Case& c);

}  // namespace mrroad
