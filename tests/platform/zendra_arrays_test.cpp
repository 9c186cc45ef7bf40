// Host arrays: numeric, sparse, character, cell and structure arrays, their
// reshape, duplicate and destroy, and the live-array count.
#include <cstring>
#include <functional>

#include "tests/platform/zendra_kit.h"

namespace {

using ArraysTest = ZendraTest;

// A row of the table below: the class and complexity to create with, then the name and bytes per
// element expected back. element_size covers one real part: the complex rows expect the same 8 or
// 4 as the real ones, not double.
struct NumericCase {
  zvClassID cls;
  zvComplexity complexity;
  const char* name;
  std::size_t element_size;
};

TEST_F(ArraysTest, NumericMatricesHaveTheirClassShapeAndZeroData) {
  const NumericCase cases[] = {
      {zvDOUBLE_CLASS, zvREAL, "double", 8},   {zvDOUBLE_CLASS, zvCOMPLEX, "double", 8},
      {zvSINGLE_CLASS, zvREAL, "single", 4},   {zvSINGLE_CLASS, zvCOMPLEX, "single", 4},
      {zvINT32_CLASS, zvREAL, "int32", 4},     {zvINT32_CLASS, zvCOMPLEX, "int32", 4},
  };
  for (const NumericCase& c : cases) {
    // The rows share the same assertion lines, so the trace is what tells which class and
    // complexity failed.
    SCOPED_TRACE(std::string(c.name) + (c.complexity == zvCOMPLEX ? " complex" : " real"));
    zvArray* a = zvCreateNumericMatrix(3, 2, c.cls, c.complexity);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(zvGetClassID(a), c.cls);
    EXPECT_STREQ(zvGetClassName(a), c.name);
    EXPECT_TRUE(zvIsNumeric(a));
    EXPECT_FALSE(zvIsSparse(a));
    EXPECT_EQ(zvIsComplex(a), c.complexity == zvCOMPLEX);
    EXPECT_EQ(zvGetM(a), 3u);
    EXPECT_EQ(zvGetN(a), 2u);
    EXPECT_EQ(zvGetNumberOfElements(a), 6u);
    EXPECT_EQ(zvGetElementSize(a), c.element_size);
    // Real-valued access is for doubles only, so no caller reads int32 data as doubles.
    EXPECT_EQ(zvGetPr(a) != nullptr, c.cls == zvDOUBLE_CLASS);
    // Bytes serve for every class in the table: 6 elements make 48 bytes for double and 24 for
    // single or int32. Only the real part is scanned; of the imaginary part just the presence is
    // checked.
    const unsigned char* bytes = static_cast<const unsigned char*>(zvGetData(a));
    for (std::size_t k = 0; k < 6 * c.element_size; ++k) ASSERT_EQ(bytes[k], 0) << k;
    if (c.complexity == zvCOMPLEX) {
      EXPECT_NE(zvGetImagData(a), nullptr);
    }
    zvDestroyArray(a);
  }
  EXPECT_EQ(zendra::live_arrays(), 0u);
  EXPECT_EQ(zendra::live_blocks(), 0u);
}

TEST_F(ArraysTest, ScalarsAndNullQueries) {
  zvArray* s = zvCreateDoubleScalar(-2.5);
  EXPECT_EQ(zvGetScalar(s), -2.5);
  EXPECT_EQ(zvGetPr(s)[0], -2.5);
  zvArray* k = zvCreateNumericMatrix(1, 1, zvINT32_CLASS, zvREAL);
  // The integer is written through zvGetData, because zvGetPr gives null for an int32 array.
  // zvGetScalar then converts the stored -7 to a double.
  static_cast<std::int32_t*>(zvGetData(k))[0] = -7;
  EXPECT_EQ(zvGetScalar(k), -7.0);
  // A missing array is answered, not dereferenced.
  EXPECT_EQ(zvGetClassID(nullptr), zvUNKNOWN_CLASS);
  EXPECT_FALSE(zvIsDouble(nullptr));
  EXPECT_FALSE(zvIsSparse(nullptr));
  EXPECT_EQ(zvGetM(nullptr), 0u);
  EXPECT_EQ(zvGetNumberOfElements(nullptr), 0u);
  EXPECT_EQ(zvGetPr(nullptr), nullptr);
  EXPECT_EQ(zvDuplicateArray(nullptr), nullptr);
  zvDestroyArray(s);
  zvDestroyArray(k);
}

TEST_F(ArraysTest, NumericArrayDropsTrailingSingletonDimensions) {
  const zvSize dims[] = {2, 3, 4, 1, 1};
  zvArray* a = zvCreateNumericArray(5, dims, zvDOUBLE_CLASS, zvREAL);
  EXPECT_EQ(zvGetNumberOfDimensions(a), 3u);
  EXPECT_EQ(zvGetM(a), 2u);
  // The column count is the product of the dimensions after the first: 3 * 4 = 12.
  EXPECT_EQ(zvGetN(a), 12u);
  const zvSize one[] = {5};
  // A single dimension of 5 becomes a column, 5 by 1.
  zvArray* v = zvCreateNumericArray(1, one, zvDOUBLE_CLASS, zvREAL);
  EXPECT_EQ(zvGetM(v), 5u);
  EXPECT_EQ(zvGetN(v), 1u);
  zvDestroyArray(a);
  zvDestroyArray(v);
}

// 3-by-4 sparse matrix
//   [ 1 0 0 4 ]
//   [ 0 0 3 0 ]
//   [ 2 0 0 5 ]
zvArray* sample_sparse() {
  // The room of 5 is filled exactly by the five entries copied in below, so any further entry
  // needs new blocks first. The caller must destroy the returned array.
  zvArray* a = zvCreateSparse(3, 4, 5, zvREAL);
  const zvIndex ir[] = {0, 2, 1, 0, 2};
  // jc has one start more than there are columns, and column j owns the entries from jc[j] up to
  // but not including jc[j+1]. Column 0 owns entries 0 and 1 (rows 0 and 2, values 1 and 2),
  // column 1 has equal starts 2 and 2 and so is empty, and column 3 owns entries 3 and 4.
  const zvIndex jc[] = {0, 2, 2, 3, 5};
  const double pr[] = {1, 2, 3, 4, 5};
  std::memcpy(zvGetIr(a), ir, sizeof ir);
  std::memcpy(zvGetJc(a), jc, sizeof jc);
  std::memcpy(zvGetPr(a), pr, sizeof pr);
  return a;
}

// Checks just the five sample entries and not the room, so it also holds for an array whose room
// has grown. A failed ASSERT leaves only this helper; the calling test goes on.
void expect_sample_sparse(const zvArray* a) {
  ASSERT_TRUE(zvIsSparse(a));
  ASSERT_TRUE(zvIsDouble(a));
  EXPECT_EQ(zvGetM(a), 3u);
  EXPECT_EQ(zvGetN(a), 4u);
  // Counts 3 * 4 positions, zeros included, not the five stored entries.
  EXPECT_EQ(zvGetNumberOfElements(a), 12u);
  const zvIndex* jc = zvGetJc(a);
  EXPECT_EQ(std::vector<zvIndex>(jc, jc + 5), (std::vector<zvIndex>{0, 2, 2, 3, 5}));
  EXPECT_EQ(std::vector<zvIndex>(zvGetIr(a), zvGetIr(a) + 5), (std::vector<zvIndex>{0, 2, 1, 0, 2}));
  EXPECT_EQ(std::vector<double>(zvGetPr(a), zvGetPr(a) + 5), (std::vector<double>{1, 2, 3, 4, 5}));
}

TEST_F(ArraysTest, SparseMatrixRoundTripsThroughDuplicate) {
  zvArray* a = sample_sparse();
  EXPECT_EQ(zvGetNzmax(a), 5u);
  EXPECT_FALSE(zvIsComplex(a));
  zvArray* b = zvDuplicateArray(a);
  zvDestroyArray(a);  // the copy owns its own parts
  expect_sample_sparse(b);
  // In the sample the element at row 0, column 0 is also the first stored value, so both readings
  // of a sparse scalar give 1 here.
  EXPECT_EQ(zvGetScalar(b), 1.0);
  zvDestroyArray(b);
  EXPECT_EQ(zendra::live_arrays(), 0u);
  EXPECT_EQ(zendra::live_blocks(), 0u);

  // An empty sparse matrix still has its column starts, all 0, and room for one entry.
  zvArray* e = zvCreateSparse(2, 3, 0, zvREAL);
  EXPECT_EQ(zvGetNzmax(e), 1u);
  EXPECT_EQ(std::vector<zvIndex>(zvGetJc(e), zvGetJc(e) + 4), (std::vector<zvIndex>{0, 0, 0, 0}));
  zvDestroyArray(e);
}

TEST_F(ArraysTest, SparseRoomGrowsThroughHostBlocks) {
  // Grow the room as a caller does: reallocate both parts, hand them back,
  // raise the entry count.
  zvArray* a = sample_sparse();
  // The array still holds its earlier pointers until zvSetIr and zvSetPr hand it the new ones, so
  // nothing may read its parts in between.
  auto* ir = static_cast<zvIndex*>(zvRealloc(zvGetIr(a), 10 * sizeof(zvIndex)));
  auto* pr = static_cast<double*>(zvRealloc(zvGetPr(a), 10 * sizeof(double)));
  ASSERT_NE(ir, nullptr);
  ASSERT_NE(pr, nullptr);
  zvSetIr(a, ir);
  zvSetPr(a, pr);
  // The count is raised last because it is checked against the room of both blocks: 10 fits them,
  // 11 is refused below.
  zvSetNzmax(a, 10);
  EXPECT_EQ(zvGetNzmax(a), 10u);
  expect_sample_sparse(a);
  EXPECT_EQ(pr[9], 0.0);  // growth is zero-filled
  EXPECT_EQ(zendra::live_blocks(), 0u);  // both blocks belong to the array

  // More room than the parts hold is refused.
  EXPECT_EQ(outcome_of([&] { zvSetNzmax(a, 11); }),
            "zendra:badSize|zvSetNzmax: the row-index and value blocks have no room for that many entries.");
  // Data from outside the host allocator is refused.
  static double foreign[10];
  // outcome_of yields the error identifier, a bar and the message, compared here in full. The text
  // names zvSetData although the call is zvSetPr, so a change to that wording breaks this check
  // and the one for a block that is too small.
  EXPECT_EQ(outcome_of([&] { zvSetPr(a, foreign); }), "zendra:notHostMemory|zvSetData: the data must be a block from zvCalloc.");
  zvDestroyArray(a);
  EXPECT_EQ(zendra::live_blocks(), 0u);
}

TEST_F(ArraysTest, SetPrTakesTheBlockAndFreesTheOldOne) {
  zvArray* a = zvCreateDoubleMatrix(2, 2, zvREAL);
  auto* mine = static_cast<double*>(zvCalloc(4, sizeof(double)));
  mine[3] = 9;
  // live_blocks counts blocks the caller still holds, not those inside arrays: the matrix already
  // has its data, yet the count is 1 for this block alone and drops to 0 once zvSetPr takes it.
  EXPECT_EQ(zendra::live_blocks(), 1u);
  zvSetPr(a, mine);
  EXPECT_EQ(zendra::live_blocks(), 0u);
  EXPECT_EQ(zvGetPr(a)[3], 9.0);
  auto* small = static_cast<double*>(zvCalloc(3, sizeof(double)));
  // A 2-by-2 matrix needs 4 values and this block has 3.
  EXPECT_EQ(outcome_of([&] { zvSetPr(a, small); }), "zendra:badSize|zvSetData: the block is too small for the array.");
  // A refused block stays with the caller, who must free it, or the count at the end of the test
  // would not be 0.
  zvFree(small);
  // A complex part added and removed again.
  zvSetPi(a, static_cast<double*>(zvCalloc(4, sizeof(double))));
  EXPECT_TRUE(zvIsComplex(a));
  // Null removes the imaginary part and makes the array real again; the block given before does
  // not return to the caller, as the final count of 0 shows.
  zvSetPi(a, nullptr);
  EXPECT_FALSE(zvIsComplex(a));
  zvDestroyArray(a);
  EXPECT_EQ(zendra::live_blocks(), 0u);
}

TEST_F(ArraysTest, StringsRoundTrip) {
  zvArray* s = zvCreateString("xiter = 5");
  EXPECT_TRUE(zvIsChar(s));
  EXPECT_EQ(zvGetM(s), 1u);
  EXPECT_EQ(zvGetN(s), 9u);
  EXPECT_EQ(zvArrayToStdString(s), "xiter = 5");
  // The text comes in a host block of its own that the caller frees; without the zvFree below, one
  // block would remain at the end.
  char* text = zvArrayToString(s);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "xiter = 5");
  zvFree(text);
  char buf[6];
  // Nine characters and the terminator need 10 bytes. With 6, five characters and the terminator
  // fit, and the result 1 reports the cut.
  EXPECT_EQ(zvGetString(s, buf, sizeof buf), 1);  // cut
  EXPECT_STREQ(buf, "xiter");
  char whole[16];
  EXPECT_EQ(zvGetString(s, whole, sizeof whole), 0);
  EXPECT_STREQ(whole, "xiter = 5");

