/*
 * Converts text between UTF-8 and UTF-16 one code point at a time: a decoder reads a code point
 * and moves the index, and an encoder writes it and returns the advanced pointer. The encoders
 * check no bounds, so the output must be sized beforehand, by a count that decodes just as the
 * writing does. Malformed input does not stop the decoding; it becomes U+FFFD and raises a flag
 * that the two Win32-style functions inspect.
 */
#include "platform/win32/CodePage.h"

#include <cstring>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at s[i], advancing i; invalid sequences give U+FFFD
// and consume one byte, so that decoding always moves on.
char32_t decodeUtf8(std::string_view s, size_t& i, bool& bad) {
    auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len = 0;
    char32_t cp = 0;
    // Smallest value that needs this length; a lower result is an overlong form, such as C0 80 for
    // 0.
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        ++i;
        bad = true;
        return kReplacement;
    }
    // A sequence cut off by the end: E3 81 alone gives two U+FFFD, one for each byte.
    if (i + static_cast<size_t>(len) > s.size()) {
        ++i;
        bad = true;
        return kReplacement;
    }
    for (int k = 1; k < len; ++k) {
        auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            // Skips the lead byte alone: E3 41 42 gives U+FFFD and then A and B.
            ++i;
            bad = true;
            return kReplacement;
        }
        // E3 81 82 builds 3, then 0xC1, then 0x3042.
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        bad = true;
        return kReplacement;
    }
    i += static_cast<size_t>(len);
    return cp;
}

// Consumes one unit, or two for a high surrogate followed by a low one. bad is only ever set, so a
// caller can gather it over a whole text.
char32_t decodeUtf16(std::u16string_view s, size_t& i, bool& bad) {
    char16_t u = s[i++];
    if (u < 0xD800 || u > 0xDFFF)
        return u;
    if (u <= 0xDBFF && i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        char32_t cp =
            0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (static_cast<char32_t>(s[i]) - 0xDC00);
        ++i;
        return cp;
    }
    bad = true;
    return kReplacement;
}

// Must agree with the branches of encodeUtf8, since WideCharToMultiByte checks its buffer against
// this count before writing.
size_t utf8Units(char32_t cp) {
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

char* encodeUtf8(char32_t cp, char* out) {
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (cp >> 18));
        *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

char16_t* encodeUtf16(char32_t cp, char16_t* out) {
    if (cp < 0x10000) {
        *out++ = static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
    return out;
}

bool knownCodePage(UINT cp) {
    return cp == CP_ACP || cp == CP_OEMCP || cp == CP_THREAD_ACP || cp == CP_UTF8 || cp == 932;
}

} // namespace

// Counts exactly what utf8ToUtf16 writes, including one unit for each replaced byte; appendUtf16
// relies on this to size its string.
size_t vq::utf16Length(std::string_view s) {
    size_t n = 0;
    bool bad = false;
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) { // ASCII fast path
            ++i;
            ++n;
            continue;
        }
        n += decodeUtf8(s, i, bad) >= 0x10000 ? 2 : 1;
    }
    return n;
}

void vq::utf8ToUtf16(std::string_view s, char16_t* out) {
    bool bad = false;
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            *out++ = b;
            ++i;
            continue;
        }
        out = encodeUtf16(decodeUtf8(s, i, bad), out);
    }
}

// s must not view out's own text, as resizing may move it.
void vq::appendUtf16(std::u16string& out, std::string_view s) {
    size_t start = out.size();
    out.resize(start + utf16Length(s));
    utf8ToUtf16(s, out.data() + start);
}

std::u16string vq::utf8ToUtf16(std::string_view s) {
    std::u16string out;
    appendUtf16(out, s);
    return out;
}

void vq::appendUtf8(std::string& out, std::u16string_view s) {
    bool bad = false;
    // A run of ASCII, all of most texts, is copied unit for byte.
    size_t start = out.size();
    // Room for the case that all of s is ASCII, cut back to the copied run below; the rest is then
    // appended, up to 4 bytes per code point.
    out.resize(start + s.size());
    size_t i = 0;
    for (char* p = out.data() + start; i < s.size() && s[i] < 0x80; ++i)
        p[i] = static_cast<char>(s[i]);
    out.resize(start + i);
    char buf[4];
    while (i < s.size()) {
        char32_t cp = decodeUtf16(s, i, bad);
        char* end = encodeUtf8(cp, buf);
        out.append(buf, static_cast<size_t>(end - buf));
    }
}

std::string vq::utf16ToUtf8(std::u16string_view s) {
    std::string out;
    appendUtf8(out, s);
    return out;
}

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar) {
    if (!knownCodePage(CodePage) || !lpMultiByteStr || cbMultiByte == 0 || cchWideChar < 0)
        return 0;
    size_t len = cbMultiByte < 0 ? std::strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
    std::string_view s(lpMultiByteStr, len);
    size_t need = 0;
    bool bad = false;
    for (size_t i = 0; i < s.size();)
        need += decodeUtf8(s, i, bad) >= 0x10000 ? 2 : 1;
    if (bad && (dwFlags & MB_ERR_INVALID_CHARS))
        return 0;
    // Answered before the output pointer is checked, so a size query may pass null.
    if (cchWideChar == 0)
        return static_cast<int>(need);
    // Checked in full before writing, so a short buffer is left untouched.
    if (!lpWideCharStr || need > static_cast<size_t>(cchWideChar))
        return 0;
    vq::utf8ToUtf16(s, lpWideCharStr);
    return static_cast<int>(need);
}

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        BOOL* lpUsedDefaultChar) {
    // Cleared first, so it reads FALSE after an early failure too.
    if (lpUsedDefaultChar)
        *lpUsedDefaultChar = FALSE;
    if (!knownCodePage(CodePage) || !lpWideCharStr || cchWideChar == 0 || cbMultiByte < 0)
        return 0;
    size_t len = 0;
    if (cchWideChar < 0) {
        while (lpWideCharStr[len])
            ++len;
        ++len;
    } else {
        len = static_cast<size_t>(cchWideChar);
    }
    std::u16string_view s(lpWideCharStr, len);
    size_t need = 0;
    bool bad = false;
    for (size_t i = 0; i < s.size();)
        need += utf8Units(decodeUtf16(s, i, bad));
    // Set in a size query too, and also when the buffer then proves too small.
    if (bad && lpUsedDefaultChar)
        *lpUsedDefaultChar = TRUE;
    if (cbMultiByte == 0)
        return static_cast<int>(need);
    if (!lpMultiByteStr || need > static_cast<size_t>(cbMultiByte))
        return 0;
    char* out = lpMultiByteStr;
    // Same decoding as the count above, so exactly need bytes are written.
    for (size_t i = 0; i < s.size();)
        out = encodeUtf8(decodeUtf16(s, i, bad), out);
    return static_cast<int>(need);
}
