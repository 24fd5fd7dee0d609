/*
 * Implements the automation VARIANT calls (init, clear, copy, coerce) and the arithmetic of OLE
 * dates. A coercion first follows references to a shallow value, which coerce() then turns into a
 * fresh result, with numbers passing through the neutral form Number and text through parseNumber
 * or parseDateText. Number carries integers and decimals exactly, so a currency or decimal value
 * need not pass through a double on its way to an integer. Copying and changing type build the new
 * value completely before the destination is cleared, so a source may share storage with its
 * destination and a failed conversion leaves the destination as it was. The functions keep no
 * state between calls, and what a VARIANT owns is decided by its vt alone.
 */
#include "platform/ole/Variant.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/mfc/String.h"
#include "platform/ole/Bstr.h"
#include "platform/ole/SafeArray.h"
#include "platform/ole/Unknown.h"
#include "platform/win32/CodePage.h"

namespace {

using int128 = __int128;

// A larger scale does not fit the DECIMAL form, so parseNumber turns such text into a double
// instead: "1e-40" would need scale 40.
constexpr int kMaxDecimalScale = 28;
// 2^96 - 1: the largest DECIMAL mantissa.
constexpr int128 kMaxDecimalMantissa = (static_cast<int128>(1) << 96) - 1;
// The range of valid OLE dates: 0100-01-01 to 9999-12-31 23:59:59.
constexpr double kMinDate = -657434.0;
// The last second of a day is the fraction 86399/86400, about 0.999988, so this bound lets
// 23:59:59 of the last day through.
constexpr double kMaxDate = 2958465.99999;

// The caller must keep n at 38 or below, since 10^39 no longer fits a signed 128-bit integer.
int128 pow10(int n) {
    int128 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

// Divides by 10^n rounding half to even.
int128 divRoundEven(int128 value, int n) {
    if (n <= 0)
        return value;
    // 10^39 and above cannot be formed in 128 bits, so the quotient is given as 0 without calling
    // pow10. A DECIMAL's scale is a byte and can bring such an n here.
    if (n > 38)
        return 0;
    int128 d = pow10(n);
    int128 q = value / d;
    int128 r = value % d;
    int128 twice = (r < 0 ? -r : r) * 2;
    // The remainder is compared with half the divisor by doubling it, which keeps the test in
    // integers. With n = 1, 25 gives q = 2 and a tie, and stays 2 because 2 is even; 35 gives q =
    // 3 and goes to 4. Division truncates toward zero, so the step goes away from zero: -35 gives
    // -3, then -4.
    if (twice > d || (twice == d && (q % 2 != 0)))
        q += value < 0 ? -1 : 1;
    return q;
}

// A value on its way between two types: an exact integer, a double, or a
// scaled decimal (mantissa / 10^scale).
struct Number {
    // Selects which fields count: i for Int, i and scale for Dec, r for Real. The make functions
    // below zero the others.
    enum Kind { Int, Real, Dec } kind = Int;
    int128 i = 0;  // Int and Dec
    int scale = 0; // Dec
    double r = 0;  // Real

    double toDouble() const {
        switch (kind) {
        case Int:
            return static_cast<double>(i);
        case Real:
            return r;
        case Dec:
            return static_cast<double>(i) / std::pow(10.0, scale);
        }
        return 0;
    }
    // A decimal is zero exactly when its mantissa is, whatever the scale. A NaN is not equal to 0,
    // so it counts as nonzero and becomes VARIANT_TRUE as a boolean.
    bool isZero() const { return kind == Real ? r == 0 : i == 0; }
};

Number makeInt(int128 v) {
    return Number{Number::Int, v, 0, 0};
}
Number makeReal(double v) {
    return Number{Number::Real, 0, 0, v};
}
Number makeDec(int128 mant, int scale) {
    return Number{Number::Dec, mant, scale, 0};
}

// Joins the 96-bit mantissa from its upper 32 and lower 64 bits. DECIMAL holds sign and magnitude
// apart, while Number carries the sign in the mantissa.
Number fromDecimal(const DECIMAL& d) {
    int128 m = (static_cast<int128>(d.Hi32) << 64) | static_cast<int128>(d.Lo64);
    if (d.sign & DECIMAL_NEG)
        m = -m;
    return makeDec(m, d.scale);
}

// Rounds a number to an integer (half to even); false when it is not finite
// or beyond any 128-bit range.
bool toInteger(const Number& n, int128& out) {
    switch (n.kind) {
    case Number::Int:
        out = n.i;
        return true;
    case Number::Dec:
        out = divRoundEven(n.i, n.scale);
        return true;
    case Number::Real: {
        // Converting a double outside the target's range to an integer is undefined, so the bound
        // must be tested before the cast. 1.0e30 lies below 2^127 (about 1.7e38) and far above the
        // ranges in integerRange, so nothing storable is refused here.
        if (!std::isfinite(n.r) || std::fabs(n.r) > 1.0e30)
            return false;
        out = static_cast<int128>(std::nearbyint(n.r));
        return true;
    }
    }
    return false;
}

// The number as a mantissa with the given scale (rounded half to even).
bool toScaled(const Number& n, int scale, int128& out) {
    switch (n.kind) {
    case Number::Int:
        if (n.i > pow10(37) || n.i < -pow10(37))
            return false;
        out = n.i * pow10(scale);
        return true;
    case Number::Dec:
        if (n.scale >= scale) {
            // Dropping digits rounds: 1.23455 is mantissa 123455 with scale 5, and at scale 4 the
            // tie 12345.5 goes to the even 12346, that is 1.2346.
            out = divRoundEven(n.i, n.scale - scale);
        } else {
            // The limit shrinks by the number of places to be added, so the product below stays
            // within 10^37 and cannot overflow 128 bits.
            if (n.i > pow10(37 - (scale - n.scale)) || n.i < -pow10(37 - (scale - n.scale)))
                return false;
            out = n.i * pow10(scale - n.scale);
        }
        return true;
    case Number::Real: {
        if (!std::isfinite(n.r))
            return false;
        double v = n.r * std::pow(10.0, scale);
        if (std::fabs(v) > 1.0e30)
            return false;
        out = static_cast<int128>(std::nearbyint(v));
        return true;
    }
    }
    return false;
}

// Parses a strict decimal number: spaces, sign, digits with an optional
// point, an optional exponent, spaces. Exact as a decimal when it fits.
// DISP_E_TYPEMISMATCH for anything else, DISP_E_OVERFLOW beyond a double.
HRESULT parseNumber(std::string_view s, Number& out) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    std::string_view t = s.substr(b, e - b);
    size_t p = 0;
    bool negative = false;
    if (p < t.size() && (t[p] == '+' || t[p] == '-'))
        negative = t[p++] == '-';
    int128 mant = 0;
    int digits = 0; // significant digits kept in mant
    int scale = 0;
    int intDigits = 0;
    int fracDigits = 0;
    bool exact = true;
    for (; p < t.size() && t[p] >= '0' && t[p] <= '9'; ++p, ++intDigits) {
        // The largest DECIMAL mantissa has 29 digits, so no more are kept, and 29 digits stay well
        // within 128 bits. Leading zeros leave mant at 0 and are not counted, so "000...01" does
        // not use up the allowance.
        if (digits < 29) {
            mant = mant * 10 + (t[p] - '0');
            if (mant != 0)
                ++digits;
        } else {
            exact = false;
            --scale; // the digit is dropped; the value is ten times larger
        }
    }
    if (p < t.size() && t[p] == '.') {
        ++p;
        for (; p < t.size() && t[p] >= '0' && t[p] <= '9'; ++p, ++fracDigits) {
            if (digits < 29) {
                mant = mant * 10 + (t[p] - '0');
                if (mant != 0)
                    ++digits;
                ++scale;
            } else if (t[p] != '0') {
                exact = false;
            }
        }
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, while ".", "+" and
    // blank text fail. This also guarantees that t is not empty where t[0] is read further down.
    if (intDigits + fracDigits == 0)
        return DISP_E_TYPEMISMATCH;
    long exponent = 0;
    if (p < t.size() && (t[p] == 'e' || t[p] == 'E')) {
        ++p;
        bool expNegative = false;
        if (p < t.size() && (t[p] == '+' || t[p] == '-'))
            expNegative = t[p++] == '-';
        size_t start = p;
        for (; p < t.size() && t[p] >= '0' && t[p] <= '9'; ++p)
            if (exponent < 100000)
                exponent = exponent * 10 + (t[p] - '0');
        if (p == start)
            return DISP_E_TYPEMISMATCH;
        if (expNegative)
            exponent = -exponent;
    }
    // Anything left over makes the text no number, so "12abc" and "1 2" are refused rather than
    // read as 12 and 1.
    if (p != t.size())
        return DISP_E_TYPEMISMATCH;
    long finalScale = scale - exponent;
    // The mantissa must be tested as well as the scale, because 29 digits can still exceed 2^96 -
    // 1 (7.9 followed by 28 more places at most).
    if (exact && finalScale >= 0 && finalScale <= kMaxDecimalScale && mant <= kMaxDecimalMantissa) {
        out = makeDec(negative ? -mant : mant, static_cast<int>(finalScale));
        return S_OK;
    }
    if (exact && finalScale < 0 && finalScale >= -28) {
        int128 scaled = mant * pow10(static_cast<int>(-finalScale));
        if (scaled / pow10(static_cast<int>(-finalScale)) == mant && scaled <= kMaxDecimalMantissa) {
            out = makeDec(negative ? -scaled : scaled, 0);
            return S_OK;
        }
    }
    double v = 0;
    // std::from_chars accepts a leading minus but not a plus, so a plus is skipped here. The sign
    // comes from the text on this path; the variable negative serves the decimal results.
    auto res = std::from_chars(t.data() + (t[0] == '+' ? 1 : 0), t.data() + t.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // Too small a value reads as zero; too large a one overflows.
        size_t mantissaEnd = t.find_first_of("eE");
        double m = 0;
        std::from_chars(t.data() + (t[0] == '+' ? 1 : 0), t.data() + std::min(mantissaEnd, t.size()), m);
        if (m != 0 && std::log10(std::fabs(m)) + static_cast<double>(exponent) > 0)
            return DISP_E_OVERFLOW;
        v = 0;
    } else if (res.ec != std::errc()) {
        return DISP_E_TYPEMISMATCH;
    }
    out = makeReal(v);
    return S_OK;
}

// The standard library has no formatting for 128-bit integers, so digits are taken off with % 10,
// lowest first, and then appended in reverse. A 128-bit value has at most 39 digits, which the
// buffer holds with room to spare.
std::string int128ToString(int128 v) {
    if (v == 0)
        return "0";
    bool negative = v < 0;
    unsigned __int128 u = negative ? static_cast<unsigned __int128>(-v) : static_cast<unsigned __int128>(v);
    char buf[64];
    int n = 0;
    while (u > 0) {
        buf[n++] = static_cast<char>('0' + static_cast<int>(u % 10));
        u /= 10;
    }
    std::string s = negative ? "-" : "";
    while (n > 0)
        s += buf[--n];
    return s;
}

// A scaled decimal as text, without trailing zeros after the point.
std::string decimalToString(int128 mant, int scale) {
    bool negative = mant < 0;
    std::string digits = int128ToString(negative ? -mant : mant);
    if (scale > 0) {
        // Pads with zeros so that at least one digit stands before the point. Mantissa 5 with
        // scale 4 becomes "00005" and then "0.0005".
        if (static_cast<int>(digits.size()) <= scale)
            digits.insert(0, static_cast<size_t>(scale - static_cast<int>(digits.size()) + 1), '0');
        digits.insert(digits.size() - static_cast<size_t>(scale), ".");
        // The point stops this loop, so zeros of the integer part survive: 100000 with scale 4
        // goes from "10.0000" to "10." and then to "10".
        while (digits.back() == '0')
            digits.pop_back();
        if (digits.back() == '.')
            digits.pop_back();
    }
    if (negative && digits != "0")
        digits.insert(0, "-");
    return digits;
}

// Zero is handled apart because %G would print a negative zero as "-0". Large or tiny values come
// out with an exponent, such as 1E+20, which parseNumber reads back.
std::string realToString(double v, int precision) {
    if (v == 0)
        return "0";
    return vq::formatC("%.*G", precision, v);
}

// Gates the numeric conversions: numberOf and numericToText are reached from coerce for these
// types alone. VT_ERROR is left out, so a status code is not turned into a number.
bool isNumericType(VARTYPE vt) {
    switch (vt) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BOOL:
    case VT_DECIMAL:
        return true;
    default:
        return false;
    }
}

// Reads a scalar VARIANT as a number; the VARIANT holds one of the numeric types.
Number numberOf(const VARIANT& v) {
    switch (v.vt) {
    case VT_I1:
        return makeInt(v.cVal);
    case VT_UI1:
        return makeInt(v.bVal);
    case VT_I2:
        return makeInt(v.iVal);
    case VT_UI2:
        return makeInt(v.uiVal);
    case VT_I4:
        return makeInt(v.lVal);
    case VT_UI4:
        return makeInt(v.ulVal);
    case VT_INT:
        return makeInt(v.intVal);
    case VT_UINT:
        return makeInt(v.uintVal);
    case VT_I8:
        return makeInt(v.llVal);
    case VT_UI8:
        return makeInt(static_cast<int128>(v.ullVal));
    case VT_BOOL:
        // True is -1 in automation, and any nonzero boolVal reads as that, so a boolean becomes -1
        // or 0 in a signed integer.
        return makeInt(v.boolVal ? -1 : 0);
    case VT_R4:
        return makeReal(v.fltVal);
    case VT_R8:
        return makeReal(v.dblVal);
    case VT_DATE:
        return makeReal(v.date);
    case VT_CY:
        // A CY is a 64-bit integer counting ten-thousandths, so it is already a decimal of scale
        // 4: 12500 stands for 1.25.
        return makeDec(v.cyVal.int64, 4);
    case VT_DECIMAL:
        return fromDecimal(v.decVal);
    default:
        return makeInt(0);
    }
}

struct IntRange {
    int128 lo, hi;
};

// Gives the inclusive limits of an integer type. The false result matters too: numberTo uses it to
// tell integer targets from the others.
bool integerRange(VARTYPE vt, IntRange& r) {
    switch (vt) {
    case VT_I1:
        r = {-128, 127};
        return true;
    case VT_UI1:
        r = {0, 255};
        return true;
    case VT_I2:
        r = {-32768, 32767};
        return true;
    case VT_UI2:
        r = {0, 65535};
        return true;
    case VT_I4:
    case VT_INT:
        r = {INT32_MIN, INT32_MAX};
        return true;
    case VT_UI4:
    case VT_UINT:
        r = {0, UINT32_MAX};
        return true;
    case VT_I8:
        r = {INT64_MIN, INT64_MAX};
        return true;
    case VT_UI8:
        r = {0, static_cast<int128>(UINT64_MAX)};
        return true;
    default:
        return false;
    }
}

// The casts would cut off high bits without notice, so v must already lie in the type's range;
// numberTo checks that first.
void storeInteger(VARIANT& out, VARTYPE vt, int128 v) {
    out.vt = vt;
    switch (vt) {
    case VT_I1:
        out.cVal = static_cast<CHAR>(v);
        break;
    case VT_UI1:
        out.bVal = static_cast<BYTE>(v);
        break;
    case VT_I2:
        out.iVal = static_cast<SHORT>(v);
        break;
    case VT_UI2:
        out.uiVal = static_cast<USHORT>(v);
        break;
    case VT_I4:
        out.lVal = static_cast<LONG>(v);
        break;
    case VT_INT:
        out.intVal = static_cast<INT>(v);
        break;
    case VT_UI4:
        out.ulVal = static_cast<ULONG>(v);
        break;
    case VT_UINT:
        out.uintVal = static_cast<UINT>(v);
        break;
    case VT_I8:
        out.llVal = static_cast<LONGLONG>(v);
        break;
    case VT_UI8:
        out.ullVal = static_cast<ULONGLONG>(v);
        break;
    default:
        break;
    }
}

// Converts a number to a numeric target type (not VT_BSTR).
HRESULT numberTo(const Number& n, VARTYPE vt, VARIANT& out) {
    IntRange range{};
    if (integerRange(vt, range)) {
        int128 v = 0;
        // The range is tested after rounding, since rounding can leave it. For VT_UI1 the decimal
        // 254.5 rounds to 254 and is stored, while 255.5 rounds to 256 and gives DISP_E_OVERFLOW.
        if (!toInteger(n, v) || v < range.lo || v > range.hi)
            return DISP_E_OVERFLOW;
        storeInteger(out, vt, v);
        return S_OK;
    }
    switch (vt) {
    case VT_BOOL:
        out.vt = VT_BOOL;
        out.boolVal = n.isZero() ? VARIANT_FALSE : VARIANT_TRUE;
        return S_OK;
    case VT_R4: {
        double d = n.toDouble();
        // Finite values too large for a float are refused along with infinities. A NaN passes both
        // tests and is stored as a NaN.
        if (std::isinf(d) || (std::isfinite(d) && std::fabs(d) > FLT_MAX))
            return DISP_E_OVERFLOW;
        out.vt = VT_R4;
        out.fltVal = static_cast<float>(d);
        return S_OK;
    }
    case VT_R8:
        out.vt = VT_R8;
        out.dblVal = n.toDouble();
        return S_OK;
    case VT_DATE: {
        double d = n.toDouble();
        if (!std::isfinite(d) || d < kMinDate || d > kMaxDate)
            return DISP_E_OVERFLOW;
        out.vt = VT_DATE;
        out.date = d;
        return S_OK;
    }
    case VT_CY: {
        int128 v = 0;
        if (!toScaled(n, 4, v) || v < INT64_MIN || v > INT64_MAX)
            return DISP_E_OVERFLOW;
        out.vt = VT_CY;
        out.cyVal.int64 = static_cast<LONGLONG>(v);
        return S_OK;
    }
    case VT_DECIMAL: {
        Number d = n;
        // Using 15 significant digits drops the binary noise of a double: 0.1 becomes the text
        // "0.1" and so mantissa 1 with scale 1, not the long expansion of its nearest binary
        // fraction.
        if (n.kind == Number::Real) { // through its shortest faithful text, as a person would write it
            if (!std::isfinite(n.r) || FAILED(parseNumber(realToString(n.r, 15), d)) || d.kind != Number::Dec)
                return DISP_E_OVERFLOW;
        } else if (n.kind == Number::Int) {
            d = makeDec(n.i, 0);
        }
        int128 m = d.i < 0 ? -d.i : d.i;
        if (m > kMaxDecimalMantissa)
            return DISP_E_OVERFLOW;
        DECIMAL dec{};
        dec.scale = static_cast<BYTE>(d.scale);
        dec.sign = d.i < 0 ? DECIMAL_NEG : 0;
        dec.Hi32 = static_cast<uint32_t>(m >> 64);
        dec.Lo64 = static_cast<ULONGLONG>(m);
        out.decVal = dec;
        // The type is set after decVal because in the automation layout a DECIMAL overlays the
        // whole VARIANT, with its reserved first word where vt lies. The other order would lose
        // the type.
        out.vt = VT_DECIMAL;
        return S_OK;
    }
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

std::string numericToText(const VARIANT& v, USHORT wFlags) {
    switch (v.vt) {
    case VT_R4:
        // A float holds about 7 decimal digits. With 15, as for a double, 0.1f would print as
        // 0.100000001490116.
        return realToString(v.fltVal, 7);
    case VT_R8:
        return realToString(v.dblVal, 15);
    case VT_DATE:
        return vq::formatDate(v.date);
    case VT_BOOL:
        if (wFlags & VARIANT_ALPHABOOL)
            return v.boolVal ? "True" : "False";
        return v.boolVal ? "-1" : "0";
    case VT_CY:
        return decimalToString(v.cyVal.int64, 4);
    case VT_DECIMAL: {
        Number n = fromDecimal(v.decVal);
        return decimalToString(n.i, n.scale);
    }
    default:
        return int128ToString(numberOf(v).i);
    }
}

// Folds the letters A to Z and no others, so the result does not depend on a locale; b must be
// plain ASCII.
bool equalsNoCase(std::u16string_view a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char16_t c = a[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char16_t>(c - 'A' + 'a');
        char d = b[i];
        if (d >= 'A' && d <= 'Z')
            d = static_cast<char>(d - 'A' + 'a');
        if (c != static_cast<char16_t>(d))
            return false;
    }
    return true;
}

// Parses "YYYY/MM/DD", "YYYY-MM-DD", either followed by " HH:MM[:SS]", or the time alone.
bool parseDateText(std::string_view s, DATE* out) {
    std::string t(s);
    vq::DateParts p{1899, 12, 30, 0, 0, 0};
    int consumed = 0;
    char sep = 0;
    char sep2 = 0;
    const char* text = t.c_str();
    while (*text == ' ')
        ++text;
    // The separators are checked after the scan because a time fits the same pattern: "12:30:45"
    // scans as year 12, month 30, day 45. The %n is not counted among the five conversions.
    if (std::sscanf(text, "%4d%c%2d%c%2d%n", &p.year, &sep, &p.month, &sep2, &p.day, &consumed) == 5 &&
        (sep == '/' || sep == '-') && sep2 == sep) {
        text += consumed;
        while (*text == ' ')
            ++text;
    } else {
        // The failed scan may already have overwritten parts, so the date goes back to day 0
        // before the time is read. "12:30:45" then ends as 45045/86400, about 0.52135, with no
        // whole days.
        p = {1899, 12, 30, 0, 0, 0};
    }
    if (*text) {
        consumed = 0;
        if (std::sscanf(text, "%2d:%2d%n", &p.hour, &p.minute, &consumed) != 2)
            return false;
        text += consumed;
        if (*text == ':') {
            ++text;
            consumed = 0;
            if (std::sscanf(text, "%2d%n", &p.second, &consumed) != 1)
                return false;
            text += consumed;
        }
        while (*text == ' ')
            ++text;
        if (*text)
            return false;
    }
    // The scans above accept out-of-range numbers, such as hour 99; dateFromParts refuses them.
    return vq::dateFromParts(p, out);
}

// Tries the forms special to the target first, then falls back to a plain number. So "true" and
// "-1" both become VARIANT_TRUE, and a VT_DATE can come from date text or from a serial day number
// such as "1234".
HRESULT textTo(BSTR text, VARTYPE vt, VARIANT& out) {
    std::u16string_view view = vq::bstrView(text);
    if (vt == VT_BOOL) {
        if (equalsNoCase(view, "true") || equalsNoCase(view, "false")) {
            out.vt = VT_BOOL;
            out.boolVal = equalsNoCase(view, "true") ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        }
    }
    std::string narrow = vq::utf16ToUtf8(view);
    if (vt == VT_DATE) {
        DATE d = 0;
        if (parseDateText(narrow, &d)) {
            out.vt = VT_DATE;
            out.date = d;
            return S_OK;
        }
    }
    Number n;
    HRESULT hr = parseNumber(narrow, n);
    return FAILED(hr) ? hr : numberTo(n, vt, out);
}

// The value of an object: its DISPID_VALUE property.
HRESULT valueOf(IDispatch* disp, VARIANT& out) {
    if (!disp)
        return DISP_E_TYPEMISMATCH;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // Invoke may fail without touching the result, so it must be a proper empty VARIANT before the
    // call for the VariantClear below to be valid. On success the caller owns the value and has to
    // clear it.
    VariantInit(&out);
    HRESULT hr = disp->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &out,
                              nullptr, nullptr);
    if (FAILED(hr)) {
        VariantClear(&out);
        return DISP_E_TYPEMISMATCH;
    }
    return S_OK;
}

// Reads a by-reference VARIANT as the value it refers to (shallow: nothing is copied).
HRESULT dereference(const VARIANT& src, VARIANT& out) {
    const VARIANT* v = &src;
    // A VARIANT may refer to another that is itself a reference, so the chain is followed to its
    // end. The depth limit stops a chain that leads back to itself.
    for (int depth = 0; v->vt == (VT_BYREF | VT_VARIANT); ++depth) {
        if (!v->pvarVal || depth > 16)
            return E_INVALIDARG;
        v = v->pvarVal;
    }
    if (!(v->vt & VT_BYREF)) {
        out = *v;
        return S_OK;
    }
    if (!v->byref)
        return E_INVALIDARG;
    VARTYPE base = static_cast<VARTYPE>(v->vt & ~VT_BYREF);
    VariantInit(&out);
    out.vt = base;
    if (base & VT_ARRAY) {
        out.parray = *v->pparray;
        return S_OK;
    }
    switch (base) {
    case VT_I1:
    case VT_UI1:
        out.bVal = *v->pbVal;
        break;
    // Signed and unsigned types of one width share a case: the bits are copied through one union
    // member and vt decides how they are read. The 32-bit group below does the same, with VT_ERROR
    // included.
    case VT_I2:
    case VT_UI2:
        out.iVal = *v->piVal;
        break;
    case VT_BOOL:
        out.boolVal = *v->pboolVal;
        break;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
        out.lVal = *v->plVal;
        break;
    case VT_R4:
        out.fltVal = *v->pfltVal;
        break;
    case VT_R8:
        out.dblVal = *v->pdblVal;
        break;
    case VT_DATE:
        out.date = *v->pdate;
        break;
    case VT_CY:
        out.cyVal = *v->pcyVal;
        break;
    case VT_I8:
    case VT_UI8:
        out.llVal = *v->pllVal;
        break;
    case VT_BSTR:
        out.bstrVal = *v->pbstrVal;
        break;
    case VT_DISPATCH:
        out.pdispVal = *v->ppdispVal;
        break;
    case VT_UNKNOWN:
        out.punkVal = *v->ppunkVal;
        break;
    case VT_DECIMAL:
        out.decVal = *v->pdecVal;
        // Set again because copying decVal overwrites the word that holds vt.
        out.vt = VT_DECIMAL;
        break;
    default:
        return DISP_E_BADVARTYPE;
    }
    return S_OK;
}

// Array and by-reference types are no targets, and neither is a bare VT_VARIANT; VariantChangeType
// answers them with DISP_E_BADVARTYPE.
bool isValidTarget(VARTYPE vt) {
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
    case VT_ERROR:
        return true;
    default:
        return isNumericType(vt);
    }
}

// Coerces a value (not by reference) into out, which holds nothing yet.
HRESULT coerce(const VARIANT& src, USHORT wFlags, VARTYPE vt, VARIANT& out, int depth) {
    VariantInit(&out);
    if (src.vt == vt)
        return VariantCopy(&out, &src);
    if ((src.vt & VT_ARRAY) || src.vt == VT_NULL || src.vt == VT_ERROR)
        return DISP_E_TYPEMISMATCH;
    if (vt == VT_EMPTY || vt == VT_NULL || vt == VT_ERROR)
        return DISP_E_TYPEMISMATCH;
    if (src.vt == VT_DISPATCH || src.vt == VT_UNKNOWN) {
        if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
            if (!src.punkVal) {
                out.vt = vt;
                out.punkVal = nullptr;
                return S_OK;
            }
            void* p = nullptr;
            // QueryInterface returns a reference already counted, which out takes over; no AddRef
            // is needed.
            if (FAILED(src.punkVal->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &p)))
                return DISP_E_TYPEMISMATCH;
            out.vt = vt;
            out.punkVal = static_cast<IUnknown*>(p);
            return S_OK;
        }
        // An object converts to a scalar through its default property, which may be an object
        // again. The depth test ends the recursion for objects that keep returning objects, and
        // VARIANT_NOVALUEPROP turns this route off.
        if (src.vt != VT_DISPATCH || (wFlags & VARIANT_NOVALUEPROP) || depth > 4)
            return DISP_E_TYPEMISMATCH;
        VARIANT value;
        HRESULT hr = valueOf(src.pdispVal, value);
        if (FAILED(hr))
            return hr;
        hr = coerce(value, wFlags, vt, out, depth + 1);
        VariantClear(&value);
        return hr;
    }
    if (vt == VT_DISPATCH || vt == VT_UNKNOWN)
        return DISP_E_TYPEMISMATCH;
    // Empty becomes a zero-length string or the number 0, which numberTo turns into VARIANT_FALSE
    // for a boolean and day 0 for a date.
    if (src.vt == VT_EMPTY) {
        if (vt == VT_BSTR) {
            out.vt = VT_BSTR;
            out.bstrVal = SysAllocStringLen(nullptr, 0);
            return out.bstrVal ? S_OK : E_OUTOFMEMORY;
        }
        return numberTo(makeInt(0), vt, out);
    }
    if (src.vt == VT_BSTR)
        return textTo(src.bstrVal, vt, out);
    if (!isNumericType(src.vt))
        return DISP_E_BADVARTYPE;
    if (vt == VT_BSTR) {
        out.bstrVal = vq::bstrFromUtf8(numericToText(src, wFlags));
        if (!out.bstrVal)
            return E_OUTOFMEMORY;
        out.vt = VT_BSTR;
        return S_OK;
    }
    return numberTo(numberOf(src), vt, out);
}

