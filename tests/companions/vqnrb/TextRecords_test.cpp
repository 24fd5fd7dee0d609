// The line-record text form: escapes, strict C-locale numbers, atomic writes
// and file stamps.
#include "companions/vqnrb/TextRecords.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>

#include <unistd.h>

#include "platform/win32/FileWrite.h"
#include "tests/companions/excel/TempFolder.h"

using namespace vq::text;

TEST(TextRecords, FieldsSurviveEscapingWhateverTheyHold) {
    // The backslash cases test the escape character itself: "\\t" is a backslash and a letter and
    // must not come back as a tab, and the one ending "end\\" must not join with what follows the
    // field.
    const std::vector<std::string> fields = {
        "plain", "", "a\tb", "line\nbreak", "cr\rlf", "back\\slash", "\\t", "ダッシュパネル 上部", "end\\"};
    std::string line = joinRecord(fields);
    // The first line end found is the last character, so there is exactly one and none comes from
    // a field.
    EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line, whatever the fields hold";
    std::vector<Record> records = parseRecords(line);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].fields, fields);
    EXPECT_EQ(records[0].line, 1);
}

TEST(TextRecords, CommentsBlankLinesCrLfAndAByteOrderMarkAreSkipped) {
    std::vector<Record> records = parseRecords("\xEF\xBB\xBF# head\r\n\r\nfirst\tx\r\n  # indented\n\t# "
                                               "after a tab\n \t \n\nlast\tend # not a comment");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].fields, (std::vector<std::string>{"first", "x"}));
    EXPECT_EQ(records[0].line, 3);
    EXPECT_EQ(records[1].fields, (std::vector<std::string>{"last", "end # not a comment"}));
    EXPECT_EQ(records[1].line, 8);
    // Only at the very start is a byte-order mark skipped; elsewhere it is part of the field.
    EXPECT_EQ(parseRecords("a\t\xEF\xBB\xBF")[0].at(1), "\xEF\xBB\xBF");
}

TEST(TextRecords, MessagesShowWhatCannotBeSeenAndCountValues) {
    struct Case {
        std::string line;
        std::function<void(const Record&)> check;
        std::string expected;
    } cases[] = {
        {"cavity\tC\t1 \t0.5", [](const Record& r) { r.number(2); },
         "line 1: field 3 of \"cavity\" is not a number: \"1 \""},
        {"cavity\tC\t\xE3\x80\x80"
         "1",
         [](const Record& r) { r.number(2); }, "line 1: field 3 of \"cavity\" is not a number: \"\\u30001\""},
        {"plate\tP\t1\x01", [](const Record& r) { r.number(2); },
         "line 1: field 3 of \"plate\" is not a number: \"1\\x01\""},
        {"flag\t\xC2\xA0"
         "1",
         [](const Record& r) { r.flag(1); }, "line 1: field 2 of \"flag\" must be 0 or 1, not \"\\u00A01\""},
        {"power\tS\t1\t2", [](const Record& r) { r.expectValues(2, 21, "band"); },
         "line 1: \"power\" has 2 band values, expected 21"},
        {"power", [](const Record& r) { r.expectValues(2, 21, "band"); },
         "line 1: \"power\" needs at least 2 fields"},
    };
    for (const Case& c : cases) {
        try {
            c.check(parseRecords(c.line).at(0));
            ADD_FAILURE() << "no error for " << c.line;
        } catch (const FormatError& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }
    // Control characters and the byte-order mark are shown as escapes; readable text, Japanese
    // included, passes unchanged as the next check shows.
    EXPECT_EQ(visibleText("tab\there\r\n\xEF\xBB\xBF\x7F"), "tab\\there\\r\\n\\uFEFF\\x7F");
    EXPECT_EQ(visibleText("ダッシュ パネル"), "ダッシュ パネル");
}

TEST(TextRecords, APaddedRecordGetsEmptyTrailingFields) {
    Record r = parseRecords("worksheet\tP\tN")[0];
    EXPECT_EQ(r.padded(4).fields, (std::vector<std::string>{"worksheet", "P", "N", ""}));
    EXPECT_EQ(r.padded(2).fields, r.fields); // never shorter
}

TEST(TextRecords, ABadEscapeNamesItsLine) {
    try {
        parseRecords("ok\n\nbad\t\\x\n");
        FAIL() << "no error";
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
    }
}

TEST(TextRecords, NumbersAreReadStrictly) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // The whole text must be one finite decimal number. Blanks on either side, a unit, a comma or
    // a hex prefix refuse it, and "1e999" is refused for its overflow instead of becoming
    // infinity. Leading zeros don't mean octal: "0008" is 8.
    const Case cases[] = {
        {"1", true, 1},
        {"-2.5", true, -2.5},
        {"+3", true, 3},
        {"1e-3", true, 1e-3},
        {"2.1E+11", true, 2.1e11},
        {".5", true, 0.5},
        {"0008", true, 8},
        {"", false, 0},
        {"inf", false, 0},
        {"-inf", false, 0},
        {"nan", false, 0},
        {"0x10", false, 0},
        {"1.5abc", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"1,5", false, 0},
        {"+-1", false, 0},
        {"1e999", false, 0},
        {"+", false, 0},
    };
    for (const Case& c : cases) {
        std::optional<double> v = parseNumber(c.text);
        EXPECT_EQ(v.has_value(), c.ok) << '"' << c.text << '"';
        // The check above doesn't end the test, so an empty result must not be dereferenced here.
        if (v && c.ok) {
            EXPECT_EQ(*v, c.value) << c.text;
        }
    }
}

