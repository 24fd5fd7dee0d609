// The document framework: application, single-document template, frame with
// menu, tool bar and status bar, form view, documents saved whole or not at
// all, the save prompt, the recent-file list in the registry store, command
// routing with the framework's handler around every command, the command
// line and the desktop registration.
#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>
#include <unistd.h>

#include "platform/mfc/Archive.h"
#include "platform/mfc/Resource.h"
#include "platform/ole/OleException.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/Menu.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "platform/win32/FileWrite.h"
#include "tests/support/ReadFile.h"
#include "tests/support/TempConfig.h"
#include "tests/ui/UiTest.h"

namespace fs = std::filesystem;

namespace {

// One id serves the document string, menu, accelerators, tool bar and bitmap, because the document
// template is given a single resource id and finds them all by it. kForm is the dialog template
// that the view passes to its base class.
constexpr UINT kDocResource = 128, kForm = 300;
// Each of these four ids is handled by exactly one target, so the names logged in calls() show
// where a command ended up.
constexpr UINT ID_TEST_VIEW = 40001, ID_TEST_DOC = 40002, ID_TEST_FRAME = 40003, ID_TEST_APP = 40004;
// The view handles these by throwing, which puts the framework's exception handler around a
// command to work.
constexpr UINT ID_TEST_USER_EXCEPTION = 40005, ID_TEST_FILE_EXCEPTION = 40006;
constexpr UINT ID_TEST_DISPATCH_EXCEPTION = 40007, ID_TEST_OLE_EXCEPTION = 40008;
constexpr UINT kSmallDialog = 301;

// Three images a person tells apart (a page, a folder, a disk) on a transparent ground.
const QByteArray& toolBarPng() {
    // Static because the resource table keeps only a pointer to these bytes; a temporary array
    // would leave that pointer dangling.
    static const QByteArray png = [] {
        // Three cells of 16 x 15 pixels side by side; cell i starts at x = i * 16. The size must
        // agree with the tool bar resource and with the cells the tool bar test cuts out of the
        // strip.
        QImage strip(3 * 16, 15, QImage::Format_ARGB32);
        strip.fill(Qt::transparent);
        QPainter p(&strip);
        // A one-pixel pen makes drawRect one pixel wider and higher than its arguments:
        // drawRect(3, 1, 9, 12) covers x 3 to 12 and y 1 to 13. The other two shapes stay inside
        // their cells in the same way, so no image spills into its neighbour.
        p.setPen(QColor(0, 0, 0));
        p.setBrush(QColor(255, 255, 255));
        p.drawRect(3, 1, 9, 12);
        p.setBrush(QColor(230, 190, 40));
        p.drawRect(16 + 1, 4, 13, 9);
        p.setBrush(QColor(30, 60, 200));
        p.drawRect(32 + 2, 1, 11, 12);
        p.fillRect(32 + 5, 2, 5, 4, QColor(255, 255, 255));
        // Painting ends before the strip is encoded; otherwise the painter would still be active
        // on the image while save reads it.
        p.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        strip.save(&buffer, "PNG");
        return bytes;
    }();
    return png;
}

// Builds the resources that the application, frame, view and dialogs of these tests look up by id.
// The fixture installs the table for the length of one test.
vq::ResourceTable frameworkResources() {
    using namespace vq::dlg;
    // The document string holds seven fields split by line feeds, among them the filter, the
    // extension ".tst", the type id "Test.Document" and its description. The second, the default
    // document name, is empty, so a new document gets the framework's untitled name. In a command
    // prompt the part before the line feed goes to the status bar and the part after it to the
    // tool tip.
    vq::ResourceTable t{
        "framework test",
        {{kDocResource, "Test\n\nTest\nTest ﾌｧｲﾙ (*.tst)\n.tst\nTest.Document\nTest Document"},
         {AFX_IDS_APP_TITLE, "Test"},
         {ID_FILE_NEW, "新規作成\n新規"},
         {ID_FILE_OPEN, "ファイルを開きます\n開く"},
         {ID_FILE_SAVE, "上書き保存します\n上書き保存"}}};
    // A child template without a frame of its own, since it becomes the content of the view.
    // Control 1000 has an update handler in TestView and 1001 has none; the test of update
    // handlers depends on that difference.
    vq::DialogTemplate form = dialog("", 0, 0, 160, 60, WS_CHILD | DS_CONTROL);
    form.items = {pushButton("Step", 1000, 5, 5, 60, 14), pushButton("Other", 1001, 70, 5, 60, 14)};
    t.dialogs[kForm] = form;
    vq::DialogTemplate small = dialog("Small", 0, 0, 80, 30);
    small.items = {defPushButton("OK", IDOK, 15, 10, 50, 14)};
    t.dialogs[kSmallDialog] = small;
    // The text after the tab is only what the menu displays; the key itself works through the
    // accelerator table below.
    vq::MenuItem file{"ﾌｧｲﾙ(&F)", 0, 0, {}};
    file.items = {{"新規作成(&N)\tCtrl+N", ID_FILE_NEW, 0, {}},
                  {"開く(&O)...\tCtrl+O", ID_FILE_OPEN, 0, {}},
                  {"上書き保存(&S)", ID_FILE_SAVE, 0, {}},
                  {"名前を付けて保存(&A)...", ID_FILE_SAVE_AS, 0, {}},
                  {"", 0, 0, {}},
                  {"最近使ったﾌｧｲﾙ", ID_FILE_MRU_FILE1, MF_GRAYED, {}},
                  {"", 0, 0, {}},
                  {"終了(&X)", ID_APP_EXIT, 0, {}}};
    vq::MenuItem view{
        "表示(&V)",
        0,
        0,
        {{"ﾂｰﾙ ﾊﾞｰ(&T)", ID_VIEW_TOOLBAR, 0, {}}, {"ｽﾃｰﾀｽ ﾊﾞｰ(&S)", ID_VIEW_STATUS_BAR, 0, {}}}};
    // Two top-level menus; the test of a new document counts exactly two actions in the menu bar.
    t.menus[kDocResource] = {{file, view}};
    t.accelerators[kDocResource] = {{FVIRTKEY | FCONTROL, 'N', static_cast<WORD>(ID_FILE_NEW)}};
    // The 0 is a separator: it takes a position on the bar but no image from the bitmap. Save
    // therefore sits at index 3 and draws image 2.
    t.toolbars[kDocResource] = {16, 15, {ID_FILE_NEW, ID_FILE_OPEN, 0, ID_FILE_SAVE}};
    // Pointer and size come from two calls that return the same static array, so they agree and
    // stay valid after this function returns.
    t.bitmaps[kDocResource] = {reinterpret_cast<const unsigned char*>(toolBarPng().constData()),
                               static_cast<size_t>(toolBarPng().size())};
    return t;
}

// The log shared by the OnTest handlers of the view, document, frame and application, in the order
// they ran. SetUp empties it, since it outlives a single test.
std::vector<std::string>& calls() {
    static std::vector<std::string> c;
    return c;
}

// A document whose whole content is one string, with switches that make creating or storing it
// fail. The framework creates it through its run-time class, so a test cannot hand anything to the
// constructor; what must act before the object exists is therefore static.
class TestDoc : public CDocument {
    DECLARE_DYNCREATE(TestDoc)
public:
    CString text;
    // Set on a live document; storing then throws after the text has gone into the archive, so the
    // save breaks off part-way.
    bool failStoring = false;
    // Counts the calls of OnNewDocument that got through. The count goes on when the document
    // object is reused, so 2 after two New commands shows that no second object was made.
    int newDocuments = 0;
    // The next new document throws out of OnNewDocument.
    static inline bool throwOnNew = false;
    // Documents alive, to see that a dropped one is gone.
    static inline int alive = 0;
    TestDoc() { ++alive; }
    ~TestDoc() override { --alive; }
    BOOL OnNewDocument() override {
        if (!CDocument::OnNewDocument())
            return FALSE;
        // The flag is cleared before the throw, so just one New fails and the next succeeds
        // without a reset. The throw comes before the count and the text are set, so a failed New
        // changes neither.
        if (std::exchange(throwOnNew, false))
            AfxThrowUserException();
        ++newDocuments;
        text = "fresh";
        return TRUE;
    }
    // Loading reads the single string that storing writes; a field added to one branch has to be
    // added to the other at the same place.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << text;
            if (failStoring)
                AfxThrowFileException(CFileException::diskFull, ENOSPC);
        } else {
            ar >> text;
        }
    }