// civil date algorithms on days since 1970-01-01
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    // Integer division truncates toward zero, so 399 is subtracted first to round negative years
    // down.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of daysFromCivil. Day 0 gives era 4, doe 135080, yoe 369 and doy 306; mp is then 10,
// counted from March, which is January, and the year goes from 1969 to 1970.
void civilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

// Day 0 of OLE dates (1899-12-30) in days since 1970-01-01.
constexpr long long kOleEpochDays = -25569;

} // namespace

// Frees nothing, so it is for storage that holds no value yet. On a VARIANT that owns a string,
// array or interface it would lose it; VariantClear is for those.
void VariantInit(VARIANTARG* pvarg) {
    if (pvarg) {
        pvarg->vt = VT_EMPTY;
        pvarg->wReserved1 = pvarg->wReserved2 = pvarg->wReserved3 = 0;
        pvarg->llVal = 0;
    }
}

// Checks whether a combination of type and flags is one these functions handle. VT_VARIANT is
// accepted just as an array element or behind a reference, and flag bits other than VT_BYREF and
// VT_ARRAY are refused.
bool vq::isValidVarType(VARTYPE vt) {
    VARTYPE base = static_cast<VARTYPE>(vt & VT_TYPEMASK);
    if (vt & ~(VT_TYPEMASK | VT_BYREF | VT_ARRAY))
        return false;
    bool scalar = isNumericType(base) || base == VT_BSTR || base == VT_DISPATCH || base == VT_UNKNOWN ||
                  base == VT_ERROR || base == VT_VARIANT;
    if (vt & VT_ARRAY)
        return scalar;
    if (vt & VT_BYREF)
        return scalar || base == VT_EMPTY;
    return scalar ? base != VT_VARIANT : (base == VT_EMPTY || base == VT_NULL);
}

