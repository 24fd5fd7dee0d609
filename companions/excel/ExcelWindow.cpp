/*
 * Shows the active workbook of an ExcelServer in a Qt window and carries the engineer's edits back
 * into it. Edits go through SheetModel::setData or SheetTable's paste and clear straight into the
 * shared Sheet; the model's dataChanged signal then updates the cell line, the status and the
 * charts. Changes from outside arrive the other way: a timer and the server's stateChanged both
 * call refresh, which compares the application's state with what the widgets show and alters what
 * differs. Signals that refresh itself causes are ignored through m_refreshing. Qt indexes count
 * from 0 and sheet cells from 1, so the conversion happens wherever the two meet.
 */
#include "companions/excel/ExcelWindow.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "companions/excel/ChartView.h"
#include "companions/excel/ExcelError.h"
#include "companions/excel/SheetPainter.h"
#include "companions/excel/TabSeparated.h"
#include "companions/excel/Workbook.h"

namespace vq::excel {

// The cells of one sheet for the grid: always a little larger than what is used.
class SheetModel : public QAbstractTableModel {
public:
    void setSheet(std::shared_ptr<Sheet> sheet) {
        beginResetModel();
        m_sheet = std::move(sheet);
        // fitSize never lowers the counts, so they start again from zero here; otherwise a small
        // sheet would keep the size of a larger one shown before it.
        m_rows = m_cols = 0;
        fitSize();
        endResetModel();
    }
    const std::shared_ptr<Sheet>& sheet() const { return m_sheet; }

    // After the sheet changed: grows the grid when needed and repaints what is shown.
    void contentChanged() {
        if (!m_sheet)
            return;
        // The old counts are kept because fitSize overwrites the members. With 1000 rows shown and
        // row 950 now in use, it gives 1050, and the rows announced to the view are 1000 to 1049.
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
        // The model is not told which cells changed, so the whole grid is announced. The window
        // also listens to this signal and collects a pending error on it.
        if (m_rows > 0 && m_cols > 0)
            emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1));
    }

    // A valid parent would ask for the children of a cell, and a table has none.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_cols; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!m_sheet || !index.isValid())
            return {};
        // Index (9, 1) is row 10, column 2, that is cell B10. A null cell yields an empty value.
        const Cell* cell = m_sheet->cell(index.row() + 1, index.column() + 1);
        if (!cell)
            return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return QString::fromStdString(cell->text);
        return {};
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        // A sheet that no longer belongs to a workbook takes no more edits, although the model
        // still shares ownership of it.
        if (!m_sheet || !m_sheet->workbook() || role != Qt::EditRole)
            return false;
        try {
            m_sheet->setText(index.row() + 1, index.column() + 1, value.toString().toStdString());
        } catch (const ExcelError& e) {
            m_lastError = e.what();
            return false;
        }
        // Outside a refresh, the window answers this by taking the last error, which clears the
        // status line when there is none, and by showing the active cell and the charts anew.
        emit dataChanged(index, index);
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignCenter);
        if (role != Qt::DisplayRole)
            return {};
        // Section 0 is column A across the top and row 1 down the side.
        if (orientation == Qt::Horizontal)
            return QString::fromStdString(columnLetters(section + 1));
        return section + 1;
    }

    void reportError(std::string error) { m_lastError = std::move(error); }
    // Taking the error also empties it, so one failure is reported once and the next successful
    // change clears the status line.
    std::string takeError() { return std::exchange(m_lastError, std::string()); }

private:
    // Works out the grid size from the used cells and the charts. The counts can only grow while a
    // sheet is shown, because contentChanged announces insertions and has no step for removed rows
    // or columns.
    void fitSize() {
        // At least 1000 rows by 702 columns (A to ZZ), and room beyond what is used.
        int rows = std::max(1000, (m_sheet ? m_sheet->lastRow() : 0) + 100);
        int cols = std::max(702, (m_sheet ? m_sheet->lastColumn() : 0) + 26);
        for (const Chart& c : m_sheet ? m_sheet->charts() : std::vector<Chart>{}) {
            // A chart may lie beyond the last used cell. One at row 1200 that is 20 rows high asks
            // for 1230 rows, so that it can be scrolled to.
            rows = std::max(rows, c.row + c.heightRows + 10);
            cols = std::max(cols, c.col + c.widthColumns + 5);
        }
        // The sheet's own limits cap the wanted size before it is compared with the present one.
        m_rows = std::max(m_rows, std::min(rows, kMaxRows));
        m_cols = std::max(m_cols, std::min(cols, kMaxColumns));
    }

    std::shared_ptr<Sheet> m_sheet;
    int m_rows = 0;
    int m_cols = 0;
    std::string m_lastError;
};

