// The workflow utilities that need no document: file-name parts, string
// lists, text fields, version texts, the work folder and the file copy.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/VQLT2App.h"
#include "bridges/ExcelWrapper.h"
#include "platform/mfc/List.h"
#include "platform/ole/ClassRegistry.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Wnd.h"
#include "platform/win32/Module.h"
#include "platform/win32/Process.h"
#include "tests/support/TempConfig.h"
#include "tests/ui/UiTest.h"
#include "tests/workflow/StepFixture.h"
#include "workflow/VQLT2Doc.h"
#include "workflow/VQLT2Project.h"
#include "workflow/VQLT2Util.h"

namespace fs = std::filesystem;

namespace {

using vqtest::entries;
using vqtest::readFile;

// Checks the utilities mostly through tables of cases, each row pairing an input with its exact
// result. The first tests call functions that get everything they need as arguments, with a
// temporary folder where files are involved. The later ones use a fixture that builds an app, a
// document and a project in a temporary configuration, because the utilities there find the open
// document themselves and are never handed it. Scripted drivers answer message boxes and file
// dialogs and must be set up before the call. In several tables the rows build on each other, so
// their order matters.
void fillList(CStringList& list, std::initializer_list<const char*> items) {
    for (const char* s : items)
        list.AddTail(s);
}

// A fresh folder under the build's temporary folder, removed afterwards.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string and not a literal.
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
    // A dot before the last slash belongs to a folder, so /d/v1.2/car has no extension and the
    // suffix goes at its end. Only the forward slash separates folders, which makes C:\x\b.vqn one
    // whole name. In /a/.vqn the name is empty and everything from the dot is extension.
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
    // Text with n separators has n + 1 fields, empty ones included: "a,,b" counts 3 and "a,"
    // counts 2. Empty text is the exception and counts 0, not 1.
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
    // An index well past the end gives empty text, just like the one directly after the last
    // field.
    EXPECT_EQ(GetTextField("a,,b", ',', 7), "");
}

TEST(StringLists, FindIsExactAndSortIsStableByBytes) {
    CStringList list;
    fillList(list, {"Abc", "abc", "abc"});
    // Two entries match, and the index of the first is returned.
    EXPECT_EQ(FindInStringList(list, "abc"), 1);
    EXPECT_EQ(FindInStringList(list, "ABC"), -1);
    EXPECT_EQ(FindInStringList(list, "ab"), -1);

    struct Case {
        std::vector<const char*> in;
        std::vector<std::string> out;
    };
    // Order is by byte value, not by alphabet: B (0x42) comes before a (0x61), and a text comes
    // before a longer one that it begins, as with a and a2.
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
    // Missing version parts read as 0. The build stays -1 unless a lower-case "build(", set off
    // from the version by a blank, has its closing bracket. Once the bracket is closed, content
    // without a number gives 0: "build(" yields -1, "build()" and "build(abc)" yield 0.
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
        // No case expects a 9, so an output that the parser left unwritten would fail the
        // comparison.
        int major = 9, minor = 9, revision = 9, build = 9;
        ParseVersionString(c.text, major, minor, revision, build);
        EXPECT_EQ(major, c.major) << '"' << c.text << '"';
        EXPECT_EQ(minor, c.minor) << '"' << c.text << '"';
        EXPECT_EQ(revision, c.revision) << '"' << c.text << '"';
        EXPECT_EQ(build, c.build) << '"' << c.text << '"';
    }
    // The version part ends after 255 bytes: the rest does not start with "build(".
    int major, minor, revision, build;
    // Only the build is compared, since a number of that many digits does not fit an int.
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
    // The second row relies on the folder made by the first. The third shows that a missing parent
    // is not created along the way.
    const Case cases[] = {
        {dir.path + "/new", TRUE, false},
        {dir.path + "/new", TRUE, false}, // already there
        {dir.path + "/missing/child", FALSE, true},
        {file, FALSE, true},
    };
    for (const Case& c : cases) {
        // A new driver for each case keeps a scripted box from carrying over to the next one.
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
    // A zero byte inside the content would expose a copy that treats the data as a C string and
    // stops at byte 1234.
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
    // A folder given as the source is refused as well.
    EXPECT_FALSE(vq::copyFileWhole(dir.path.c_str(), target.c_str()));
    // The two entries are the source and the target, so the failed copies left nothing behind and
    // did not create the folder none.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 2);
    // The target still has its full size after two failed copies onto it, so a failure does not
    // truncate what was there.
    EXPECT_EQ(fs::file_size(target), content.size());
}

} // namespace

