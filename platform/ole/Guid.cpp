/*
 * Creates random GUIDs and converts them to and from the braced registry text. The
 * narrow-character functions guidToString and parseGuid do the formatting and parsing; the OLE
 * string functions wrap them, widening characters on output and narrowing them on input.
 */
#include "platform/ole/Guid.h"

#include <random>
#include <string>

#include "platform/mfc/String.h"

HRESULT CoCreateGuid(GUID* pguid) {
    if (!pguid)
        return E_INVALIDARG;
    static std::random_device device;
    static std::mt19937_64 engine(((static_cast<uint64_t>(device()) << 32) ^ device()));
    uint64_t a = engine();
    uint64_t b = engine();
    std::memcpy(pguid, &a, 8);
    std::memcpy(reinterpret_cast<char*>(pguid) + 8, &b, 8);
    // Puts version 4 in the top four bits and keeps the twelve random ones, so 0xABCD becomes
    // 0x4BCD. The next line sets the variant bits to binary 10 in the same way, turning 0xFF into
    // 0xBF.
    pguid->Data3 = static_cast<uint16_t>((pguid->Data3 & 0x0FFF) | 0x4000);
    pguid->Data4[0] = static_cast<uint8_t>((pguid->Data4[0] & 0x3F) | 0x80);
    return S_OK;
}

std::string vq::guidToString(REFGUID g) {
    return formatC("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                   g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                   g.Data4[7]);
}

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // The terminator lands here too, which stops readHex at the end of a short string.
    return -1;
}

bool readHex(const char*& p, int digits, uint64_t& out) {
    out = 0;
    for (int i = 0; i < digits; ++i) {
        int v = hexValue(*p);
        if (v < 0)
            return false;
        out = (out << 4) | static_cast<uint64_t>(v);
        ++p;
    }
    return true;
}

} // namespace

// Each check returns at the first mismatch, so p never moves on after meeting the terminator. The
// result is built in g, so *out keeps its old value on failure.
bool vq::parseGuid(const char* text, GUID* out) {
    if (!text || !out)
        return false;
    const char* p = text;
    uint64_t v = 0;
    GUID g{};
    if (*p++ != '{' || !readHex(p, 8, v))
        return false;
    g.Data1 = static_cast<uint32_t>(v);
    if (*p++ != '-' || !readHex(p, 4, v))
        return false;
    g.Data2 = static_cast<uint16_t>(v);
    if (*p++ != '-' || !readHex(p, 4, v))
        return false;
    g.Data3 = static_cast<uint16_t>(v);
    if (*p++ != '-')
        return false;
    for (int i = 0; i < 8; ++i) {
        // The fourth dash falls after the second byte of Data4.
        if (i == 2 && *p++ != '-')
            return false;
        if (!readHex(p, 2, v))
            return false;
        g.Data4[i] = static_cast<uint8_t>(v);
    }
    if (*p++ != '}' || *p != '\0')
        return false;
    *out = g;
    return true;
}

int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax) {
    std::string s = vq::guidToString(rguid);
    if (!lpsz || cchMax < static_cast<int>(s.size()) + 1)
        return 0;
    for (size_t i = 0; i < s.size(); ++i)
        lpsz[i] = static_cast<OLECHAR>(s[i]);
    lpsz[s.size()] = 0;
    return static_cast<int>(s.size()) + 1;
}

HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid) {
    if (!lpsz || !pclsid)
        return E_INVALIDARG;
    std::string narrow;
    for (const OLECHAR* p = lpsz; *p; ++p) {
        // Registry text has 38 characters, so the length limit cannot refuse a valid id; it only
        // bounds the copy.
        if (*p > 0x7F || narrow.size() > 40)
            return CO_E_CLASSSTRING;
        narrow += static_cast<char>(*p);
    }
    return vq::parseGuid(narrow.c_str(), pclsid) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT IIDFromString(LPCOLESTR lpsz, IID* lpiid) {
    return CLSIDFromString(lpsz, lpiid);
}