  zvArray* e = zvCreateString("");
  EXPECT_TRUE(zvIsChar(e));
  EXPECT_TRUE(zvIsEmpty(e));
  EXPECT_EQ(zvArrayToStdString(e), "");

  // A number is no text.
  zvArray* d = zvCreateDoubleScalar(1);
  EXPECT_EQ(zvArrayToString(d), nullptr);
  EXPECT_EQ(zvArrayToStdString(d), "");
  // The result 1 also stands for an array that holds no text, so it does not by itself mean that
  // buf has a shortened string.
  EXPECT_EQ(zvGetString(d, buf, sizeof buf), 1);

  // A two-row character array reads column by column.
  const zvSize dims[] = {2, 2};
  zvArray* m = zvCreateCharArray(2, dims);
  // The four bytes are the columns "ac" and "bd", so the rows read "ab" and "cd".
  std::memcpy(zvGetChars(m), "acbd", 4);
  EXPECT_EQ(zvArrayToStdString(m), "acbd");

  for (zvArray* a : {s, e, d, m}) zvDestroyArray(a);
  EXPECT_EQ(zendra::live_arrays(), 0u);
  EXPECT_EQ(zendra::live_blocks(), 0u);
}

TEST_F(ArraysTest, CellsHoldTheirElements) {
  zvArray* c = zvCreateCellMatrix(1, 3);
  EXPECT_TRUE(zvIsCell(c));
  EXPECT_EQ(zvGetCell(c, 0), nullptr);
  zvSetCell(c, 0, zvCreateDoubleScalar(3));
  zvSetCell(c, 2, zvCreateString("xiter"));
  // The cell array and its two elements make 3; the unset cell 1 adds nothing.
  EXPECT_EQ(zendra::live_arrays(), 3u);
  // Replacing an element destroys the old one.
  zvSetCell(c, 0, zvCreateDoubleScalar(4));
  EXPECT_EQ(zendra::live_arrays(), 3u);
  EXPECT_EQ(zvGetScalar(zvGetCell(c, 0)), 4.0);
  EXPECT_EQ(zvGetCell(c, 1), nullptr);
  EXPECT_EQ(zvArrayToStdString(zvGetCell(c, 2)), "xiter");
  EXPECT_EQ(zvGetCell(c, 3), nullptr);  // outside: nothing
  EXPECT_EQ(outcome_of([&] { zvSetCell(c, 3, nullptr); }),
            "zendra:indexOutOfRange|zvSetCell: element number outside the cell array.");

  zvArray* copy = zvDuplicateArray(c);
  zvDestroyArray(c);
  // The copy doubled the count to 6, and destroying the source takes away its own 3 only.
  EXPECT_EQ(zendra::live_arrays(), 3u);
  EXPECT_EQ(zvArrayToStdString(zvGetCell(copy, 2)), "xiter");
  zvDestroyArray(copy);
  EXPECT_EQ(zendra::live_arrays(), 0u);
}

