#pragma once
// VARIANT handling: initialise, clear, copy and the coercions between the
// automation types. Numbers are written and read as text in the C locale;
// texts parse strictly (no hex, inf or nan; spaces around the number are allowed).
// Floating values become integers rounded half to even; a value outside the
// target's range is DISP_E_OVERFLOW; a pair of types without a coercion is
// DISP_E_TYPEMISMATCH. VT_EMPTY becomes 0, "" or FALSE; VT_NULL and VT_ERROR
// convert to nothing else. An object converts through its value member
// (DISPID_VALUE) unless VARIANT_NOVALUEPROP is given. Booleans become the
// texts "-1" and "0", or "True" and "False" with VARIANT_ALPHABOOL. Dates are
// written "YYYY/MM/DD HH:MM:SS" (the date alone at midnight, the time alone on day 0).
#include <string>

#include "platform/ole/OleTypes.h"

void VariantInit(VARIANTARG* pvarg);
// Frees what the VARIANT owns (string, interface reference, array) and leaves it VT_EMPTY.
HRESULT VariantClear(VARIANTARG* pvarg);
// Clears the destination, then copies deeply (strings and arrays copied, interfaces AddRef'd).
HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc);
// The same, with a by-reference source copied as the value it refers to.
HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc);
// Source and destination may be the same VARIANT; on failure the destination is unchanged.
HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt);
HRESULT VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID lcid, USHORT wFlags,
                            VARTYPE vt);

namespace vq {
// Calendar parts of an OLE date (days since 1899-12-30, the fraction the time of day).
struct DateParts {
    int year, month, day, hour, minute, second;
};
bool dateFromParts(const DateParts& parts, DATE* out);
bool dateToParts(DATE date, DateParts* out);
// The OLE date of a moment given in seconds since 1970-01-01 (UTC, no time zone applied).
DATE dateFromUnixTime(long long seconds);
std::string formatDate(DATE date);
// True when the VARTYPE is one a VARIANT can hold (with VT_BYREF or VT_ARRAY where allowed).
bool isValidVarType(VARTYPE vt);
} // namespace vq