HRESULT VariantClear(VARIANTARG* pvarg) {
    if (!pvarg)
        return E_INVALIDARG;
    // Plain scalars, most of what is cleared, hold nothing to free.
    VARTYPE vt = pvarg->vt;
    if (vt <= VT_DATE || vt == VT_ERROR || vt == VT_BOOL || (vt >= VT_I1 && vt <= VT_UINT)) {
        pvarg->vt = VT_EMPTY;
        pvarg->wReserved1 = pvarg->wReserved2 = pvarg->wReserved3 = 0;
        pvarg->llVal = 0;
        return S_OK;
    }
    if (!vq::isValidVarType(pvarg->vt))
        return DISP_E_BADVARTYPE;
    // A by-reference VARIANT points at storage that belongs to someone else, so it is emptied
    // without freeing anything.
    if (!(pvarg->vt & VT_BYREF)) {
        if (pvarg->vt & VT_ARRAY) {
            HRESULT hr = SafeArrayDestroy(pvarg->parray);
            // The VARIANT is left as it was when the array cannot be destroyed, so it still holds
            // the array and the caller can try again.
            if (FAILED(hr))
                return hr;
        } else if (pvarg->vt == VT_BSTR) {
            SysFreeString(pvarg->bstrVal);
        } else if ((pvarg->vt == VT_DISPATCH || pvarg->vt == VT_UNKNOWN) && pvarg->punkVal) {
            pvarg->punkVal->Release();
        }
    }
    VariantInit(pvarg);
    return S_OK;
}