TEST_F(ArraysTest, StructuresByNameAndNumber) {
  const char* names[] = {"DummyField", "phase"};
  zvArray* s = zvCreateStructMatrix(1, 1, 2, names);
  EXPECT_TRUE(zvIsStruct(s));
  EXPECT_EQ(zvGetNumberOfFields(s), 2);
  EXPECT_EQ(zvGetFieldByNumber(s, 0, 0), nullptr);  // a field starts without value

  // Fields added in order keep their numbers; an existing name keeps its own.
  EXPECT_EQ(zvAddField(s, "fval"), 2);
  EXPECT_EQ(zvAddField(s, "x"), 3);
  EXPECT_EQ(zvAddField(s, "phase"), 1);
  EXPECT_EQ(zvGetNumberOfFields(s), 4);
  const char* order[] = {"DummyField", "phase", "fval", "x"};
  for (int f = 0; f < 4; ++f) EXPECT_STREQ(zvGetFieldNameByNumber(s, f), order[f]);
  EXPECT_EQ(zvGetFieldNameByNumber(s, 4), nullptr);
  EXPECT_EQ(zvGetFieldNumber(s, "x"), 3);
  EXPECT_EQ(zvGetFieldNumber(s, "X"), -1);  // names are case-sensitive

  zvSetFieldByNumber(s, 0, 2, zvCreateDoubleScalar(-11.5));
  zvSetField(s, 0, "phase", zvCreateString("rootlp"));
  zvArray* x = zvCreateDoubleMatrix(3, 1, zvREAL);
  zvGetPr(x)[2] = 7;
  zvSetField(s, 0, "x", x);
  EXPECT_EQ(zvGetScalar(zvGetField(s, 0, "fval")), -11.5);
  EXPECT_EQ(zvArrayToStdString(zvGetFieldByNumber(s, 0, 1)), "rootlp");
  // The structure holds the very array it was given, not a copy, so the same pointer comes back.
  EXPECT_EQ(zvGetField(s, 0, "x"), x);
  EXPECT_EQ(zvGetField(s, 0, "absent"), nullptr);

  // Overwriting a value destroys the old one.
  zvSetFieldByNumber(s, 0, 2, zvCreateDoubleScalar(1));
  // The four are the structure and its values for fval, phase and x; the replaced -11.5 is no
  // longer counted.
  EXPECT_EQ(zendra::live_arrays(), 4u);

  // A structure inside a structure, deep-copied with it.
  const char* inner_names[] = {"numcuts"};
  zvArray* inner = zvCreateStructMatrix(1, 1, 1, inner_names);
  zvSetFieldByNumber(inner, 0, 0, zvCreateDoubleScalar(12));
  // The field must exist before zvSetField can fill it, since setting by an unknown name is an
  // error and adds nothing. A refused name would give -1 here.
  ASSERT_GE(zvAddField(s, "stats"), 0);
  zvSetField(s, 0, "stats", inner);
  zvArray* copy = zvDuplicateArray(s);
  zvDestroyArray(s);
  // Read after the source is gone, so the copy must have its own inner structure and not a pointer
  // to the old one.
  EXPECT_EQ(zvGetScalar(zvGetField(zvGetField(copy, 0, "stats"), 0, "numcuts")), 12.0);
  EXPECT_EQ(zvGetPr(zvGetField(copy, 0, "x"))[2], 7.0);
  EXPECT_EQ(zvGetScalar(zvGetField(copy, 0, "fval")), 1.0);
  zvDestroyArray(copy);
  EXPECT_EQ(zendra::live_arrays(), 0u);
}

