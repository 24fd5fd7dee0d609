/*
 * Shows one instance in a Qt window and passes what the engineer does back to the model. refresh()
 * is the one way from model to widgets: it runs on a timer, on stateChanged() and before the
 * window is shown, and compares before it rebuilds. Tab and workbook choices go through
 * ExcelServer, while typed cells go through SheetModel straight to the sheet. m_refreshing
 * separates signals raised by refresh() itself from those raised by the engineer. Loading the code
 * installs the factory that makes these windows.
 */
#include "companions/excel/ExcelWindow.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "companions/excel/ChartView.h"
#include "companions/excel/ExcelError.h"
#include "companions/excel/Palette.h"

namespace vq::excel {

// The cells of one sheet for the grid: always a little larger than what is used.
class SheetModel : public QAbstractTableModel {
public:
    void setSheet(std::shared_ptr<Sheet> sheet)
    {
        beginResetModel();
        m_sheet = std::move(sheet);
        // fitSize() only ever grows the counts, so they start from zero here; otherwise a small
        // sheet would keep the grid of a larger one shown before. Without a sheet the grid gets
        // its minimum size.
        m_rows = m_cols = 0;
        fitSize();
        endResetModel();
    }
    const std::shared_ptr<Sheet>& sheet() const { return m_sheet; }

    // After the sheet changed: grows the grid when needed and repaints what is shown.
    void contentChanged()
    {
        if (!m_sheet)
            return;
        int rows = m_rows, cols = m_cols;
        fitSize();
        if (m_rows > rows) {
            beginInsertRows({}, rows, m_rows - 1);
            endInsertRows();
        }
        if (m_cols > cols) {
            beginInsertColumns({}, cols, m_cols - 1);
            endInsertColumns();
        }
        // A change is known only by the workbook's revision, not by cell, so the whole grid is
        // reported as changed.
        if (m_rows > 0 && m_cols > 0)
            emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1));
    }

    // A table has no child rows, so a valid parent must give 0.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_cols; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!m_sheet || !index.isValid())
            return {};
        // Qt counts rows and columns from 0, the sheet from 1: index (0, 1) is cell B1.
        const Cell* cell = m_sheet->cell(index.row() + 1, index.column() + 1);
        if (!cell)
            return {};
        // The editor starts from the same text that is displayed, so opening a cell does not alter
        // how its number is written.
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return QString::fromStdString(cell->text);
        if (role == Qt::BackgroundRole && cell->colorIndex != kNoColor) {
            // Red is in the high byte: 0xFF8000 becomes QColor(255, 128, 0).
            uint32_t rgb = paletteColor(cell->colorIndex);
            return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        }
        return {};
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // The shared pointer can keep a sheet past its workbook; such a sheet takes no edits.
        if (!m_sheet || !m_sheet->workbook() || role != Qt::EditRole)
            return false;
        try {
            m_sheet->setText(index.row() + 1, index.column() + 1, value.toString().toStdString());
        } catch (const ExcelError& e) {
            m_lastError = e.what();
            return false;
        }
        emit dataChanged(index, index);
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal)
            return QString::fromStdString(columnLetters(section + 1));
        return section + 1;
    }

    std::string takeError() { return std::exchange(m_lastError, std::string()); }

private:
    // Computes the grid size from the cells in use and the charts. With a last used row of 950 the
    // grid gets 1050 rows, while one of 20 stays at the minimum of 1000.
    void fitSize()
    {
        // At least 1000 rows by 702 columns (A to ZZ), and room beyond what is used.
        int rows = std::max(1000, (m_sheet ? m_sheet->lastRow() : 0) + 100);
        int cols = std::max(702, (m_sheet ? m_sheet->lastColumn() : 0) + 26);
        // A chart can lie beyond the last used cell: one at row 1200 that is 15 rows high asks for
        // 1225 rows. The loop runs over no charts when there is no sheet.
        for (const Chart& c : m_sheet ? m_sheet->charts() : std::vector<Chart>{}) {
            rows = std::max(rows, c.row + c.heightRows + 10);
            cols = std::max(cols, c.col + c.widthColumns + 5);
        }
        // Never below the present size, since contentChanged() only announces insertions, and a
        // wanted size is capped at the sheet limits.
        m_rows = std::max(m_rows, std::min(rows, kMaxRows));
        m_cols = std::max(m_cols, std::min(cols, kMaxColumns));
    }

    std::shared_ptr<Sheet> m_sheet;
    int m_rows = 0;
    int m_cols = 0;
    std::string m_lastError;
};

