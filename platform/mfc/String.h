#pragma once
// CString: a byte string holding UTF-8 text, with the value semantics of the
// MFC string class. Lengths and positions count bytes.
#include <compare>
#include <cstdarg>
#include <string>
#include <string_view>

#include "platform/win32/WinTypes.h"

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(LPCSTR psz) : m_s(psz ? psz : "") {}
    CString(LPCSTR pch, int nLength) : m_s(pch && nLength > 0 ? std::string(pch, static_cast<size_t>(nLength)) : "") {}
    CString(char ch, int nRepeat = 1) : m_s(nRepeat > 0 ? static_cast<size_t>(nRepeat) : 0, ch) {}
    explicit CString(std::string_view s) : m_s(s) {}

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(LPCSTR psz);
    CString& operator=(char ch);

    int GetLength() const { return static_cast<int>(m_s.size()); }
    BOOL IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    char GetAt(int i) const { return m_s[static_cast<size_t>(i)]; }
    char operator[](int i) const { return m_s[static_cast<size_t>(i)]; }
    void SetAt(int i, char ch) { m_s[static_cast<size_t>(i)] = ch; }
    operator LPCSTR() const { return m_s.c_str(); }
    const std::string& str() const { return m_s; }

    CString& operator+=(const CString& s) { m_s += s.m_s; return *this; }
    CString& operator+=(LPCSTR psz) { if (psz) m_s += psz; return *this; }
    CString& operator+=(char ch) { m_s += ch; return *this; }
    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, LPCSTR b);
    friend CString operator+(LPCSTR a, const CString& b);
    friend CString operator+(const CString& a, char b);
    friend CString operator+(char a, const CString& b);

    // Byte order (unsigned bytes), as strcmp; CompareNoCase folds ASCII letters only.
    int Compare(LPCSTR psz) const;
    int CompareNoCase(LPCSTR psz) const;
    int Collate(LPCSTR psz) const { return Compare(psz); }

    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(LPCSTR pszCharSet) const;
    CString SpanExcluding(LPCSTR pszCharSet) const;

    void MakeUpper();
    void MakeLower();
    void TrimRight();
    void TrimRight(char chTarget);
    void TrimRight(LPCSTR pszTargets);
    void TrimLeft();
    void TrimLeft(char chTarget);
    void TrimLeft(LPCSTR pszTargets);
    void Trim() { TrimRight(); TrimLeft(); }

    int Replace(char chOld, char chNew);
    int Replace(LPCSTR pszOld, LPCSTR pszNew);
    int Remove(char ch);
    int Insert(int nIndex, char ch);
    int Insert(int nIndex, LPCSTR psz);
    int Delete(int nIndex, int nCount = 1);

    int Find(char ch, int nStart = 0) const;
    int Find(LPCSTR pszSub, int nStart = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(LPCSTR pszCharSet) const;

    // printf-style formatting, always in the C locale.
    void Format(LPCSTR pszFormat, ...) __attribute__((format(printf, 2, 3)));
    void Format(UINT nFormatID, ...);
    void FormatV(LPCSTR pszFormat, va_list args);

    BOOL LoadString(UINT nID);

    // A writable buffer of at least nMinBufLength bytes plus a terminator;
    // ReleaseBuffer takes the length up to the first NUL (or nNewLength).
    LPSTR GetBuffer(int nMinBufLength);
    void ReleaseBuffer(int nNewLength = -1);
    LPSTR GetBufferSetLength(int nNewLength);

    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    friend bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.Compare(b) <=> 0; }
    friend std::strong_ordering operator<=>(const CString& a, LPCSTR b) { return a.Compare(b) <=> 0; }

private:
    std::string m_s;
};

namespace vq {
// printf-style formatting in the C locale, whatever the process locale.
std::string formatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatCV(const char* format, va_list args);
// Compares two texts byte by byte as unsigned values (the multibyte compare of the design).
int compareBytes(const char* a, const char* b);
// Compares with ASCII letters folded to lower case, other bytes as they are.
int compareNoCaseAscii(const char* a, const char* b);
} // namespace vq

template <>
struct std::hash<CString> {
    size_t operator()(const CString& s) const noexcept { return std::hash<std::string>()(s.str()); }
};
