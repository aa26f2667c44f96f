/*
 * Checks the variant constructors, the strict readers, clearing and comparison. The type tag must
 * match exactly: no reader converts, and equal numbers of different types are unequal.
 */
#include "platform/system/variant.h"

#include <gtest/gtest.h>

namespace {

TEST(VariantTest, ConstructorsSetTypeAndValue) {
  EXPECT_EQ(VariantFromI2(-7).vt, VT_I2);
  EXPECT_EQ(VariantFromI2(-7).iVal, -7);
  EXPECT_EQ(VariantFromI4(123456).lVal, 123456);
  EXPECT_EQ(VariantFromR4(25.0f).fltVal, 25.0f);
  EXPECT_EQ(VariantFromR8(1.5).dblVal, 1.5);
  // Any non-zero BOOL becomes VARIANT_TRUE (-1), as COM does.
  EXPECT_EQ(VariantFromBool(7).boolVal, VARIANT_TRUE);
  EXPECT_EQ(VariantFromBool(FALSE).boolVal, VARIANT_FALSE);
  // "视频" in GBK: text stays bytes.
  VARIANT s = VariantFromBstr("\xCA\xD3\xC6\xB5");
  EXPECT_EQ(s.vt, VT_BSTR);
  EXPECT_EQ(s.bstrVal, "\xCA\xD3\xC6\xB5");
}

TEST(VariantTest, StrictReadersRefuseOtherTypesAndLeaveOutputAlone) {
  // One value of each type plus an empty one, with distinct numbers, so a reader that picked up
  // the wrong union member would show.
  const VARIANT values[] = {VariantFromI2(2), VariantFromI4(3), VariantFromR4(4.0f), VariantFromR8(5.0),
                            VariantFromBool(TRUE), VariantFromBstr("x"), VARIANT{}};
  for (const VARIANT& v : values) {
    // The 99s and "keep" differ from each stored value, so a refused read that still wrote its
    // output is caught. For the VT_I2 value only i2 changes, to 2.
    SHORT i2 = 99;
    LONG i4 = 99;
    float r4 = 99.0f;
    double r8 = 99.0;
    BOOL b = 99;
    std::string s = "keep";
    EXPECT_EQ(VariantGetI2(v, &i2), v.vt == VT_I2);
    EXPECT_EQ(VariantGetI4(v, &i4), v.vt == VT_I4);
    EXPECT_EQ(VariantGetR4(v, &r4), v.vt == VT_R4);
    EXPECT_EQ(VariantGetR8(v, &r8), v.vt == VT_R8);
    EXPECT_EQ(VariantGetBool(v, &b), v.vt == VT_BOOL);
    EXPECT_EQ(VariantGetBstr(v, &s), v.vt == VT_BSTR);
    EXPECT_EQ(i2, v.vt == VT_I2 ? 2 : 99);
    EXPECT_EQ(i4, v.vt == VT_I4 ? 3 : 99);
    EXPECT_EQ(r4, v.vt == VT_R4 ? 4.0f : 99.0f);
    EXPECT_EQ(r8, v.vt == VT_R8 ? 5.0 : 99.0);
    EXPECT_EQ(b, v.vt == VT_BOOL ? TRUE : 99);
    EXPECT_EQ(s, v.vt == VT_BSTR ? "x" : "keep");
  }
  SHORT i2 = 0;
  // The type matches here, so the null output pointer alone causes the refusal.
  EXPECT_FALSE(VariantGetI2(VariantFromI2(1), nullptr));
  // -32768 is the lowest SHORT and shows that the sign survives at the edge of the range.
  EXPECT_TRUE(VariantGetI2(VariantFromI2(-32768), &i2));
  EXPECT_EQ(i2, -32768);
}

TEST(VariantTest, ClearDropsTextAndEqualityComparesTypeAndValue) {
  VARIANT v = VariantFromBstr("abc");
  VariantClear(&v);
  EXPECT_EQ(v.vt, VT_EMPTY);
  EXPECT_TRUE(v.bstrVal.empty());
  EXPECT_TRUE(VariantEqual(VariantFromI2(1), VariantFromI2(1)));
  EXPECT_FALSE(VariantEqual(VariantFromI2(1), VariantFromI4(1)));
  EXPECT_FALSE(VariantEqual(VariantFromBstr("a"), VariantFromBstr("b")));
  EXPECT_TRUE(VariantIsTrue(VariantFromBool(TRUE)));
  // A non-zero number is not true: only a VT_BOOL can be.
  EXPECT_FALSE(VariantIsTrue(VariantFromI2(1)));
}

}  // namespace