// The destination must be initialized, because its old contents are cleared. By-reference values
// are copied as pointers, so both VARIANTs then refer to the same storage.
HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
    if (!pvargDest || !pvargSrc)
        return E_INVALIDARG;
    if (!vq::isValidVarType(pvargSrc->vt))
        return DISP_E_BADVARTYPE;
    if (pvargDest == pvargSrc)
        return S_OK;
    // Starts as a bitwise copy that shares what the source owns; the branches below replace the
    // shared part with an own array or string, or count another reference. Scalars need nothing
    // more.
    VARIANT copy = *pvargSrc;
    if (!(copy.vt & VT_BYREF)) {
        if (copy.vt & VT_ARRAY) {
            HRESULT hr = SafeArrayCopy(pvargSrc->parray, &copy.parray);
            if (FAILED(hr))
                return hr;
        } else if (copy.vt == VT_BSTR && copy.bstrVal) {
            copy.bstrVal = SysAllocStringLen(pvargSrc->bstrVal, SysStringLen(pvargSrc->bstrVal));
            if (!copy.bstrVal)
                return E_OUTOFMEMORY;
        } else if ((copy.vt == VT_DISPATCH || copy.vt == VT_UNKNOWN) && copy.punkVal) {
            copy.punkVal->AddRef();
        }
    }
    // Clearing comes after the duplicate is complete, since the destination may own the last
    // reference to something the source depends on. If it fails, the duplicate is freed and the
    // destination keeps its value.
    HRESULT hr = VariantClear(pvargDest);
    if (FAILED(hr)) {
        VariantClear(&copy);
        return hr;
    }
    *pvargDest = copy;
    return S_OK;
}

