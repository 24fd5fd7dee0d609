#pragma once
// Reading the VARIANT arguments of the automation members and making their
// results. A problem with an argument is reported as ExcelError, which the
// automation layer hands to the client as the member's exception.
#include <optional>
#include <string>

#include "platform/ole/OleTypes.h"

namespace vq::excel {

// True for an optional argument that the caller left out (VT_ERROR holding
// DISP_E_PARAMNOTFOUND) or sent empty.
bool isMissing(const VARIANT& v);
// The argument as text (numbers in the C locale); "" when missing.
std::string argText(const VARIANT& v);
// The argument as a whole number; nullopt when missing. Throws for what is no number.
std::optional<long> argInteger(const VARIANT& v, const char* what);
// The argument as a truth value; fallback when missing.
bool argBool(const VARIANT& v, bool fallback);

VARIANT textVariant(const std::string& text);
VARIANT emptyVariant();

} // namespace vq::excel