TEST_F(ArraysTest, StructureArraysKeepValuesPerElementWhenFieldsAreAdded) {
  zvArray* s = zvCreateStructMatrix(2, 1, 0, nullptr);
  EXPECT_EQ(zvAddField(s, "a"), 0);
  zvSetFieldByNumber(s, 0, 0, zvCreateDoubleScalar(1));
  zvSetFieldByNumber(s, 1, 0, zvCreateDoubleScalar(2));
  // Adding a field to filled elements must leave each value at its element and field: the 2 stays
  // at element 1, field 0, and must not turn up as element 0, field 1, which has no value yet.
  EXPECT_EQ(zvAddField(s, "b"), 1);
  zvSetFieldByNumber(s, 1, 1, zvCreateDoubleScalar(3));
  EXPECT_EQ(zvGetScalar(zvGetFieldByNumber(s, 0, 0)), 1.0);
  EXPECT_EQ(zvGetScalar(zvGetFieldByNumber(s, 1, 0)), 2.0);
  EXPECT_EQ(zvGetFieldByNumber(s, 0, 1), nullptr);
  EXPECT_EQ(zvGetScalar(zvGetFieldByNumber(s, 1, 1)), 3.0);
  EXPECT_EQ(outcome_of([&] { zvSetFieldByNumber(s, 2, 0, nullptr); }),
            "zendra:indexOutOfRange|zvSetFieldByNumber: element or field number outside the structure.");
  EXPECT_EQ(outcome_of([&] { zvSetField(s, 0, "c", nullptr); }), "zendra:noSuchField|zvSetField: no field 'c'.");
  zvDestroyArray(s);
}

