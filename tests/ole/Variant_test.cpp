/*
 * Checks VARIANT coercion, copying, clearing and date arithmetic. Most of the coercion rules sit
 * in one table whose rows give a source, a target type and the expected HRESULT and text, and a
 * single loop runs them through VariantChangeType. Separate tests cover conversion in place,
 * values behind references, deep copies, and dates split into parts and put together again.
 * Results are compared through describe, so a wrong type fails as well as a wrong value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/ole/VariantTesting.h"

using namespace testvar;

namespace {

// One coercion to try. The source may own a string, which the loop clears after use.
struct Case {
    VARIANT src;
    VARTYPE to;
    HRESULT hr;
    std::string expected; // the result's text form when hr is S_OK
    USHORT flags = 0;
};

VARIANT decimal(ULONGLONG lo, BYTE scale, bool negative) {
    VARIANT v;
    VariantInit(&v);
    v.decVal.Lo64 = lo;
    v.decVal.scale = scale;
    v.decVal.sign = negative ? DECIMAL_NEG : 0;
    // DECIMAL overlays the whole VARIANT and its reserved first word shares storage with vt, so
    // the tag is set last. The value is lo / 10^scale: 15 with scale 1 is 1.5.
    v.vt = VT_DECIMAL;
    return v;
}

} // namespace

TEST(VariantChangeType, CoercionTable) {
    // Halves round to the even neighbour: "12.5" gives 12 and "13.5" gives 14, and likewise
    // cy(25000), which is 2.5, gives 2. Currency keeps four decimals, so "1.2345678" scales to
    // 12345.678 and is stored as 12346. Range is checked against the target type: "3000000000"
    // overflows VT_I4 but fits VT_UI4. In the date rows 46023 is 2026-01-01 and .5 is noon; a date
    // without a time part prints the day alone, and day 0 with a time prints the time alone.
    std::vector<Case> cases = {
        // numbers to text, C locale, 15 and 7 significant digits
        {i4(42), VT_BSTR, S_OK, "BSTR:42"},
        {i4(-7), VT_BSTR, S_OK, "BSTR:-7"},
        {ui4(4000000000u), VT_BSTR, S_OK, "BSTR:4000000000"},
        {r8(2.5), VT_BSTR, S_OK, "BSTR:2.5"},
        {r8(0.1), VT_BSTR, S_OK, "BSTR:0.1"},
        {r8(1.0 / 3.0), VT_BSTR, S_OK, "BSTR:0.333333333333333"},
        {r8(1e20), VT_BSTR, S_OK, "BSTR:1E+20"},
        {r8(-1.5e-7), VT_BSTR, S_OK, "BSTR:-1.5E-07"},
        {r4(0.1f), VT_BSTR, S_OK, "BSTR:0.1"},
        {cy(12345), VT_BSTR, S_OK, "BSTR:1.2345"},
        {cy(-50000), VT_BSTR, S_OK, "BSTR:-5"},
        {boolean(VARIANT_TRUE), VT_BSTR, S_OK, "BSTR:-1"},
        {boolean(VARIANT_FALSE), VT_BSTR, S_OK, "BSTR:0"},
        {boolean(VARIANT_TRUE), VT_BSTR, S_OK, "BSTR:True", VARIANT_ALPHABOOL},
        {date(46023.5), VT_BSTR, S_OK, "BSTR:2026/01/01 12:00:00"},
        {date(46023.0), VT_BSTR, S_OK, "BSTR:2026/01/01"},
        {date(0.25), VT_BSTR, S_OK, "BSTR:06:00:00"},
        {decimal(15, 1, true), VT_BSTR, S_OK, "BSTR:-1.5"},
        // text to numbers: strict, spaces allowed, half to even
        {str(" 12 "), VT_I4, S_OK, "I4:12"},
        {str("+12"), VT_I2, S_OK, "I2:12"},
        {str("12.5"), VT_I4, S_OK, "I4:12"},
        {str("13.5"), VT_I4, S_OK, "I4:14"},
        {str("1e3"), VT_I4, S_OK, "I4:1000"},
        {str("-0.25"), VT_R8, S_OK, "R8:-0.25"},
        {str(".5"), VT_R8, S_OK, "R8:0.5"},
        {str("3000000000"), VT_I4, DISP_E_OVERFLOW, ""},
        {str("3000000000"), VT_UI4, S_OK, "UI4:3000000000"},
        {str("-1"), VT_UI1, DISP_E_OVERFLOW, ""},
        {str("1.2345678"), VT_CY, S_OK, "CY:12346"},
        {str("1.5"), VT_DECIMAL, S_OK, "DECIMAL:15/10^1"},
        {str("abc"), VT_I4, DISP_E_TYPEMISMATCH, ""},
        {str(""), VT_I4, DISP_E_TYPEMISMATCH, ""},
        {str("0x10"), VT_I4, DISP_E_TYPEMISMATCH, ""},
        {str("inf"), VT_R8, DISP_E_TYPEMISMATCH, ""},
        {str("nan"), VT_R8, DISP_E_TYPEMISMATCH, ""},
        {str("1,5"), VT_R8, DISP_E_TYPEMISMATCH, ""},
        {str("1e"), VT_R8, DISP_E_TYPEMISMATCH, ""},
        {str("1e999"), VT_R4, DISP_E_OVERFLOW, ""},
        {str("True"), VT_BOOL, S_OK, "BOOL:-1"},
        {str("false"), VT_BOOL, S_OK, "BOOL:0"},
        {str("2"), VT_BOOL, S_OK, "BOOL:-1"},
        {str("yes"), VT_BOOL, DISP_E_TYPEMISMATCH, ""},
        {str("2026/01/01 12:00:00"), VT_DATE, S_OK, "DATE:46023.5"},
        {str("2026-02-30"), VT_DATE, DISP_E_TYPEMISMATCH, ""},
        // between numbers: ranges and rounding
        {i4(70000), VT_I2, DISP_E_OVERFLOW, ""},
        {i4(-1), VT_UI1, DISP_E_OVERFLOW, ""},
        {i4(255), VT_UI1, S_OK, "UI1:255"},
        {i4(-1), VT_UI4, DISP_E_OVERFLOW, ""},
        {i8(1LL << 40), VT_I4, DISP_E_OVERFLOW, ""},
        {i8(1LL << 40), VT_R8, S_OK, "R8:1099511627776"},
        {r8(2.5), VT_I4, S_OK, "I4:2"},
        {r8(3.5), VT_I4, S_OK, "I4:4"},
        {r8(-2.5), VT_I4, S_OK, "I4:-2"},
        {r8(2.6), VT_I2, S_OK, "I2:3"},
        {r8(1e10), VT_I4, DISP_E_OVERFLOW, ""},
        {r8(std::nan("")), VT_I4, DISP_E_OVERFLOW, ""},
        {r8(1e39), VT_R4, DISP_E_OVERFLOW, ""},
        {r8(1.23456), VT_CY, S_OK, "CY:12346"},
        {cy(25000), VT_I4, S_OK, "I4:2"},
        {cy(35000), VT_I4, S_OK, "I4:4"},
        {r8(1e7), VT_DATE, DISP_E_OVERFLOW, ""},
        {i2(-1), VT_R8, S_OK, "R8:-1"},
        // booleans
        {boolean(VARIANT_TRUE), VT_I4, S_OK, "I4:-1"},
        {i4(5), VT_BOOL, S_OK, "BOOL:-1"},
        {r8(0.0), VT_BOOL, S_OK, "BOOL:0"},
        // empty, null, error
        {of(VT_EMPTY), VT_I4, S_OK, "I4:0"},
        {of(VT_EMPTY), VT_R8, S_OK, "R8:0"},
        {of(VT_EMPTY), VT_BSTR, S_OK, "BSTR:"},
        {of(VT_EMPTY), VT_BOOL, S_OK, "BOOL:0"},
        {of(VT_NULL), VT_I4, DISP_E_TYPEMISMATCH, ""},
        {of(VT_NULL), VT_BSTR, DISP_E_TYPEMISMATCH, ""},
        {error(DISP_E_PARAMNOTFOUND), VT_I4, DISP_E_TYPEMISMATCH, ""},
        {error(DISP_E_PARAMNOTFOUND), VT_BSTR, DISP_E_TYPEMISMATCH, ""},
        {i4(1), VT_ERROR, DISP_E_TYPEMISMATCH, ""},
        {i4(1), VT_DISPATCH, DISP_E_TYPEMISMATCH, ""},
        {i4(1), static_cast<VARTYPE>(VT_ARRAY | VT_I4), DISP_E_BADVARTYPE, ""},
        {i4(1), VT_VARIANT, DISP_E_BADVARTYPE, ""},
    };
    for (Case& c : cases) {
        // Names the row in any failure message, since all rows share the same assertions.
        SCOPED_TRACE(describe(c.src) + " to VT " + std::to_string(c.to));
        // A known value goes in first, so a failed conversion that touched the destination would
        // show up.
        VARIANT out = i4(777);
        HRESULT hr = VariantChangeType(&out, &c.src, c.flags, c.to);
        EXPECT_EQ(hr, c.hr);
        if (SUCCEEDED(hr))
            EXPECT_EQ(describe(out), c.expected);
        else
            EXPECT_EQ(describe(out), "I4:777") << "a failed coercion leaves the destination as it was";
        VariantClear(&out);
        // Filling the vector copied the VARIANTs bit by bit, without duplicating their strings.
        // Each string is therefore freed once, here, and c must be a reference to the table's own
        // entry.
        VariantClear(&c.src);
    }
}

TEST(VariantChangeType, InPlaceAndByReference) {
    VARIANT v = str("41.75");
    // Source and destination are the same VARIANT, so the text has to be parsed before its BSTR is
    // freed and the number written over it.
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_R8), S_OK) << "the text is freed and replaced";
    EXPECT_EQ(describe(v), "R8:41.75");

    LONG n = 12;
    VARIANT ref = of(static_cast<VARTYPE>(VT_BYREF | VT_I4));
    ref.plVal = &n;
    // Two levels of reference: outer points to ref, which points to n. The conversion has to
    // follow both to reach 12.
    VARIANT outer = of(static_cast<VARTYPE>(VT_BYREF | VT_VARIANT));
    outer.pvarVal = &ref;
    VARIANT out;
    VariantInit(&out);
    ASSERT_EQ(VariantChangeType(&out, &outer, 0, VT_BSTR), S_OK);
    EXPECT_EQ(describe(out), "BSTR:12");
    VariantClear(&out);
    // VariantCopyInd follows the reference, so out holds a plain VT_I4 of its own rather than a
    // pointer to n.
    ASSERT_EQ(VariantCopyInd(&out, &ref), S_OK);
    EXPECT_EQ(describe(out), "I4:12");
}

TEST(Variant, CopyIsDeepAndClearFrees) {
    VARIANT a = str("text");
    VARIANT b = i4(1);
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    // Distinct pointers show that the string was duplicated; sharing one would free it twice in
    // the two VariantClear calls below.
    EXPECT_NE(b.bstrVal, a.bstrVal);
    EXPECT_EQ(describe(b), "BSTR:text");
    EXPECT_EQ(VariantClear(&b), S_OK);
    EXPECT_EQ(b.vt, VT_EMPTY);
    VariantClear(&a);
    VARIANT bad = of(0x0FFF);
    // An invalid type tag is reported as an error instead of being cleared like a known type.
    EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
}

TEST(Variant, DatesRoundTripThroughParts) {
    struct DateCase {
        vq::DateParts parts;
        double date;
    };
    // The whole part picks the day and the size of the fraction gives the time, also for negative
    // dates: -1.25 is day -1, 1899-12-29, plus 0.25 of a day, which is 06:00. Reading it as a
    // point on a number line would give 18:00 on the day before.
    const DateCase cases[] = {
        {{1899, 12, 30, 0, 0, 0}, 0.0},    {{1900, 1, 1, 0, 0, 0}, 2.0},
        {{1899, 12, 29, 6, 0, 0}, -1.25}, // before day 0 the time still runs forward
        {{2026, 1, 1, 12, 0, 0}, 46023.5}, {{2000, 2, 29, 0, 0, 0}, 36585.0},
    };
    for (const DateCase& c : cases) {
        DATE d = 0;
        // Both directions start from the table's values, so an error in one conversion cannot be
        // cancelled out by the other.
        ASSERT_TRUE(vq::dateFromParts(c.parts, &d));
        EXPECT_DOUBLE_EQ(d, c.date);
        vq::DateParts back{};
        ASSERT_TRUE(vq::dateToParts(c.date, &back));
        EXPECT_EQ(back.year, c.parts.year);
        EXPECT_EQ(back.month, c.parts.month);
        EXPECT_EQ(back.day, c.parts.day);
        EXPECT_EQ(back.hour, c.parts.hour);
    }
    // 1767225600 / 86400 is 20454 days since 1970-01-01, which is itself day 25569, and the two
    // add up to 46023.
    EXPECT_DOUBLE_EQ(vq::dateFromUnixTime(1767225600), 46023.0); // 2026-01-01 00:00 UTC
}
