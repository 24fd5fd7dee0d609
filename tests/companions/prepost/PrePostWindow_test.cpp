// The tool's window under the offscreen platform, shown through the tool's
// own members: the worksheets with their layers, subsystems and leaks; a
// width typed into a leak's band row and saved with the Save button reaches
// the file; a change the application makes shows; closing only hides. The
// window with the project is rendered to a PNG in the build tree.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

#include "companions/vqnrb/PrePostProject.h"
#include "platform/win32/Process.h"
#include "tests/companions/excel/TempFolder.h"
#include "tests/companions/prepost/SampleProject.h"
#include "tests/companions/prepost/ToolCalls.h"

using vq::argBool;
using vq::argI4;
using vq::argString;
using vqtest::ToolObject;

namespace {

QApplication& qtApplication()
{
    static int argc = 1;
    static char name[] = "prepost_test";
    static char* argv[] = {name, nullptr};
    static auto* app = new QApplication(argc, argv);
    return *app;
}

QWidget* toolWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "prepostWindow" && w->isVisible())
            return w;
    return nullptr;
}

// Types a text into a cell as the engineer does: open its editor, type, Return.
void typeInto(QTableWidget* table, int row, int column, const QString& text)
{
    QModelIndex index = table->model()->index(row, column);
    table->setCurrentIndex(index);
    table->edit(index);
    auto* editor = table->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the edit is committed from the event queue
}

class Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtApplication();
        path = folder.file("base.vqnrb");
        vq::vqnrb::saveProject(path, vqtest::sampleProject());
        ASSERT_TRUE(app.create("VQNRB2.Application"));
        ASSERT_TRUE(app.callFlag("OpenProjectFile", {argString(path.c_str())}));
        project = app.object("ProjectFile");
    }
    void TearDown() override
    {
        DWORD pid = static_cast<DWORD>(app.callCount("GetProcessID"));
        app.call("CloseWindows");
        HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid);
        TerminateProcess(process, 0);
        CloseHandle(process);
    }

    QWidget* shownWindow()
    {
        app.call("SetVisible", {argBool(TRUE)});
        QWidget* window = toolWindow();
        EXPECT_NE(window, nullptr);
        return window;
    }

    vqtest::TempFolder folder;
    std::string path;
    ToolObject app;
    ToolObject project;
};

} // namespace

TEST_F(Window, ALeakWidthTypedIntoItsBandRowAndSavedReachesTheFile)
{
    EXPECT_EQ(toolWindow(), nullptr); // made when first shown
    QWidget* window = shownWindow();
    ASSERT_NE(window, nullptr);
    auto* sheets = window->findChild<QTableWidget*>("worksheets");
    ASSERT_EQ(sheets->rowCount(), 2);
    EXPECT_EQ(sheets->item(1, 1)->text(), QString::fromUtf8("フロアカーペット"));
    sheets->setCurrentCell(1, 0);

    auto* subsystems = window->findChild<QTableWidget*>("subsystems");
    ASSERT_EQ(subsystems->rowCount(), 2);
    EXPECT_EQ(subsystems->item(1, 2)->text(), "Rear cabin, Underbody");
    auto* leaks = window->findChild<QTableWidget*>("leaks");
    ASSERT_EQ(leaks->rowCount(), 1);
    EXPECT_EQ(leaks->item(0, 0)->text(), "Grommet");
    EXPECT_EQ(leaks->item(0, 8)->checkState(), Qt::Checked);
    window->findChild<QTabWidget*>("details")->setCurrentIndex(2);
    auto* rows = window->findChild<QTableWidget*>("leakRows");
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->item(1, 4)->text(), "0.0041");

    typeInto(rows, 1, 4, "0.0065");
    typeInto(leaks, 0, 3, "0.005");
    // Only what the engineer typed changed; nothing is on disk before Save.
    ToolObject floor = project.callObject("GetWorksheet", {argI4(1)});
    EXPECT_EQ(floor.text("LeakWidthFreqValue", {argI4(0), argI4(1)}), "0.0065");
    EXPECT_EQ(floor.text("LeakWidth", {argI4(0)}), "0.005");
    EXPECT_EQ(vq::vqnrb::loadProject(path).worksheets[1].leaks[0].rows[1].width, "0.0041");

    QTest::mouseClick(window->findChild<QPushButton*>("saveButton"), Qt::LeftButton);
    vq::vqnrb::Leak saved = vq::vqnrb::loadProject(path).worksheets[1].leaks[0];
    EXPECT_EQ(saved.rows[1].width, "0.0065");
    EXPECT_EQ(saved.rows[0].width, "0.004");
    EXPECT_EQ(saved.width, "0.005");
    EXPECT_EQ(saved.depth, "0.005");
}

TEST_F(Window, TheWindowFollowsTheApplicationsChangesAndClosingOnlyHides)
{
    QWidget* window = shownWindow();
    ASSERT_NE(window, nullptr);
    auto* layers = window->findChild<QTableWidget*>("layers");
    ASSERT_EQ(layers->rowCount(), 3);
    EXPECT_EQ(layers->item(1, 2)->text(), QString::fromUtf8("遮音シート"));

    ToolObject dash = project.callObject("GetWorksheet", {argI4(0)});
    EXPECT_TRUE(dash.callFlag("DeleteLayer", {argI4(1)}));
    project.put("WorksheetGap", {argI4(0), argString("")});
    QTest::qWait(400); // the window looks again on its timer
    EXPECT_EQ(layers->rowCount(), 2);
    EXPECT_EQ(layers->item(1, 0)->text(), "L-102");
    EXPECT_EQ(window->findChild<QTableWidget*>("worksheets")->item(0, 2)->text(), "");

    // A material number typed in shows the material's name.
    typeInto(layers, 1, 1, "M-02");
    EXPECT_EQ(dash.text("LayerMaterialNo", {argI4(1)}), "M-02");
    QApplication::processEvents();
    EXPECT_EQ(layers->item(1, 2)->text(), QString::fromUtf8("遮音シート"));

    // The box of the width per band shows on every leak, and ticking it sets the flag.
    auto* leaks = window->findChild<QTableWidget*>("leaks");
    ASSERT_TRUE(leaks->item(0, 8)->data(Qt::CheckStateRole).isValid());
    leaks->item(0, 8)->setCheckState(Qt::Checked);
    EXPECT_TRUE(dash.flag("IsLeakWidthFreq", {argI4(0)}));

    window->close(); // hidden, not gone
    EXPECT_EQ(toolWindow(), nullptr);
    EXPECT_FALSE(app.flag("IsVisible"));
    EXPECT_EQ(project.text("FilePathName"), path);
    EXPECT_EQ(shownWindow(), window);
}

TEST_F(Window, TheWindowWithTheProjectIsRenderedToAPicture)
{
    QWidget* window = shownWindow();
    ASSERT_NE(window, nullptr);
    window->findChild<QTableWidget*>("worksheets")->setCurrentCell(0, 0);
    window->findChild<QTabWidget*>("details")->setCurrentIndex(2);
    window->resize(1200, 600);
    QApplication::processEvents();
    std::string picture = std::string(VQ_BUILD_DIR) + "/prepost_window.png";
    ASSERT_TRUE(window->grab().save(QString::fromStdString(picture)));
    EXPECT_GT(std::filesystem::file_size(picture), 10000u);
}
