// The stand-in's window and its unattended fill-in, driven through the
// application's Excel client under the offscreen platform: a cell typed into
// the grid and saved with the Save button reaches the file; a sheet with its
// charts is rendered to a PNG in the build tree; closing only hides.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "bridges/ExcelWrapper.h"
#include "companions/excel/Workbook.h"
#include "tests/companions/excel/QtApplication.h"
#include "tests/companions/excel/TempFolder.h"

namespace {

using vqtest::qtApplication;

QWidget* excelWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "excelWindow" && w->isVisible())
            return w;
    return nullptr;
}

class Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtApplication();
        path = folder.file("[VQLT]VQLT2_Result.xls");
        std::filesystem::copy_file(std::string(VQ_BIN_DIR) + "/VQLT2_Result.xls", path);
        ASSERT_TRUE(excel.Create(FALSE));
        ASSERT_TRUE(excel.OpenWorkbook(path.c_str()));
    }
    void TearDown() override { excel.QuitAndTerminate(); }

    vqtest::TempFolder folder;
    std::string path;
    CExcelWrapper excel;
};

} // namespace

TEST_F(Window, ACellTypedIntoTheGridAndSavedReachesTheFile)
{
    EXPECT_EQ(excelWindow(), nullptr);
    ASSERT_TRUE(excel.SetVisible(TRUE));
    ASSERT_TRUE(excel.ActivateSheet("VQLT_INPUT"));
    QWidget* window = excelWindow();
    ASSERT_NE(window, nullptr);
    auto* tabs = window->findChild<QTabBar*>("sheetTabs");
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "VQLT_INPUT");

    auto* table = window->findChild<QTableView*>("sheetTable");
    QModelIndex b10 = table->model()->index(9, 1);
    table->setCurrentIndex(b10);
    table->edit(b10);
    auto* editor = table->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "3.5");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the edit is committed from the event queue
    QTest::mouseClick(window->findChild<QPushButton*>("saveButton"), Qt::LeftButton);

    EXPECT_EQ(excel.GetCellText(10, 2), "3.5");
    EXPECT_EQ(vq::excel::Workbook::open(path)->findSheet("VQLT_INPUT")->text(10, 2), "3.5");

    window->close(); // hidden, not gone
    EXPECT_EQ(excelWindow(), nullptr);
    EXPECT_EQ(excel.GetFullName(), path.c_str());
    ASSERT_TRUE(excel.SetVisible(TRUE));
    EXPECT_EQ(excelWindow(), window);
}

TEST_F(Window, ASheetWithItsChartsIsRenderedToAPicture)
{
    excel.AddSheet("VQLT_DATA", 1);
    excel.SetCellText(1, 1, "21");
    const char* bands[] = {"  100", "  125", "  160", "  200", "  250", "  315", "  400", "  500", "  630", "  800", " 1000",
                           " 1250", " 1600", " 2000", " 2500", " 3150", " 4000", " 5000", " 6300", " 8000", "10000"};
    for (int k = 0; k < 2; ++k) {
        int r = 5 + k * 24;
        excel.SetCellText(r, 10, k == 0 ? "P1 -> cabin" : "P2 -> trunk");
        excel.SetCellText(r, 12, "Exp");
        excel.SetCellText(r, 13, "VQN0");
        for (int b = 0; b < 21; ++b) {
            excel.SetCellText(r + 1 + b, 11, bands[b]);
            excel.SetCellText(r + 1 + b, 12, std::to_string(10.0 - b * 0.7 + k).c_str());
            excel.SetCellText(r + 1 + b, 13, std::to_string(9.0 - b * 0.6 + (b % 3)).c_str());
        }
    }
    excel.AddSheet("VQLT_GRAPH", 1);
    excel.SetCellText(5, 2, "Step0");
    ASSERT_TRUE(excel.TryOpenWorkbook((std::string(VQ_BIN_DIR) + "/VQLT2.xla").c_str()));
    ASSERT_TRUE(excel.RunMacro("VQLT2.xla", "SplPlot", 0));
    ASSERT_TRUE(excel.ActivateSheet("VQLT_GRAPH"));
    ASSERT_TRUE(excel.SetVisible(TRUE));

    QWidget* window = excelWindow();
    ASSERT_NE(window, nullptr);
    window->resize(1400, 600);
    QApplication::processEvents();
    auto* table = window->findChild<QTableView*>("sheetTable");
    QList<QWidget*> charts = table->viewport()->findChildren<QWidget*>("chart");
    EXPECT_EQ(charts.size(), 2);
    std::string picture = std::string(VQ_BUILD_DIR) + "/excel_window.png";
    ASSERT_TRUE(window->grab().save(QString::fromStdString(picture)));
    EXPECT_GT(std::filesystem::file_size(picture), 10000u);
}

TEST(FillScript, TheEngineersEntriesAreTypedWhenTheirSheetIsShown)
{
    qtApplication();
    vqtest::TempFolder folder;
    std::string path = folder.file("book.xls");
    std::filesystem::copy_file(std::string(VQ_BIN_DIR) + "/VQLT2_Result.xls", path);
    vqtest::writeTextFile(folder.file("fill.txt"), "# the input sheet\n"
                                                   "VQLT_INPUT!B10 = 3\n"
                                                   "VQLT_INPUT!C10 =   100\n"
                                                   "---\n"
                                                   "Jct_INPUT!C14 = change\\nname\n");
    ::setenv("VQ_EXCEL_FILL_SCRIPT", folder.file("fill.txt").c_str(), 1);
    CExcelWrapper excel;
    ASSERT_TRUE(excel.Create(FALSE));
    ::unsetenv("VQ_EXCEL_FILL_SCRIPT");
    ASSERT_TRUE(excel.OpenWorkbook(path.c_str()));
    EXPECT_EQ(excel.GetCellText(10, 2), ""); // hidden: nothing is typed yet
    ASSERT_TRUE(excel.SetVisible(TRUE));
    EXPECT_EQ(excel.GetCellText(10, 2), "3");
    EXPECT_EQ(excel.GetCellText(10, 3), "  100");
    ASSERT_TRUE(excel.SelectSheet(3));
    EXPECT_EQ(excel.GetCellText(14, 3), ""); // its sheet was not shown yet
    ASSERT_TRUE(excel.ActivateSheet("Jct_INPUT"));
    EXPECT_EQ(excel.GetCellText(14, 3), "change\nname");
    excel.QuitAndTerminate();
}
