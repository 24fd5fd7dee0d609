/*
 * Keeps all text in one std::string, m_s, and layers slicing, searching, editing and formatting
 * over it, along with the C-locale formatting and byte comparison helpers that this string type
 * relies on. The slicing, searching and editing methods take signed positions and counts, clamp or
 * refuse bad ones, and only then cast to size_t, because a negative value would turn into a huge
 * one. Null text arguments become empty text or end the call early. Formatting runs through one
 * path: both Format overloads call FormatV, which stores what formatCV returns.
 */
#include "platform/mfc/String.h"

#include <clocale>
#include <cstring>
#include <locale.h>

#include "platform/mfc/Resource.h"

namespace {

// Creates the locale object on first use and keeps it for the life of the process.
locale_t cLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// A fixed ASCII list rather than the library's isspace, so the result depends on no locale and
// bytes of multibyte UTF-8 characters never match.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace

namespace vq {

// Formats into a stack buffer first and makes a second pass only when the text is too long: a
// 300-byte result is measured by the first call and written by the second. A null format or a
// formatting error gives an empty string.
std::string formatCV(const char* format, va_list args)
{
    if (!format)
        return {};
    // uselocale affects only the calling thread. The earlier locale has to be put back before
    // returning, or the caller's later formatting would change.
    locale_t previous = uselocale(cLocale());
    va_list copy;
    // The first vsnprintf uses up the list it is given, so it gets a copy and args stays fresh for
    // the second pass.
    va_copy(copy, args);
    char small[256];
    int n = vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    std::string out;
    // n leaves out the terminator: 255 bytes still fit in the 256-byte buffer, while 256 would be
    // cut short.
    if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
        out.assign(small, static_cast<size_t>(n));
    } else if (n >= 0) {
        // One extra byte for the terminator vsnprintf writes, dropped again by the resize below.
        out.resize(static_cast<size_t>(n) + 1);
        vsnprintf(out.data(), out.size(), format, args);
        out.resize(static_cast<size_t>(n));
    }
    uselocale(previous);
    return out;
}

std::string formatC(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string s = formatCV(format, args);
    va_end(args);
    return s;
}

// strcmp promises only the sign of its result, so it is reduced to -1, 0 or 1. Null counts as
// empty text.
int compareBytes(const char* a, const char* b)
{
    int r = std::strcmp(a ? a : "", b ? b : "");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Folding to lower case decides how letters sort against punctuation: 'Z' becomes 122 and sorts
// after '_' at 95, although unfolded it is 90 and sorts before it.
int compareNoCaseAscii(const char* a, const char* b)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a ? a : "");
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b ? b : "");
    for (;; ++p, ++q) {
        unsigned char x = static_cast<unsigned char>(lowerAscii(static_cast<char>(*p)));
        unsigned char y = static_cast<unsigned char>(lowerAscii(static_cast<char>(*q)));
        if (x != y)
            return x < y ? -1 : 1;
        // Both bytes are equal here, so a zero means both texts ended together.
        if (x == 0)
            return 0;
    }
}

} // namespace vq

CString& CString::operator=(LPCSTR psz)
{
    m_s = psz ? psz : "";
    return *this;
}

CString& CString::operator=(char ch)
{
    m_s.assign(1, ch);
    return *this;
}

// The string_view constructor copies the joined temporary before it is destroyed, and keeps
// embedded NULs.
CString operator+(const CString& a, const CString& b) { return CString(std::string_view(a.m_s + b.m_s)); }
CString operator+(const CString& a, LPCSTR b)
{
    CString r(a);
    r += b;
    return r;
}
CString operator+(LPCSTR a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}
CString operator+(const CString& a, char b)
{
    CString r(a);
    r += b;
    return r;
}
CString operator+(char a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

// Works on C strings, so the comparison stops at the first NUL, whereas operator== on two CStrings
// compares the full lengths.
int CString::Compare(LPCSTR psz) const { return vq::compareBytes(m_s.c_str(), psz); }
int CString::CompareNoCase(LPCSTR psz) const { return vq::compareNoCaseAscii(m_s.c_str(), psz); }

// A start past the end makes the count negative, which the two-argument form turns into 0.
CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength() - (nFirst < 0 ? 0 : nFirst)); }

