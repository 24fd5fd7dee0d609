// Multiple-document frames, the static splitter and the printing chain: the
// MDI child that is active gets the commands of the main frame's menu, a click
// on a control inside a pane makes that pane the active view, a collapsed
// splitter column hands its width to its neighbour, and File > Print goes
// through the driver's print dialog into a PDF file.
#include <gtest/gtest.h>

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <filesystem>
#include <utility>

#include "platform/mfc/Resource.h"
#include "platform/ui/Dc.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/SplitterWnd.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TempConfig.h"
#include "tests/ui/UiTest.h"

namespace {

constexpr UINT kMainResource = 500, kDocResource = 501, ID_TEST_COMMAND = 40101, kPaneButton = 77;

vq::ResourceTable mdiResources()
{
    // The document string is split at its line breaks: the window title is empty and the document
    // name is Sample, from which new documents are titled Sample1, Sample2 and so on.
    vq::ResourceTable t{"mdi test",
                        {{kMainResource, "Host"}, {kDocResource, "\nSample\nSample"}, {AFX_IDS_APP_TITLE, "Host"}}};
    // Ctrl+T belongs to the child frame's resource, not to the main frame's, so the key test
    // covers the way from a child's table to the main frame.
    t.accelerators[kDocResource] = {{FVIRTKEY | FCONTROL, 'T', static_cast<WORD>(ID_TEST_COMMAND)}};
    return t;
}

std::vector<std::string>& calls()
{
    static std::vector<std::string> c;
    return c;
}

class SampleDoc : public CDocument {
    DECLARE_DYNCREATE(SampleDoc)
public:
    // The next new document throws out of OnNewDocument.
    static inline bool throwOnNew = false;
    // Counts living documents, so that a test can tell whether one was left behind after a failed
    // New.
    static inline int alive = 0;
    SampleDoc() { ++alive; }
    ~SampleDoc() override { --alive; }
    BOOL OnNewDocument() override
    {
        // The exchange resets the flag before throwing, so exactly one New fails and the following
        // one succeeds without any cleanup by the test.
        if (std::exchange(throwOnNew, false))
            AfxThrowUserException();
        return CDocument::OnNewDocument();
    }
};
IMPLEMENT_DYNCREATE(SampleDoc, CDocument)

// A pane with a child control in it (as a grid or a chart pane has), and the print chain recorded.
class PaneView : public CView {
    DECLARE_DYNCREATE(PaneView)
public:
    CWnd button;
    std::vector<std::string> printed;
    CRect rectDraw;
    void OnInitialUpdate() override
    {
        button.Create("BUTTON", "pane", WS_CHILD | WS_VISIBLE, CRect(2, 2, 40, 20), this, kPaneButton);
        CView::OnInitialUpdate();
    }
    std::string name() const
    {
        // Pane ids count up from AFX_IDW_PANE_FIRST, so in a one-row splitter the difference is
        // the column: the middle pane of the second document gives Sample2/1.
        return GetDocument()->GetTitle().str() + "/" + std::to_string(GetDlgCtrlID() - AFX_IDW_PANE_FIRST);
    }
    void OnBeginPrinting(CDC*, CPrintInfo*) override { printed.push_back("begin"); }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        printed.push_back(pDC->IsPrinting() ? "page" : "not printing");
        // The print info belongs to the running job, so the rectangle is copied for checks made
        // after printing has ended.
        rectDraw = pInfo->m_rectDraw;
        pDC->FillSolidRect(pInfo->m_rectDraw, RGB(0, 0, 128));
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { printed.push_back("end"); }

protected:
    void OnTest() { calls().push_back(name()); }
    DECLARE_MESSAGE_MAP()
};
// CView has the print handlers but leaves it to the derived class to map the commands to them;
// without the two entries File > Print would not reach this view.
IMPLEMENT_DYNCREATE(PaneView, CView)
BEGIN_MESSAGE_MAP(PaneView, CView)
    ON_COMMAND(ID_TEST_COMMAND, OnTest)
    ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

// The child frame of the sample: three panes side by side, the middle one active.
class SampleFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(SampleFrame)
public:
    CSplitterWnd splitter;
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override
    {
        if (!splitter.CreateStatic(this, 1, 3))
            return FALSE;
        // The context carries the new document to each pane, which is how all three views attach
        // to it. A failure at any column returns FALSE and so fails the creation of the frame.
        for (int c = 0; c < 3; ++c)
            if (!splitter.CreateView(0, c, RUNTIME_CLASS(PaneView), CSize(100, 100), pContext))
                return FALSE;
        // Names the view that gets commands before anything is clicked; the tests' expected "/1"
        // endings come from here.
        SetActiveView(static_cast<CView*>(splitter.GetPane(0, 1)));
        return TRUE;
    }
    // The unchecked cast holds because OnCreateClient fills each column with a PaneView; c must be
    // 0 to 2.
    PaneView* pane(int c) { return static_cast<PaneView*>(splitter.GetPane(0, c)); }
};
IMPLEMENT_DYNCREATE(SampleFrame, CMDIChildWnd)

