// The .vqlt document: what the framework's open shows for every way a file
// can be broken, empty files and null projects, the new-document and open
// roads through the document template, and saves that fail or would take the
// document away from its working copies.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/ResourceIds.h"
#include "app/VQLT2App.h"
#include "app/VQLT2View.h"
#include "platform/mfc/Resource.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/win32/Process.h"
#include "tests/support/TempConfig.h"
#include "tests/ui/UiTest.h"
#include "tests/workflow/GoldenProjects.h"
#include "workflow/VQLT2Doc.h"
#include "workflow/VQLT2Project.h"

namespace fs = std::filesystem;
using namespace vqtest::golden;
using vqtest::Bytes;
using vqtest::hex;

namespace {

// A driver that answers every message box with OK and records it.
class BoxLog : public vq::test::Driver {
public:
    // Nothing has to be announced beforehand, unlike with the expect calls of the plain driver, so
    // a test can let the open run and count the boxes afterwards.
    int messageBox(const MessageBoxRequest& request) override {
        boxes.push_back(request);
        return IDOK;
    }
    // Kept in the order shown: index 0 is the first box and back() the latest.
    std::vector<MessageBoxRequest> boxes;
};

// Binary mode keeps the bytes unchanged. The temporary stream closes at the end of the statement,
// so the file is complete before the caller opens it, and an existing file is replaced.
void writeBytes(const fs::path& p, const Bytes& bytes) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class Document : public ::testing::Test {
protected:
    void SetUp() override {
        app.initNames();
        folder = config.root() / "docs";
        fs::create_directories(folder);
    }
    // The order matters: the main window goes first, settle then lets the work this left pending
    // finish, and only after that are the quit request and the process table reset for the next
    // test.
    void TearDown() override {
        if (CWnd* main = AfxGetMainWnd())
            main->DestroyWindow();
        vq::test::settle();
        vq::clearQuit();
        vq::resetProcessTable();
    }
    // Needed by tests that go through the application's open or new command. Those that construct
    // a CVQLT2Doc themselves do without it.
    void addTemplate() {
        app.AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CVQLT2Doc),
                                                  RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CVQLT2View)));
    }

    // Members are constructed in this order and destroyed in reverse, so the temporary
    // configuration is in place for the application's whole life.
    vq::test::TempConfig config;
    CVQLT2App app;
    fs::path folder;
};

TEST_F(Document, EveryCutOfAFilledFileFailsTheOpenWithTheFrameworksMessage) {
    // Where the project's own element part begins: from there on an element reports first.
    Bytes name = cs("VQLT2 Project");
    // The searched bytes include the length byte in front of the text, so this is the offset of
    // that byte. If the name were not found the result would equal the file size, which the
    // assertion below rules out.
    size_t elementStart =
        std::search(kFilledProject.begin(), kFilledProject.end(), name.begin(), name.end()) -
        kFilledProject.begin();
    ASSERT_LT(elementStart, kFilledProject.size());
    // The element messages live in the host's table; this test gives it the load one.
    vq::ScopedResources strings(vq::ResourceOwner::Host, {"element messages", {{11614, "load failed: %1"}}});
    fs::path file = folder / "cut.vqlt";
    // Length 0 is left out because an empty file behaves differently and has its own test; the
    // full length is left out because it is no cut.
    for (size_t length = 1; length < kFilledProject.size(); ++length) {
        writeBytes(file, Bytes(kFilledProject.begin(), kFilledProject.begin() + static_cast<long>(length)));
        BoxLog driver;
        CVQLT2Doc doc;
        // A project is put in beforehand so that the null check after the open proves that the
        // failed load dropped it.
        doc.m_pProject = new CVQLT2Project;
        ASSERT_FALSE(doc.OnOpenDocument(file.c_str())) << length;
        EXPECT_EQ(doc.m_pProject, nullptr) << length;
        EXPECT_TRUE(doc.IsModified()) << length;
        // A cut exactly at elementStart lacks just the name's length byte and already gives two
        // boxes, the element's and then the framework's. One byte shorter gives the framework's
        // alone.
        ASSERT_EQ(driver.boxes.size(), length >= elementStart ? 2u : 1u) << length;
        EXPECT_EQ(driver.boxes.back().promptId, AFX_IDP_FAILED_TO_OPEN_DOC) << length;
        if (driver.boxes.size() == 2) {
            EXPECT_EQ(driver.boxes[0].text.rfind("load failed: ", 0), 0u) << length << driver.boxes[0].text;
        }
    }
}

