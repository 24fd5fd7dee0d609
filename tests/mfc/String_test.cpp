/*
 * Pins down how CString behaves towards its callers: cuts and searches that count bytes,
 * comparison by byte order with folding for ASCII only, formatting that ignores the process
 * locale, and edits in place. Each test builds its own strings, so the tests can run in any order;
 * the one that switches the process locale puts it back itself. Larger input sets sit in local
 * tables walked by a loop, which adds the row's index or text to the failure message.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "platform/mfc/Resource.h"
#include "platform/mfc/String.h"

TEST(CString, NullPointersGiveTheEmptyText)
{
    // A typed null keeps overload resolution on the LPCSTR forms.
    LPCSTR none = nullptr;
    CString a(none);
    CString b(none, 5);
    CString c("x");
    c = none;
    CString d("y");
    d += none;
    EXPECT_EQ(a, "");
    EXPECT_EQ(b, "");
    EXPECT_EQ(c, "");
    EXPECT_EQ(d, "y");
    // Null compares like empty text, so "abc" sorts after it and an empty string equals it.
    EXPECT_EQ(CString("abc").Compare(none), 1);
    EXPECT_EQ(CString().Compare(none), 0);
}

TEST(CString, CutsCountBytesAndClampOutOfRangeArguments)
{
    const CString s("h\xC3\xA4llo"); // "hällo": 6 bytes
    struct Case {
        CString got;
        const char* want;
    };
    // The bytes are h=0, C3=1, A4=2, l=3, l=4, o=5. A negative start is moved to 0 without
    // shortening the count: Mid(-1, 2) gives two bytes, not one.
    const Case cases[] = {
        {s.Left(2), "h\xC3"},   // a cut inside a character stays a byte cut
        {s.Left(0), ""},
        {s.Left(-1), ""},
        {s.Left(99), "h\xC3\xA4llo"},
        {s.Mid(3), "llo"},
        {s.Mid(-2), "h\xC3\xA4llo"},
        {s.Mid(6), ""},
        {s.Mid(99), ""},
        {s.Mid(1, 2), "\xC3\xA4"},
        {s.Mid(-1, 2), "h\xC3"},
        {s.Mid(4, 99), "lo"},
        {s.Mid(2, -1), ""},
        {s.Right(2), "lo"},
        {s.Right(0), ""},
        {s.Right(-3), ""},
        {s.Right(99), "h\xC3\xA4llo"},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].got.str(), cases[i].want) << "case " << i;
}

TEST(CString, FindAndReverseFind)
{
    const CString s("hello world");
    EXPECT_EQ(s.Find('o'), 4);
    EXPECT_EQ(s.Find('o', 5), 7);
    EXPECT_EQ(s.Find('z'), -1);
    EXPECT_EQ(s.Find("wor"), 6);
    // The start index is inclusive: "lo" begins at 3, so a search from 4 misses it, while "l"
    // searched from 3 is found at 3.
    EXPECT_EQ(s.Find("lo", 4), -1);
    EXPECT_EQ(s.Find("l", 3), 3);
    // A start outside the text finds nothing; it is not clamped as in Mid().
    EXPECT_EQ(s.Find("o", -1), -1);
    EXPECT_EQ(s.Find("o", 99), -1);
    EXPECT_EQ(s.Find(static_cast<LPCSTR>(nullptr)), -1);
    EXPECT_EQ(s.ReverseFind('o'), 7);
    EXPECT_EQ(s.ReverseFind('h'), 0);
    EXPECT_EQ(s.ReverseFind('q'), -1);
    // The answer is the earliest position in the text of a character from the set: 'w' at 6 comes
    // before 'd' at 10.
    EXPECT_EQ(s.FindOneOf("wd"), 6);
}

TEST(CString, ReplaceReturnsTheCount)
{
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        int count;
        const char* result;
    };
    const Case cases[] = {
        {"a.b.c", ".", "::", 2, "a::b::c"},
        {"aaa", "aa", "b", 1, "ba"},         // matches do not overlap
        {"abc", "x", "y", 0, "abc"},
        {"abc", "", "y", 0, "abc"},          // an empty pattern replaces nothing
        {"abcb", "b", nullptr, 2, "ac"},     // NULL replacement removes
        {"\xC3\xA4x\xC3\xA4", "\xC3\xA4", "ae", 2, "aexae"},
    };
    for (const Case& c : cases) {
        CString s(c.text);
        EXPECT_EQ(s.Replace(c.from, c.to), c.count) << c.text;
        EXPECT_EQ(s, c.result) << c.text;
    }
    CString s("banana");
    EXPECT_EQ(s.Replace('a', 'o'), 3);
    EXPECT_EQ(s, "bonono");
    // Three 'o' are present, but replacing a character by itself counts as no change.
    EXPECT_EQ(s.Replace('o', 'o'), 0);
}

TEST(CString, CompareIsByteOrderAndCompareNoCaseFoldsAsciiOnly)
{
    struct Case {
        const char* a;
        const char* b;
        // Results are exactly -1, 0 or 1, not a byte difference; the negation check with swapped
        // operands below relies on that.
        int compare;
        int noCase;
    };
    const Case cases[] = {
        {"B", "a", -1, 1},                 // upper case sorts before lower case by bytes
        {"abc", "ABC", 1, 0},
        {"abc", "abd", -1, -1},
        {"ab", "abc", -1, -1},
        {"\xC3\xA9", "z", 1, 1},           // UTF-8 lead bytes sort after ASCII
        {"\xC3\x84", "\xC3\xA4", -1, -1},  // "Ä" and "ä" stay different
        {"", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(CString(c.a).Compare(c.b), c.compare);
        EXPECT_EQ(CString(c.a).CompareNoCase(c.b), c.noCase);
        EXPECT_EQ(CString(c.b).Compare(c.a), -c.compare);
    }
    EXPECT_TRUE(CString("B") < CString("a"));
    // The literal is split because 'b' and 'C' are hex digits and would otherwise be read as part
    // of the \xA4 escape.
    CString mixed("\xC3\xA4" "bC");
    mixed.MakeUpper();
    EXPECT_EQ(mixed, "\xC3\xA4" "BC");
    mixed.MakeLower();
    EXPECT_EQ(mixed, "\xC3\xA4" "bc");
}

TEST(CString, Trim)
{
    CString s(" \t\r\n x y \n\v\f");
    s.TrimRight();
    EXPECT_EQ(s, " \t\r\n x y");
    s.TrimLeft();
    EXPECT_EQ(s, "x y");
    CString t("xxaxx");
    t.TrimLeft('x');
    EXPECT_EQ(t, "axx");
    t.TrimRight('x');
    EXPECT_EQ(t, "a");
    CString u("-=a=-");
    // The argument is a set of characters, so their order does not matter.
    u.TrimLeft("=-");
    u.TrimRight("-=");
    EXPECT_EQ(u, "a");
    CString all("   ");
    all.TrimLeft();
    EXPECT_TRUE(all.IsEmpty());
    CString set("abab");
    set.TrimRight("ab");
    EXPECT_TRUE(set.IsEmpty());
}

TEST(CString, BufferAccess)
{
    CString s("abc");
    // Asking for 10 must leave room for a terminator too, since strcpy writes 11 bytes.
    char* p = s.GetBuffer(10);
    std::strcpy(p, "0123456789");
    // Without an argument the new length is found from the terminator, so the buffer must hold one
    // at this point.
    s.ReleaseBuffer();
    EXPECT_EQ(s, "0123456789");

    p = s.GetBuffer(0); // at least the current text
    p[0] = 'X';
    s.ReleaseBuffer(4);
    EXPECT_EQ(s, "X123");

    // The length changes at once, here to "X1", before the buffer is released.
    p = s.GetBufferSetLength(2);
    EXPECT_EQ(s.GetLength(), 2);
    p[1] = '!';
    s.ReleaseBuffer();
    EXPECT_EQ(s, "X!");
}

TEST(CString, FormatUsesTheCLocaleAndGlibcNumberForms)
{
    struct Case {
        CString got;
        const char* want;
    };
    // Lets a table row hold a finished Format() result, whatever the number and types of its
    // arguments.
    auto fmt = [](const char* format, auto... args) {
        CString s;
        s.Format(format, args...);
        return s;
    };
    // %g turns to exponent form below 1e-4 or when the value needs more than six digits before the
    // point. -2.25 is an exact tie, which rounds to the even digit: -2.2.
    const Case cases[] = {
        {fmt("%.2f", 1.5), "1.50"},
        {fmt("%e", 12345.678), "1.234568e+04"}, // two-digit exponent
        {fmt("%g", 0.00001), "1e-05"},
        {fmt("%G", 1e100), "1E+100"},
        {fmt("%g", 0.0001), "0.0001"},
        {fmt("%g", 1234567.0), "1.23457e+06"},
        {fmt("%5.1f|%-4d|%03d", -2.25, 7, 5), " -2.2|7   |005"},
        {fmt("%s and %s", "\xC3\xA4", "b"), "\xC3\xA4 and b"},
        {fmt("%x %X %o", 255u, 255u, 8u), "ff FF 10"},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;

    std::string longText(1000, 'z'); // longer than the first formatting buffer
    EXPECT_EQ(fmt("<%s>", longText.c_str()).str(), "<" + longText + ">");
}

TEST(CString, FormatStaysInTheCLocaleUnderADecimalCommaLocale)
{
    // Copied into a string because a later setlocale call may overwrite the text it returned.
    std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    CString s;
    s.Format("%.3f %g", 3.25, 0.5);
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_STREQ(probe, "1,5"); // the locale really is in force
    EXPECT_EQ(s, "3.250 0.5");
}

TEST(CString, LoadStringAndFormatById)
{
    // Id 9101 is in both tables and the host's text wins; 9102 is only in the library's, so the
    // lookup has to go on to that one.
    vq::ScopedResources lib(vq::ResourceOwner::Library, {"lib", {{9101, "library"}, {9102, "%d of %s"}}});
    vq::ScopedResources host(vq::ResourceOwner::Host, {"host", {{9101, "host"}}});
    CString s;
    EXPECT_TRUE(s.LoadString(9101));
    EXPECT_EQ(s, "host");
    // The unsigned literal selects the overload that takes a resource id instead of a format text.
    s.Format(9102u, 3, "ten");
    EXPECT_EQ(s, "3 of ten");
    s = "stale";
    // A failed load empties the string, so old text cannot pass for the resource.
    EXPECT_FALSE(s.LoadString(9199));
    EXPECT_EQ(s, "");
}

TEST(CString, InsertDeleteRemoveAndSpans)
{
    CString s("abc");
    // Insert and Delete return the new length: 3 + 2 = 5.
    EXPECT_EQ(s.Insert(1, "XY"), 5);
    EXPECT_EQ(s, "aXYbc");
    EXPECT_EQ(s.Insert(99, '!'), 6);
    EXPECT_EQ(s, "aXYbc!");
    EXPECT_EQ(s.Delete(1, 2), 4);
    EXPECT_EQ(s, "abc!");
    // The count is cut at the end of the text, so only "c!" goes; a start past the end, as in the
    // call after it, removes nothing.
    EXPECT_EQ(s.Delete(2, 99), 2);
    EXPECT_EQ(s, "ab");
    EXPECT_EQ(s.Delete(5), 2);
    CString r("a-b-c");
    EXPECT_EQ(r.Remove('-'), 2);
    EXPECT_EQ(r, "abc");
    EXPECT_EQ(CString("123abc").SpanIncluding("0123456789"), "123");
    EXPECT_EQ(CString("abc,def").SpanExcluding(",;"), "abc");
}