// Paints the cells as a spreadsheet does (SheetPainter) and keeps what the engineer types
// in an open editor when the cell under it changes.
class CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(SheetModel* model, QTableView* view)
        : QStyledItemDelegate(view), m_model(model), m_view(view) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const std::shared_ptr<Sheet>& sheet = m_model->sheet();
        if (!sheet) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        // The painter asks for positions and widths by 1-based column. They are read from the view
        // on each call, so painting follows scrolling and resized columns.
        SheetPainter::Columns columns{
            [this](int col) { return static_cast<double>(m_view->columnViewportPosition(col - 1)); },
            [this](int col) { return static_cast<double>(m_view->columnWidth(col - 1)); }};
        SheetPainter painter(*sheet, columns, option.font);
        bool current = index == m_view->currentIndex();
        QColor tint;
        // The active cell gets a frame instead of the tint. Alpha 60 of 255 keeps the highlight
        // colour mostly transparent.
        if ((option.state & QStyle::State_Selected) && !current) {
            tint = option.palette.color(QPalette::Highlight);
            tint.setAlpha(60);
        }
        p->save();
        painter.paintCell(*p, QRectF(option.rect), index.row() + 1, index.column() + 1, tint);
        if (current) {
            p->setPen(QPen(QColor(0x21, 0x73, 0x46), 2));
            p->setBrush(Qt::NoBrush);
            // A pen 2 wide is centred on the rectangle's edge, so moving the edge in by 1 keeps
            // the frame inside the cell, where a neighbour's painting does not cut it.
            p->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
        }
        p->restore();
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Remembered so that the table can commit the editor later. The view destroys editors on
        // its own, and the QPointer then turns null instead of dangling.
        m_editor = editor;
        return editor;
    }

    // Runs when the editor opens and again when its cell changes. QLineEdit marks itself modified
    // on typing but not on setText, so the first fill passes the test below.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // Typing in progress wins over a change the application made to the cell meanwhile.
        if (auto* line = qobject_cast<QLineEdit*>(editor); line && line->isModified())
            return;
        QStyledItemDelegate::setEditorData(editor, index);
    }

    QWidget* openEditor() const { return m_editor; }

private:
    SheetModel* m_model;
    QTableView* m_view;
    mutable QPointer<QWidget> m_editor;
};