TEST(TextRecords, NumbersRoundTripExactlyUnderADecimalCommaLocale) {
    // Kept as a string, because the pointer setlocale returns may no longer be valid after the
    // next call.
    std::string saved = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "de_DE.UTF-8"); // where installed; the C locale otherwise
    for (double x :
         {0.1, 1e-20, 2.1e11, -7850.0, 0.0008, 1.0 / 3.0, std::numeric_limits<double>::denorm_min()}) {
        std::string text = formatNumber(x);
        EXPECT_EQ(text.find(','), std::string::npos) << text;
        // Exact equality, down to the smallest denormal: the text must carry enough digits to give
        // the same double, and reading must not follow the locale's comma either.
        EXPECT_EQ(parseNumber(text), x) << text;
    }
    EXPECT_EQ(formatNumber(0.0008), "0.0008");
    // The locale belongs to the whole process and would otherwise stay set for the tests that run
    // after this one.
    std::setlocale(LC_ALL, saved.c_str());
}

// Lenient where parseNumber is strict: leading blanks and trailing text are allowed, and an "e"
// without digits is no exponent, so "4e" is 4. Text without a number gives 0, which a caller can't
// tell from a written 0.
TEST(TextRecords, LeadingNumberReadsWhatStandsFirst) {
    EXPECT_EQ(leadingNumber("2.5"), 2.5);
    EXPECT_EQ(leadingNumber("  12mm"), 12.0);
    EXPECT_EQ(leadingNumber("3e2x"), 300.0);
    EXPECT_EQ(leadingNumber("4e"), 4.0);
    EXPECT_EQ(leadingNumber(""), 0.0);
    EXPECT_EQ(leadingNumber("abc"), 0.0);
    EXPECT_EQ(leadingNumber("-.5"), -0.5);
}

TEST(TextRecords, AnAtomicWriteReplacesTheFileOrLeavesItAsItWas) {
    vqtest::TempFolder folder;
    std::string path = folder.file("プロジェクト.vqn");
    writeFileAtomically(path, "first");
    writeFileAtomically(path, "second, longer");
    EXPECT_EQ(readFile(path), "second, longer");
    EXPECT_EQ(folder.entryCount(), 1u) << "no temporary file stays behind";

    // A folder in the way: the write fails and nothing is left behind.
    std::string blocked = folder.file("blocked");
    std::filesystem::create_directory(blocked);
    vqtest::writeTextFile(blocked + "/inside", "x");
    EXPECT_THROW(writeFileAtomically(blocked, "new"), FormatError);
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
    // The two entries are the project file and the blocking folder, so the failed write left no
    // temporary file.
    EXPECT_EQ(folder.entryCount(), 2u);
    // A missing folder is an error; the write doesn't create it.
    EXPECT_THROW(writeFileAtomically(folder.file("missing/x.vqn"), "new"), FormatError);
    EXPECT_THROW(readFile(folder.file("missing.vqn")), FormatError);
}

TEST(TextRecords, AWriteOnAFullDiskNamesTheFileAndLeavesItAndNoTemporaryFile) {
    vqtest::TempFolder folder;
    std::string path = folder.file("vehicle.vqn");
    // Old and new content differ in length and in each byte, so even a partly overwritten file
    // would show.
    const std::string before(5000, 'o'), after(8000, 'n');
    writeFileAtomically(path, before);
    // The disk fills up before the first byte, after one, midway at 4096 of 8000, and one byte
    // short of the end.
    for (size_t n : {size_t(0), size_t(1), size_t(4096), after.size() - 1}) {
        vq::failWritesAfter(n);
        try {
            writeFileAtomically(path, after);
            ADD_FAILURE() << "written on a full disk, " << n;
        } catch (const FormatError& e) {
            EXPECT_EQ(std::string(e.what()), "\"" + path + "\" cannot be written (No space left on device)");
        }
        // The limit outlasts the failed write and must be lifted before the next use of the disk,
        // here and in later tests.
        vq::failWritesAfter(std::nullopt);
        EXPECT_EQ(readFile(path), before) << n;
        EXPECT_EQ(folder.entryCount(), 1u) << n;
    }
    // A folder that cannot be written to (unless the tests run with the rights to write anyway).
    std::string locked = folder.file("locked");
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(locked,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Asks the system instead of trusting the mode bits, as a superuser may write in spite of them
    // and the write would then succeed.
    if (::access(locked.c_str(), W_OK) != 0) {
        EXPECT_THROW(writeFileAtomically(locked + "/x.vqn", after), FormatError);
        EXPECT_TRUE(std::filesystem::is_empty(locked));
    }
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    writeFileAtomically(path, after); // and the next write succeeds
    EXPECT_EQ(readFile(path), after);
}

TEST(TextRecords, AStampTellsAReplacedFileFromTheSameOne) {
    vqtest::TempFolder folder;
    std::string path = folder.file("a.txt");
    // Taking the stamp of a missing file is no error; the stamp itself says that there is none.
    EXPECT_FALSE(fileStamp(path).exists());
    writeFileAtomically(path, "one");
    FileStamp first = fileStamp(path);
    EXPECT_TRUE(first.exists());
    EXPECT_EQ(fileStamp(path), first);
    // Size and content stay the same here, so a stamp built from those alone would miss the
    // replacement.
    writeFileAtomically(path, "one"); // same bytes, a new file
    EXPECT_NE(fileStamp(path), first);
}