// ---- The utilities that reach the open document, and the dump sheets.

namespace {

// Records the file dialogs it answers.
class FileDialogLog : public vq::test::Driver {
public:
    // The request is logged before the base class answers, so a cancelled dialog is recorded too.
    bool fileDialog(const vq::FileDialogRequest& request, std::vector<std::string>& paths) override {
        requests.push_back(request);
        return vq::test::Driver::fileDialog(request, paths);
    }
    std::vector<vq::FileDialogRequest> requests;
};

class WithDocument : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxOleInit());
        docs = config.root() / "p";
        fs::create_directories(docs);
        doc = new CVQLT2Doc;
        doc->m_pProject = new CVQLT2Project;
        // The path is only used to work out the folder; no doc.vqlt is ever written there.
        doc->m_pProject->SetDocumentPath((docs / "doc.vqlt").c_str());
    }
    void TearDown() override {
        // Servers that a dump started are ended first, while the document still exists, and the
        // process table is reset last.
        app.TerminateServers();
        delete doc;
        vq::test::settle();
        vq::resetProcessTable();
    }
    // Members are built in declaration order and destroyed in reverse, so the temporary
    // configuration is there before the app is constructed and outlives it.
    vq::test::TempConfig config;
    CVQLT2App app;
    CVQLT2Doc* doc = nullptr;
    fs::path docs;
};

TEST_F(WithDocument, WorkingCopiesGoBesideTheDocumentAndMovedFilesAreFoundThere) {
    const std::string folder = docs.string() + "/";
    EXPECT_EQ(GetDocumentDirectory().str(), folder);
    EXPECT_EQ(GetProjectFilePath("/x/m.vqnrb", TRUE).str(), folder + "[VQLT]m.vqnrb");
    // An empty path still gets the folder and the prefix, so callers cannot take an empty result
    // as the sign of an empty input.
    EXPECT_EQ(GetProjectFilePath("", TRUE).str(), folder + "[VQLT]");

    fs::path elsewhere = config.root() / "x";
    fs::create_directories(elsewhere);
    struct Case {
        const char* name;
        bool atPlace;
        bool besideDocument;
        bool relocated;
    };
    const Case cases[] = {
        {"both.vqnrb", true, true, false},
        {"moved.vqnrb", false, true, true},
        {"gone.vqnrb", false, false, false},
    };
    for (const Case& c : cases) {
        if (c.atPlace)
            std::ofstream(elsewhere / c.name) << "x";
        if (c.besideDocument)
            std::ofstream(docs / c.name) << "x";
        std::string stored = (elsewhere / c.name).string();
        std::string expected = c.relocated ? folder + c.name : stored;
        // The stored path wins while its file exists. Otherwise a file of the same name beside the
        // document is used, and if there is none either, the stored path comes back unchanged.
        EXPECT_EQ(GetProjectFilePath(stored.c_str(), FALSE).str(), expected) << c.name;
        CString path = stored.c_str();
        // The result says whether the path now leads to a file, not whether it was changed:
        // both.vqnrb gives TRUE with its path untouched.
        EXPECT_EQ(RelocateMissingPath(path), c.atPlace || c.relocated) << c.name;
        EXPECT_EQ(path.str(), expected) << c.name;
    }
    CString empty;
    EXPECT_FALSE(RelocateMissingPath(empty));

    // Without a document path: bare working-copy names, and nowhere to relocate to.
    doc->m_pProject->SetDocumentPath("");
    EXPECT_EQ(GetDocumentDirectory(), "");
    EXPECT_EQ(GetProjectFilePath("/x/m.vqnrb", TRUE), "[VQLT]m.vqnrb");
    // The file still lies in the document's folder, but with no document path that folder is
    // unknown and the stored path is returned.
    std::string moved = (elsewhere / "moved.vqnrb").string();
    EXPECT_EQ(GetProjectFilePath(moved.c_str(), FALSE).str(), moved);
    delete doc->m_pProject;
    // Cleared so that neither the calls below nor the deletion of the document in TearDown meet a
    // pointer to the deleted project.
    doc->m_pProject = nullptr;
    EXPECT_EQ(GetDocumentDirectory(), "");
    EXPECT_EQ(GetModuleDirectory().str(), vq::programFolder() + "/");
}