// The grid with the keys of a spreadsheet.
class SheetTable : public QTableView {
public:
    SheetTable(SheetModel* model, QWidget* parent) : QTableView(parent), m_model(model) {
        setModel(model);
        // setItemDelegate does not take ownership; the delegate is made a child of the table and
        // is destroyed with it.
        m_delegate = new CellDelegate(model, this);
        setItemDelegate(m_delegate);
        setShowGrid(false);
        setSelectionMode(QAbstractItemView::ContiguousSelection);
        setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                        QAbstractItemView::EditKeyPressed);
    }

    // The selected block (the active cell when nothing is selected), 1-based.
    std::optional<CellRect> selectedRect() const {
        // Gives the bounding block of the selection. Qt's zero-based rows 1 to 3 and columns 1 to
        // 2 become rows 2 to 4 and columns 2 to 3, that is B2:C4.
        const QItemSelection selection = selectionModel()->selection();
        if (!selection.isEmpty()) {
            CellRect rect{selection.first().top() + 1, selection.first().left() + 1,
                          selection.first().bottom() + 1, selection.first().right() + 1};
            for (const QItemSelectionRange& range : selection)
                rect = boundingRect(
                    rect, CellRect{range.top() + 1, range.left() + 1, range.bottom() + 1, range.right() + 1});
            return rect;
        }
        QModelIndex current = currentIndex();
        if (!current.isValid())
            return std::nullopt;
        return CellRect{current.row() + 1, current.column() + 1, current.row() + 1, current.column() + 1};
    }

    void copySelection() {
        // With no sheet or no cell to copy, the clipboard keeps what it held.
        auto rect = selectedRect();
        if (m_model->sheet() && rect)
            QGuiApplication::clipboard()->setText(
                QString::fromStdString(tabSeparatedText(*m_model->sheet(), *rect)));
    }

    // Pastes the clipboard's text with its first cell at the top-left of the selection.
    void pasteClipboard() {
        auto rect = selectedRect();
        const std::shared_ptr<Sheet>& sheet = m_model->sheet();
        if (!sheet || !sheet->workbook() || !rect)
            return;
        try {
            CellRect pasted = pasteTabSeparated(*sheet, rect->row1, rect->col1,
                                                QGuiApplication::clipboard()->text().toStdString());
            // The grid must grow before the selection is set: pasted cells may lie past its old
            // edge, where index() gives an invalid index.
            m_model->contentChanged();
            selectionModel()->select(QItemSelection(m_model->index(pasted.row1 - 1, pasted.col1 - 1),
                                                    m_model->index(pasted.row2 - 1, pasted.col2 - 1)),
                                     QItemSelectionModel::ClearAndSelect);
        } catch (const ExcelError& e) {
            // The error is stored before contentChanged, because the window fetches it while
            // handling the dataChanged signal sent from there.
            m_model->reportError(e.what());
            m_model->contentChanged();
        }
    }

    void clearSelection() {
        auto rect = selectedRect();
        const std::shared_ptr<Sheet>& sheet = m_model->sheet();
        if (!sheet || !sheet->workbook() || !rect)
            return;
        sheet->clearTexts(*rect);
        m_model->contentChanged();
    }

    // Writes what an open editor holds into its cell and closes it.
    void commitOpenEditor() {
        // The pointer alone is not enough: a closed editor can live on until Qt deletes it later.
        // The view's editing state tells whether it is still in use.
        if (QWidget* editor = m_delegate->openEditor();
            editor && state() == QAbstractItemView::EditingState) {
            // Goes through the delegate to SheetModel::setData for the index the editor was opened
            // on, so the model must still hold that sheet. NoHint closes the editor without moving
            // to another cell.
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }

    QWidget* openEditor() const {
        return state() == QAbstractItemView::EditingState ? m_delegate->openEditor() : nullptr;
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Copy is caught before the base class, which would copy the current cell alone rather
        // than the block. Other keys go on to the base class, where typing opens an editor and the
        // event is accepted or not.
        if (event == QKeySequence::Copy) {
            copySelection();
        } else if (event == QKeySequence::Paste) {
            pasteClipboard();
        } else if (event->key() == Qt::Key_Delete) {
            clearSelection();
        } else {
            QTableView::keyPressEvent(event);
            return;
        }
        event->accept();
    }

private:
    SheetModel* m_model;
    CellDelegate* m_delegate;
};