CString CString::Mid(int nFirst, int nCount) const
{
    if (nFirst < 0)
        nFirst = 0;
    if (nCount < 0)
        nCount = 0;
    int len = GetLength();
    if (nFirst >= len)
        return CString();
    // Comparing with len - nFirst avoids the overflow that nFirst + nCount could cause. On
    // "abcdef", Mid(4, 10) is cut to 2 bytes, "ef".
    if (nCount > len - nFirst)
        nCount = len - nFirst;
    return CString(std::string_view(m_s).substr(static_cast<size_t>(nFirst), static_cast<size_t>(nCount)));
}

CString CString::Left(int nCount) const
{
    if (nCount <= 0)
        return CString();
    // substr limits the count itself, so a count beyond the length returns the whole text.
    return CString(std::string_view(m_s).substr(0, static_cast<size_t>(nCount)));
}

CString CString::Right(int nCount) const
{
    if (nCount <= 0)
        return CString();
    // Without this test the subtraction below would wrap and substr would throw.
    if (nCount >= GetLength())
        return *this;
    return CString(std::string_view(m_s).substr(m_s.size() - static_cast<size_t>(nCount)));
}

CString CString::SpanIncluding(LPCSTR pszCharSet) const
{
    size_t n = std::strspn(m_s.c_str(), pszCharSet ? pszCharSet : "");
    return CString(std::string_view(m_s).substr(0, n));
}

CString CString::SpanExcluding(LPCSTR pszCharSet) const
{
    size_t n = std::strcspn(m_s.c_str(), pszCharSet ? pszCharSet : "");
    return CString(std::string_view(m_s).substr(0, n));
}

void CString::MakeUpper()
{
    for (char& c : m_s)
        c = upperAscii(c);
}

void CString::MakeLower()
{
    for (char& c : m_s)
        c = lowerAscii(c);
}

void CString::TrimRight()
{
    size_t n = m_s.size();
    while (n > 0 && isSpace(m_s[n - 1]))
        --n;
    m_s.resize(n);
}

void CString::TrimRight(char chTarget)
{
    size_t n = m_s.size();
    while (n > 0 && m_s[n - 1] == chTarget)
        --n;
    m_s.resize(n);
}

void CString::TrimRight(LPCSTR pszTargets)
{
    // npos means every byte is in the set, or the text is empty, so nothing stays. With an empty
    // set the last byte is found and the text is unchanged.
    size_t n = m_s.find_last_not_of(pszTargets ? pszTargets : "");
    m_s.resize(n == std::string::npos ? 0 : n + 1);
}

void CString::TrimLeft()
{
    size_t n = 0;
    while (n < m_s.size() && isSpace(m_s[n]))
        ++n;
    m_s.erase(0, n);
}

void CString::TrimLeft(char chTarget)
{
    size_t n = 0;
    while (n < m_s.size() && m_s[n] == chTarget)
        ++n;
    m_s.erase(0, n);
}

void CString::TrimLeft(LPCSTR pszTargets)
{
    size_t n = m_s.find_first_not_of(pszTargets ? pszTargets : "");
    m_s.erase(0, n == std::string::npos ? m_s.size() : n);
}

int CString::Replace(char chOld, char chNew)
{
    int count = 0;
    if (chOld == chNew)
        return 0;
    for (char& c : m_s)
        if (c == chOld) {
            c = chNew;
            ++count;
        }
    return count;
}