TEST_F(WithDocument, TheOpenFileDialogStartsFromThePathAndWritesTheChoice) {
    FileDialogLog driver;
    CString path = "/a/start.vqn";
    driver.expectFileDialog({"/b/chosen.vqn"});
    EXPECT_TRUE(SelectOpenFile(path, "VQN (*.vqn)|*.vqn||", "Open it", nullptr));
    EXPECT_EQ(path, "/b/chosen.vqn");
    driver.expectFileDialogCancel();
    EXPECT_FALSE(SelectOpenFile(path, "VQN (*.vqn)|*.vqn||", "Open it", nullptr));
    // A cancel leaves the path as the earlier choice set it.
    EXPECT_EQ(path, "/b/chosen.vqn");
    ASSERT_EQ(driver.requests.size(), 2u);
    const vq::FileDialogRequest& r = driver.requests[0];
    EXPECT_TRUE(r.open);
    EXPECT_EQ(r.title, "Open it");
    EXPECT_EQ(r.filter, "VQN (*.vqn)|*.vqn|"); // the request keeps one bar per field
    EXPECT_EQ(r.initialName, "/a/start.vqn");
    // Neither flag is set, so the dialog itself does not insist on an existing file.
    EXPECT_EQ(r.flags & (OFN_FILEMUSTEXIST | OFN_HIDEREADONLY), 0u);
    EXPECT_NE(r.flags & OFN_EXPLORER, 0u);
}

TEST_F(WithDocument, AControlMovesWhereItIsToldAndKeepsTheRest) {
    vq::test::Driver driver;
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED, CRect(0, 0, 300, 200), nullptr, 0));
    CWnd control;
    ASSERT_TRUE(
        control.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 20, 60, 45), &parent, 1000));
    // GetWindowRect gives screen coordinates, so they are converted to the parent's client area,
    // the system in which the control was placed.
    auto placement = [&] {
        CRect r;
        control.GetWindowRect(r);
        parent.ScreenToClient(r);
        return std::vector<int>{r.left, r.top, r.Width(), r.Height()};
    };
    struct Case {
        int x, y, cx, cy;
        std::vector<int> expected;
    };
    // Each row starts from where the one before left the control. A position of -1 and a size of 0
    // mean keep: the third row keeps x = 5 and height 25 and sets y = 7 and width 80. A position
    // of 0 is a real one, as the last row shows.
    const Case cases[] = {
        {-1, -1, 0, 0, {10, 20, 50, 25}},
        {5, -1, 0, 0, {5, 20, 50, 25}},
        {-1, 7, 80, 0, {5, 7, 80, 25}},
        {0, 0, 0, 30, {0, 0, 80, 30}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(MoveControlToRect(&parent, &control, c.x, c.y, c.cx, c.cy));
        EXPECT_EQ(placement(), c.expected);
    }
    CWnd unmade;
    // A window object that was never created has nothing to move and gives FALSE, as a null
    // pointer does.
    EXPECT_FALSE(MoveControlToRect(&parent, &unmade, 1, 1, 1, 1));
    EXPECT_FALSE(MoveControlToRect(nullptr, &control, 1, 1, 1, 1));
    EXPECT_FALSE(MoveControlToRect(&parent, nullptr, 1, 1, 1, 1));
    control.DestroyWindow();
    parent.DestroyWindow();
}