ExcelWindow::ExcelWindow(ExcelServer& server) : m_server(server) {
    setObjectName("excelWindow");
    // The server owns the window through a unique_ptr, so Qt must not delete it on closing.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(1100, 700);

    m_books = new QComboBox(this);
    m_books->setObjectName("books");
    m_save = new QPushButton(QString::fromUtf8("保存"), this);
    m_save->setObjectName("saveButton");
    m_print = new QPushButton(QString::fromUtf8("印刷..."), this);
    m_print->setObjectName("printButton");
    auto* bar = new QHBoxLayout;
    bar->addWidget(m_books, 1);
    bar->addWidget(m_save);
    bar->addWidget(m_print);

    // The active cell's name and its whole text, which the engineer may edit there too.
    m_cellName = new QLineEdit(this);
    m_cellName->setObjectName("cellName");
    m_cellName->setReadOnly(true);
    m_cellName->setFixedWidth(90);
    m_cellName->setAlignment(Qt::AlignCenter);
    m_cellText = new QLineEdit(this);
    m_cellText->setObjectName("cellText");
    auto* cellBar = new QHBoxLayout;
    cellBar->addWidget(m_cellName);
    cellBar->addWidget(m_cellText, 1);

    m_status = new QLabel(this);
    m_status->setObjectName("status");

    m_model = new SheetModel;
    m_table = new SheetTable(m_model, this);
    m_table->setObjectName("sheetTable");
    // Pixel widths depend on the font. This one is also used in applyColumnWidths and
    // columnResized, so that the conversions agree in both directions.
    m_table->horizontalHeader()->setDefaultSectionSize(columnPixels(kDefaultColumnWidth, m_table->font()));
    m_table->horizontalHeader()->setMinimumSectionSize(4);
    m_table->verticalHeader()->setDefaultSectionSize(kSheetRowPixels);
    m_table->verticalHeader()->setMinimumSectionSize(kSheetRowPixels);
    // placeCharts multiplies one row height by a chart's row count, which holds only while the
    // rows cannot be resized.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName("sheetTabs");
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->setExpanding(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addLayout(cellBar);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_tabs);
    layout->addWidget(m_status);

    connect(m_save, &QPushButton::clicked, this, [this] { saveBook(); });
    connect(m_print, &QPushButton::clicked, this, [this] { printWithDialog(); });
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) { showTab(index); });
    // The activated signal comes from the engineer's choice and not from setCurrentIndex, so
    // refresh does not trigger it. The item data holds the workbook's index in the application,
    // which differs from the list position once an add-in is skipped.
    connect(m_books, &QComboBox::activated, this, [this](int index) {
        if (auto book = m_server.app().workbookAt(m_books->itemData(index).toInt()))
            if (Sheet* sheet = book->activeSheet())
                m_server.activateSheet(*sheet);
    });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] {
        // During a refresh this is skipped: refresh updates the cell line and charts itself, and
        // taking the error here would wipe the status message on each outside change.
        if (!m_refreshing) {
            std::string error = m_model->takeError();
            m_status->setText(QString::fromStdString(error));
            showActiveCell();
            placeCharts();
        }
    });
    // The selection model exists because SheetTable's constructor has set the model. Setting
    // another model on the table would replace it and lose this connection.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { showActiveCell(); });
    // A text edited there is entered with Return or when the engineer moves on.
    connect(m_cellText, &QLineEdit::editingFinished, this, [this] {
        QModelIndex current = m_table->currentIndex();
        // The signal also comes when focus merely passes through the line, so unmodified text is
        // not written.
        if (current.isValid() && m_cellText->isModified())
            m_model->setData(current, m_cellText->text(), Qt::EditRole);
        // Return can raise this signal twice, for the key and for the focus change below; clearing
        // the flag stops a second write. It also lets showActiveCell replace the text again.
        m_cellText->setModified(false);
    });
    connect(m_cellText, &QLineEdit::returnPressed, this, [this] { m_table->setFocus(); });
    connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int newSize) { columnResized(section, newSize); });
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

ExcelWindow::~ExcelWindow() {
    // The model was made without a parent, so it is deleted here; the widgets are children of the
    // window and go with it.
    delete m_model;
}

Workbook* ExcelWindow::shownBook() const {
    return m_server.app().activeWorkbook();
}

// The sheet the model holds, which may lag behind the workbook's active sheet until the next
// refresh.
Sheet* ExcelWindow::shownSheet() const {
    return m_model->sheet().get();
}

void ExcelWindow::setShown(bool shown) {
    if (shown) {
        // The timer skips a hidden window, so its contents may be old; they are brought up to date
        // before it appears.
        refresh();
        show();
        raise();
    } else {
        hide();
    }
}

void ExcelWindow::stateChanged() {
    refresh();
}

void ExcelWindow::closeEvent(QCloseEvent* event) {
    // Only hidden: the application still holds the workbook and the instance.
    event->ignore();
    // The server records Visible as off and calls back setShown(false), which does the hiding.
    // Hiding the window directly would leave clients reading Visible as on.
    m_server.setVisible(false);
}

