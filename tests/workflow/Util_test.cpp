// The workflow utilities that need no document: file-name parts, string
// lists, text fields, version texts, the work folder and the file copy.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/mfc/List.h"
#include "tests/ui/UiTest.h"
#include "workflow/VQLT2Util.h"

namespace fs = std::filesystem;

namespace {

void fillList(CStringList& list, std::initializer_list<const char*> items) {
    for (const char* s : items)
        list.AddTail(s);
}

std::vector<std::string> entries(const CStringList& list) {
    std::vector<std::string> out;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        out.push_back(list.GetNext(pos).str());
    return out;
}

// A fresh folder under the build's temporary folder, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "vq_util_XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path); }
    std::string path;
};

TEST(FileNames, SplitAtTheLastSlashAndTheLastDotOfTheName) {
    struct Case {
        const char* path;
        const char* name;
        const char* nameWithExt;
        const char* suffixed; // with "_VQ_Step0_L1"
    };
    const Case cases[] = {
        {"/d/a/b.vqn", "b", "b.vqn", "/d/a/b_VQ_Step0_L1.vqn"},
        {"/d/v1.2/car", "car", "car", "/d/v1.2/car_VQ_Step0_L1"},
        {"/d/a/car.model.vqn", "car.model", "car.model.vqn", "/d/a/car.model_VQ_Step0_L1.vqn"},
        {"/p/[VQLT]car.vqn", "[VQLT]car", "[VQLT]car.vqn", "/p/[VQLT]car_VQ_Step0_L1.vqn"},
        {"/a/.vqn", "", ".vqn", "/a/_VQ_Step0_L1.vqn"},
        {"C:\\x\\b.vqn", "C:\\x\\b", "C:\\x\\b.vqn", "C:\\x\\b_VQ_Step0_L1.vqn"},
        {"", "", "", "_VQ_Step0_L1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetFileName(c.path, FALSE), c.name) << c.path;
        EXPECT_EQ(GetFileName(c.path, TRUE), c.nameWithExt) << c.path;
        EXPECT_EQ(InsertFileNameSuffix(c.path, "_VQ_Step0_L1"), c.suffixed) << c.path;
    }
}

TEST(TextFields, CountAndPick) {
    struct Case {
        const char* text;
        int count;
        std::vector<std::string> fields; // indices 0 .. count, the last past the end
    };
    const Case cases[] = {
        {"", 0, {""}},
        {"abc", 1, {"abc", ""}},
        {"a,,b", 3, {"a", "", "b", ""}},
        {"a,", 2, {"a", "", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountTextFields(c.text, ','), c.count) << c.text;
        for (size_t i = 0; i < c.fields.size(); ++i)
            EXPECT_EQ(GetTextField(c.text, ',', static_cast<int>(i)), c.fields[i].c_str())
                << c.text << " " << i;
    }
    EXPECT_EQ(GetTextField("a,,b", ',', 7), "");
}

TEST(StringLists, FindIsExactAndSortIsStableByBytes) {
    CStringList list;
    fillList(list, {"Abc", "abc", "abc"});
    EXPECT_EQ(FindInStringList(list, "abc"), 1);
    EXPECT_EQ(FindInStringList(list, "ABC"), -1);
    EXPECT_EQ(FindInStringList(list, "ab"), -1);

    struct Case {
        std::vector<const char*> in;
        std::vector<std::string> out;
    };
    const Case cases[] = {
        {{}, {}},
        {{"x"}, {"x"}},
        {{"b", "B", "a2", "a"}, {"B", "a", "a2", "b"}},
        {{"\xC3\xA9", "z"}, {"z", "\xC3\xA9"}}, // é's lead byte is above every ASCII byte
    };
    for (const Case& c : cases) {
        CStringList l;
        for (const char* s : c.in)
            l.AddTail(s);
        SortStringList(l);
        EXPECT_EQ(entries(l), c.out);
    }
}

TEST(VersionTexts, ReadAsTheCompanionsWriteThem) {
    struct Case {
        const char* text;
        int major, minor, revision, build;
    };
    const std::string longVersion = std::string(300, '7');
    const Case cases[] = {
        {"2.1.8 build(1440)", 2, 1, 8, 1440},
        {"2.3.5 build(6990)", 2, 3, 5, 6990},
        {"2.1", 2, 1, 0, -1},
        {"2.1.8 build(12))", 2, 1, 8, 12},
        {"12))", 12, 0, 0, -1},
        {"2.1.8build(1440)", 2, 1, 8, -1},
        {"2.1.8 Build(1440)", 2, 1, 8, -1},
        {"2.1.8 build()", 2, 1, 8, 0},
        {"2.1.8 build(", 2, 1, 8, -1},
        {"2.1.8 build(abc)", 2, 1, 8, 0},
        {"2.1.8   build( 1440)", 2, 1, 8, 1440},
        {"  3.0.1 build(7) tail", 3, 0, 1, 7},
        {"", 0, 0, 0, -1},
        {"   ", 0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        int major = 9, minor = 9, revision = 9, build = 9;
        ParseVersionString(c.text, major, minor, revision, build);
        EXPECT_EQ(major, c.major) << '"' << c.text << '"';
        EXPECT_EQ(minor, c.minor) << '"' << c.text << '"';
        EXPECT_EQ(revision, c.revision) << '"' << c.text << '"';
        EXPECT_EQ(build, c.build) << '"' << c.text << '"';
    }
    // The version part ends after 255 bytes: the rest does not start with "build(".
    int major, minor, revision, build;
    ParseVersionString((longVersion + " build(5)").c_str(), major, minor, revision, build);
    EXPECT_EQ(build, -1);
}

TEST(WorkFolders, MadeOnceAndAnythingButAFolderIsReported) {
    TempDir dir;
    std::string file = dir.path + "/plain";
    std::ofstream(file) << "x";
    struct Case {
        std::string path;
        BOOL expected;
        bool message;
    };
    const Case cases[] = {
        {dir.path + "/new", TRUE, false},
        {dir.path + "/new", TRUE, false}, // already there
        {dir.path + "/missing/child", FALSE, true},
        {file, FALSE, true},
    };
    for (const Case& c : cases) {
        vq::test::Driver driver;
        if (c.message)
            driver.expectBoxText("作業用ﾃﾞｨﾚｸﾄﾘの作成に失敗しました。\n[" + c.path + "]", IDOK);
        EXPECT_EQ(CreateWorkFolder(c.path.c_str()), c.expected) << c.path;
    }
    EXPECT_TRUE(fs::is_directory(dir.path + "/new"));
}

TEST(FileCopies, WholeOverTheTargetOrNotAtAll) {
    TempDir dir;
    std::string source = dir.path + "/src.vqn";
    std::string target = dir.path + "/[VQLT]src.vqn";
    std::string content(300000, 'a');
    content[1234] = '\0';
    std::ofstream(source, std::ios::binary) << content;
    std::ofstream(target, std::ios::binary) << "old and longer than nothing";

    ASSERT_TRUE(vq::copyFileWhole(source.c_str(), target.c_str()));
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content);
    // Onto itself: nothing is lost.
    EXPECT_TRUE(vq::copyFileWhole(source.c_str(), source.c_str()));
    EXPECT_EQ(fs::file_size(source), content.size());
    // A missing source or target folder: FALSE, and no temporary file is left.
    EXPECT_FALSE(vq::copyFileWhole((dir.path + "/none").c_str(), target.c_str()));
    EXPECT_FALSE(vq::copyFileWhole(source.c_str(), (dir.path + "/none/x").c_str()));
    EXPECT_FALSE(vq::copyFileWhole(dir.path.c_str(), target.c_str()));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 2);
    EXPECT_EQ(fs::file_size(target), content.size());
}

} // namespace