// Like VariantCopy, but a reference is replaced by the value it points to. The shallow value is
// duplicated into a separate VARIANT first, so passing a VARIANT that refers into its own
// destination works.
HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc) {
    if (!pvarDest || !pvargSrc)
        return E_INVALIDARG;
    VARIANT value;
    HRESULT hr = dereference(*pvargSrc, value);
    if (FAILED(hr))
        return hr;
    VARIANT copy;
    VariantInit(&copy);
    hr = VariantCopy(&copy, &value);
    if (FAILED(hr))
        return hr;
    VariantClear(pvarDest);
    *pvarDest = copy;
    return S_OK;
}

// Source and destination may be the same VARIANT: the result is finished before the destination is
// cleared, and value is a shallow view that is not cleared itself.
HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt) {
    if (!pvargDest || !pvarSrc)
        return E_INVALIDARG;
    if (!isValidTarget(vt))
        return DISP_E_BADVARTYPE;
    if (!vq::isValidVarType(pvarSrc->vt))
        return DISP_E_BADVARTYPE;
    VARIANT value;
    HRESULT hr = dereference(*pvarSrc, value);
    if (FAILED(hr))
        return hr;
    VARIANT result;
    hr = coerce(value, wFlags, vt, result, 0);
    if (FAILED(hr))
        return hr;
    hr = VariantClear(pvargDest);
    if (FAILED(hr)) {
        VariantClear(&result);
        return hr;
    }
    *pvargDest = result;
    return S_OK;
}

