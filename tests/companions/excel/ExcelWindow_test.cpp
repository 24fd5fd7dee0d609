// The stand-in's window and its unattended fill-in, driven through the
// application's Excel client under the offscreen platform: a cell typed into
// the grid and saved with the Save button reaches the file; a sheet with its
// charts is rendered to a PNG in the build tree; closing only hides.
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "bridges/ExcelWrapper.h"
#include "companions/excel/SheetPainter.h"
#include "companions/excel/Workbook.h"
#include "tests/companions/excel/QtApplication.h"
#include "tests/companions/excel/TempFolder.h"
#include "tests/support/MessageBoxRecorder.h"

namespace {

using vqtest::qtApplication;

QWidget* excelWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "excelWindow" && w->isVisible())
            return w;
    return nullptr;
}

// Opens the editor of a cell (1-based) as a double click does.
QLineEdit* openEditor(QTableView* table, int row, int col) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // editors closed before go
    QModelIndex index = table->model()->index(row - 1, col - 1);
    table->setCurrentIndex(index);
    table->edit(index);
    return table->viewport()->findChild<QLineEdit*>();
}

class Window : public ::testing::Test {
protected:
    void SetUp() override {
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

TEST_F(Window, ACellTypedIntoTheGridAndSavedReachesTheFile) {
    EXPECT_EQ(excelWindow(), nullptr);
    ASSERT_TRUE(excel.SetVisible(TRUE));
    ASSERT_TRUE(excel.ActivateSheet("VQLT_INPUT"));
    QWidget* window = excelWindow();
    ASSERT_NE(window, nullptr);
    auto* tabs = window->findChild<QTabBar*>("sheetTabs");
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "VQLT_INPUT");

    auto* table = window->findChild<QTableView*>("sheetTable");
    QLineEdit* editor = openEditor(table, 10, 2);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "3.5");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the edit is committed from the event queue
    QTest::mouseClick(window->findChild<QPushButton*>("saveButton"), Qt::LeftButton);

    EXPECT_EQ(excel.GetCellText(10, 2), "3.5");
    EXPECT_EQ(vq::excel::Workbook::open(path)->findSheet("VQLT_INPUT")->text(10, 2), "3.5");

    // The active cell's text above the grid: shown there, and entered from there with Return.
    auto* cellText = window->findChild<QLineEdit*>("cellText");
    table->setCurrentIndex(table->model()->index(9, 2)); // C10
    EXPECT_EQ(window->findChild<QLineEdit*>("cellName")->text(), "C10");
    cellText->setFocus();
    QTest::keyClicks(cellText, "  100");
    QTest::keyClick(cellText, Qt::Key_Return);
    EXPECT_EQ(excel.GetCellText(10, 3), "  100");
    table->setCurrentIndex(table->model()->index(8, 2)); // C9
    EXPECT_EQ(cellText->text(), "評価開始 [Hz]");

    window->close(); // hidden, not gone
    EXPECT_EQ(excelWindow(), nullptr);
    EXPECT_EQ(excel.GetFullName(), path.c_str());
    ASSERT_TRUE(excel.SetVisible(TRUE));
    EXPECT_EQ(excelWindow(), window);
}

