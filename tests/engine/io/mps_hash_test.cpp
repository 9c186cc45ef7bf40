// The reader's name searches on the row and column tables, on tables of a
// few slots held in owned arrays.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/names.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/namehash.h"
#include "tests/engine/io/mps_kit.h"

namespace {

using orbe::ftext;

// Tables of `slots` slots, room for 20 names of either kind.
struct Tables {
  std::vector<double> rows, cols, x;
  std::vector<std::int32_t> ptr, len;
  std::string store;

  Tables(int slots, int nwcon) {
    using namespace orbe;
    mpskit::fresh();
    xnwcon = nwcon;
    rows.assign(slots + 1, 0.0);
    cols.assign(slots + 1, 0.0);
    x.assign(41, 0.0);
    ptr.assign(41, 0);
    len.assign(41, 0);
    store.assign(401, ' ');
    xlenlu = slots;
    xluval = rows.data();  // index 1 is the first element
    xlucol = cols.data();
    xx = x.data();
    xrcptr = ptr.data();
    xrclen = len.data();
    xrcnam = store.data();
    xrcmax = 400;
    xrcfre = 0;
    xm = xn = 0;
    xmmax = xnmax = 20;
    xrnoff = 0;
    xrsnum = xrssum = xrsmax = xcsnum = xcssum = xcsmax = 0;
    xclhsh();
  }
  ~Tables() {
    using namespace orbe;
    xluval = xlucol = xx = nullptr;
    xrcptr = xrclen = nullptr;
    xrcnam = nullptr;
    xhstab();
  }
  // Slot s of the row table: entry and link.
  int entry(int s) const { return orbe::xrhtab[2 * s - 1]; }
  int link(int s) const { return orbe::xrhtab[2 * s]; }
  std::vector<std::int32_t> row_words() const {
    return std::vector<std::int32_t>(orbe::xrhtab + 1, orbe::xrhtab + 1 + 2 * orbe::xlenlu);
  }
};

int row_op(int mode, const std::string& name) {
  orbe::xhsmod = mode;
  orbe::xhsrow(ftext<255>(name));
  return orbe::xrtcod;
}

int col_op(int mode, const std::string& name) {
  orbe::xhsmod = mode;
  orbe::xhscol(ftext<255>(name));
  return orbe::xrtcod;
}

TEST(MpsNameTables, FourSlotsHoldFourNamesWhateverTheirKeys) {
  for (int nwcon : {0, 1}) {
    SCOPED_TRACE(nwcon);
    Tables t(4, nwcon);
    EXPECT_EQ(orbe::xrhmod, 3);
    for (const char* n : {"A", "D", "G", "J"}) {  // one home slot for all four with free fields
      EXPECT_EQ(row_op(2, n), 0) << n;
    }
    EXPECT_EQ(orbe::xm, 4);
    const auto before = t.row_words();
    EXPECT_EQ(row_op(2, "M"), -1);
    EXPECT_EQ(orbe::xm, 4);
    EXPECT_EQ(t.row_words(), before);
    for (int i = 1; i <= 4; ++i) {
      EXPECT_EQ(row_op(1, std::string(1, "ADGJ"[i - 1])), 1);
      EXPECT_EQ(orbe::xhsidx, i);
    }
  }
}

TEST(MpsNameTables, EqualKeysAreToldApartByTheirCharacters) {
  // Fixed fields: hi and 2^32 - hi have the same square, so both names have
  // the key hi * hi + lo.
  {
    Tables t(16, 0);
    const std::string a = "ABCD    ", b = "ABCD\xE0\xDF\xDF\xDF";
    ASSERT_EQ(orbe::xhsfky(a.data()), orbe::xhsfky(b.data()));
    EXPECT_EQ(row_op(2, a), 0);
    EXPECT_EQ(row_op(2, b), 0);
    EXPECT_EQ(orbe::xm, 2);
    EXPECT_EQ(row_op(1, b), 1);
    EXPECT_EQ(orbe::xhsidx, 2);
    EXPECT_EQ(row_op(1, "ABCD"), 1);  // its blanks are part of the 8 characters
    EXPECT_EQ(orbe::xhsidx, 1);
    EXPECT_EQ(row_op(2, "ABCDEFGX"), 0);  // differs in its last character only
    EXPECT_EQ(row_op(1, "ABCDEFGH"), 0);
  }
  // Free fields: words in another order have the same exclusive or.
  {
    Tables t(16, 1);
    EXPECT_EQ(col_op(2, "ABCDEFGH"), 0);
    EXPECT_EQ(col_op(2, "EFGHABCD"), 0);
    EXPECT_EQ(col_op(1, "EFGHABCD"), 1);
    EXPECT_EQ(orbe::xhsidx, 2);
    EXPECT_EQ(mpskit::stored_name(1), "ABCDEFGH");
    EXPECT_EQ(mpskit::stored_name(2), "EFGHABCD");
  }
}

TEST(MpsNameTables, FreeNamesKeepTheirCaseAndLoseTrailingBlanks) {
  Tables t(16, 1);
  EXPECT_EQ(row_op(2, "row1"), 0);
  EXPECT_EQ(row_op(2, "ROW1"), 0);
  EXPECT_EQ(row_op(2, "row1   "), 1);
  EXPECT_EQ(orbe::xhsidx, 1);
  EXPECT_EQ(orbe::xrclen[1], 4);
  EXPECT_EQ(orbe::xrcfre, 8);
  // A long name is compared whole.
  const std::string longname(200, 'x');
  EXPECT_EQ(col_op(2, longname), 0);
  EXPECT_EQ(col_op(1, longname.substr(0, 199) + "y"), 0);
  EXPECT_EQ(col_op(1, longname), 1);
}

TEST(MpsNameTables, SearchStatisticsCountSlotsCompared) {
  // Keys of one-letter free names: "A" 0x20202041 (home 3 of modulus 3),
  // "B" home 1, "D" home 3, "E" home 1.
  Tables t(4, 1);
  row_op(2, "A");  // empty home: 1
  row_op(2, "B");  // empty home: 1
  row_op(2, "D");  // A compared, then an overflow slot: 1
  EXPECT_EQ(t.entry(3), 1);
  EXPECT_EQ(t.link(3), 4);
  EXPECT_EQ(t.entry(4), 3);
  EXPECT_EQ(orbe::xrhnxt, 4);
  EXPECT_EQ(row_op(1, "D"), 1);  // A, then D: 2
  EXPECT_EQ(row_op(1, "E"), 0);  // B: 1
  EXPECT_EQ(orbe::xhsidx, 0);
  EXPECT_EQ(orbe::xm, 3);
  EXPECT_EQ(orbe::xrsnum, 5);
  EXPECT_EQ(orbe::xrssum, 6);
  EXPECT_EQ(orbe::xrsmax, 2);
  EXPECT_EQ(orbe::xcsnum, 0);
}

TEST(MpsNameTables, ALimitTakesNoSlot) {
  // Row limit, column limit, full name store: the tables stay as they were.
  Tables t(4, 1);
  row_op(2, "A");
  orbe::xmmax = 1;
  auto before = t.row_words();
  EXPECT_EQ(row_op(2, "D"), -2);  // would need an overflow slot
  EXPECT_EQ(row_op(2, "B"), -2);  // would take its empty home slot
  EXPECT_EQ(t.row_words(), before);
  EXPECT_EQ(orbe::xm, 1);
  orbe::xmmax = 20;
  orbe::xrcmax = orbe::xrcfre + 3;
  EXPECT_EQ(row_op(2, "DDDD"), -3);
  EXPECT_EQ(t.row_words(), before);
  orbe::xertyp = 0;
  EXPECT_EQ(col_op(2, "CCCC"), -3);
  EXPECT_EQ(orbe::xertyp, 143);  // the parameter a user sets: xdfnal
  EXPECT_EQ(orbe::xn, 0);
  orbe::xnmax = 0;
  EXPECT_EQ(col_op(2, "C"), -2);
  // The name that was refused is not found afterwards.
  orbe::xmmax = orbe::xnmax = 20;
  orbe::xrcmax = 400;
  EXPECT_EQ(row_op(1, "D"), 0);
  EXPECT_EQ(row_op(2, "D"), 0);
  EXPECT_EQ(row_op(1, "D"), 1);
}

TEST(MpsNameTables, AWalkEndsAtAnEmptySlot) {
  // A chain 3 -> 4 whose slot 4 has been emptied: the search stops there and
  // an insert takes that slot without a further overflow slot.
  Tables t(4, 1);
  row_op(2, "A");
  row_op(2, "D");
  orbe::xrhtab[2 * 4 - 1] = 0;
  const int next = orbe::xrhnxt;
  EXPECT_EQ(row_op(1, "G"), 0);
  EXPECT_EQ(row_op(2, "G"), 0);
  EXPECT_EQ(t.entry(4), 3);
  EXPECT_EQ(orbe::xrhnxt, next);
  EXPECT_EQ(row_op(1, "G"), 1);
}

TEST(MpsNameTables, FixedKeyIsTakenSignedForItsHomeSlot) {
  // hi * hi + lo wraps in 32 bits; the result read as signed gives a negative
  // remainder, whose magnitude places the name.
  const std::string name = "C0000001";
  const std::uint64_t lo = 0x30303043u, hi = 0x31303030u;  // "C000", "0001" little-endian
  const std::uint32_t h = static_cast<std::uint32_t>(hi * hi + lo);
  EXPECT_EQ(orbe::xhsfky(name.data()), static_cast<std::int32_t>(h));
  ASSERT_LT(static_cast<std::int32_t>(h), 0);
  const std::int32_t r = static_cast<std::int32_t>(h) % 999;
  EXPECT_EQ(orbe::xhshom(orbe::xhsfky(name.data()), 999), -r + 1);
}

}  // namespace
