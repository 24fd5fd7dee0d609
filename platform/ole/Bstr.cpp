/*
 * Allocates, measures and frees UTF-16 strings whose pointer aims at the first character, just
 * past a length prefix in the same malloc block. New strings come from allocate(), which writes
 * the prefix; SysStringByteLen reads it back, and SysFreeString steps back over it to find the
 * block. Both therefore need a pointer made here, or null.
 */
#include "platform/ole/Bstr.h"

#include <cstdlib>
#include <cstring>

#include "platform/win32/CodePage.h"

namespace {

constexpr size_t kPrefix = sizeof(uint32_t);
long g_liveBstrs = 0; // allocated and not yet freed

// Allocates room for cch characters and the terminator, with the length prefix set.
BSTR allocate(size_t bytes) {
    // Keeps the length within the 32-bit prefix and the size sum below from wrapping.
    if (bytes > 0x7FFFFFF0u)
        return nullptr;
    auto* block = static_cast<char*>(std::malloc(kPrefix + bytes + sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    auto len = static_cast<uint32_t>(bytes);
    std::memcpy(block, &len, kPrefix);
    // Only the terminator is cleared; the caller must fill the characters.
    std::memset(block + kPrefix + bytes, 0, sizeof(OLECHAR));
    ++g_liveBstrs;
    return reinterpret_cast<BSTR>(block + kPrefix);
}

} // namespace

BSTR SysAllocStringLen(const OLECHAR* pch, UINT cch) {
    BSTR b = allocate(static_cast<size_t>(cch) * sizeof(OLECHAR));
    if (!b)
        return nullptr;
    if (pch)
        std::memcpy(b, pch, static_cast<size_t>(cch) * sizeof(OLECHAR));
    else
        std::memset(b, 0, static_cast<size_t>(cch) * sizeof(OLECHAR));
    return b;
}

BSTR SysAllocString(const OLECHAR* psz) {
    if (!psz)
        return nullptr;
    UINT n = 0;
    while (psz[n])
        ++n;
    return SysAllocStringLen(psz, n);
}

BSTR SysAllocStringByteLen(LPCSTR psz, UINT len) {
    BSTR b = allocate(len);
    if (!b)
        return nullptr;
    auto* bytes = reinterpret_cast<char*>(b);
    if (psz)
        std::memcpy(bytes, psz, len);
    else
        std::memset(bytes, 0, len);
    bytes[len] = 0; // the odd byte before the terminating character
    return b;
}

INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz) {
    if (!pbstr)
        return FALSE;
    // Copies before freeing, so psz may point into the old string, and a failed allocation leaves
    // that string in place.
    BSTR b = SysAllocString(psz);
    if (psz && !b)
        return FALSE;
    SysFreeString(*pbstr);
    *pbstr = b;
    return TRUE;
}

void SysFreeString(BSTR bstrString) {
    if (bstrString) {
        --g_liveBstrs;
        std::free(reinterpret_cast<char*>(bstrString) - kPrefix);
    }
}

long vq::liveBstrCount() { return g_liveBstrs; }

UINT SysStringByteLen(BSTR bstr) {
    if (!bstr)
        return 0;
    uint32_t len = 0;
    std::memcpy(&len, reinterpret_cast<char*>(bstr) - kPrefix, kPrefix);
    return len;
}

UINT SysStringLen(BSTR bstr) {
    // An odd last byte is dropped: 5 bytes count as 2 characters.
    return SysStringByteLen(bstr) / sizeof(OLECHAR);
}

BSTR vq::bstrFromUtf8(std::string_view text) {
    // Measures first so the conversion can write straight into the new string; both functions must
    // agree on the length.
    size_t n = utf16Length(text);
    BSTR b = allocate(n * sizeof(OLECHAR));
    if (b)
        utf8ToUtf16(text, b);
    return b;
}

std::string vq::bstrToUtf8(BSTR bstr) {
    return utf16ToUtf8(bstrView(bstr));
}