namespace {

const char* const kBands[] = {"  100", "  125", "  160", "  200", "  250", "  315", "  400",
                              "  500", "  630", "  800", " 1000", " 1250", " 1600", " 2000",
                              " 2500", " 3150", " 4000", " 5000", " 6300", " 8000", "10000"};

std::string screenshot(const std::string& name) {
    std::filesystem::create_directories(VQ_SCREENSHOT_DIR);
    return std::string(VQ_SCREENSHOT_DIR) + "/" + name;
}

// The window grabbed into the screenshot folder.
void saveScreenshot(QWidget* window, const std::string& name) {
    QApplication::processEvents();
    std::string picture = screenshot(name);
    ASSERT_TRUE(window->grab().save(QString::fromStdString(picture)));
    EXPECT_GT(std::filesystem::file_size(picture), 10000u);
}

// A measured table as another program puts it on the clipboard: names, targets, an
// unused row and one row per band, two cases.
std::string measuredTable() {
    std::string text = "P1 1W [dash]\tP2 1W [floor]\ncabin\ttrunk\n\t\n";
    for (int b = 0; b < 21; ++b)
        text +=
            std::to_string(30 - b) + "." + std::to_string(b % 10) + "\t" + std::to_string(b - 4) + ".25\r\n";
    return text;
}

// The results the initial model and one correction step leave in "VQLT_DATA", with
// the accuracy evaluation of model 1, as the workflow writes them.
void writeResults(CExcelWrapper& excel) {
    excel.AddSheet("VQLT_DATA", 1);
    excel.SetCellText(1, 1, "21");
    for (int k = 0; k < 2; ++k) {
        int r = 5 + k * 24;
        excel.SetCellText(r, 10, k == 0 ? "P1 -> cabin" : "P2 -> trunk");
        excel.SetCellText(r, 12, "Exp");
        excel.SetCellText(r, 13, "VQN0");
        excel.SetCellText(r, 14, "VQN1");
        for (int b = 0; b < 21; ++b) {
            double measured = 30.0 - b * 1.1 + 3 * k + (b % 4) * 0.8;
            excel.SetCellText(r + 1 + b, 11, kBands[b]);
            excel.SetCellText(r + 1 + b, 12, std::to_string(measured).c_str());
            excel.SetCellText(r + 1 + b, 13, std::to_string(measured - 6 + (b % 3) * 2.5).c_str());
            excel.SetCellText(r + 1 + b, 14, std::to_string(measured - 1.5 + (b % 3) * 0.9).c_str());
        }
    }
    excel.SetCellText(2, 2, "VQ精度");
    excel.SetCellText(2, 6, "VQ精度改善指標");
    excel.SetCellText(5, 3, "VQN0");
    excel.SetCellText(5, 4, "VQN1");
    excel.SetCellText(5, 7, "VQN1/VQN0");
    const char* accuracy[][3] = {{"0.231", "0.0874", "0.378355"}, {"0.162", "0.0931", "0.574691"}};
    for (int k = 0; k < 2; ++k) {
        const char* label = k == 0 ? "P1 -> cabin" : "P2 -> trunk";
        excel.SetCellText(6 + k, 2, label);
        excel.SetCellText(6 + k, 6, label);
        excel.SetCellText(6 + k, 3, accuracy[k][0]);
        excel.SetCellText(6 + k, 4, accuracy[k][1]);
        excel.SetCellText(6 + k, 7, accuracy[k][2]);
    }
}

} // namespace

TEST_F(Window, AMeasuredTablePastedFromTheClipboardFillsTheInputSheetCellByCell) {
    ASSERT_TRUE(excel.SetVisible(TRUE));
    ASSERT_TRUE(excel.ActivateSheet("VQLT_INPUT"));
    QWidget* window = excelWindow();
    ASSERT_NE(window, nullptr);
    auto* table = window->findChild<QTableView*>("sheetTable");
    QGuiApplication::clipboard()->setText(QString::fromStdString(measuredTable()));
    table->setCurrentIndex(table->model()->index(19, 2)); // C20, the first input-power name
    QTest::keyClick(table, Qt::Key_V, Qt::ControlModifier);

    EXPECT_EQ(excel.GetCellText(20, 3), "P1 1W [dash]");
    EXPECT_EQ(excel.GetCellText(20, 4), "P2 1W [floor]");
    EXPECT_EQ(excel.GetCellText(21, 3), "cabin");
    EXPECT_EQ(excel.GetCellText(21, 4), "trunk");
    EXPECT_EQ(excel.GetCellText(22, 3), "");
    for (int b = 0; b < 21; ++b) {
        std::string measured = std::to_string(30 - b) + "." + std::to_string(b % 10);
        EXPECT_EQ(excel.GetCellText(23 + b, 3), measured.c_str()) << b;
        EXPECT_EQ(excel.GetCellText(23 + b, 4), (std::to_string(b - 4) + ".25").c_str()) << b;
    }
    EXPECT_EQ(excel.GetCellText(44, 3), ""); // nothing past the table's end
    EXPECT_EQ(excel.GetCellText(23, 5), "");
    // The pasted block is selected, its first cell active.
    EXPECT_EQ(table->selectionModel()->selectedIndexes().size(), 2 * 24);
    EXPECT_EQ(window->findChild<QLineEdit*>("cellName")->text(), "C20");
    EXPECT_EQ(window->findChild<QLineEdit*>("cellText")->text(), "P1 1W [dash]");

    // The threshold and range typed in, the sheet as the engineer then sees it (with the band
    // labels that the input-sheet step writes).
    for (auto [col, text] : {std::pair{2, "3"}, {3, "  100"}, {4, " 5000"}})
        excel.SetCellText(10, col, text);
    for (int b = 0; b < 21; ++b)
        excel.SetCellText(23 + b, 2, kBands[b]);
    table->setCurrentIndex(table->model()->index(3, 1));
    window->resize(1300, 900);
    saveScreenshot(window, "VQLT_INPUT.png");
}

