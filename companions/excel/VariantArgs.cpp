/*
 * Reads automation arguments of varying types into plain values and builds result variants. Each
 * reader first follows a reference to another variant, then treats a missing argument as its
 * default, and only then converts, throwing ExcelError when the conversion fails.
 */
#include "companions/excel/VariantArgs.h"

#include "companions/excel/ExcelError.h"
#include "platform/ole/Bstr.h"
#include "platform/ole/Variant.h"

namespace vq::excel {

namespace {

// The value a by-reference argument points at.
const VARIANT& deref(const VARIANT& v)
{
    return (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal) ? *v.pvarVal : v;
}

} // namespace

bool isMissing(const VARIANT& arg)
{
    const VARIANT& v = deref(arg);
    // An error value with another code is not missing and goes on to the conversion.
    return v.vt == VT_EMPTY || (v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND);
}

std::string argText(const VARIANT& arg)
{
    const VARIANT& v = deref(arg);
    if (isMissing(v))
        return {};
    if (v.vt == VT_BSTR)
        return bstrToUtf8(v.bstrVal);
    VARIANT text;
    VariantInit(&text);
    if (FAILED(VariantChangeType(&text, &v, 0, VT_BSTR)))
        throw ExcelError("The argument cannot be read as a text.");
    std::string out = bstrToUtf8(text.bstrVal);
    // The conversion allocated a string that this function owns, so it is freed once copied.
    VariantClear(&text);
    return out;
}

std::optional<long> argInteger(const VARIANT& arg, const char* what)
{
    const VARIANT& v = deref(arg);
    if (isMissing(v))
        return std::nullopt;
    // The indexes clients pass, taken as they are.
    if (v.vt == VT_I4)
        return v.lVal;
    if (v.vt == VT_I2)
        return v.iVal;
    VARIANT number;
    VariantInit(&number);
    if (FAILED(VariantChangeType(&number, &v, 0, VT_I4)))
        throw ExcelError(std::string("The ") + what + " is not a whole number.");
    // A converted VT_I4 holds no allocated memory, so nothing needs clearing.
    return number.lVal;
}

bool argBool(const VARIANT& arg, bool fallback)
{
    const VARIANT& v = deref(arg);
    if (isMissing(v))
        return fallback;
    VARIANT flag;
    VariantInit(&flag);
    if (FAILED(VariantChangeType(&flag, &v, 0, VT_BOOL)))
        throw ExcelError("The argument is not a truth value.");
    // Compared with VARIANT_FALSE because an automation true is -1, not 1.
    return flag.boolVal != VARIANT_FALSE;
}

// The variant owns the new string; whoever receives it must release it with VariantClear.
VARIANT textVariant(const std::string& text)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = bstrFromUtf8(text);
    return v;
}

VARIANT emptyVariant()
{
    VARIANT v;
    VariantInit(&v);
    return v;
}

} // namespace vq::excel
