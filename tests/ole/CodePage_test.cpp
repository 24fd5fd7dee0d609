/*
 * Checks conversion between UTF-8 and UTF-16, and the length-prefixed BSTR strings built on the
 * latter. CP_ACP means UTF-8 here. A null output buffer asks only for the size needed, which
 * includes the terminator when the input length is given as -1.
 */
#include <gtest/gtest.h>

#include "platform/ole/Bstr.h"
#include "platform/win32/CodePage.h"

TEST(CodePage, ConvertsUtf8AndCountsUnits) {
    const char* text = "A\xE6\x97\xA5\xF0\x9F\x98\x80"; // 'A', U+65E5, U+1F600 (a surrogate pair)
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0), 5); // 1 + 1 + 2 + terminator
    char16_t wide[8] = {};
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 8), 5);
    EXPECT_EQ(wide[0], u'A');
    EXPECT_EQ(wide[1], 0x65E5);
    EXPECT_EQ(wide[2], 0xD83D);
    EXPECT_EQ(wide[3], 0xDE00);
    EXPECT_EQ(wide[4], 0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 4), 0) << "too small a buffer fails";

    char back[16] = {};
    // Also relies on the failed call above leaving the text in wide intact. The sizes are 1 + 3 +
    // 4 bytes and the terminator.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0), 9);
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, back, sizeof back), 9);
    EXPECT_STREQ(back, text);
}

TEST(CodePage, InvalidInputBecomesReplacementOrFails) {
    const char bad[] = "a\xC3"; // a lead byte with nothing after it
    // With an explicit length of 2 the terminator is neither converted nor counted.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bad, 2, nullptr, 0), 0);
    char16_t wide[4] = {};
    ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, bad, 2, wide, 4), 2);
    EXPECT_EQ(wide[1], 0xFFFD);
    const char16_t lone[] = {0xD800, u'b', 0};
    BOOL usedDefault = FALSE;
    char out[8] = {};
    // The unpaired surrogate becomes the three bytes of U+FFFD, and 'b' makes four.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, lone, 2, out, sizeof out, nullptr, &usedDefault), 4);
    EXPECT_TRUE(usedDefault);
    // Split so that 'b' is not read as another hex digit of the escape.
    EXPECT_EQ(std::string(out, 4), "\xEF\xBF\xBD"
                                   "b");
}

TEST(Bstr, LengthPrefixAndNullAsEmpty) {
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    BSTR s = vq::bstrFromUtf8("\xE6\x97\xA5\xE6\x9C\xAC"); // two Japanese characters
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 2u);
    EXPECT_EQ(SysStringByteLen(s), 4u);
    EXPECT_EQ(s[2], 0) << "terminated";
    EXPECT_EQ(vq::bstrToUtf8(s), "\xE6\x97\xA5\xE6\x9C\xAC");
    BSTR copy = SysAllocStringLen(s, 1);
    EXPECT_EQ(SysStringLen(copy), 1u);
    // Frees the old string and stores the new pointer in copy, so any other pointer to the old one
    // would dangle.
    EXPECT_TRUE(SysReAllocString(&copy, u"xyz"));
    EXPECT_EQ(vq::bstrToUtf8(copy), "xyz");
    SysFreeString(copy);
    SysFreeString(s);
    SysFreeString(nullptr);
    BSTR empty = SysAllocStringLen(nullptr, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    SysFreeString(empty);
}