TEST_F(Window, ABlockSelectedWithShiftIsCopiedAsTextAndDeleteEmptiesItsCells) {
    ASSERT_TRUE(excel.SetVisible(TRUE));
    ASSERT_TRUE(excel.ActivateSheet("VQLT_INPUT"));
    QWidget* window = excelWindow();
    auto* table = window->findChild<QTableView*>("sheetTable");
    excel.SetCellText(10, 2, "3");
    excel.SetCellText(10, 3, "  100");
    table->setCurrentIndex(table->model()->index(8, 1)); // B9
    QTest::keyClick(table, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(table, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "閾値 [dB]\t評価開始 [Hz]\n3\t  100\n");
    EXPECT_EQ(window->findChild<QLineEdit*>("cellName")->text(),
              "C10"); // the active cell moved with the arrows

    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_EQ(excel.GetCellText(9, 2), "");
    EXPECT_EQ(excel.GetCellText(10, 3), "");
    EXPECT_EQ(excel.GetCellText(9, 4), "評価終了 [Hz]"); // outside the block
    ASSERT_TRUE(excel.SaveWorkbook(nullptr, 43));
    EXPECT_EQ(vq::excel::Workbook::open(path)->findSheet("VQLT_INPUT")->colorIndex(10, 2),
              19); // the fill stays
}

TEST_F(Window, TypingInProgressSurvivesTheApplicationsWritesAndSheetChanges) {
    ASSERT_TRUE(excel.SetVisible(TRUE));
    ASSERT_TRUE(excel.ActivateSheet("VQLT_INPUT"));
    QWidget* window = excelWindow();
    auto* table = window->findChild<QTableView*>("sheetTable");
    QLineEdit* editor = openEditor(table, 10, 2);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "2.");

    // The application writes the cell being typed in and its neighbour while the window follows.
    excel.SetCellText(10, 2, "9");
    excel.SetCellText(10, 3, "  100");
    QTest::qWait(600);
    EXPECT_EQ(editor->text(), "2.");
    EXPECT_EQ(table->model()->index(9, 2).data().toString(), "  100");
    QTest::keyClicks(editor, "5");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(excel.GetCellText(10, 2), "2.5");

    // Another sheet brought up by the application: what was typed goes into its own cell first.
    editor = openEditor(table, 10, 2);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "4");
    ASSERT_TRUE(excel.ActivateSheet("Leak_INPUT"));
    ASSERT_TRUE(excel.ActivateSheet("VQLT_INPUT"));
    EXPECT_EQ(excel.GetCellText(10, 2), "4");
}

TEST_F(Window, TheTemplatesColumnsAreAsWideAsItsCaptionsAndADraggedWidthIsSaved) {
    ASSERT_TRUE(excel.SetVisible(TRUE));
    ASSERT_TRUE(excel.ActivateSheet("Leak_INPUT"));
    QWidget* window = excelWindow();
    auto* table = window->findChild<QTableView*>("sheetTable");
    QHeaderView* header = table->horizontalHeader();
    EXPECT_GT(header->sectionSize(1), 2 * header->sectionSize(0)); // B holds the captions

    // No text of the input sheets is cut: each fits its column or runs on over an empty neighbour.
    auto book = vq::excel::Workbook::open(path);
    QFontMetrics metrics(table->font());
    for (const char* name : {"VQLT_INPUT", "Leak_INPUT", "Jct_INPUT"}) {
        const vq::excel::Sheet& sheet = *book->findSheet(name);
        sheet.forEachCell([&](int row, int col, const vq::excel::Cell& cell) {
            if (cell.text.empty() || sheet.text(row, col + 1).empty())
                return;
            int needed = metrics.horizontalAdvance(QString::fromStdString(cell.text)) +
                         2 * static_cast<int>(vq::excel::SheetPainter::kPadding);
            EXPECT_LE(needed, vq::excel::columnPixels(sheet.columnWidth(col), table->font()))
                << name << " " << vq::excel::cellName(row, col) << " " << cell.text;
        });
    }

    table->setCurrentIndex(table->model()->index(16, 1));
    window->resize(1300, 900);
    saveScreenshot(window, "Leak_INPUT.png");

    header->resizeSection(5, 150); // F dragged wider
    QApplication::processEvents();
    ASSERT_TRUE(excel.SaveWorkbook(nullptr, 43));
    double width = vq::excel::Workbook::open(path)->findSheet("Leak_INPUT")->columnWidth(6);
    EXPECT_EQ(vq::excel::columnPixels(width, table->font()), 150);
}