TEST_F(ArraysTest, FieldNamesAreChecked) {
  zvArray* s = zvCreateStructMatrix(1, 1, 0, nullptr);
  // A name starts with a letter and goes on with letters, digits or underscores: "_a" fails for
  // its first character, while "x_1" is taken below.
  for (const char* bad : {"", "1x", "a b", "x-y", "_a"}) EXPECT_EQ(zvAddField(s, bad), -1) << bad;
  EXPECT_EQ(zvAddField(s, nullptr), -1);
  // 63 characters is the longest name accepted; 64 is refused.
  EXPECT_EQ(zvAddField(s, std::string(63, 'a').c_str()), 0);
  EXPECT_EQ(zvAddField(s, std::string(64, 'b').c_str()), -1);
  // The number 1 shows that the refused names used up no field numbers.
  EXPECT_EQ(zvAddField(s, "x_1"), 1);
  zvArray* d = zvCreateDoubleScalar(0);
  EXPECT_EQ(zvAddField(d, "a"), -1);  // not a structure
  EXPECT_EQ(zvGetNumberOfFields(s), 2);
  const char* dup[] = {"a", "a"};
  // Creation treats a repeated name as an error, whereas zvAddField answers an existing name with
  // the number it already has.
  EXPECT_EQ(outcome_of([&] { zvCreateStructMatrix(1, 1, 2, dup); }), "zendra:badFieldName|Duplicate field name 'a'.");
  zvDestroyArray(s);
  zvDestroyArray(d);
}