protected:
    void OnTest() { calls().push_back("doc"); }
    DECLARE_MESSAGE_MAP()
};

// The document template creates the document, frame and view from their run-time classes, which
// needs dynamic creation and a default constructor in all three.
IMPLEMENT_DYNCREATE(TestDoc, CDocument)
BEGIN_MESSAGE_MAP(TestDoc, CDocument)
ON_COMMAND(ID_TEST_DOC, OnTest)
END_MESSAGE_MAP()

class TestView : public CFormView {
    DECLARE_DYNCREATE(TestView)
public:
    TestView() : CFormView(kForm) {}
    // Rises each time the framework shows a document in this view, so a second New on the same
    // view makes it 2.
    int initialUpdates = 0;
    // Every hint received, oldest first. Tests look at the last entry, so updates that arrive
    // while the view is being set up do not disturb them.
    std::vector<LPARAM> hints;
    // The base class goes first, because the frame can be fitted only once the form is set up.
    // FALSE lets the frame grow as well as shrink; with TRUE a frame smaller than the form would
    // stay too small.
    void OnInitialUpdate() override {
        ++initialUpdates;
        CFormView::OnInitialUpdate();
        ResizeParentToFit(FALSE);
    }
    void OnUpdate(CView* sender, LPARAM hint, CObject* object) override {
        hints.push_back(hint);
        CFormView::OnUpdate(sender, hint, object);
    }

protected:
    void OnTest() { calls().push_back("view"); }
    // Called when UpdateDialogControls goes through the form. It turns control 1000 off whatever
    // its state was before.
    void OnUpdateStep(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    // This handler and the three after it let an exception leave the command. The framework has to
    // catch it: silently for the user exception, with a message box for the other three.
    void OnUserException() { AfxThrowUserException(); }
    // The path and the system error both reach the user: the expected message is "/nowhere:
    // Permission denied".
    void OnFileException() { AfxThrowFileException(CFileException::accessDenied, EACCES, "/nowhere"); }
    void OnDispatchException() { AfxThrowOleDispatchException(2, "VQN_COM:OpenProject"); }
    void OnOleException() { AfxThrowOleException(E_FAIL); }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(TestView, CFormView)
BEGIN_MESSAGE_MAP(TestView, CFormView)
ON_COMMAND(ID_TEST_VIEW, OnTest)
ON_UPDATE_COMMAND_UI(1000, OnUpdateStep)
ON_COMMAND(ID_TEST_USER_EXCEPTION, OnUserException)
ON_COMMAND(ID_TEST_FILE_EXCEPTION, OnFileException)
ON_COMMAND(ID_TEST_DISPATCH_EXCEPTION, OnDispatchException)
ON_COMMAND(ID_TEST_OLE_EXCEPTION, OnOleException)
END_MESSAGE_MAP()

class TestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(TestFrame)
public:
    // Public so that tests can read the buttons and panes directly.
    CToolBar toolBar;
    CStatusBar statusBar;

protected:
    // The base class must create the frame before the bars can become its children. Returning -1
    // makes the creation of the window fail, so a test never runs with a frame that lacks a bar.
    int OnCreate(LPCREATESTRUCT lpcs) {
        if (CFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        // The position in this array is the pane number: 0 is the message pane, 1 kana, 2 caps, 3
        // num and 4 scroll. The 5 passed to SetIndicators has to follow the length of the array.
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_KANA, ID_INDICATOR_CAPS,
                                          ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
        // The conditions are evaluated from left to right and stop at the first failure, so the
        // buttons are loaded only into a bar that was created, and likewise the panes.
        if (!toolBar.CreateEx(this, TBSTYLE_FLAT,
                              WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS) ||
            !toolBar.LoadToolBar(kDocResource) || !statusBar.Create(this) ||
            !statusBar.SetIndicators(indicators, 5))
            return -1;
        // The bar and the frame each have to allow docking before the frame is asked to dock the
        // bar.
        toolBar.EnableDocking(CBRS_ALIGN_ANY);
        EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&toolBar);
        return 0;
    }
    void OnTest() { calls().push_back("frame"); }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(TestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
ON_WM_CREATE()
ON_COMMAND(ID_TEST_FRAME, OnTest)
END_MESSAGE_MAP()

class TestApp : public CWinApp {
public:
    // No name is given here; SetUp calls initNames before InitInstance, so the names are there
    // when the settings are first used.
    TestApp() : CWinApp(nullptr) {}
    BOOL InitInstance() override {
        // The key comes before LoadStdProfileSettings, which reads the recent-file list from the
        // store beneath it. The 5 is the number of files the list keeps.
        SetRegistryKey("Qorvath");
        // The application takes ownership of the template. A single-document template keeps one
        // document and reuses it, which several tests check by comparing pointers.
        AddDocTemplate(new CSingleDocTemplate(kDocResource, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestFrame),
                                              RUNTIME_CLASS(TestView)));
        LoadStdProfileSettings(5);
        return TRUE;
    }

protected:
    void OnTest() { calls().push_back("app"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestApp, CWinApp)
ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
ON_COMMAND(ID_TEST_APP, OnTest)
END_MESSAGE_MAP()

using vqtest::readFile;

// Gives each test an application that has run InitInstance but has no document or main window yet;
// a test calls newDocument for those. Settings and files go into a temporary folder that
// disappears with the fixture.
class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls().clear();
        // The command line and the names are set before InitInstance runs. The argument array is
        // static, so its pointers stay valid for the whole test.
        vq::setCommandLine(1, const_cast<char**>(kArgv));
        app.initNames();
        ASSERT_TRUE(app.InitInstance());
        folder = config.root() / "docs";
        fs::create_directories(folder);
    }
    void TearDown() override {
        // A test may have closed the main window itself, so there may be none. DestroyWindow,
        // unlike WM_CLOSE, does not ask about saving, so a modified document cannot stop the
        // cleanup with a prompt.
        if (CWnd* main = AfxGetMainWnd())
            main->DestroyWindow();
        // Pending events are handled while the application still exists. The posted quit is then
        // cleared, because it is not part of the fixture and would carry over into the next test.
        vq::test::settle();
        vq::clearQuit();
    }
    // Runs New and returns the active document, or null when there is no frame or the document is
    // of another class. Called again in the same test, it returns the same object with its content
    // renewed.
    TestDoc* newDocument() {
        app.OnFileNew();
        CFrameWnd* frame = dynamic_cast<CFrameWnd*>(app.m_pMainWnd);
        return frame ? dynamic_cast<TestDoc*>(frame->GetActiveDocument()) : nullptr;
    }
    // Names without their folder, in no particular order, as directory_iterator promises none. The
    // tests compare only with lists of one name, so they need no sorting.
    std::vector<fs::path> filesIn(const fs::path& dir) {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir))
            out.push_back(e.path().filename());
        return out;
    }

