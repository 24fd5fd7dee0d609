#pragma once
// BSTR: a UTF-16 text with its byte length stored just before the first
// character and a terminating NUL after the last. A NULL BSTR is the empty text.
#include <string>
#include <string_view>

#include "platform/ole/OleTypes.h"

BSTR SysAllocString(const OLECHAR* psz);
// Copies cch characters from pch (or leaves them zero when pch is NULL).
BSTR SysAllocStringLen(const OLECHAR* pch, UINT cch);
// A BSTR holding len bytes of psz unconverted (or zero bytes when psz is NULL).
BSTR SysAllocStringByteLen(LPCSTR psz, UINT len);
INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz);
void SysFreeString(BSTR bstrString);
UINT SysStringLen(BSTR bstr);
UINT SysStringByteLen(BSTR bstr);

namespace vq {
// A new BSTR holding the UTF-16 form of a UTF-8 text.
BSTR bstrFromUtf8(std::string_view text);
std::string bstrToUtf8(BSTR bstr);
// How many BSTRs are allocated and not yet freed (tests use it to find leaks).
long liveBstrCount();
inline std::u16string_view bstrView(BSTR bstr) {
    return bstr ? std::u16string_view(bstr, SysStringLen(bstr)) : std::u16string_view();
}
} // namespace vq