TEST_F(ArraysTest, AddFieldFailsWhenTold) {
  zvArray* s = zvCreateStructMatrix(1, 1, 0, nullptr);
  // Calls are counted from here, so the first one still succeeds. This trigger is spent after one
  // refusal, while the one by name lasts until the reset.
  zendra::fail_add_field_at(2);
  EXPECT_EQ(zvAddField(s, "a"), 0);
  EXPECT_EQ(zvAddField(s, "b"), -1);  // the second call from the trigger
  EXPECT_EQ(zvAddField(s, "b"), 1);   // once only
  zendra::fail_add_field_named("fval");
  EXPECT_EQ(zvAddField(s, "fval"), -1);
  EXPECT_EQ(zvAddField(s, "fval"), -1);  // every time
  EXPECT_EQ(zvAddField(s, "x"), 2);
  // Only a, b and x were added; refused calls leave the structure as it was.
  EXPECT_EQ(zvGetNumberOfFields(s), 3);
  zendra::reset();
  zvArray* t = zvCreateStructMatrix(1, 1, 0, nullptr);
  EXPECT_EQ(zvAddField(t, "fval"), 0);  // the reset ends the refusal
  zvDestroyArray(t);
}

TEST_F(ArraysTest, ValuesHaveOneOwner) {
  const char* names[] = {"a"};
  zvArray* s = zvCreateStructMatrix(1, 1, 1, names);
  zvArray* t = zvCreateStructMatrix(1, 1, 1, names);
  zvArray* v = zvCreateDoubleScalar(1);
  zvSetFieldByNumber(s, 0, 0, v);
  // Old and new value are the same array here, so destroying the old one before storing would
  // leave a dead pointer in the field.
  zvSetFieldByNumber(s, 0, 0, v);  // the same value again changes nothing
  EXPECT_EQ(zvGetFieldByNumber(s, 0, 0), v);
  EXPECT_EQ(outcome_of([&] { zvSetFieldByNumber(t, 0, 0, v); }),
            "zendra:arrayOwned|zvSetFieldByNumber: the value is already held by a cell or structure.");
  zvSetFieldByNumber(s, 0, 0, t);  // v goes, t moves in
  // s already holds t, so storing s in t would close a ring, and a destroy or duplicate that
  // follows held values would find no end. s has no owner at this point, so the ownership rule
  // alone would not stop it.
  EXPECT_EQ(outcome_of([&] { zvSetFieldByNumber(t, 0, 0, s); }),
            "zendra:arrayCycle|zvSetFieldByNumber: an array cannot hold itself.");
  // A held array is destroyed with its container, not on its own.
  zvDestroyArray(t);
  // Only the ignored destroy counts as a fault; the two refusals above were raised as errors and
  // are not in this list.
  EXPECT_EQ(zendra::faults().size(), 1u);
  zvDestroyArray(s);
  EXPECT_EQ(zendra::live_arrays(), 0u);
  zvDestroyArray(s);  // a second destroy is noted and ignored
  EXPECT_EQ(zendra::faults().size(), 2u);
  EXPECT_EQ(outcome_of([&] { zvGetM(s); }), "zendra:invalidArray|zvGetM: the array is not a live host array.");
  zendra::reset();  // the two faults were wanted
}