    // The last part of this path, "tester", is what the desktop entry is named after:
    // tester.desktop.
    static constexpr const char* kArgv[] = {"/opt/test/tester"};
    // Members are built in this order and destroyed in reverse. The temporary folders and the
    // resources therefore exist before the application is constructed and are still there when it
    // is destroyed.
    vq::test::TempConfig config;
    vq::ScopedResources resources{vq::ResourceOwner::Host, frameworkResources()};
    vq::test::Driver driver;
    TestApp app;
    fs::path folder;
};

TEST_F(FrameworkTest, ANewDocumentMakesFrameViewAndTitle) {
    TestDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    auto* frame = dynamic_cast<TestFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    auto* view = dynamic_cast<TestView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument(), doc);
    EXPECT_EQ(view->initialUpdates, 1);
    EXPECT_EQ(doc->text, "fresh");
    CString title;
    frame->GetWindowText(title);
    EXPECT_EQ(title, "無題 - Test");
    // The frame fits the form, and has its menu, tool bar and status bar.
    CRect client;
    view->GetClientRect(client);
    // Holds because the view's first update fits the frame around the form.
    EXPECT_EQ(client.Size(), view->GetTotalSize());
    auto* main = dynamic_cast<QMainWindow*>(frame->widget());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->menuBar()->actions().size(), 2);
    // Three buttons and the separator, which counts as an item; that is why Save is item 3.
    EXPECT_EQ(frame->toolBar.GetCount(), 4);
    EXPECT_EQ(frame->toolBar.GetItemID(3), ID_FILE_SAVE);
    EXPECT_EQ(frame->statusBar.GetPaneText(0), "レディ");
    EXPECT_EQ(frame->statusBar.GetItemID(1), ID_INDICATOR_KANA);
    // For a person to look at: the frame with its bars and form.
    QDir().mkpath(QString::fromStdString(vq::test::screenshotDir()));
    EXPECT_TRUE(frame->widget()->grab().toImage().save(
        QString::fromStdString(vq::test::screenshotDir() + "/ui_frame_with_form.png")));
    // A second New reuses the document and the frame.
    app.OnFileNew();
    EXPECT_EQ(app.m_pMainWnd, frame);
    // The second New went through the same document and the same view, so both counters stand at
    // 2.
    EXPECT_EQ(doc->newDocuments, 2);
    EXPECT_EQ(view->initialUpdates, 2);
}