// The locale is not used; conversions give the same result for any LCID.
HRESULT VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID, USHORT wFlags,
                            VARTYPE vt) {
    return VariantChangeType(pvargDest, pvarSrc, wFlags, vt);
}

bool vq::dateFromParts(const DateParts& p, DATE* out) {
    // The month is checked here before it serves as an index into kDays. On any false return *out
    // is left unwritten.
    if (!out || p.year < 100 || p.year > 9999 || p.month < 1 || p.month > 12 || p.day < 1 || p.hour < 0 ||
        p.hour > 23 || p.minute < 0 || p.minute > 59 || p.second < 0 || p.second > 59)
        return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (p.year % 4 == 0 && p.year % 100 != 0) || p.year % 400 == 0;
    int maxDay = kDays[p.month - 1] + (p.month == 2 && leap ? 1 : 0);
    if (p.day > maxDay)
        return false;
    long long days =
        daysFromCivil(p.year, static_cast<unsigned>(p.month), static_cast<unsigned>(p.day)) - kOleEpochDays;
    // The whole part counts days and the fraction is the time of day, also for dates before day 0.
    // There the fraction is subtracted: 1899-12-29 06:00 is day -1 and becomes -1.25, not -0.75.
    double time = (p.hour * 3600 + p.minute * 60 + p.second) / 86400.0;
    // Before day 0 the fraction still runs forward in the day.
    *out = days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time;
    return true;
}

