/*
 * Runs the registry functions against files in a temporary configuration folder and checks what
 * comes back. The first test works with raw calls on an open key handle, which must be closed
 * after use; the others mostly use helpers that take root, key path and value name in one call.
 * Between them they cover letter case, buffer sizes, failed writes, key deletion and damaged
 * files. The fixture gives each test its own folder object, so no test depends on values written
 * by another.
 */
#include "platform/win32/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/win32/FileWrite.h"
#include "tests/support/TempConfig.h"

namespace {

class RegistryTest : public ::testing::Test {
protected:
    vq::test::TempConfig config;
};

TEST_F(RegistryTest, ValuesRoundTripThroughFilesAndKeysIgnoreAsciiCase)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Qorvath\\VQLT2\\Settings", 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &key, &disposition),
              static_cast<LONG>(ERROR_SUCCESS));
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    // Tabs, a line break and an equals sign in the text or the value name would upset a plain
    // line-based file, so they have to survive storing unchanged. sizeof text includes the
    // terminating NUL.
    const char text[] = "日本語 = tab\there\nline";
    ASSERT_EQ(RegSetValueEx(key, "Name=With\tOdd", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
              static_cast<LONG>(ERROR_SUCCESS));
    DWORD number = 0xDEADBEEF;
    ASSERT_EQ(RegSetValueEx(key, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number),
              static_cast<LONG>(ERROR_SUCCESS));
    RegCloseKey(key);

    // A second opening, with other letter case, sees what the first wrote.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software\\QORVATH\\vqlt2\\settings", 0, KEY_READ, &key),
              static_cast<LONG>(ERROR_SUCCESS));
    DWORD type = 0, size = 0;
    // With no data buffer the call reports only type and size, which is how a caller learns how
    // much to allocate.
    ASSERT_EQ(RegQueryValueEx(key, "name=with\todd", nullptr, &type, nullptr, &size), static_cast<LONG>(ERROR_SUCCESS));
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, sizeof text); // the terminating NUL counts
    // Four bytes are too few for the text. The call then fails with ERROR_MORE_DATA but still sets
    // the size needed, so the caller can retry with a larger buffer.
    char small[4];
    DWORD smallSize = sizeof small;
    EXPECT_EQ(RegQueryValueEx(key, "Name=With\tOdd", nullptr, &type, reinterpret_cast<LPBYTE>(small), &smallSize),
              static_cast<LONG>(ERROR_MORE_DATA));
    EXPECT_EQ(smallSize, sizeof text);
    // size still holds the full length from the first query, NUL included, so the second read fits
    // exactly.
    std::string read(size, '\0');
    ASSERT_EQ(RegQueryValueEx(key, "Name=With\tOdd", nullptr, &type, reinterpret_cast<LPBYTE>(read.data()), &size),
              static_cast<LONG>(ERROR_SUCCESS));
    EXPECT_STREQ(read.c_str(), text);
    DWORD back = 0, backSize = sizeof back;
    ASSERT_EQ(RegQueryValueEx(key, "COUNT", nullptr, &type, reinterpret_cast<LPBYTE>(&back), &backSize),
              static_cast<LONG>(ERROR_SUCCESS));
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(back, 0xDEADBEEFu);
    // Deletes under another letter case than the value was written with; the query for "Count"
    // must then find nothing.
    EXPECT_EQ(RegDeleteValue(key, "count"), static_cast<LONG>(ERROR_SUCCESS));
    EXPECT_EQ(RegQueryValueEx(key, "Count", nullptr, &type, nullptr, &size), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    RegCloseKey(key);

    // One folder per key, below XDG_CONFIG_HOME.
    EXPECT_TRUE(std::filesystem::is_directory(config.path() / "vq-registry" / "HKEY_CURRENT_USER" / "Software" /
                                              "Qorvath" / "VQLT2" / "Settings"));
}

TEST_F(RegistryTest, AWriteOnAFullDiskFailsAndKeepsTheOldValuesAndNoTemporaryFile) {
    const char* key = "Software\\Qorvath\\VQLT2\\Recent File List";
    ASSERT_TRUE(vq::writeRegistryString(HKEY_CURRENT_USER, key, "File1", "/work/a.vqlt"));
    // Counts regular files and leaves folders out. A temporary file left behind by a failed write
    // would raise the number.
    auto filesUnder = [&] {
        size_t n = 0;
        for (const auto& e : std::filesystem::recursive_directory_iterator(config.path()))
            n += e.is_regular_file() ? 1 : 0;
        return n;
    };
    size_t files = filesUnder();
    // One limit fails from the start, the other lets a little through first. In both cases the old
    // "/work/a.vqlt" must still be readable.
    for (size_t n : {size_t(0), size_t(10)}) {
        vq::failWritesAfter(n);
        EXPECT_FALSE(vq::writeRegistryString(HKEY_CURRENT_USER, key, "File1", "/work/b.vqlt")) << n;
        // Lifts the limit again; otherwise the last write of this test, which has to succeed,
        // would fail too.
        vq::failWritesAfter(std::nullopt);
        EXPECT_EQ(vq::readRegistryString(HKEY_CURRENT_USER, key, "File1"), "/work/a.vqlt") << n;
        EXPECT_EQ(filesUnder(), files) << n;
    }
    EXPECT_TRUE(vq::writeRegistryString(HKEY_CURRENT_USER, key, "File1", "/work/b.vqlt"));
    EXPECT_EQ(vq::readRegistryString(HKEY_CURRENT_USER, key, "File1"), "/work/b.vqlt");
}

TEST_F(RegistryTest, MissingKeysFailAndKeysWithChildrenAreNotDeleted)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Nobody", 0, KEY_READ, &key),
              static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(vq::readRegistryString(HKEY_CURRENT_USER, "Software\\Nobody", "x", "fallback"), "fallback");

    ASSERT_TRUE(vq::writeRegistryString(HKEY_CLASSES_ROOT, ".vqlt", "", "VQLT2.Document"));
    ASSERT_TRUE(vq::writeRegistryString(HKEY_CLASSES_ROOT, ".vqlt\\ShellNew", "NullFile", ""));
    EXPECT_EQ(vq::readRegistryString(HKEY_CLASSES_ROOT, ".VQLT", ""), "VQLT2.Document");
    // The key still has the child ShellNew, so deletion is refused. Keys have to be removed from
    // the bottom up: the child first, then the parent.
    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, ".vqlt"), static_cast<LONG>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, ".vqlt\\ShellNew"), static_cast<LONG>(ERROR_SUCCESS));
    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, ".vqlt"), static_cast<LONG>(ERROR_SUCCESS));
    EXPECT_EQ(vq::readRegistryString(HKEY_CLASSES_ROOT, ".vqlt", "", "gone"), "gone");

    // A value file that someone truncated or garbled reads as far as it is whole.
    ASSERT_TRUE(vq::writeRegistryDword(HKEY_CURRENT_USER, "Software\\T", "n", 7));
    // Appends a broken line after the good entry. The value 7 must still be found; the default of
    // 0 would show that the whole file had been given up.
    std::ofstream(config.path() / "vq-registry" / "HKEY_CURRENT_USER" / "Software" / "T" / ".values",
                  std::ios::app)
        << "garbage without tabs\n";
    EXPECT_EQ(vq::readRegistryDword(HKEY_CURRENT_USER, "Software\\T", "n", 0), 7u);
}

} // namespace