class HostApp : public CWinApp {
public:
    HostApp() : CWinApp(nullptr) {}
    CMultiDocTemplate* samples = nullptr;
    BOOL InitInstance() override
    {
        // SampleFrame builds its own three panes in OnCreateClient, so the view class given here
        // does not decide what the child shows.
        samples = new CMultiDocTemplate(kDocResource, RUNTIME_CLASS(SampleDoc), RUNTIME_CLASS(SampleFrame),
                                        RUNTIME_CLASS(PaneView));
        AddDocTemplate(samples);
        auto* main = new CMDIFrameWnd;
        if (!main->LoadFrame(kMainResource))
            return FALSE;
        // Set only once the frame has loaded. SetUp takes its pointer from here, and TearDown
        // finds the window through AfxGetMainWnd.
        m_pMainWnd = main;
        main->MoveWindow(0, 0, 900, 600);
        main->ShowWindow(SW_SHOW);
        return TRUE;
    }
};

class MDIFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        calls().clear();
        app.initNames();
        ASSERT_TRUE(app.InitInstance());
        main = static_cast<CMDIFrameWnd*>(app.m_pMainWnd);
    }
    void TearDown() override
    {
        // Asks the framework instead of using the main member, which is still null if SetUp
        // stopped at its assertion.
        if (CWnd* w = AfxGetMainWnd())
            w->DestroyWindow();
        vq::test::settle();
        // Destroying the main window can leave a quit request behind, which must not end the
        // message loop of the next test.
        vq::clearQuit();
    }
    SampleFrame* open()
    {
        // A null path asks for a new, untitled document, so this goes through
        // SampleDoc::OnNewDocument. The result is null if no document or no view came out of it,
        // and callers check for that.
        CDocument* doc = app.samples->OpenDocumentFile(nullptr);
        vq::test::settle();
        POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr;
        // The first view is a pane inside the splitter; GetParentFrame climbs past the splitter to
        // the child frame.
        return pos ? dynamic_cast<SampleFrame*>(doc->GetNextView(pos)->GetParentFrame()) : nullptr;
    }
    // A zero high word and a zero lParam are the form of a menu command, so it takes the main
    // frame's routing down to the active view.
    void command(UINT id) { main->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0); }

    // Members are built in this order and destroyed in reverse: the temporary configuration and
    // the resources are in place before the application exists and outlast it.
    vq::test::TempConfig config;
    vq::ScopedResources resources{vq::ResourceOwner::Host, mdiResources()};
    vq::test::Driver driver;
    HostApp app;
    CMDIFrameWnd* main = nullptr;
};

