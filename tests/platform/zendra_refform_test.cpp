// By-reference form: a progress report built as the engine builds it, read
// back through the object form.
#include <cstring>

#include "platform/zendra/zvref.h"
#include "tests/platform/zendra_kit.h"

namespace {

using RefFormTest = ZendraTest;

// Field number of `name` (trailing blanks of its fixed length ignored),
// adding the field when it is absent.
int field_number(zvPointer s, const char* name) {
  // The length travels beside the text, so trailing blanks are counted here and left for the host
  // to drop.
  int len = static_cast<int>(std::strlen(name));
  int f = ZVGETFIELDNUMBER(&s, name, len);
  // Field numbers start at 1, which leaves 0 free to mean "absent" in a lookup and "refused" in an
  // addition.
  return f != 0 ? f : ZVADDFIELD(&s, name, len);
}

TEST_F(RefFormTest, ReportStructureRoundTrips) {
  const int one = 1;
  const int dims[2] = {1, 1};
  const char phase[] = "phase     ";  // 10-character name buffer
  zvPointer s = ZVCREATESTRUCTARRAY730(&one, dims, &one, phase, 10);
  zvPointer text = ZVCREATESTRING("branching", 9);
  // The padded buffer still matches the field created from it, because blanks are dropped in both
  // calls.
  ZVSETFIELD730(&s, &one, phase, &text, 10);

  EXPECT_EQ(ZVGETFIELDNUMBER(&s, "numnodes", 8), 0);  // absent
  int f = field_number(s, "numnodes");
  EXPECT_EQ(f, 2);
  const double nodes = 37;
  zvPointer v = ZVCREATEDOUBLESCALAR(&nodes);
  // The structure owns the value from here on; v must not be destroyed separately.
  ZVSETFIELDBYNUMBER730(&s, &one, &f, &v);
  EXPECT_EQ(field_number(s, "numnodes"), 2);  // found, not added twice

  const double x[3] = {1.5, 0, -2};
  const int n = 3, real = 0;
  zvPointer vec = ZVCREATEDOUBLEMATRIX730(&n, &one, &real);
  // The data address is kept in a variable because the copy routines take the address of that
  // variable, as they do for the count.
  zvDataPointer pr = ZVGETPR(&vec);
  ZVCOPYREAL8TOPTR730(x, &pr, &n);
  int fx = field_number(s, "x");
  ZVSETFIELDBYNUMBER730(&s, &one, &fx, &vec);

  // The object form sees the same structure.
  ASSERT_EQ(zvGetNumberOfFields(s), 3);
  // The object form counts fields from 0, so number 1 of the by-reference form is number 0 here.
  EXPECT_STREQ(zvGetFieldNameByNumber(s, 0), "phase");
  EXPECT_EQ(zvArrayToStdString(zvGetField(s, 0, "phase")), "branching");
  EXPECT_EQ(zvGetScalar(zvGetField(s, 0, "numnodes")), 37.0);
  zvArray* xv = zvGetField(s, 0, "x");
  EXPECT_EQ(zvGetM(xv), 3u);
  EXPECT_EQ(zvGetN(xv), 1u);
  double back[3] = {};
  zvDataPointer xpr = ZVGETPR(&xv);
  ZVCOPYPTRTOREAL8730(&xpr, back, &n);
  EXPECT_EQ(std::vector<double>(back, back + 3), std::vector<double>(x, x + 3));

  // Destroying the structure takes its three field values with it, which is why no array is left
  // alive.
  ZVDESTROYARRAY(&s);
  EXPECT_EQ(zendra::live_arrays(), 0u);
}

TEST_F(RefFormTest, CopiesStayInsideTheData) {
  const int two = 2, one = 1, real = 0, three = 3;
  zvPointer m = ZVCREATEDOUBLEMATRIX730(&two, &one, &real);
  zvDataPointer pr = ZVGETPR(&m);
  double src[3] = {1, 2, 3};
  // The matrix holds 2 values and 3 are asked for, so the copy raises an error in either
  // direction. A count of 2, used below, just fits.
  EXPECT_EQ(outcome_of([&] { ZVCOPYREAL8TOPTR730(src, &pr, &three); }),
            "zendra:outOfRange|ZVCOPYREAL8TOPTR730: the data has no room for that many values.");
  EXPECT_EQ(outcome_of([&] { ZVCOPYPTRTOREAL8730(&pr, src, &three); }),
            "zendra:outOfRange|ZVCOPYPTRTOREAL8730: the data has no room for that many values.");
  ZVCOPYREAL8TOPTR730(src, &pr, &two);
  EXPECT_EQ(zvGetPr(m)[1], 2.0);
  // A string is no double: no data address to read from.
  zvPointer t = ZVCREATESTRING("x", 1);
  EXPECT_EQ(ZVGETPR(&t), nullptr);
  EXPECT_EQ(ZVISDOUBLE(&t), 0);
  ZVDESTROYARRAY(&m);
  ZVDESTROYARRAY(&t);
}

TEST_F(RefFormTest, NumbersStartAtOneAndRefusalsGiveZero) {
  const int one = 1, zero = 0, two = 2;
  const int dims[2] = {1, 1};
  zvPointer s = ZVCREATESTRUCTARRAY730(&one, dims, &one, "phase", 5);
  const double d = 1;
  zvPointer v = ZVCREATEDOUBLESCALAR(&d);
  // Element 0 is refused by the by-reference form itself, before any conversion to numbers from 0.
  EXPECT_EQ(outcome_of([&] { ZVSETFIELDBYNUMBER730(&s, &zero, &one, &v); }),
            "zendra:indexOutOfRange|ZVSETFIELDBYNUMBER730: numbers start at 1.");
  // Field 2 passes that first check but the structure has one field, so the error carries the name
  // of the object form's function. A refused call does not take v over, so it can still be stored
  // below.
  EXPECT_EQ(outcome_of([&] { ZVSETFIELDBYNUMBER730(&s, &one, &two, &v); }),
            "zendra:indexOutOfRange|zvSetFieldByNumber: element or field number outside the structure.");
  // The host is told to refuse this one name: the addition answers 0 instead of raising, and no
  // field is left behind.
  zendra::fail_add_field_named("fval");
  EXPECT_EQ(ZVADDFIELD(&s, "fval", 4), 0);
  EXPECT_EQ(ZVGETFIELDNUMBER(&s, "fval", 4), 0);
  ZVSETFIELD730(&s, &one, "phase   ", &v, 8);
  EXPECT_EQ(zvGetScalar(zvGetField(s, 0, "phase")), 1.0);
  const int minus = -1;
  // A negative size raises an error rather than giving a null result.
  EXPECT_EQ(outcome_of([&] { ZVCREATEDOUBLEMATRIX730(&minus, &one, &zero); }),
            "zendra:badSize|ZVCREATEDOUBLEMATRIX730: a size is negative.");
  ZVDESTROYARRAY(&s);
  EXPECT_EQ(zendra::live_arrays(), 0u);
}

}  // namespace
