#pragma once
// What the viewer tests share: the viewer host started for each test (a fresh
// registry folder, the scripted driver whose failures fail the test), and
// the panes of a viewer by column.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <string>

#include "platform/controls/MSFlexGrid.h"
#include "platform/ui/Document.h"
#include "platform/ui/View.h"
#include "tests/support/TempConfig.h"
#include "tests/ui/UiTest.h"
#include "tests/viewers/host/HostViewers.h"
#include "tests/viewers/host/ViewerHostApp.h"

namespace vqtest {

inline CFrameWnd* frameOf(CDocument* doc) {
    POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr;
    return pos ? doc->GetNextView(pos)->GetParentFrame() : nullptr;
}

// Pane col (0 selector, 1 grid, 2 chart) of the document's viewer as T, or NULL.
template <class T> T* paneOf(CDocument* doc, int col) {
    return dynamic_cast<T*>(vqhost::paneOf(frameOf(doc), col));
}

class ViewerHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.initNames();
        ASSERT_TRUE(app.InitInstance());
        main = dynamic_cast<CMDIFrameWnd*>(app.m_pMainWnd);
    }
    void TearDown() override {
        if (CWnd* w = AfxGetMainWnd())
            w->DestroyWindow();
        vq::test::settle();
        app.samples.clear();
        vq::clearQuit();
    }
    void command(UINT id) { main->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0); }
    // Saves a grab of the document's viewer frame under the screenshots folder.
    void screenshot(CDocument* doc, const std::string& name) {
        vq::test::settle();
        CFrameWnd* f = frameOf(doc);
        ASSERT_NE(f, nullptr);
        QImage image = f->widget()->grab().toImage();
        std::string path = vq::test::screenshotDir() + "/" + name;
        ASSERT_TRUE(image.save(QString::fromStdString(path))) << path;
    }

    vq::test::TempConfig config;
    vq::test::Driver driver;
    vqhost::ViewerHostApp app;
    CMDIFrameWnd* main = nullptr;
};

} // namespace vqtest