TEST_F(Document, AnotherClassOrAnUnknownOneIsNotAProject) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Each stream begins with an empty version text and a well-formed class header, so the load
    // gets as far as the object and fails over its class, not over a damaged start.
    const Case cases[] = {
        {"a registered element class",
         hex("00") + newClass("CVQLT2InputData", 1) + hex("0000000000000000 00 00")},
        {"an unknown class", hex("00") + newClass("CVQLT2Nothing", 1) + hex("00000000")},
        {"a typed value", hex("00") + newClass("CQoStdUIntData", 0) + hex("64010000 00000000")},
    };
    fs::path file = folder / "other.vqlt";
    for (const Case& c : cases) {
        writeBytes(file, c.bytes);
        BoxLog driver;
        CVQLT2Doc doc;
        EXPECT_FALSE(doc.OnOpenDocument(file.c_str())) << c.name;
        EXPECT_EQ(doc.m_pProject, nullptr) << c.name;
        ASSERT_EQ(driver.boxes.size(), 1u) << c.name;
        EXPECT_EQ(driver.boxes[0].promptId, AFX_IDP_FAILED_TO_OPEN_DOC) << c.name;
    }
}

TEST_F(Document, AnEmptyFileKeepsTheDocumentAndANullProjectDropsIt) {
    BoxLog driver;
    CVQLT2Doc doc;
    // The pointer is kept to show below that the empty file leaves this very object in the
    // document, with its old path, and does not put an equal one in its place.
    auto* project = new CVQLT2Project;
    project->SetDocumentPath("/p/old.vqlt");
    doc.m_pProject = project;
    fs::path empty = folder / "empty.vqlt";
    writeBytes(empty, {});
    EXPECT_FALSE(doc.OnOpenDocument(empty.c_str()));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.m_pProject, project);
    EXPECT_EQ(project->GetDocumentPath(), "/p/old.vqlt");
    ASSERT_EQ(driver.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes[0].promptId, AFX_IDP_FAILED_TO_OPEN_DOC);

    fs::path null = folder / "null.vqlt";
    writeBytes(null, hex("00 0000")); // an empty version text, then a null object
    // The bytes can be read to the end, yet the open fails because no project comes out. Unlike
    // the empty file, this one costs the document its project and marks it modified.
    EXPECT_FALSE(doc.OnOpenDocument(null.c_str()));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.m_pProject, nullptr);
    EXPECT_EQ(driver.boxes.size(), 2u);
}

TEST_F(Document, TheDocumentIsTheApplicationsWhileItLives) {
    {
        // The inner block ends the document's life before the second check, so the destructor must
        // have cleared the application's pointer.
        CVQLT2Doc doc;
        EXPECT_EQ(app.m_pDoc, &doc);
    }
    EXPECT_EQ(app.m_pDoc, nullptr);
}

TEST_F(Document, OpeningShowsThePathsReadOnlyAndABrokenFileRenewsAnOpenDocument) {
    addTemplate();
    fs::path good = folder / "good.vqlt";
    writeBytes(good, kFilledProject);
    vq::test::Driver driver;
    // Expectations are queued before the call that shows the dialog, since the open does not
    // return until it has been answered.
    driver.expectDialog(241).click(IDOK);
    CDocument* opened = app.OpenDocumentFile(good.c_str());
    driver.verifyAllMet();
    ASSERT_NE(opened, nullptr);
    auto* doc = dynamic_cast<CVQLT2Doc*>(opened);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(app.m_pDoc, doc);
    ASSERT_NE(doc->m_pProject, nullptr);
    // The status comes from the stored bytes 06 04 00 00, read low byte first: 0x0406 is 1030.
    EXPECT_EQ(doc->m_pProject->GetStatus(), 1030u);
    // The golden bytes hold no document path, so this one can only come from the open itself.
    EXPECT_EQ(doc->m_pProject->GetDocumentPath().str(), good.string());
    EXPECT_FALSE(doc->IsModified());

    // A broken file: the message, then the open document starts anew through
    // the project dialog, here cancelled.
    fs::path broken = folder / "broken.vqlt";
    // Forty bytes end inside the second path: 20 for version text and class header, 11 for the
    // first path, then a length byte and 8 of 13 characters. That lies before the element part, so
    // only the framework's box appears.
    writeBytes(broken, Bytes(kFilledProject.begin(), kFilledProject.begin() + 40));
    driver.expectBox(AFX_IDP_FAILED_TO_OPEN_DOC, IDOK);
    driver.expectDialog(241).click(IDCANCEL);
    driver.expectBox(5019, IDOK);
    EXPECT_EQ(app.OpenDocumentFile(broken.c_str()), nullptr);
    driver.verifyAllMet();
    // The single-document template reuses its document object, so the application still points at
    // the same one although the open returned null.
    EXPECT_EQ(app.m_pDoc, doc);
}