TEST_F(MDIFrameTest, CommandsReachTheActiveChildsActiveViewAndFollowActivation)
{
    SampleFrame* first = open();
    SampleFrame* second = open();
    ASSERT_TRUE(first && second);
    CString caption;
    first->GetWindowText(caption);
    EXPECT_EQ(caption, "Sample1");
    second->GetWindowText(caption);
    EXPECT_EQ(caption, "Sample2");
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(main->MDIGetActive(), second);
    EXPECT_EQ(main->GetActiveFrame(), second);

    command(ID_TEST_COMMAND);
    // The child opened last is active, so the first command lands in Sample2 and, after this
    // switch, the second in Sample1.
    main->MDIActivate(first);
    command(ID_TEST_COMMAND);
    EXPECT_EQ(calls(), (std::vector<std::string>{"Sample2/1", "Sample1/1"}));

    // A child's accelerator goes to the main frame, and so to the active child: focusing a
    // control of the second child made it active again.
    calls().clear();
    driver.act(*second->pane(0), vq::ScriptedAction{vq::ScriptedAction::Focus, 0});
    EXPECT_EQ(main->MDIGetActive(), second);
    vq::test::Driver::Script keys;
    keys.key('T', MK_CONTROL);
    // The key goes to pane 0 but the log names pane 1: focusing the pane made its child active
    // without changing that child's active view.
    driver.act(*second->pane(0), keys.actions[0]);
    EXPECT_EQ(calls(), (std::vector<std::string>{"Sample2/1"}));

    // Closing a child closes its document; the other stays and becomes active.
    first->SendMessage(WM_CLOSE);
    vq::test::settle();
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(main->MDIGetActive(), second);
    EXPECT_EQ(app.samples->GetFirstDocPosition() != nullptr, true);
}

TEST_F(MDIFrameTest, AnExceptionInNewDropsTheChildAndDocumentItMadeAndPassesOn)
{
    // The counter is shared by all tests in the process, so the check compares with the count at
    // the start instead of with zero.
    const int before = SampleDoc::alive;
    SampleDoc::throwOnNew = true;
    bool thrown = false;
    try {
        app.samples->OpenDocumentFile(nullptr);
    } catch (CException* e) {
        // MFC exceptions are thrown as pointers, and the catcher frees them with Delete; the type
        // must be read before that.
        thrown = e->IsKindOf(RUNTIME_CLASS(CUserException));
        e->Delete();
    }
    vq::test::settle();
    EXPECT_TRUE(thrown);
    EXPECT_EQ(SampleDoc::alive, before);
    EXPECT_TRUE(main->mdiArea()->subWindowList().empty());
    EXPECT_EQ(app.samples->GetFirstDocPosition(), nullptr);
    EXPECT_NE(open(), nullptr); // the next New starts clean
}

TEST_F(MDIFrameTest, AClickOnAControlInAPaneMakesThePaneActiveAndItsChildActive)
{
    SampleFrame* first = open();
    SampleFrame* second = open();
    ASSERT_TRUE(first && second);
    vq::test::Driver::Script click;
    click.clickAt(kPaneButton, POINT{5, 5});
    // The second child is active at this point, so this one click has to change both the active
    // child and the active view within it.
    driver.act(*first->pane(2), click.actions[0]);
    EXPECT_EQ(first->GetActiveView(), first->pane(2));
    EXPECT_EQ(main->MDIGetActive(), first);
    command(ID_TEST_COMMAND);
    EXPECT_EQ(calls(), (std::vector<std::string>{"Sample1/2"}));
    // The Window menu's commands arrange the children and leave the active one.
    command(ID_WINDOW_TILE_VERT);
    command(ID_WINDOW_CASCADE);
    EXPECT_EQ(main->MDIGetActive(), first);
    EXPECT_TRUE(first->IsWindowVisible() && second->IsWindowVisible());
}