TEST_F(WithDocument, DumpsGoToTheirSheetsAfterTheFirstInTheCLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because the next setlocale call may overwrite the text the pointer refers
    // to.
    std::string saved = previous ? previous : "C";
    // German writes a decimal comma, so 1.5 would turn into "1,5" if the dumps followed the
    // current locale.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale";
    // The dumps work on the prefixed copy beside the document, so it has to exist before the first
    // of them.
    fs::copy_file(GetModuleDirectory().str() + "VQLT2_Result.xls", docs / "[VQLT]VQLT2_Result.xls");
    doc->m_pProject->SetExcelInputPath((GetModuleDirectory() + "VQLT2_Result.xls"));
    std::string before = readFile(docs / "[VQLT]VQLT2_Result.xls");

    CStringList rows, columns, names, texts;
    fillList(rows, {"r0"}); // one caption short of the two rows
    fillList(columns, {"  100", " 1000"});
    fillList(names, {"n0"});
    fillList(texts, {"a,b", "", "c"});
    // The second row is one value short, and its missing cell must stay empty.
    DumpTable({{1.5, 2.5e-7}, {-3.0}}, "T", rows, columns);
    DumpMatrix({}, "M", rows, columns);
    DumpNamedValues({0.25, 1e20}, "N", names);
    DumpStringList(texts, "S", ',');

    CExcelWrapper* excel = app.GetExcelWrapper(nullptr, 0, FALSE);
    // Each new sheet went right after the first: the last made is second.
    EXPECT_EQ(excel->FindSheet("S"), 2);
    EXPECT_EQ(excel->FindSheet("N"), 3);
    EXPECT_EQ(excel->FindSheet("M"), 4);
    EXPECT_EQ(excel->FindSheet("T"), 5);
    auto cells = [&](const char* sheet, std::vector<std::pair<int, int>> at) {
        excel->SelectSheet(excel->FindSheet(sheet));
        std::vector<std::string> out;
        for (auto [r, c] : at)
            out.push_back(excel->GetCellText(r, c).str());
        return out;
    };
    // The title is in row 1, the column captions in row 3 from column 2, and the data from row 4
    // with row captions in column 1. The second row has no caption, so its cell in column 1 is
    // empty while -3 is still written.
    EXPECT_EQ(
        cells("T", {{1, 2}, {3, 2}, {3, 3}, {4, 1}, {4, 2}, {4, 3}, {5, 1}, {5, 2}, {5, 3}}),
        (std::vector<std::string>{"T(2 . 2):\n", "  100", " 1000", "r0", "1.5", "2.5e-07", "", "-3", ""}));
    // An empty matrix still gets its title and column captions, but no row captions.
    EXPECT_EQ(cells("M", {{1, 2}, {3, 2}, {4, 1}}), (std::vector<std::string>{"M(0 . 0):\n", "  100", ""}));
    EXPECT_EQ(cells("N", {{1, 2}, {3, 1}, {3, 2}, {4, 1}, {4, 2}}),
              (std::vector<std::string>{"N(2):\n", "n0", "0.25", "", "1e+20"}));
    // Each text takes one row and is split at the separator into columns. The empty text keeps its
    // row, so c lands in row 5 and not in row 4.
    EXPECT_EQ(cells("S", {{1, 1}, {3, 1}, {3, 2}, {4, 1}, {5, 1}}),
              (std::vector<std::string>{"S(3):\n", "a", "b", "", "c"}));

    // A second dump writes its cells over the sheet and leaves the others.
    excel->SelectSheet(excel->FindSheet("T"));
    // This cell lies outside the table, so it survives only if the next dump does not clear the
    // sheet.
    excel->SetCellText(20, 20, "mine");
    DumpTable({{7.0}}, "T", rows, columns);
    EXPECT_EQ(cells("T", {{1, 2}, {4, 2}, {5, 3}, {20, 20}}),
              (std::vector<std::string>{"T(1 . 1):\n", "7", "", "mine"}));
    // Dumps save nothing.
    EXPECT_EQ(readFile(docs / "[VQLT]VQLT2_Result.xls"), before);
    // The locale belongs to the whole process, so tests that run later would otherwise inherit the
    // German one.
    std::setlocale(LC_ALL, saved.c_str());
}

} // namespace