bool vq::dateToParts(DATE date, DateParts* out) {
    if (!out || !std::isfinite(date) || date < kMinDate || date > kMaxDate + 1)
        return false;
    // Splits off the day toward zero and takes the fraction without its sign, matching
    // dateFromParts: -1.25 gives day -1 and 0.25, which is 06:00.
    double whole = std::trunc(date);
    double fraction = std::fabs(date - whole);
    // Rounds to the nearest second because most times have no exact binary fraction; cutting off
    // could show a time one second early.
    long long seconds = std::llround(fraction * 86400.0);
    long long days = static_cast<long long>(whole);
    if (seconds >= 86400) { // rounding reached the next day
        seconds -= 86400;
        days += date < 0 ? -1 : 1;
    }
    civilFromDays(days + kOleEpochDays, out->year, out->month, out->day);
    out->hour = static_cast<int>(seconds / 3600);
    out->minute = static_cast<int>(seconds / 60 % 60);
    out->second = static_cast<int>(seconds % 60);
    return true;
}

DATE vq::dateFromUnixTime(long long seconds) {
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    // The remainder of a negative number is negative, so one day is borrowed to keep the time of
    // day in range. Second -1 becomes day -1 with 86399 seconds, or 25568 and 86399/86400 as an
    // OLE date. No time zone is applied.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    long long oleDays = days - kOleEpochDays;
    double time = static_cast<double>(rest) / 86400.0;
    return oleDays >= 0 ? static_cast<double>(oleDays) + time : static_cast<double>(oleDays) - time;
}

std::string vq::formatDate(DATE date) {
    DateParts p{};
    // A date outside the calendar range, or one that is not finite, is written as a plain number,
    // so the function gives some text for any input.
    if (!dateToParts(date, &p))
        return realToString(date, 15);
    bool hasTime = p.hour || p.minute || p.second;
    // Day 0 is taken to mean a time without a date, so 0.5 prints as "12:00:00" and 0 as
    // "00:00:00". 1899-12-30 itself therefore does not appear as a date.
    bool hasDate = !(p.year == 1899 && p.month == 12 && p.day == 30);
    if (hasDate && !hasTime)
        return formatC("%04d/%02d/%02d", p.year, p.month, p.day);
    if (!hasDate)
        return formatC("%02d:%02d:%02d", p.hour, p.minute, p.second);
    return formatC("%04d/%02d/%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute, p.second);
}