// Runs four times a second while visible, so each part is rebuilt only on a difference; otherwise
// the tabs, selection and scroll position would be disturbed constantly.
void ExcelWindow::refresh() {
    if (m_refreshing)
        return;
    m_refreshing = true;
    Application& app = m_server.app();
    // The workbook's name is appended to the default caption; a caption set by a client stands
    // alone.
    setWindowTitle(QString::fromStdString(
        app.caption() + (app.activeWorkbook() && app.caption() == Application::defaultCaption()
                             ? " - " + app.activeWorkbook()->name()
                             : std::string())));
    // The workbooks the engineer may switch to (add-ins are not shown).
    QStringList names;
    // A position among the listed books, not an application index. It stays -1, for no choice,
    // when there is no active workbook or it is an add-in.
    int current = -1;
    for (int i = 0; i < app.workbookCount(); ++i) {
        auto book = app.workbookAt(i);
        if (book->isAddIn())
            continue;
        if (book.get() == app.activeWorkbook())
            current = static_cast<int>(names.size());
        names << QString::fromStdString(book->fullName());
    }
    QStringList shown;
    for (int i = 0; i < m_books->count(); ++i)
        shown << m_books->itemText(i);
    if (shown != names) {
        m_books->clear();
        // Here i counts all workbooks and k the listed ones. With an add-in first and two books
        // after it, the entries 0 and 1 carry the data 1 and 2.
        for (int i = 0, k = 0; i < app.workbookCount(); ++i)
            if (!app.workbookAt(i)->isAddIn())
                m_books->addItem(names[k++], i);
    }
    m_books->setCurrentIndex(current);
    Workbook* book = shownBook();
    std::vector<std::string> sheetNames;
    for (int i = 0; book && i < book->sheetCount(); ++i)
        sheetNames.push_back(book->sheetAt(i)->name());
    // Two workbooks may have the same sheet names, so a change of book also rebuilds the tabs.
    // Removing and adding tabs emits currentChanged, which showTab ignores during a refresh.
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
        // What the engineer was typing goes into the cell it was typed in before another sheet shows.
        m_table->commitOpenEditor();
        m_model->setSheet(sheet);
        m_shownWidths.clear();
        // Marks no revision as shown, so the update below runs for the new sheet too. Switching
        // sheets within one workbook need not change its revision.
        m_revision = ~0ull;
        if (sheet)
            m_table->setCurrentIndex(m_model->index(0, 0));
    }
    // Set only now, because both comparisons above need the book shown before.
    m_book = book;
    m_save->setEnabled(book != nullptr);
    m_print->setEnabled(book != nullptr);
    if (book && book->revision() != m_revision) {
        m_revision = book->revision();
        // Widths and grid size are settled before the charts, whose position and extent are
        // computed from them.
        applyColumnWidths();
        m_model->contentChanged();
        showActiveCell();
        placeCharts();
    } else if (!book) {
        // Without a workbook there is no sheet either: the remembered widths are dropped and the
        // chart views deleted.
        applyColumnWidths();
        placeCharts();
    }
    m_refreshing = false;
}

void ExcelWindow::applyColumnWidths() {
    Sheet* sheet = shownSheet();
    std::map<int, double> widths = sheet ? sheet->columnWidths() : std::map<int, double>{};
    if (widths == m_shownWidths)
        return;
    // resizeSection emits sectionResized; the flag keeps columnResized from storing these widths
    // in the sheet as if the engineer had dragged them.
    m_applyingWidths = true;
    QHeaderView* header = m_table->horizontalHeader();
    // A column that lost its own width returns to the default. Going from {2: 20} to {3: 15},
    // column B is reset here and column C is set below.
    for (const auto& [col, width] : m_shownWidths)
        if (!widths.count(col) && col - 1 < header->count())
            header->resizeSection(col - 1, header->defaultSectionSize());
    for (const auto& [col, width] : widths)
        if (col - 1 < header->count())
            header->resizeSection(col - 1, columnPixels(width, m_table->font()));
    m_shownWidths = std::move(widths);
    m_applyingWidths = false;
}

void ExcelWindow::columnResized(int section, int newSize) {
    Sheet* sheet = shownSheet();
    if (m_applyingWidths || m_refreshing || !sheet || !sheet->workbook())
        return;
    // A width the engineer drags is the sheet's own, saved with the workbook.
    double width = columnWidthOfPixels(newSize, m_table->font());
    try {
        sheet->setColumnWidth(section + 1, width);
        // Noting the stored widths makes the next applyColumnWidths find no difference, so it does
        // not resize the column while it is being dragged.
        m_shownWidths = sheet->columnWidths();
    } catch (const ExcelError& e) {
        m_status->setText(QString::fromStdString(e.what()));
    }
    placeCharts();
}