ExcelWindow::ExcelWindow(ExcelServer& server) : m_server(server)
{
    setObjectName("excelWindow");
    // The server owns the window through a unique_ptr, so Qt must not delete it on close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(1100, 700);

    m_books = new QComboBox(this);
    m_books->setObjectName("books");
    m_save = new QPushButton(QString::fromUtf8("保存 (Save)"), this);
    m_save->setObjectName("saveButton");
    m_status = new QLabel(this);
    m_status->setObjectName("status");
    auto* bar = new QHBoxLayout;
    bar->addWidget(m_books, 1);
    bar->addWidget(m_save);

    // Made without a parent, so the destructor has to delete it.
    m_model = new SheetModel;
    m_table = new QTableView(this);
    m_table->setObjectName("sheetTable");
    m_table->setModel(m_model);
    m_table->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                             QAbstractItemView::EditKeyPressed);
    m_table->horizontalHeader()->setDefaultSectionSize(64);
    m_table->verticalHeader()->setDefaultSectionSize(20);
    m_table->verticalHeader()->setMinimumSectionSize(20);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName("sheetTabs");
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->setExpanding(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_tabs);
    layout->addWidget(m_status);

    connect(m_save, &QPushButton::clicked, this, [this] { saveBook(); });
    // This signal also comes when code changes the tabs, which is why showTab() checks
    // m_refreshing.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) { showTab(index); });
    // Sent only for a choice by the user, not for setCurrentIndex() in refresh(). The item's data
    // holds the workbook's index in the application, which differs from the list position when
    // add-ins are left out: with an add-in at 0 and a workbook at 1, list item 0 carries 1.
    connect(m_books, &QComboBox::activated, this, [this](int index) {
        if (auto book = m_server.app().workbookAt(m_books->itemData(index).toInt()))
            if (Sheet* sheet = book->activeSheet())
                m_server.activateSheet(*sheet);
    });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] {
        // A refresh raises dataChanged too; skipping it keeps a message, such as the one from
        // saveBook(), on show until the next edit.
        if (!m_refreshing) {
            std::string error = m_model->takeError();
            m_status->setText(QString::fromStdString(error));
        }
    });
    // Charts are placed in viewport coordinates, so each scroll needs them computed again.
    for (QScrollBar* scroll : {m_table->horizontalScrollBar(), m_table->verticalScrollBar()})
        connect(scroll, &QScrollBar::valueChanged, this, [this] { placeCharts(); });

    // The application and other programs change the model between events: follow it.
    m_timer = new QTimer(this);
    m_timer->setInterval(250);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (isVisible())
            refresh();
    });
    m_timer->start();
    refresh();
}

ExcelWindow::~ExcelWindow() { delete m_model; }

Workbook* ExcelWindow::shownBook() const { return m_server.app().activeWorkbook(); }

Sheet* ExcelWindow::shownSheet() const { return m_model->sheet().get(); }

void ExcelWindow::setShown(bool shown)
{
    if (shown) {
        // The timer skips a hidden window, so its contents may be out of date until this call.
        refresh();
        show();
        raise();
    } else {
        hide();
    }
}

void ExcelWindow::stateChanged() { refresh(); }

void ExcelWindow::closeEvent(QCloseEvent* event)
{
    // Only hidden: the application still holds the workbook and the instance.
    event->ignore();
    // Goes through the server so that the model's visible flag turns off too; the server then
    // calls setShown(false), which hides the window.
    m_server.setVisible(false);
}

