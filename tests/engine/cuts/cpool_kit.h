// tests/engine/cuts/cpool_kit.h — what the tests of the cut pool share: a
// pool over a MIP held at its root LP (the cut kit's root_lp), cuts offered
// to it through a separated cut of its own, rows read back, and deletions
// as the selection makes them.
//
// Typical use:
//
//   class Store : public cpkit::PoolTest {};
//   TEST_F(Store, ...) {
//     ASSERT_TRUE(ready(mipkit::small_mip(), 2000, 100));
//     EXPECT_TRUE(offer({{1, 1.0}, {2, 1.0}}, 1.0, 4));
//     EXPECT_EQ(row(1), (cpkit::Row{{1, 1.0}, {2, 1.0}}));
//   }
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/progress.h"
#include "engine/cuts/cpool.h"
#include "tests/engine/cuts/cuts_kit.h"
#include "tests/engine/simplex/lp_kit.h"

namespace cpkit {

using Entries = std::vector<std::pair<int, double>>;
using Row = std::map<int, double>;  // column -> value

class PoolTest : public cutkit::FrameTest {
 protected:
  void TearDown() override;
  // The MIP at its root LP (cutkit::root_lp), then a pool of z positions
  // and k cuts built in the fixture's manager and emptied (xcpini); the
  // output level 0. Whether all of it worked.
  bool ready(const lpkit::DenseLp& lp, int z, int k);
  // The same for the MIP of an MPS file, read by the engine's MPS reader
  // (without LP preprocessing, as the phase kit solves a relaxation).
  bool ready_file(const std::string& mps, int z, int k);
  // Offers a cut (entries in the order given, rhs, lower side -1e20,
  // family) to the pool with xcpadd; its result. The cut as the pool left
  // it goes to *after when given.
  bool offer(const Entries& e, double rhs, int family, Row* after = nullptr, double* rhs_after = nullptr);
  // Row r of the pool's row store (in store order) and its rhs.
  Row row(int r) const;
  std::vector<int> columns(int r) const;
  double rhs(int r) const;
  // Positions 1 .. active count - 1 of the active list (the live cuts after
  // a selection; a cut stored since may lie further back).
  std::vector<int> live() const;
  orbe::CutPool* pool = nullptr;

 private:
  bool make_pool(int z, int k);
};

// Deletes row r of the pool as the selection does: its row freed, score
// -xinf, the live rows at the head of the active list (in the order they
// held) and the active count one more than their number.
void delete_cut(orbe::CutPool* p, int r);

// The activity a.x of a row at a point (1-based).
double activity(const Row& a, const std::vector<double>& x);

// The cut-generation events of the progress list xprgev, in order (a new
// list is made by watch_events, freed by the fixture's end).
void watch_events();
std::vector<orbe::CutGenPayload> cut_events();

// A count line of the pool: one blank, the text, the count from column 46
// in 31 columns.
std::string count_line(const std::string& text, int count);

// Rows first .. xm of the model (from the row-wise copy) as a.x <= rhs,
// the rhs minus the lower bound of the row's logical.
std::vector<std::pair<Row, double>> model_rows(int first);

}  // namespace cpkit