// Each button draws its own image of the bitmap, and shows the text after the line feed of its command's
// prompt as its tool tip and the text before it in the status bar.
TEST_F(FrameworkTest, ToolBarButtonsDrawTheirImagesAndShowTheirPromptsTips) {
    ASSERT_NE(newDocument(), nullptr);
    auto* frame = dynamic_cast<TestFrame*>(app.m_pMainWnd);
    vq::test::settle();
    auto* bar = dynamic_cast<QToolBar*>(frame->toolBar.widget());
    ASSERT_NE(bar, nullptr);
    const QImage strip = QImage::fromData(toolBarPng());
    struct Case {
        int index, image;
        const char *tip, *status;
    };
    // The index is the position on the bar, separator included; the image is the cell in the
    // strip. Index 2 is the separator and has no case.
    const Case cases[] = {{0, 0, "新規", "新規作成"},
                          {1, 1, "開く", "ファイルを開きます"},
                          {3, 2, "上書き保存", "上書き保存します"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip);
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(bar->actions()[c.index]));
        ASSERT_NE(button, nullptr);
        const QImage drawn = button->grab().toImage();
        // All three images are looked for on each button: its own must be there and the other two
        // must not, so a shifted strip or a button showing several cells fails.
        for (int image = 0; image < 3; ++image)
            EXPECT_EQ(vq::test::containsImage(drawn, strip.copy(image * 16, 0, 16, 15)), image == c.image)
                << image;
        QPoint centre = button->rect().center();
        // The tool tip event is sent directly to the button, so the test need not wait for a
        // hovering mouse.
        QHelpEvent help(QEvent::ToolTip, centre, button->mapToGlobal(centre));
        QCoreApplication::sendEvent(button, &help);
        EXPECT_EQ(QToolTip::text().toStdString(), c.tip);
        EXPECT_EQ(button->statusTip().toStdString(), c.status);
    }
    QToolTip::hideText();
}

