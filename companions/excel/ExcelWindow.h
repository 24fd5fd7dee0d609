#pragma once
// The window of the spreadsheet stand-in, shown while Visible is set: the
// active workbook's sheets as tabs, a scrollable grid of cells in which the
// engineer types, interior colours, the charts over the cells, and Save.
// Closing it only hides it; the workbooks and the instance stay for the
// application. It follows the model as the application changes it.
#include <QWidget>
#include <memory>
#include <vector>

#include "companions/excel/ExcelServer.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabBar;
class QTableView;
class QTimer;

namespace vq::excel {

class ChartView;
class SheetModel;

class ExcelWindow : public QWidget, public ExcelView {
public:
    explicit ExcelWindow(ExcelServer& server);
    ~ExcelWindow() override;

    void setShown(bool shown) override;
    void stateChanged() override;

    // The sheet on show (null when no workbook is open).
    Sheet* shownSheet() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh();
    void placeCharts();
    void saveBook();
    void showTab(int index);
    Workbook* shownBook() const;

    ExcelServer& m_server;
    SheetModel* m_model;
    QTableView* m_table;
    QTabBar* m_tabs;
    QComboBox* m_books;
    QPushButton* m_save;
    QLabel* m_status;
    QTimer* m_timer;
    std::vector<ChartView*> m_charts;
    std::vector<std::string> m_tabNames;
    Workbook* m_book = nullptr;
    uint64_t m_revision = ~0ull;
    bool m_refreshing = false;
};

} // namespace vq::excel
