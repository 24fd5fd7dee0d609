#pragma once
// Code-page conversion. The ANSI code page of this platform is UTF-8, so
// CP_ACP, CP_THREAD_ACP, CP_UTF8 and the Japanese code page 932 all convert
// between UTF-8 bytes and UTF-16 units. Invalid UTF-8 becomes U+FFFD; a lone
// surrogate in UTF-16 becomes U+FFFD too.
#include <string>
#include <string_view>

#include "platform/win32/WinTypes.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_UTF8 = 65001;
constexpr DWORD MB_PRECOMPOSED = 0x1;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x8;

// Returns the number of units written (or needed when cchWideChar is 0);
// cbMultiByte -1 converts through the terminating NUL, which is counted.
// 0 on failure (output too small, or invalid input with MB_ERR_INVALID_CHARS).
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar);
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar = nullptr,
                        BOOL* lpUsedDefaultChar = nullptr);

namespace vq {
std::u16string utf8ToUtf16(std::string_view s);
std::string utf16ToUtf8(std::u16string_view s);
// Appends the UTF-16 form of s to out / the UTF-8 form to out.
void appendUtf16(std::u16string& out, std::string_view s);
void appendUtf8(std::string& out, std::u16string_view s);
// Number of UTF-16 units of s, and its conversion into a buffer of at least
// that many units (no terminator written).
size_t utf16Length(std::string_view s);
void utf8ToUtf16(std::string_view s, char16_t* out);
} // namespace vq