// A key indicator shows its text while its lock key is on, and none while it is off; the message pane
// keeps the idle prompt.
TEST_F(FrameworkTest, IndicatorPanesShowTheirTextsWhileTheirLockKeysAreOn) {
    ASSERT_NE(newDocument(), nullptr);
    auto* frame = dynamic_cast<TestFrame*>(app.m_pMainWnd);
    vq::test::settle();
    QWindow* window = frame->widget()->windowHandle();
    // A widget has a window handle only once its native window exists; the key events below are
    // sent to that window.
    ASSERT_NE(window, nullptr);
    // Lock keys type no text; the keyboard's window gets the press and the release.
    auto press = [&](Qt::Key key) {
        QTest::sendKeyEvent(QTest::Click, window, key, QString(), Qt::NoModifier);
    };
    // Reads what the label on screen shows, which differs from GetPaneText while the lock is off.
    // A missing label gives a text that no case expects, so it cannot pass for an empty pane.
    auto shown = [&](int pane) {
        auto* label = frame->statusBar.widget()->findChild<QLabel*>(QString("pane%1").arg(pane));
        return label ? label->text().toStdString() : std::string("(no pane)");
    };
    const auto& cases = vq::test::kLockIndicators;
    for (const vq::test::LockIndicator& c : cases)
        EXPECT_EQ(shown(c.pane), "") << c.text;
    for (const vq::test::LockIndicator& c : cases) {
        SCOPED_TRACE(c.text);
        press(c.key);
        vq::test::settle();
        EXPECT_EQ(shown(c.pane), c.text);
        EXPECT_EQ(frame->statusBar.GetPaneStyle(c.pane) & SBPS_DISABLED, 0u);
        QTest::keyClick(window, Qt::Key_A); // any other key leaves the lock as it is
        vq::test::settle();
        EXPECT_EQ(shown(c.pane), c.text);
        // The second press switches the lock off again, so the next indicator starts with all of
        // them off.
        press(c.key);
        vq::test::settle();
        EXPECT_EQ(shown(c.pane), "");
        EXPECT_EQ(frame->statusBar.GetPaneText(c.pane), c.text); // kept while hidden
    }
    EXPECT_EQ(shown(0), "レディ");
    // Two on at once.
    press(Qt::Key_CapsLock);
    press(Qt::Key_NumLock);
    vq::test::settle();
    EXPECT_EQ(shown(2), "CAP");
    EXPECT_EQ(shown(3), "NUM");
    // Both locks are switched off again so that they do not stay on after this test.
    press(Qt::Key_CapsLock);
    press(Qt::Key_NumLock);
    vq::test::settle();
}

TEST_F(FrameworkTest, CommandsRouteThroughViewDocumentFrameAndApplication) {
    TestDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    CWnd* frame = app.m_pMainWnd;
    // SendMessage returns after the handler has run, so the log is complete and in order when it
    // is compared.
    for (UINT id : {ID_TEST_VIEW, ID_TEST_DOC, ID_TEST_FRAME, ID_TEST_APP})
        frame->SendMessage(WM_COMMAND, id, 0);
    EXPECT_EQ(calls(), (std::vector<std::string>{"view", "doc", "frame", "app"}));
    // The framework's handler: a user exception ends the command silently, another is reported.
    frame->SendMessage(WM_COMMAND, ID_TEST_USER_EXCEPTION, 0);
    // An expected box is announced before the command, because the box is modal and has to be
    // answered while SendMessage is still running.
    driver.expectBoxText("/nowhere: Permission denied", IDOK);
    frame->SendMessage(WM_COMMAND, ID_TEST_FILE_EXCEPTION, 0);
    driver.expectBoxText("VQN_COM:OpenProject", IDOK);
    frame->SendMessage(WM_COMMAND, ID_TEST_DISPATCH_EXCEPTION, 0);
    // The expected text is taken from an equal exception, so the test does not depend on how the
    // system words E_FAIL.
    char oleText[256];
    COleException(E_FAIL).GetErrorMessage(oleText, sizeof oleText);
    driver.expectBoxText(oleText, IDOK);
    frame->SendMessage(WM_COMMAND, ID_TEST_OLE_EXCEPTION, 0);
    // Commands still arrive after four exceptions. The last entry in the log was "app", so "view"
    // at the end can only come from this call.
    frame->SendMessage(WM_COMMAND, ID_TEST_VIEW, 0);
    EXPECT_EQ(calls().back(), "view");
    // A menu item reaches the same handlers.
    auto* main = dynamic_cast<QMainWindow*>(frame->widget());
    QAction* save = nullptr;
    // Menu actions carry their command id in the property "vqId"; the first top-level menu is the
    // file menu.
    for (QAction* a : main->menuBar()->actions().front()->menu()->actions())
        if (a->property("vqId").toUInt() == ID_FILE_SAVE)
            save = a;
    ASSERT_NE(save, nullptr);
    // The document has no path yet, so Save turns into Save As and opens a file dialog.
    driver.expectFileDialogCancel();
    save->trigger();
    EXPECT_EQ(driver.events().back(), "file save '名前を付けて保存'");
}

TEST_F(FrameworkTest, ADialogWithoutParentIsOwnedByTheMainWindow) {
    ASSERT_NE(newDocument(), nullptr);
    CWnd* main = AfxGetMainWnd();
    // The steps are set up first, because DoModal does not return until the dialog is closed.
    driver.expectDialog(kSmallDialog)
        .call([main](CWnd& dlg) {
            EXPECT_EQ(dlg.GetParent(), main);
            EXPECT_FALSE(main->IsWindowEnabled());
        })
        .click(IDOK);
    CDialog dlg(kSmallDialog);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(main->IsWindowEnabled());
}