void ExcelWindow::showActiveCell() {
    QModelIndex current = m_table->currentIndex();
    Sheet* sheet = shownSheet();
    if (!current.isValid() || !sheet) {
        m_cellName->clear();
        m_cellText->clear();
        return;
    }
    m_cellName->setText(QString::fromStdString(cellName(current.row() + 1, current.column() + 1)));
    // Text being edited there stays until it is entered.
    if (!m_cellText->isModified())
        m_cellText->setText(QString::fromStdString(sheet->text(current.row() + 1, current.column() + 1)));
}

void ExcelWindow::showTab(int index) {
    // The tab bar reports -1 when its last tab is removed. Tabs are added in sheet order with none
    // left out, so the tab index is the sheet index.
    if (m_refreshing || index < 0)
        return;
    Workbook* book = shownBook();
    if (auto sheet = book ? book->sheetAt(index) : nullptr)
        m_server.activateSheet(*sheet);
}

// Keeps one ChartView per chart and reuses them by position. Runs after scrolling, resizing and
// content changes, as the views are placed by hand over the cells.
void ExcelWindow::placeCharts() {
    Sheet* sheet = shownSheet();
    // A sheet removed from its workbook counts as having no charts, and the picture below needs
    // that workbook.
    size_t count = sheet && sheet->workbook() ? sheet->charts().size() : 0;
    while (m_charts.size() > count) {
        delete m_charts.back();
        m_charts.pop_back();
    }
    while (m_charts.size() < count) {
        // As children of the viewport, the views share its coordinates and are clipped at its
        // edges.
        m_charts.push_back(new ChartView(m_table->viewport()));
        m_charts.back()->show();
    }
    for (size_t i = 0; i < count; ++i) {
        const Chart& chart = sheet->charts()[i];
        if (chart.row > m_model->rowCount({}) || chart.col > m_model->columnCount({})) {
            m_charts[i]->hide();
            continue;
        }
        int x = m_table->columnViewportPosition(chart.col - 1);
        int y = m_table->rowViewportPosition(chart.row - 1);
        int w = 0;
        // Columns differ in width, so they are added one by one: a chart at column 2 spanning 3
        // takes columns 2 to 4. The sum stops at the edge of the grid.
        for (int c = chart.col; c < chart.col + chart.widthColumns && c <= m_model->columnCount({}); ++c)
            w += m_table->columnWidth(c - 1);
        int h = m_table->verticalHeader()->defaultSectionSize() * chart.heightRows;
        m_charts[i]->setGeometry(x, y, w, h);
        m_charts[i]->setChart(chartPicture(*sheet->workbook(), chart));
        m_charts[i]->show();
    }
}

void ExcelWindow::saveBook() {
    Workbook* book = shownBook();
    if (!book)
        return;
    // Text still in an open cell editor is not yet in the sheet and would be missing from the
    // saved file.
    m_table->commitOpenEditor();
    try {
        book->save();
        m_status->setText(QString::fromUtf8("保存しました: ") + QString::fromStdString(book->fullName()));
    } catch (const ExcelError& e) {
        m_status->setText(QString::fromStdString(e.what()));
    }
}

void ExcelWindow::printWithDialog() {
    if (!shownSheet())
        return;
    m_table->commitOpenEditor();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromStdString(shownSheet()->name()));
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The timer goes on running while the dialog is open, so printSheet looks up the shown sheet
    // again and answers false when there is none.
    if (!printSheet(printer))
        m_status->setText(QString::fromUtf8("印刷できませんでした。"));
}

bool ExcelWindow::printSheet(QPrinter& printer) {
    Sheet* sheet = shownSheet();
    return sheet && printSheetOn(printer, *sheet, m_table->font());
}

namespace {
// Windows are made only where the host runs a Qt application.
const bool g_viewInstalled = [] {
    // Runs during static initialization and merely stores the function; whether Qt widgets can be
    // used is decided later, when a window is asked for.
    setExcelViewFactory([](ExcelServer& server) -> std::unique_ptr<ExcelView> {
        // A host without a QApplication cannot have widgets. The server then holds no view and
        // asks again the next time it is made visible.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return nullptr;
        return std::make_unique<ExcelWindow>(server);
    });
    return true;
}();
} // namespace

} // namespace vq::excel