TEST_F(ArraysTest, ReshapeKeepsDataAndGrowsSafely) {
  // A dense matrix reshaped smaller keeps its leading data; larger grows zero-filled.
  zvArray* a = zvCreateDoubleMatrix(2, 3, zvCOMPLEX);
  for (int k = 0; k < 6; ++k) {
    zvGetPr(a)[k] = k + 1;
    zvGetPi(a)[k] = -(k + 1);
  }
  zvSetM(a, 1);
  zvSetN(a, 2);
  EXPECT_EQ(zvGetNumberOfElements(a), 2u);
  EXPECT_EQ(zvGetPr(a)[1], 2.0);
  zvSetM(a, 4);
  zvSetN(a, 5);
  EXPECT_EQ(zvGetNumberOfElements(a), 20u);
  // Values keep their place in storage, not their row and column, and shrinking does not erase
  // them. The 6 was at row 1, column 2 of the 2-by-3 matrix (1 + 2 * 2 = 5); with 4 rows, place 5
  // is row 1, column 1.
  EXPECT_EQ(zvGetPr(a)[5], 6.0);
  EXPECT_EQ(zvGetPi(a)[5], -6.0);
  EXPECT_EQ(zvGetPr(a)[19], 0.0);
  EXPECT_EQ(zvGetPi(a)[19], 0.0);
  const zvSize dims[] = {2, 2, 5};
  zvSetDimensions(a, dims, 3);
  // The 20 elements stay; the columns are again the product of the later dimensions, 2 * 5.
  EXPECT_EQ(zvGetN(a), 10u);

  // A sparse matrix keeps its entries; new columns are empty.
  zvArray* sp = sample_sparse();
  zvSetN(sp, 6);
  // Six columns need seven starts, and the new ones repeat the end value 5, which makes their
  // columns empty.
  EXPECT_EQ(std::vector<zvIndex>(zvGetJc(sp), zvGetJc(sp) + 7), (std::vector<zvIndex>{0, 2, 2, 3, 5, 5, 5}));
  zvSetN(sp, 4);
  expect_sample_sparse(sp);

  // Cells beyond a smaller shape go.
  zvArray* c = zvCreateCellMatrix(1, 3);
  for (zvSize k = 0; k < 3; ++k) zvSetCell(c, k, zvCreateDoubleScalar(double(k)));
  zvSetN(c, 1);
  EXPECT_EQ(zendra::live_arrays(), 4u);  // a, sp, c and one element
  zvSetN(c, 2);
  // Unlike numeric data, a cell cut off by a smaller shape does not come back when the shape grows
  // again.
  EXPECT_EQ(zvGetCell(c, 1), nullptr);
  EXPECT_EQ(zvGetScalar(zvGetCell(c, 0)), 0.0);

  for (zvArray* x : {a, sp, c}) zvDestroyArray(x);
  EXPECT_EQ(zendra::live_arrays(), 0u);
  EXPECT_EQ(zendra::live_blocks(), 0u);
}