TEST_F(FrameworkTest, UpdateHandlersSetTheControlsOfAForm) {
    ASSERT_NE(newDocument(), nullptr);
    auto* view = dynamic_cast<CFrameWnd*>(app.m_pMainWnd)->GetActiveView();
    // With FALSE, a control without a handler is left alone, so only 1000 changes. With TRUE,
    // controls that nothing handles are disabled too, which turns 1001 off.
    view->UpdateDialogControls(view, FALSE);
    EXPECT_FALSE(view->GetDlgItem(1000)->IsWindowEnabled());
    EXPECT_TRUE(view->GetDlgItem(1001)->IsWindowEnabled());
    view->UpdateDialogControls(view, TRUE);
    EXPECT_FALSE(view->GetDlgItem(1001)->IsWindowEnabled());
}

TEST_F(FrameworkTest, SavingWritesTheWholeFileOrLeavesTheOldOne) {
    TestDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    fs::path target = folder / "project.tst";
    // No path yet: Save As asks for one.
    doc->text = "first";
    driver.expectFileDialog({target.string()});
    EXPECT_TRUE(doc->DoFileSave());
    EXPECT_EQ(doc->GetPathName(), target.string().c_str());
    EXPECT_EQ(doc->GetTitle(), "project.tst");
    std::string saved = readFile(target);
    EXPECT_NE(saved.find("first"), std::string::npos);
    // A save that fails part-way leaves the old file as it was, and no temporary file.
    doc->text = "second";
    doc->failStoring = true;
    driver.expectBox(AFX_IDP_FAILED_TO_SAVE_DOC, IDOK);
    EXPECT_FALSE(doc->DoFileSave());
    // The text had already gone into the archive when the failure came, so an unchanged target
    // shows that the new content was not written straight over it.
    EXPECT_EQ(readFile(target), saved);
    EXPECT_EQ(filesIn(folder), (std::vector<fs::path>{"project.tst"}));
    doc->failStoring = false;
    EXPECT_TRUE(doc->DoFileSave());
    EXPECT_NE(readFile(target).find("second"), std::string::npos);
    EXPECT_EQ(filesIn(folder), (std::vector<fs::path>{"project.tst"}));
}

TEST_F(FrameworkTest, ASaveOnAFullDiskOrInAReadOnlyFolderNamesTheFileAndKeepsTheOldOne) {
    TestDoc* doc = newDocument();
    fs::path target = folder / "project.tst";
    // 10000 characters make the file longer than the first buffer, so that the limits below fall
    // both inside and beyond it.
    doc->text = std::string(10000, 'a').c_str();
    ASSERT_TRUE(doc->OnSaveDocument(target.string().c_str()));
    std::string saved = readFile(target);
    const std::string message = "ドキュメント " + target.string() + " を保存できませんでした。";
    // The disk fills up after n bytes: at the start, inside the first buffer, past it, one byte short.
    doc->text = std::string(10000, 'b').c_str();
    // Both texts have 10000 characters, so the new file would be exactly as long as the saved one.
    // The limit saved.size() - 1 therefore fails on the very last byte, when all the rest is
    // written.
    for (size_t n : {size_t(0), size_t(100), size_t(5000), saved.size() - 1}) {
        vq::failWritesAfter(n);
        driver.expectBoxText(message, IDOK);
        EXPECT_FALSE(doc->OnSaveDocument(target.string().c_str())) << n;
        // The limit is lifted at once, so that it affects neither the checks here nor later saves.
        vq::failWritesAfter(std::nullopt);
        EXPECT_EQ(readFile(target), saved) << n;
        EXPECT_EQ(filesIn(folder), (std::vector<fs::path>{"project.tst"})) << n;
    }
    // A folder that cannot be written to (unless the tests run with the rights to write anyway).
    fs::path locked = folder / "locked";
    fs::create_directory(locked);
    // The folder can still be listed and entered, but no file can be created in it.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    // For root, access reports the folder as writable despite its permissions; the save would
    // succeed, so this part is skipped.
    if (::access(locked.c_str(), W_OK) != 0) {
        fs::path inside = locked / "project.tst";
        driver.expectBoxText("ドキュメント " + inside.string() + " を保存できませんでした。", IDOK);
        EXPECT_FALSE(doc->OnSaveDocument(inside.string().c_str()));
        EXPECT_TRUE(fs::is_empty(locked));
    }
    fs::permissions(locked, fs::perms::owner_all);
    // The program goes on: the next save succeeds.
    EXPECT_TRUE(doc->OnSaveDocument(target.string().c_str()));
    EXPECT_NE(readFile(target).find("bbbb"), std::string::npos);
}