// Brings the widgets in line with the model. The workbook list, tabs and sheet are each compared
// first and rebuilt only on a difference, because a rebuild every 250 ms would throw away the
// selection.
void ExcelWindow::refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    Application& app = m_server.app();
    // The workbook's name is added only to the default caption; one set by the application is
    // shown unchanged.
    setWindowTitle(QString::fromStdString(app.caption() + (app.activeWorkbook() && app.caption() == Application::defaultCaption()
                                                               ? " - " + app.activeWorkbook()->name()
                                                               : std::string())));
    // The workbooks the engineer may switch to (add-ins are not shown).
    QStringList names;
    int current = -1;
    for (int i = 0; i < app.workbookCount(); ++i) {
        auto book = app.workbookAt(i);
        if (book->isAddIn())
            continue;
        // Counts positions in the filtered list, not in the application. It stays -1 when no
        // workbook or an add-in is active, which leaves nothing selected.
        if (book.get() == app.activeWorkbook())
            current = static_cast<int>(names.size());
        names << QString::fromStdString(book->fullName());
    }
    QStringList shown;
    for (int i = 0; i < m_books->count(); ++i)
        shown << m_books->itemText(i);
    if (shown != names) {
        m_books->clear();
        // i runs over all workbooks and is stored with the item, while k runs over the names
        // without add-ins.
        for (int i = 0, k = 0; i < app.workbookCount(); ++i)
            if (!app.workbookAt(i)->isAddIn())
                m_books->addItem(names[k++], i);
    }
    m_books->setCurrentIndex(current);
    Workbook* book = shownBook();
    std::vector<std::string> sheetNames;
    for (int i = 0; book && i < book->sheetCount(); ++i)
        sheetNames.push_back(book->sheetAt(i)->name());
    // Comparing the workbook as well catches a switch between two that have the same sheet names.
    // Removing and adding tabs raises currentChanged, which m_refreshing makes showTab() ignore.
    if (sheetNames != m_tabNames || book != m_book) {
        while (m_tabs->count() > 0)
            m_tabs->removeTab(0);
        for (const std::string& name : sheetNames)
            m_tabs->addTab(QString::fromStdString(name));
        m_tabNames = sheetNames;
    }
    int active = book && book->activeSheet() ? book->indexOf(*book->activeSheet()) : -1;
    if (m_tabs->currentIndex() != active)
        m_tabs->setCurrentIndex(active);
    std::shared_ptr<Sheet> sheet = active >= 0 ? book->sheetAt(active) : nullptr;
    if (sheet != m_model->sheet() || book != m_book) {
        m_model->setSheet(sheet);
        // Another sheet of the same workbook may come with an unchanged revision; this value
        // forces the cells and charts to be brought up to date below.
        m_revision = ~0ull;
    }
    // Stored only now, because the tabs and the model above both compare with the previous
    // workbook.
    m_book = book;
    m_save->setEnabled(book != nullptr);
    if (book && book->revision() != m_revision) {
        m_revision = book->revision();
        // Must come before placeCharts(), which hides charts that lie outside the grid's present
        // size.
        m_model->contentChanged();
        placeCharts();
    } else if (!book) {
        placeCharts();
    }
    m_refreshing = false;
}

void ExcelWindow::showTab(int index)
{
    // The index is -1 when the last tab is removed.
    if (m_refreshing || index < 0)
        return;
    Workbook* book = shownBook();
    if (auto sheet = book ? book->sheetAt(index) : nullptr)
        m_server.activateSheet(*sheet);
}

// Keeps one ChartView per chart of the sheet, reusing the widgets by position, so their number is
// matched first and then each is given its place and data.
void ExcelWindow::placeCharts()
{
    Sheet* sheet = shownSheet();
    // resolveChart() below is given the sheet's workbook, so a sheet without one counts as having
    // no charts.
    size_t count = sheet && sheet->workbook() ? sheet->charts().size() : 0;
    while (m_charts.size() > count) {
        delete m_charts.back();
        m_charts.pop_back();
    }
    while (m_charts.size() < count) {
        m_charts.push_back(new ChartView(m_table->viewport()));
        m_charts.back()->show();
    }
    for (size_t i = 0; i < count; ++i) {
        const Chart& chart = sheet->charts()[i];
        int x = m_table->columnViewportPosition(chart.col - 1);
        int y = m_table->rowViewportPosition(chart.row - 1);
        // The size comes from the default section sizes: at 64 by 20 pixels, a chart of 8 columns
        // by 15 rows is 512 by 300.
        int w = m_table->horizontalHeader()->defaultSectionSize() * chart.widthColumns;
        int h = m_table->verticalHeader()->defaultSectionSize() * chart.heightRows;
        // A scroll can arrive before refresh() has grown the grid for a new chart; there is no
        // position for it yet.
        if (chart.row > m_model->rowCount({}) || chart.col > m_model->columnCount({})) {
            m_charts[i]->hide();
            continue;
        }
        m_charts[i]->setGeometry(x, y, w, h);
        m_charts[i]->setChart(chart.kind, chart.title, resolveChart(*sheet->workbook(), chart));
        m_charts[i]->show();
    }
}

void ExcelWindow::saveBook()
{
    Workbook* book = shownBook();
    if (!book)
        return;
    try {
        book->save();
        m_status->setText(QString::fromUtf8("保存しました: ") + QString::fromStdString(book->fullName()));
    } catch (const ExcelError& e) {
        m_status->setText(QString::fromStdString(e.what()));
    }
}

namespace {
// Windows are made only where the host runs a Qt application.
const bool g_viewInstalled = [] {
    // Runs during static initialization and only stores the function; whether there is a
    // QApplication is tested later, when an instance is first shown.
    setExcelViewFactory([](ExcelServer& server) -> std::unique_ptr<ExcelView> {
        // The cast also gives null for a plain QCoreApplication, under which no widget may be
        // made.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return nullptr;
        return std::make_unique<ExcelWindow>(server);
    });
    return true;
}();
} // namespace

} // namespace vq::excel