TEST_F(Document, ABrokenFileDropsTheDocumentMadeForIt) {
    addTemplate();
    fs::path broken = folder / "broken.vqlt";
    writeBytes(broken, Bytes(kFilledProject.begin(), kFilledProject.begin() + 40));
    vq::test::Driver driver;
    driver.expectBox(AFX_IDP_FAILED_TO_OPEN_DOC, IDOK);
    EXPECT_EQ(app.OpenDocumentFile(broken.c_str()), nullptr);
    // The document and frame made for the open may go only once pending work has run, so the two
    // checks follow settle.
    vq::test::settle();
    EXPECT_EQ(app.m_pDoc, nullptr);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

TEST_F(Document, ANewDocumentWhoseDialogIsCancelledFailsStepOne) {
    addTemplate();
    vq::test::Driver driver;
    driver.expectDialog(241).click(IDCANCEL);
    driver.expectBox(5019, IDOK);
    // No file is involved here: the cancelled dialog alone leads to the message and to the removal
    // of the new document and its window.
    app.OnFileNew();
    driver.verifyAllMet();
    vq::test::settle();
    EXPECT_EQ(app.m_pDoc, nullptr);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

TEST_F(Document, AFailedSaveLeavesThePathAndTheWorkingCopiesFolderIsKept) {
    vq::test::Driver driver;
    CVQLT2Doc doc;
    doc.m_pProject = new CVQLT2Project;
    fs::path first = folder / "doc.vqlt";
    ASSERT_TRUE(doc.OnSaveDocument(first.c_str()));
    EXPECT_EQ(doc.m_pProject->GetDocumentPath().str(), first.string());
    // A test program has no version block: the file starts with an empty version text.
    std::ifstream in(first, std::ios::binary);
    // Compares the whole file, so a stray or missing byte anywhere in the stored form fails the
    // test.
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), kFreshProject);

    // The folder is not there: the save fails and the project keeps its document.
    driver.expectBox(AFX_IDP_FAILED_TO_SAVE_DOC, IDOK);
    EXPECT_FALSE(doc.OnSaveDocument((config.root() / "none" / "doc.vqlt").c_str()));
    EXPECT_EQ(doc.m_pProject->GetDocumentPath().str(), first.string());

    // After step 1 the document stays beside its working copies.
    doc.m_pProject->SetStatus(1000);
    fs::path other = config.root() / "other";
    // The folder has to exist, or the save would fail for the same reason as the one before and
    // prove nothing about the rule.
    fs::create_directories(other);
    driver.expectBoxText("作業用ﾌｧｲﾙのあるﾌｫﾙﾀﾞ以外には保存できません。\n[" + folder.string() + "/]", IDOK);
    EXPECT_FALSE(doc.OnSaveDocument((other / "doc.vqlt").c_str()));
    // The refusal comes before anything is written, so not even an empty file appears.
    EXPECT_FALSE(fs::exists(other / "doc.vqlt"));
    EXPECT_EQ(doc.m_pProject->GetDocumentPath().str(), first.string());
    // Another name in the same folder is fine.
    EXPECT_TRUE(doc.OnSaveDocument((folder / "copy.vqlt").c_str()));
    // The path follows the last successful save, while the two failed ones left it alone.
    EXPECT_EQ(doc.m_pProject->GetDocumentPath().str(), (folder / "copy.vqlt").string());
    driver.verifyAllMet();
}

} // namespace