TEST_F(FrameworkTest, OpeningReusesTheDocumentAndAFailedReadStartsItAnew) {
    TestDoc* doc = newDocument();
    fs::path good = folder / "good.tst";
    doc->text = "stored";
    ASSERT_TRUE(doc->OnSaveDocument(good.string().c_str()));
    EXPECT_EQ(app.OpenDocumentFile(good.string().c_str()), doc);
    EXPECT_EQ(doc->text, "stored");
    EXPECT_EQ(doc->GetPathName(), good.string().c_str());
    // A file that is not there: the message, and the document is as it was.
    int renewed = doc->newDocuments;
    driver.expectBox(AFX_IDP_FAILED_TO_OPEN_DOC, IDOK);
    // The failure comes before the document is emptied, so its text stays and no New runs.
    EXPECT_EQ(app.OpenDocumentFile((folder / "missing.tst").string().c_str()), nullptr);
    EXPECT_EQ(doc->text, "stored");
    EXPECT_EQ(doc->newDocuments, renewed);
    // A file that cannot be read: the message, and the document starts anew.
    fs::path broken = folder / "broken.tst";
    // This file exists and opens, but its text cannot be read in full. By then the old content is
    // given up, so the framework runs New once more: the count rises by one and the text is
    // "fresh".
    std::ofstream(broken, std::ios::binary) << "\xff\xff\xff\xff\xff";
    driver.expectBox(AFX_IDP_FAILED_TO_OPEN_DOC, IDOK);
    EXPECT_EQ(app.OpenDocumentFile(broken.string().c_str()), nullptr);
    EXPECT_EQ(doc->newDocuments, renewed + 1);
    EXPECT_EQ(doc->text, "fresh");
    // The views hear of changes with their hint.
    auto* view = dynamic_cast<TestView*>(dynamic_cast<CFrameWnd*>(app.m_pMainWnd)->GetActiveView());
    // With no sender given, every view is told, including the one checked here.
    doc->UpdateAllViews(nullptr, 1020);
    EXPECT_EQ(view->hints.back(), 1020);
}

TEST_F(FrameworkTest, AnExceptionInNewDropsTheFrameAndDocumentItMadeAndPassesOn) {
    int before = TestDoc::alive;
    TestDoc::throwOnNew = true;
    bool thrown = false;
    try {
        app.OnFileNew();
    } catch (CException* e) {
        // The class is noted before Delete, which frees the exception; framework exceptions are
        // thrown as pointers and whoever catches one must release it.
        thrown = e->IsKindOf(RUNTIME_CLASS(CUserException));
        e->Delete();
    }
    // Lets pending events run before the living documents are counted.
    vq::test::settle();
    EXPECT_TRUE(thrown);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(TestDoc::alive, before);
    // The next New starts clean.
    TestDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    // A count of 1 shows a new object: the failed one was dropped, not reused.
    EXPECT_EQ(doc->newDocuments, 1);
}

TEST_F(FrameworkTest, TheSavePromptAndClosingTheMainWindow) {
    TestDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(TRUE);
    driver.expectBox(AFX_IDP_ASK_TO_SAVE, IDCANCEL);
    app.m_pMainWnd->SendMessage(WM_CLOSE);
    EXPECT_NE(AfxGetMainWnd(), nullptr); // Cancel keeps the program running
    driver.expectBox(AFX_IDP_ASK_TO_SAVE, IDNO);
    app.m_pMainWnd->SendMessage(WM_CLOSE);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_TRUE(vq::isQuitPosted());
    // The quit is already posted, so Run ends at once with exit code 0 instead of waiting for
    // events.
    EXPECT_EQ(app.Run(), 0);
}

// The command deletes the frame it came through: nothing may touch the frame after it.
TEST_F(FrameworkTest, TheExitCommandClosesTheMainWindowItCameThrough) {
    ASSERT_NE(newDocument(), nullptr);
    app.m_pMainWnd->SendMessage(WM_COMMAND, ID_APP_EXIT);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_TRUE(vq::isQuitPosted());
    vq::test::settle();
}

TEST_F(FrameworkTest, RecentFilesLiveInTheRegistryStoreAndAFileThatWillNotOpenLeavesTheList) {
    TestDoc* doc = newDocument();
    fs::path a = folder / "a.tst", b = folder / "b.tst";
    ASSERT_TRUE(doc->OnSaveDocument(a.string().c_str()));
    ASSERT_TRUE(doc->OnSaveDocument(b.string().c_str()));
    app.AddToRecentFileList(a.string().c_str());
    app.AddToRecentFileList(b.string().c_str());
    // Adding a file that is already listed moves it to the front: a, b, a gives File1 = a and
    // File2 = b, with no third entry.
    app.AddToRecentFileList(a.string().c_str());
    app.SaveStdProfileSettings();
    EXPECT_EQ(vq::readRegistryString(HKEY_CURRENT_USER, "Software\\Qorvath\\Test\\Recent File List", "File1"),
              a.string());
    EXPECT_EQ(vq::readRegistryString(HKEY_CURRENT_USER, "Software\\Qorvath\\Test\\Recent File List", "File2"),
              b.string());
    // Loads the list anew from the store, so the checks below see what was saved. The list counts
    // from 0, so entry 1 is File2.
    app.LoadStdProfileSettings(5);
    ASSERT_NE(app.m_pRecentFileList, nullptr);
    EXPECT_EQ((*app.m_pRecentFileList)[1], b.string().c_str());
    fs::remove(b);
    driver.expectBox(AFX_IDP_FAILED_TO_OPEN_DOC, IDOK);
    // The offset from the first recent-file id is the index, so this opens entry 1, the file just
    // removed. The result is TRUE although the file did not open, since the command itself was
    // handled; the entry is then emptied.
    EXPECT_TRUE(app.OnOpenRecentFile(ID_FILE_MRU_FILE1 + 1));
    EXPECT_TRUE((*app.m_pRecentFileList)[1].IsEmpty());
    EXPECT_EQ(app.GetProfileInt("Settings", "Missing", 7), 7u);
    app.WriteProfileInt("Settings", "Count", 3);
    EXPECT_EQ(app.GetProfileInt("Settings", "Count", 7), 3u);
}

