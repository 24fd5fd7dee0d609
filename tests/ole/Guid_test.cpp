/*
 * Checks that a GUID survives the trip to its braced registry text and back, and that new GUIDs
 * carry the version 4 marks and differ from each other.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/ole/Guid.h"
#include "platform/win32/CodePage.h"

TEST(Guid, RegistryFormRoundTrip) {
    const GUID g = {0x75706A41, 0x45B9, 0x4517, {0x9F, 0x4E, 0x05, 0xF8, 0x72, 0x27, 0x87, 0xE4}};
    OLECHAR text[50];
    // The text has 38 characters and the count includes the terminator, so 39 is the smallest
    // buffer that works.
    ASSERT_EQ(StringFromGUID2(g, text, 50), 39);
    EXPECT_EQ(vq::utf16ToUtf8(text), "{75706A41-45B9-4517-9F4E-05F8722787E4}");
    EXPECT_EQ(StringFromGUID2(g, text, 38), 0) << "no room for the terminator";
    GUID parsed{};
    ASSERT_EQ(CLSIDFromString(text, &parsed), S_OK);
    EXPECT_TRUE(IsEqualGUID(parsed, g));
    // In order: no braces, one digit short, a hyphen missing, and a letter that is no hex digit.
    for (const char16_t* bad :
         {u"75706A41-45B9-4517-9F4E-05F8722787E4", u"{75706A41-45B9-4517-9F4E-05F8722787E}",
          u"{75706A41-45B9-4517-9F4E05F8722787E4}", u"{75706A4G-45B9-4517-9F4E-05F8722787E4}"})
        EXPECT_EQ(CLSIDFromString(bad, &parsed), CO_E_CLASSSTRING) << vq::utf16ToUtf8(bad);
}

TEST(Guid, NewGuidsAreRandomVersion4) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        GUID g{};
        ASSERT_EQ(CoCreateGuid(&g), S_OK);
        EXPECT_EQ(g.Data3 >> 12, 4);
        // The top two bits must be binary 10, so this byte lies between 0x80 and 0xBF.
        EXPECT_EQ(g.Data4[0] & 0xC0, 0x80);
        seen.insert(vq::guidToString(g));
    }
    EXPECT_EQ(seen.size(), 100u);
}