TEST_F(Window, TheMacrosChartsAreShownOverTheirSheetsAndPrintedToPdf) {
    writeResults(excel);
    excel.AddSheet("VQLT_GRAPH", 1);
    excel.SetCellText(5, 2, "Step0");
    excel.SetCellText(25, 2, "Step1");
    excel.AddSheet("VQLT_OUTPUT", 1);
    ASSERT_TRUE(excel.TryOpenWorkbook((std::string(VQ_BIN_DIR) + "/VQLT2.xla").c_str()));
    ASSERT_TRUE(excel.RunMacro("VQLT2.xla", "SplPlot", 0));
    ASSERT_TRUE(excel.RunMacro("VQLT2.xla", "SplPlot", 1));
    ASSERT_TRUE(excel.RunMacro("VQLT2.xla", "VqPlot", 1));
    ASSERT_TRUE(excel.SetVisible(TRUE));

    ASSERT_TRUE(excel.ActivateSheet("VQLT_GRAPH"));
    QWidget* window = excelWindow();
    ASSERT_NE(window, nullptr);
    window->resize(1300, 1020);
    QApplication::processEvents();
    auto* table = window->findChild<QTableView*>("sheetTable");
    EXPECT_EQ(table->viewport()->findChildren<QWidget*>("chart").size(), 4);
    saveScreenshot(window, "VQLT_GRAPH.png");

    // A chart made narrow: its band labels are thinned or turned, 100 and 10000 Hz stay.
    QList<QWidget*> charts = table->viewport()->findChildren<QWidget*>("chart");
    QImage narrow(300, 260, QImage::Format_RGB32);
    charts.front()->resize(300, 260);
    charts.front()->render(&narrow);
    ASSERT_TRUE(narrow.save(QString::fromStdString(screenshot("VQLT_GRAPH_narrow_chart.png"))));

    // Printed as the Print button prints, to a PDF file, and the first page as a picture.
    ASSERT_TRUE(excel.SaveWorkbook(nullptr, 43));
    auto book = vq::excel::Workbook::open(path);
    const vq::excel::Sheet& graph = *book->findSheet("VQLT_GRAPH");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    std::string pdf = screenshot("VQLT_GRAPH.pdf");
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setPageOrientation(QPageLayout::Landscape);
    ASSERT_TRUE(vq::excel::printSheetOn(printer, graph, table->font()));
    std::ifstream in(pdf, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    EXPECT_GT(bytes.size(), 20000u);

    QImage page(1123, 794, QImage::Format_RGB32); // A4 landscape at 96 dots per inch
    page.fill(Qt::white);
    QPainter painter(&page);
    int pages = vq::excel::paintSheetPages(painter, graph, table->font(), QSizeF(1123, 794), 96, [] {});
    painter.end();
    EXPECT_GE(pages, 1);
    ASSERT_TRUE(page.save(QString::fromStdString(screenshot("VQLT_GRAPH_printed.png"))));

    ASSERT_TRUE(excel.ActivateSheet("VQLT_OUTPUT"));
    QApplication::processEvents();
    EXPECT_EQ(table->viewport()->findChildren<QWidget*>("chart").size(), 2);
    saveScreenshot(window, "VQLT_OUTPUT.png");
}

namespace {
// The program waits on the engineer: a question over the spreadsheet's window.
void askTheEngineer(UINT type = MB_OKCANCEL) {
    vqtest::MessageBoxRecorder answered;
    AfxMessageBox("Fill in the sheet, then press OK.", type);
}

// The template workbook copied into the folder, and a fill script there that the instances started from
// now on read; the workbook's path.
std::string bookWithFillScript(const vqtest::TempFolder& folder, const char* script) {
    qtApplication();
    std::string path = folder.file("book.xls");
    std::filesystem::copy_file(std::string(VQ_BIN_DIR) + "/VQLT2_Result.xls", path);
    vqtest::writeTextFile(folder.file("fill.txt"), script);
    ::setenv("VQ_EXCEL_FILL_SCRIPT", folder.file("fill.txt").c_str(), 1);
    return path;
}
} // namespace

TEST(FillScript, TheEngineersEntriesAreTypedWhenTheProgramAsksWithTheirSheetInView) {
    vqtest::TempFolder folder;
    std::string path = bookWithFillScript(folder, "# the input sheet\n"
                                                  "VQLT_INPUT!B10 = 3\n"
                                                  "VQLT_INPUT!C10 =   100\n"
                                                  "---\n"
                                                  "Jct_INPUT!C14 = change\\nname\n"
                                                  "---\n"
                                                  "Jct_INPUT!C14 = again\n");
    CExcelWrapper excel;
    ASSERT_TRUE(excel.Create(FALSE));
    ::unsetenv("VQ_EXCEL_FILL_SCRIPT");
    ASSERT_TRUE(excel.OpenWorkbook(path.c_str()));
    askTheEngineer();
    EXPECT_EQ(excel.GetCellText(10, 2), ""); // hidden: nothing is typed
    ASSERT_TRUE(excel.SetVisible(TRUE));
    EXPECT_EQ(excel.GetCellText(10, 2), ""); // shown, but nobody was asked yet
    askTheEngineer(MB_OK);
    EXPECT_EQ(excel.GetCellText(10, 2), ""); // a notice asks nothing
    askTheEngineer();
    EXPECT_EQ(excel.GetCellText(10, 2), "3");
    EXPECT_EQ(excel.GetCellText(10, 3), "  100");
    ASSERT_TRUE(excel.ActivateSheet("Jct_INPUT"));
    askTheEngineer(MB_YESNO);
    ASSERT_TRUE(excel.SelectSheet(3));
    EXPECT_EQ(excel.GetCellText(14, 3), "change\nname");
    // The sheet stays in view: the next question is no new occasion, nor is showing it again.
    excel.SetCellText(14, 3, "");
    ASSERT_TRUE(excel.SetVisible(TRUE));
    ASSERT_TRUE(excel.ActivateSheet("Jct_INPUT"));
    askTheEngineer();
    EXPECT_EQ(excel.GetCellText(14, 3), "");
    // Hidden and shown again, it is.
    ASSERT_TRUE(excel.SetVisible(FALSE));
    ASSERT_TRUE(excel.SetVisible(TRUE));
    askTheEngineer();
    EXPECT_EQ(excel.GetCellText(14, 3), "again");
    excel.QuitAndTerminate();
}

TEST(FillScript, AGroupTypedByOneInstanceIsNotTypedAgainByTheNext) {
    vqtest::TempFolder folder;
    std::string path = bookWithFillScript(folder, "VQLT_INPUT!B10 = 3\n"
                                                  "---\n"
                                                  "Jct_INPUT!C14 = first\n"
                                                  "---\n"
                                                  "Jct_INPUT!C14 = second\n");
    // Each instance types the next group of its sheet; the program saves in between, as the steps do.
    const std::pair<const char*, const char*> shows[] = {
        {"VQLT_INPUT", "3"}, {"Jct_INPUT", "first"}, {"VQLT_INPUT", ""}, {"Jct_INPUT", "second"}};
    for (const auto& [sheet, typed] : shows) {
        CExcelWrapper excel;
        ASSERT_TRUE(excel.Create(FALSE));
        ASSERT_TRUE(excel.OpenWorkbook(path.c_str()));
        const bool input = std::string(sheet) == "VQLT_INPUT";
        ASSERT_TRUE(excel.SelectSheet(input ? 1 : 3));
        excel.SetCellText(input ? 10 : 14, input ? 2 : 3, "");
        ASSERT_TRUE(excel.SetVisible(TRUE));
        ASSERT_TRUE(excel.ActivateSheet(sheet));
        askTheEngineer();
        EXPECT_EQ(excel.GetCellText(input ? 10 : 14, input ? 2 : 3), typed) << sheet;
        excel.QuitAndTerminate();
    }
    // Written again, the script starts from its first group.
    vqtest::writeTextFile(folder.file("fill.txt"), "VQLT_INPUT!B10 = 4\n");
    CExcelWrapper excel;
    ASSERT_TRUE(excel.Create(FALSE));
    ::unsetenv("VQ_EXCEL_FILL_SCRIPT");
    ASSERT_TRUE(excel.OpenWorkbook(path.c_str()));
    ASSERT_TRUE(excel.SetVisible(TRUE));
    ASSERT_TRUE(excel.ActivateSheet("VQLT_INPUT"));
    askTheEngineer();
    EXPECT_EQ(excel.GetCellText(10, 2), "4");
    excel.QuitAndTerminate();
}