int CString::Replace(LPCSTR pszOld, LPCSTR pszNew)
{
    // An empty pattern would match everywhere without moving pos forward, so the loop would never
    // end.
    if (!pszOld || !*pszOld)
        return 0;
    std::string_view from(pszOld);
    std::string_view to(pszNew ? pszNew : "");
    int count = 0;
    std::string out;
    size_t pos = 0;
    // Searches the original text only, so inserted text is not matched again. Replacing "aa" by
    // "b" in "aaa" hits once at 0, continues at 2 and gives "ba".
    for (size_t hit; (hit = m_s.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
        out.append(m_s, pos, hit - pos);
        out.append(to);
        ++count;
    }
    if (count) {
        out.append(m_s, pos, std::string::npos);
        // m_s stays untouched until this swap, so arguments pointing into this string's own buffer
        // remain readable during the loop.
        m_s.swap(out);
    }
    return count;
}

int CString::Remove(char ch)
{
    size_t before = m_s.size();
    std::erase(m_s, ch);
    return static_cast<int>(before - m_s.size());
}

int CString::Insert(int nIndex, char ch)
{
    char s[2] = {ch, 0};
    return Insert(nIndex, s);
}

int CString::Insert(int nIndex, LPCSTR psz)
{
    if (nIndex < 0)
        nIndex = 0;
    if (nIndex > GetLength())
        nIndex = GetLength();
    if (psz)
        m_s.insert(static_cast<size_t>(nIndex), psz);
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    if (nIndex < 0)
        nIndex = 0;
    // erase throws for a start beyond the end but shortens a count that is too long, so only the
    // index needs the test.
    if (nCount > 0 && nIndex < GetLength())
        m_s.erase(static_cast<size_t>(nIndex), static_cast<size_t>(nCount));
    return GetLength();
}

int CString::Find(char ch, int nStart) const
{
    if (nStart < 0 || nStart > GetLength())
        return -1;
    size_t p = m_s.find(ch, static_cast<size_t>(nStart));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(LPCSTR pszSub, int nStart) const
{
    // A start equal to the length is allowed; there only an empty pszSub matches.
    if (!pszSub || nStart < 0 || nStart > GetLength())
        return -1;
    size_t p = m_s.find(pszSub, static_cast<size_t>(nStart));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char ch) const
{
    size_t p = m_s.rfind(ch);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::FindOneOf(LPCSTR pszCharSet) const
{
    size_t p = m_s.find_first_of(pszCharSet ? pszCharSet : "");
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

void CString::Format(LPCSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::Format(UINT nFormatID, ...)
{
    // The arguments must fit the loaded text, which the compiler cannot check here.
    CString format;
    format.LoadString(nFormatID);
    va_list args;
    va_start(args, nFormatID);
    FormatV(format, args);
    va_end(args);
}

// The new text is complete before m_s is assigned, so an argument may point into this string.
void CString::FormatV(LPCSTR pszFormat, va_list args) { m_s = vq::formatCV(pszFormat, args); }

BOOL CString::LoadString(UINT nID)
{
    m_s = vq::loadResourceString(nID);
    return !m_s.empty();
}

// Growing pads with NULs and changes GetLength until ReleaseBuffer sets the real length. The
// pointer lasts only until the string is next resized or reassigned.
LPSTR CString::GetBuffer(int nMinBufLength)
{
    if (nMinBufLength > GetLength())
        m_s.resize(static_cast<size_t>(nMinBufLength), '\0');
    return m_s.data();
}

void CString::ReleaseBuffer(int nNewLength)
{
    // Bounded by the size, so a buffer filled without a NUL keeps its full length. After
    // GetBuffer(260) and writing "abc", the length becomes 3.
    if (nNewLength < 0)
        nNewLength = static_cast<int>(strnlen(m_s.data(), m_s.size()));
    if (nNewLength < GetLength())
        m_s.resize(static_cast<size_t>(nNewLength));
}

LPSTR CString::GetBufferSetLength(int nNewLength)
{
    m_s.resize(nNewLength > 0 ? static_cast<size_t>(nNewLength) : 0, '\0');
    return m_s.data();
}
