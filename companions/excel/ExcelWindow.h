#pragma once
// The window of the spreadsheet stand-in, shown while Visible is set: the
// active workbook's sheets as tabs, a scrollable grid of cells with row and
// column headers in which the engineer types, the active cell's name and
// text above the grid, interior colours and column widths, texts running on
// over empty neighbours and numbers aligned right, the charts over the
// cells, Save and Print. The keyboard works as in a spreadsheet: arrows
// move the active cell, Shift extends the selection, Ctrl+C and Ctrl+V copy
// and paste blocks as tab-separated text through the clipboard (so tables
// come in from other programs), Delete empties the selected cells. Column
// widths dragged in the header are the sheet's. Closing it only hides it;
// the workbooks and the instance stay for the application. It follows the
// model as the application changes it, keeping what the engineer is typing.
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

#include "companions/excel/ExcelServer.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QTabBar;
class QTimer;

namespace vq::excel {

class ChartView;
class SheetModel;
class SheetTable;

class ExcelWindow : public QWidget, public ExcelView {
public:
    explicit ExcelWindow(ExcelServer& server);
    ~ExcelWindow() override;

    void setShown(bool shown) override;
    void stateChanged() override;

    // The sheet on show (null when no workbook is open).
    Sheet* shownSheet() const;

    // Prints the sheet on show, cells and charts, page by page; what the Print button does
    // after its dialog. False when there is nothing to print or the printer cannot be used.
    bool printSheet(QPrinter& printer);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh();
    void placeCharts();
    void applyColumnWidths();
    void columnResized(int section, int newSize);
    void showActiveCell();
    void saveBook();
    void printWithDialog();
    void showTab(int index);
    Workbook* shownBook() const;

    ExcelServer& m_server;
    SheetModel* m_model;
    SheetTable* m_table;
    QTabBar* m_tabs;
    QComboBox* m_books;
    QLineEdit* m_cellName;
    QLineEdit* m_cellText;
    QPushButton* m_save;
    QPushButton* m_print;
    QLabel* m_status;
    QTimer* m_timer;
    std::vector<ChartView*> m_charts;
    std::vector<std::string> m_tabNames;
    std::map<int, double> m_shownWidths;
    Workbook* m_book = nullptr;
    uint64_t m_revision = ~0ull;
    bool m_refreshing = false;
    bool m_applyingWidths = false;
};

} // namespace vq::excel