TEST_F(FrameworkTest, TheCommandLineGivesTheShellCommand) {
    // The raw text is the arguments after the program name, joined by single spaces.
    struct Case {
        std::vector<const char*> args;
        int command;
        const char* file;
        const char* raw;
    };
    const Case cases[] = {
        {{"vqlt2"}, CCommandLineInfo::FileNew, "", ""},
        {{"vqlt2", "/LF"}, CCommandLineInfo::FileNew, "", "/LF"},
        {{"vqlt2", "/LF", "p.vqlt"}, CCommandLineInfo::FileOpen, "p.vqlt", "/LF p.vqlt"},
        {{"vqlt2", "p.vqlt", "-LF"}, CCommandLineInfo::FileOpen, "p.vqlt", "p.vqlt -LF"},
        {{"vqlt2", "/p", "p.vqlt"}, CCommandLineInfo::FilePrint, "p.vqlt", "/p p.vqlt"},
        {{"vqlt2", "/Unregserver"}, CCommandLineInfo::AppUnregister, "", "/Unregserver"},
        // An absolute path is a parameter; only letters and digits after "/" make a switch.
        {{"vqlt2", "/home/u/p.vqlt"}, CCommandLineInfo::FileOpen, "/home/u/p.vqlt", "/home/u/p.vqlt"},
        {{"vqlt2", "/home/u/p.vqlt", "/LF"}, CCommandLineInfo::FileOpen, "/home/u/p.vqlt", "/home/u/p.vqlt /LF"},
        {{"vqlt2", "/home/u/LF_x/a.vqlt"}, CCommandLineInfo::FileOpen, "/home/u/LF_x/a.vqlt", "/home/u/LF_x/a.vqlt"},
        {{"vqlt2", "/a.b"}, CCommandLineInfo::FileOpen, "/a.b", "/a.b"},
        {{"vqlt2", "/Embedding"}, CCommandLineInfo::FileNothing, "", "/Embedding"},
        {{"vqlt2", "/"}, CCommandLineInfo::FileOpen, "/", "/"},
        {{"vqlt2", "-/x/y"}, CCommandLineInfo::FileNew, "", "-/x/y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        vq::setCommandLine(static_cast<int>(c.args.size()), const_cast<char**>(c.args.data()));
        // A new object for each case, because parsing fills it in and the file of one case must
        // not remain for the next.
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(info.m_nShellCommand, c.command);
        EXPECT_EQ(info.m_strFileName, c.file);
        EXPECT_STREQ(app.m_lpCmdLine, c.raw);
    }
}

TEST_F(FrameworkTest, TheDocumentTypeIsRegisteredWithTheDesktop) {
    app.EnableShellOpen();
    app.RegisterShellFileTypes(TRUE);
    // The entry is named after the program in kArgv, while the type description below is named
    // after the type id in the document string.
    std::string desktop = readFile(config.dataPath() / "applications" / "tester.desktop");
    EXPECT_NE(desktop.find("MimeType=application/x-test-document;"), std::string::npos);
    EXPECT_NE(desktop.find("Exec=\""), std::string::npos);
    EXPECT_NE(desktop.find("\" %f"), std::string::npos);
    std::string mime = readFile(config.dataPath() / "mime" / "packages" / "Test.Document.xml");
    EXPECT_NE(mime.find("<glob pattern=\"*.tst\"/>"), std::string::npos);
    EXPECT_NE(mime.find("<comment>Test Document</comment>"), std::string::npos);
    EXPECT_EQ(vq::readRegistryString(HKEY_CLASSES_ROOT, ".tst", ""), "Test.Document");
    // Passing TRUE above registers the print command as well; its "/p" is the switch that the
    // command line test reads as FilePrint.
    EXPECT_NE(
        vq::readRegistryString(HKEY_CLASSES_ROOT, "Test.Document\\shell\\print\\command", "").find("/p"),
        std::string::npos);
    app.UnregisterShellFileTypes();
    EXPECT_FALSE(fs::exists(config.dataPath() / "applications" / "tester.desktop"));
}

} // namespace