TEST_F(ArraysTest, LiveCountReturnsToZeroAfterCreateDuplicateDestroy) {
  // Each sequence builds a small tree, copies it and destroys everything.
  const char* f[] = {"x", "y"};
  // Each maker returns one array without an owner, which the loop below must destroy. They range
  // from a single array to nested containers with unset places, so the copy also has to cope with
  // missing values.
  std::vector<std::function<zvArray*()>> makers = {
      [] { return zvCreateDoubleMatrix(4, 4, zvREAL); },
      [] { return sample_sparse(); },
      [] { return zvCreateString("abc"); },
      [] {
        zvArray* c = zvCreateCellMatrix(2, 1);
        zvSetCell(c, 0, zvCreateString("a"));
        zvSetCell(c, 1, zvCreateCellMatrix(1, 1));
        // An array held by a container can still be changed in place; only giving it a second
        // owner is refused.
        zvSetCell(zvGetCell(c, 1), 0, zvCreateDoubleScalar(1));
        return c;
      },
      [&] {
        zvArray* s = zvCreateStructMatrix(1, 2, 2, f);
        zvSetFieldByNumber(s, 1, 1, zvCreateString("b"));
        zvSetFieldByNumber(s, 0, 0, sample_sparse());
        zvAddField(s, "z");
        zvSetField(s, 1, "z", zvCreateStructMatrix(1, 1, 2, f));
        return s;
      },
  };
  for (std::size_t k = 0; k < makers.size(); ++k) {
    SCOPED_TRACE(k);
    zvArray* a = makers[k]();
    // The count takes in the whole tree: the cell maker gives 4, namely the outer cell, the
    // string, the inner cell and its scalar.
    std::size_t n = zendra::live_arrays();
    zvArray* b = zvDuplicateArray(a);
    EXPECT_EQ(zendra::live_arrays(), 2 * n);
    // This is a copy of a copy. Destroying the first and the last leaves the middle one alone, so
    // a part shared with either neighbour would show in the counts.
    zvArray* c = zvDuplicateArray(b);
    zvDestroyArray(a);
    zvDestroyArray(c);
    EXPECT_EQ(zendra::live_arrays(), n);
    zvDestroyArray(b);
    EXPECT_EQ(zendra::live_arrays(), 0u);
    EXPECT_EQ(zendra::live_blocks(), 0u);
  }
}

TEST_F(ArraysTest, AllocatorRefusesAboveTheCeilingAndCreationReportsIt) {
  zendra::set_allocation_ceiling(1000);
  void* p = zvCalloc(100, 8);
  ASSERT_NE(p, nullptr);
  // Each request of 800 bytes is below 1000, but two together make 1600, so the ceiling applies to
  // the total held and not to a single request.
  EXPECT_EQ(zvCalloc(100, 8), nullptr);
  EXPECT_EQ(zvRealloc(p, 2000), nullptr);  // refused, p kept
  // 200 doubles take 1600 bytes, over the ceiling even with nothing else held. Creation then
  // answers null instead of raising an error, so callers must test the result.
  EXPECT_EQ(zvCreateDoubleMatrix(100, 2, zvREAL), nullptr);
  EXPECT_EQ(zvCreateSparse(10, 10, 200, zvREAL), nullptr);
  EXPECT_EQ(zendra::live_arrays(), 0u);  // a refused array leaves nothing behind
  zvFree(p);
  // Freeing gives the 800 bytes back to the allowance, so the same request succeeds again.
  EXPECT_NE(p = zvCalloc(100, 8), nullptr);
  zvFree(p);
  // A count whose byte size overflows is refused, not wrapped.
  EXPECT_EQ(zvCalloc(std::size_t(1) << 62, 16), nullptr);
  EXPECT_EQ(zendra::live_blocks(), 0u);
  zvFree(&p);  // not a host block: noted and ignored
  EXPECT_EQ(zendra::faults().size(), 1u);
  zendra::reset();
}

}  // namespace
