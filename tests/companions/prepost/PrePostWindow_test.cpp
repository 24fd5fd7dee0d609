// The tool's window under the offscreen platform, shown through the tool's
// own members: the worksheets with their layers, subsystems and leaks; a
// width typed into a leak's band row and saved with the Save button reaches
// the file, and the solver's import of that file uses it; a change the
// application makes shows; closing only hides. The window names the
// project's file, shows every header whole with its unit, and is rendered
// to build/screenshots/prepost_window.png.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "companions/vqnrb/PrePostProject.h"
#include "companions/vqnrb/TextRecords.h"
#include "platform/win32/FileWrite.h"
#include "platform/win32/Process.h"
#include "tests/companions/excel/TempFolder.h"
#include "tests/companions/prepost/SampleProject.h"
#include "tests/companions/prepost/ToolCalls.h"

using vq::argBool;
using vq::argI4;
using vq::argString;
using vqtest::ToolObject;

namespace {

QApplication& qtApplication() {
    static int argc = 1;
    static char name[] = "prepost_test";
    static char* argv[] = {name, nullptr};
    static auto* app = new QApplication(argc, argv);
    return *app;
}

QWidget* toolWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "prepostWindow" && w->isVisible())
            return w;
    return nullptr;
}

// Types a text into a cell as the engineer does: open its editor, type, Return.
void typeInto(QTableWidget* table, int row, int column, const QString& text) {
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
    void SetUp() override {
        qtApplication();
        path = folder.file("base.vqnrb");
        vq::vqnrb::saveProject(path, vqtest::sampleProject());
        ASSERT_TRUE(app.create("VQNRB2.Application"));
        ASSERT_TRUE(app.callFlag("OpenProjectFile", {argString(path.c_str())}));
        project = app.object("ProjectFile");
    }
    void TearDown() override {
        app.call("CloseWindows");
        vqtest::endProcessOf(app);
    }

    QWidget* shownWindow() {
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

TEST_F(Window, ALeakWidthTypedIntoItsBandRowAndSavedReachesTheFile) {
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
    // Widths per band: the leak's two rows, then one for each band it has no row for.
    ASSERT_EQ(rows->rowCount(), 21);
    EXPECT_EQ(rows->item(1, 4)->text(), "0.0041");
    EXPECT_EQ(rows->item(5, 0)->text(), "315");
    EXPECT_FALSE(rows->item(5, 0)->flags() & Qt::ItemIsEditable);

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

TEST_F(Window, ASaveOnAFullDiskSaysSoAndKeepsTheEditsForTheNextSave) {
    QWidget* window = shownWindow();
    ASSERT_NE(window, nullptr);
    window->findChild<QTableWidget*>("worksheets")->setCurrentCell(1, 0);
    auto* leaks = window->findChild<QTableWidget*>("leaks");
    typeInto(leaks, 0, 3, "0.005");
    std::string before = vq::text::readFile(path);
    auto* save = window->findChild<QPushButton*>("saveButton");
    vq::failWritesAfter(100);
    QTest::mouseClick(save, Qt::LeftButton);
    vq::failWritesAfter(std::nullopt);
    EXPECT_EQ(window->findChild<QLabel*>("status")->text().toStdString(),
              "\"" + path + "\" cannot be written (No space left on device)");
    EXPECT_EQ(vq::text::readFile(path), before);
    EXPECT_EQ(folder.entryCount(), 1u);
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(vq::vqnrb::loadProject(path).worksheets[1].leaks[0].width, "0.005");
}

TEST_F(Window, TheWindowFollowsTheApplicationsChangesAndClosingOnlyHides) {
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

TEST_F(Window, TheWindowNamesTheProjectsFileAndShowsEveryHeaderWhole) {
    QWidget* window = shownWindow();
    ASSERT_NE(window, nullptr);
    window->findChild<QTableWidget*>("worksheets")->setCurrentCell(0, 0);
    window->findChild<QTabWidget*>("details")->setCurrentIndex(2);
    window->resize(1200, 600);
    QApplication::processEvents();
    EXPECT_EQ(window->windowTitle(), "VQNRB II - base.vqnrb");
    EXPECT_EQ(window->findChild<QLabel*>("file")->text(), "base.vqnrb");

    // Every column is at least as wide as its header and its texts; values with a unit name it.
    for (const char* name : {"worksheets", "layers", "subsystems", "leaks", "leakRows"}) {
        auto* table = window->findChild<QTableWidget*>(name);
        ASSERT_NE(table, nullptr) << name;
        QFontMetrics header(table->horizontalHeader()->font());
        for (int c = 0; c < table->columnCount(); ++c) {
            QString caption = table->horizontalHeaderItem(c)->text();
            EXPECT_GE(table->columnWidth(c), header.horizontalAdvance(caption)) << name << " " << c;
            for (int r = 0; r < table->rowCount(); ++r) {
                if (QTableWidgetItem* item = table->item(r, c)) {
                    EXPECT_GE(table->columnWidth(c), table->fontMetrics().horizontalAdvance(item->text()))
                        << name << " " << r << " " << c;
                }
            }
        }
    }
    auto* leaks = window->findChild<QTableWidget*>("leaks");
    for (int c : {2, 3, 4, 5, 6})
        EXPECT_TRUE(leaks->horizontalHeaderItem(c)->text().contains(" [")) << c;

    std::filesystem::create_directories(VQ_SCREENSHOT_DIR);
    std::string picture = std::string(VQ_SCREENSHOT_DIR) + "/prepost_window.png";
    ASSERT_TRUE(window->grab().save(QString::fromStdString(picture)));
    EXPECT_GT(std::filesystem::file_size(picture), 10000u);
}

TEST_F(Window, AWidthPerBandTypedAndSavedIsWhatTheSolversImportGives) {
    std::string prePost = folder.file("base_copy.vqnrb");
    std::string solverProject = folder.file("vehicle.vqn");
    std::filesystem::copy_file(std::string(VQ_SOURCE_DIR) + "/samples/base.vqnrb", prePost);
    std::filesystem::copy_file(std::string(VQ_SOURCE_DIR) + "/samples/vehicle.vqn", solverProject);
    ASSERT_TRUE(app.callFlag("OpenProjectFile", {argString(prePost.c_str())}));
    QWidget* window = shownWindow();
    ASSERT_NE(window, nullptr);
    window->findChild<QTabWidget*>("details")->setCurrentIndex(2);
    auto* leaks = window->findChild<QTableWidget*>("leaks");
    ASSERT_EQ(leaks->rowCount(), 1);
    ASSERT_EQ(leaks->item(0, 0)->text(), QString::fromUtf8("ダッシュグロメット"));
    auto* rows = window->findChild<QTableWidget*>("leakRows");
    EXPECT_EQ(rows->rowCount(), 0);

    // Ticking the width per band offers a row for every band.
    leaks->item(0, 8)->setCheckState(Qt::Checked);
    QApplication::processEvents();
    ASSERT_EQ(rows->rowCount(), 21);
    EXPECT_EQ(rows->item(10, 0)->text(), "1000");
    typeInto(rows, 10, 4, "0.006");
    typeInto(leaks, 0, 3, "0.0045");
    QTest::mouseClick(window->findChild<QPushButton*>("saveButton"), Qt::LeftButton);

    ToolObject solver;
    ASSERT_TRUE(solver.create("VQN.Application"));
    ASSERT_TRUE(solver.callFlag("OpenProjectFile", {argString(solverProject.c_str())}));
    ToolObject model = solver.object("ProjectFile");
    ASSERT_TRUE(model.callFlag("ImportVQNRBFromFile", {argString(prePost.c_str()), argI4(0)}));
    ToolObject leak = model.callObject("ModelProject", {argI4(0)})
                          .object("ASEAData")
                          .object("TrimDatabase")
                          .object("Trims", {argString("ダッシュパネル")})
                          .object("LeakFromName", {argString("ダッシュグロメット")});
    ASSERT_FALSE(leak.isNull());
    EXPECT_EQ(leak.number("Width"), 0.0045);

    // The band widths are in the solver project it saves: leak, name, depth, width, length, resistance, 21
    // widths.
    std::string saved = folder.file("vehicle_imported.vqn");
    ASSERT_TRUE(model.callFlag("SaveAs", {argString(saved.c_str())}));
    vqtest::endProcessOf(solver);
    bool found = false;
    for (const vq::text::Record& r : vq::text::parseRecords(vq::text::readFile(saved))) {
        if (r.keyword() != "leak" || r.at(1) != "ダッシュグロメット")
            continue;
        found = true;
        ASSERT_EQ(r.size(), 6u + 21u);
        EXPECT_EQ(r.number(6 + 10), 0.006);
        EXPECT_EQ(r.number(6 + 9), 0.0045);
    }
    EXPECT_TRUE(found);
}