TEST_F(MDIFrameTest, ACollapsedSplitterColumnGivesItsWidthToItsNeighbour)
{
    SampleFrame* frame = open();
    ASSERT_NE(frame, nullptr);
    CSplitterWnd& s = frame->splitter;
    CRect client;
    s.GetClientRect(client);
    int total = client.Width(), bar = CSplitterWnd::kBarWidth;
    auto widths = [&] {
        std::vector<int> w;
        for (int c = 0; c < 3; ++c) {
            int cur = 0, min = 0;
            s.GetColumnInfo(c, cur, min);
            // A hidden column is reported as -1, so that a width still stored for it cannot pass
            // for a shown one.
            w.push_back(s.GetPane(0, c)->IsWindowVisible() ? cur : -1);
        }
        return w;
    };
    // The first two columns keep their ideal 100, and the last takes what remains after 200 and
    // two bars.
    EXPECT_EQ(widths(), (std::vector<int>{100, 100, total - 200 - 2 * bar}));
    // A minimum of 2048 is more than the column can get in this window, and a column that cannot
    // have its minimum is hidden.
    s.SetColumnInfo(2, 100, 2048); // the chart collapses: the grid is the last shown column
    s.RecalcLayout();
    EXPECT_EQ(widths(), (std::vector<int>{100, total - 100 - bar, -1}));
    s.SetColumnInfo(2, 100, 0);
    // Column 1 now takes 100 + 100 = 200. One bar disappears with column 0, so the last column is
    // one bar wider than at the start.
    s.SetColumnInfo(0, 100, 2048); // the selector collapses: its width goes to the grid
    s.RecalcLayout();
    EXPECT_EQ(widths(), (std::vector<int>{-1, 200, total - 200 - bar}));
    CRect grid;
    // The window rectangle comes in screen coordinates and is converted to the splitter's own; a
    // left edge of 0 shows that no gap or bar remains where column 0 was.
    s.GetPane(0, 1)->GetWindowRect(grid);
    s.ScreenToClient(grid);
    EXPECT_EQ(grid.left, 0);
}

TEST_F(MDIFrameTest, PrintGoesThroughTheDialogIntoAPdfAndPreviewRendersThePages)
{
    SampleFrame* frame = open();
    ASSERT_NE(frame, nullptr);
    PaneView* view = frame->pane(1);
    std::string pdf = (config.root() / "out.pdf").string();

    // The dialog is modal, so its answer must be queued before the command that opens it. A cancel
    // ends the job before OnBeginPrinting, which leaves the record empty.
    driver.expectPrintDialogCancel();
    command(ID_FILE_PRINT);
    EXPECT_TRUE(view->printed.empty());
    EXPECT_FALSE(std::filesystem::exists(pdf));

    driver.expectPrintDialog(pdf);
    command(ID_FILE_PRINT);
    EXPECT_EQ(view->printed, (std::vector<std::string>{"begin", "page", "end"}));
    // A4 at 300 dots per inch inside margins of 10 mm.
    EXPECT_NEAR(view->rectDraw.Width(), 2244, 4);
    // Both sides lose 20 mm to the margins: (297 - 20) / 25.4 * 300 is about 3272 dots, and for
    // the width (210 - 20) / 25.4 * 300 is about 2244. The tolerance of 4 dots is about a third of
    // a millimetre.
    EXPECT_NEAR(view->rectDraw.Height(), 3272, 4);
    QFile file(QString::fromStdString(pdf));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");

    // Emptied so that the list checked below comes from the preview alone; it runs the same begin,
    // page and end calls as printing.
    view->printed.clear();
    driver.expectPrintPreview();
    command(ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(driver.lastPreviewPages(), 1);
    EXPECT_EQ(view->printed, (std::vector<std::string>{"begin", "page", "end"}));
}

TEST(MDIFrameWithoutDriver, PrintingCancelsWhenNobodyCanAnswer)
{
    vq::ScopedResources resources{vq::ResourceOwner::Host, mdiResources()};
    auto* frame = new CFrameWnd; // frees itself with its window
    ASSERT_TRUE(frame->Create(nullptr, "f"));
    auto* view = new PaneView;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), frame, AFX_IDW_PANE_FIRST));
    CPrintInfo info;
    // With no driver there is nobody to answer the print dialog, so preparing must return FALSE,
    // the same as a cancel, instead of waiting.
    EXPECT_FALSE(view->DoPreparePrinting(&info));
    frame->DestroyWindow();
    vq::test::settle();
}

} // namespace
