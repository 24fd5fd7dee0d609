/*
 * Builds the tool's window as linked tables and keeps it in step with the project held by the
 * server. A timer calls refresh, which compares the document and its revision with those last
 * shown and, on a difference, refills from the top down: worksheets, then the details of the
 * current worksheet, then the rows of the current leak. During a fill m_filling mutes the table
 * signals, so what reaches cellEdited is the engineer's own change; it is written into the
 * document and a later refresh shows the outcome. A static initialiser registers the window's
 * factory.
 */
#include "companions/prepost/PrePostWindow.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "companions/vqnrb/TextRecords.h"
#include "platform/win32/Process.h"

namespace vq::prepost {

namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Columns as wide as their header and their widest text, with room on either side.
void fitColumns(QTableWidget* table) {
    constexpr int kPadding = 16;
    QHeaderView* header = table->horizontalHeader();
    for (int c = 0; c < table->columnCount(); ++c) {
        // QTableView narrows sizeHintForColumn to protected while QAbstractItemView has it public,
        // hence the cast; the call is virtual, so the table's own version still runs.
        int content = static_cast<QAbstractItemView*>(table)->sizeHintForColumn(c);
        // The wider of the two decides: a header of 60 and a widest text of 90 give 90 + 16 = 106
        // pixels. A width dragged by hand lasts until the next fill.
        int width = std::max(header->sectionSizeHint(c), content) + kPadding;
        if (header->sectionSize(c) != width)
            header->resizeSection(c, width);
    }
}

QTableWidget* makeTable(QWidget* parent, const char* name, const QStringList& headers) {
    auto* table = new QTableWidget(parent);
    table->setObjectName(name);
    table->setColumnCount(static_cast<int>(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // These triggers hold for the whole table; whether a given cell opens an editor depends on its
    // ItemIsEditable flag, which setCell and setCheckCell set.
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    table->verticalHeader()->setDefaultSectionSize(20);
    table->horizontalHeader()->setDefaultSectionSize(84);
    // A stretched last column would take its width from the window and undo what fitColumns
    // computed for it.
    table->horizontalHeader()->setStretchLastSection(false);
    return table;
}

// Shows a text in a cell, editable where the engineer may correct it. A cell
// that is there keeps its item (and an editor open on it), so that following
// the project does not disturb the engineer's typing.
void setCell(QTableWidget* table, int row, int column, const std::string& text, bool editable) {
    QTableWidgetItem* item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        table->setItem(row, column, item);
    }
    // Flags, text and alignment are each written only on a difference. Every write makes the model
    // report a change, and on such a report the view loads an open editor again from its item,
    // which would wipe out half-typed text.
    Qt::ItemFlags flags = editable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable;
    if (item->flags() != flags)
        item->setFlags(flags);
    if (item->text() != qt(text))
        item->setText(qt(text));
    // Numbers align right, texts left, as in a spreadsheet.
    Qt::Alignment alignment =
        (vq::text::parseNumber(text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    if (item->textAlignment() != static_cast<int>(alignment))
        item->setTextAlignment(alignment);
}

void setCheckCell(QTableWidget* table, int row, int column, bool checked) {
    QTableWidgetItem* item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        // Toggled through its box and never typed into, so the cell has no text to edit;
        // cellEdited reads its check state instead.
        item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        table->setItem(row, column, item);
    }
    Qt::CheckState state = checked ? Qt::Checked : Qt::Unchecked;
    // A new item has no check state yet (and would show no box) until one is set.
    if (!item->data(Qt::CheckStateRole).isValid() || item->checkState() != state)
        item->setCheckState(state);
}

// Sets the row count and keeps the current row where it still exists (the first row otherwise).
void resizeKeepingCurrent(QTableWidget* table, int rows) {
    table->setRowCount(rows);
    // Moving the current cell would close an editor open on it: only a current row that went is replaced.
    int current = table->currentRow();
    // After growing from 0 to 3 rows the current row is still -1, so row 0 becomes current. With
    // no rows nothing is made current and currentRow stays -1, which the fills take as nothing
    // chosen. Setting the cell emits currentCellChanged, so callers have m_filling set by now.
    if (rows > 0 && (current < 0 || current >= rows))
        table->setCurrentCell(0, 0);
}

// {"A", "B"} becomes "A, B"; an empty list gives an empty text.
std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items)
        out += (out.empty() ? "" : ", ") + item;
    return out;
}

} // namespace

// The server is kept by reference and has to outlive the window. All widgets get a parent,
// directly or through a layout or splitter, and are freed with it.
PrePostWindow::PrePostWindow(PrePostServer& server) : m_server(server) {
    setObjectName("prepostWindow");
    // The factory hands the window out in a unique_ptr, so Qt must not delete it on close as well.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(1200, 720);

    m_file = new QLabel(this);
    m_file->setObjectName("file");
    m_save = new QPushButton(QString::fromUtf8("保存"), this);
    m_save->setObjectName("saveButton");
    auto* bar = new QHBoxLayout;
    bar->addWidget(m_file, 1);
    bar->addWidget(m_save);

    // Headers in the application's language, each with the unit of its values (FORMAT.md).
    m_worksheets = makeTable(this, "worksheets", {u8("品番"), u8("品名"), u8("ギャップ [mm]")});
    // Column order is a contract here: the fill methods write cells by column number, applyEdit
    // maps the number back to a field, and cellEdited takes column 8 of the leaks as the check
    // box. A column moved in one place has to move in all of them.
    m_layers =
        makeTable(this, "layers", {u8("品番"), u8("材料番号"), u8("材料名"), u8("施工面"), u8("板厚 [mm]")});
    m_subsystems =
        makeTable(this, "subsystems",
                  {u8("サブシステム"), u8("表面キャビティ"), u8("キャビティ"), u8("ギャップ [mm]")});
    m_leaks = makeTable(this, "leaks",
                        {u8("漏れ名"), u8("貫通サブシステム"), u8("奥行 [m]"), u8("幅 [m]"), u8("長さ [m]"),
                         u8("面積 [m²]"), u8("流れ抵抗 [Pa·s/m]"), u8("種類"), u8("帯域別の幅")});
    m_leakRows = makeTable(this, "leakRows",
                           {u8("周波数 [Hz]"), u8("TL [dB]"), u8("IL1 [dB]"), u8("IL2 [dB]"), u8("幅 [m]")});

    auto* leakSplit = new QSplitter(Qt::Vertical, this);
    leakSplit->addWidget(m_leaks);
    leakSplit->addWidget(m_leakRows);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("details");
    m_tabs->addTab(m_layers, u8("積層構造"));
    m_tabs->addTab(m_subsystems, u8("サブシステム"));
    m_tabs->addTab(leakSplit, u8("漏れ"));

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_worksheets);
    split->addWidget(m_tabs);
    split->setSizes({380, 820});

    m_status = new QLabel(this);
    m_status->setObjectName("status");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(split, 1);
    layout->addWidget(m_status);

    connect(m_save, &QPushButton::clicked, this, [this] { saveProject(); });
    // The arguments are the new row and column, then the previous ones. Moving sideways within a
    // row leaves the choice as it was, so nothing is refilled.
    connect(m_worksheets, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (!m_filling && row != previous)
            fillSheetDetails();
    });
    connect(m_leaks, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (!m_filling && row != previous)
            fillLeakRows();
    });
    for (QTableWidget* table : {m_worksheets, m_layers, m_subsystems, m_leaks, m_leakRows})
        connect(table, &QTableWidget::itemChanged, this, [this, table](QTableWidgetItem* item) {
            // The setters used by the fills raise itemChanged too; without this test a fill would
            // write its own texts back into the project as if they had been typed.
            if (!m_filling)
                cellEdited(table, item);
        });

    // The application and other programs change the project between events: follow it.
    m_timer = new QTimer(this);
    m_timer->setInterval(250);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // A hidden window does no polling work, which is why setShown refreshes before it shows
        // the window.
        if (isVisible())
            refresh();
    });
    m_timer->start();
    refresh();
}

PrePostWindow::~PrePostWindow() = default;

void PrePostWindow::setShown(bool shown) {
    if (shown) {
        refresh();
        show();
        raise();
    } else {
        hide();
    }
}

// May be called more often than needed: refresh leaves the tables alone when document and revision
// are those already shown.
void PrePostWindow::projectChanged() {
    refresh();
}

void PrePostWindow::closeEvent(QCloseEvent* event) {
    // Only hidden: the application still holds the project and the instance.
    event->ignore();
    // Ignoring the event leaves the window open, so nothing is hidden in this method itself; the
    // server is asked to change the visibility, for which the window offers setShown.
    m_server.setVisible(false);
}

// Rows are filled in the order of the project's worksheets and sorting is not turned on, so the
// row number is also the worksheet's index; -1 means none is chosen.
int PrePostWindow::currentSheet() const {
    return m_worksheets->currentRow();
}

int PrePostWindow::currentLeak() const {
    return m_leaks->currentRow();
}

void PrePostWindow::refresh() {
    const std::shared_ptr<PrePostDocument>& doc = m_server.document();
    // Comes before the revision is compared, so that a file read again shows up in this same pass.
    if (doc)
        doc->reloadIfChangedOnDisk();
    // Runs before the early return because the host's caption or the unsaved mark can change while
    // the revision stays the same.
    showTitle();
    if (doc == m_shownDocument && (!doc || doc->revision() == m_shownRevision))
        return;
    if (doc != m_shownDocument) {
        m_worksheets->setRowCount(0); // another project: start from its first worksheet
        m_status->clear();
    }
    // Set before the fills, which read the project through this member. Holding a shared pointer
    // also keeps the document alive between two refreshes if the server lets go of it.
    m_shownDocument = doc;
    m_shownRevision = doc ? doc->revision() : ~0ull;
    m_save->setEnabled(doc != nullptr);
    fillWorksheets();
}

void PrePostWindow::showTitle() {
    // The project's file name, marked while it has unsaved changes; its folder in the tool tip.
    const std::shared_ptr<PrePostDocument>& doc = m_server.document();
    QString title = qt(windowCaption(m_server.mainWindow()));
    // A project with unsaved changes shows as its file name followed by " *".
    QString file =
        doc ? qt(fileNameOf(doc->path())) + (doc->isModified() ? " *" : "") : u8("(プロジェクトなし)");
    if (windowTitle() != title)
        setWindowTitle(title);
    if (m_file->text() != file)
        m_file->setText(file);
    m_file->setToolTip(doc ? qt(doc->path()) : QString());
}

// Top of the chain of fills: it ends by filling the details of whichever row is current
// afterwards.
void PrePostWindow::fillWorksheets() {
    m_filling = true;
    const auto& doc = m_shownDocument;
    int count = doc ? static_cast<int>(doc->project().worksheets.size()) : 0;
    resizeKeepingCurrent(m_worksheets, count);
    for (int i = 0; i < count; ++i) {
        const vqnrb::Worksheet& ws = doc->project().worksheets[static_cast<size_t>(i)];
        setCell(m_worksheets, i, 0, ws.partNo, false);
        setCell(m_worksheets, i, 1, ws.partName, false);
        // The gap is the one editable column, and applyEdit relies on it: it takes an edit in this
        // table as a gap without looking at the column.
        setCell(m_worksheets, i, 2, ws.gap, true);
    }
    fitColumns(m_worksheets);
    // The flag is a plain bool and not a counter. It is cleared before the next fill sets it
    // again; nesting the fills would let the inner one unmute the signals while the outer one is
    // still writing.
    m_filling = false;
    fillSheetDetails();
}

void PrePostWindow::fillSheetDetails() {
    m_filling = true;
    const auto& doc = m_shownDocument;
    int sheet = currentSheet();
    // No project, no current row or a row past the end gives null, and then all the tables below
    // end up with no rows.
    const vqnrb::Worksheet* ws =
        doc && sheet >= 0 && static_cast<size_t>(sheet) < doc->project().worksheets.size()
            ? &doc->project().worksheets[static_cast<size_t>(sheet)]
            : nullptr;
    if (sheet != m_shownSheet) {
        m_leaks->setRowCount(0); // another worksheet: start from its first leak
        m_shownSheet = sheet;
    }

    int layers = ws ? static_cast<int>(ws->layers.size()) : 0;
    resizeKeepingCurrent(m_layers, layers);
    for (int i = 0; i < layers; ++i) {
        const vqnrb::Layer& l = ws->layers[static_cast<size_t>(i)];
        // The name is looked up from the material number and is read-only; an unknown number
        // leaves the cell empty.
        const vqnrb::Material* material = doc->project().findMaterial(l.materialNo);
        setCell(m_layers, i, 0, l.partNo, true);
        setCell(m_layers, i, 1, l.materialNo, true);
        setCell(m_layers, i, 2, material ? material->name : std::string(), false);
        setCell(m_layers, i, 3, l.editSide, true);
        setCell(m_layers, i, 4, l.thickness, true);
    }

    int subsystems = ws ? static_cast<int>(ws->subsystems.size()) : 0;
    resizeKeepingCurrent(m_subsystems, subsystems);
    for (int i = 0; i < subsystems; ++i) {
        const vqnrb::SubsystemEntry& s = ws->subsystems[static_cast<size_t>(i)];
        setCell(m_subsystems, i, 0, s.name, false);
        setCell(m_subsystems, i, 1, s.surfaceCavity, false);
        setCell(m_subsystems, i, 2, joined(s.cavities), false);
        setCell(m_subsystems, i, 3, s.gap, true);
    }

    int leaks = ws ? static_cast<int>(ws->leaks.size()) : 0;
    resizeKeepingCurrent(m_leaks, leaks);
    for (int i = 0; i < leaks; ++i) {
        const vqnrb::Leak& l = ws->leaks[static_cast<size_t>(i)];
        // One counter runs through both loops: columns 0 and 1 are read-only, 2 to 7 editable, and
        // it arrives at 8 for the check box.
        int column = 0;
        for (const std::string* text : {&l.name, &l.shell})
            setCell(m_leaks, i, column++, *text, false);
        for (const std::string* text : {&l.depth, &l.width, &l.length, &l.area, &l.resistance, &l.type})
            setCell(m_leaks, i, column++, *text, true);
        setCheckCell(m_leaks, i, column, l.widthPerFrequency);
    }
    for (QTableWidget* table : {m_layers, m_subsystems, m_leaks})
        fitColumns(table);
    m_filling = false;
    fillLeakRows();
}

void PrePostWindow::fillLeakRows() {
    m_filling = true;
    const auto& doc = m_shownDocument;
    int sheet = currentSheet();
    int leak = currentLeak();
    const vqnrb::Leak* l = nullptr;
    if (doc && sheet >= 0 && static_cast<size_t>(sheet) < doc->project().worksheets.size()) {
        const auto& leaks = doc->project().worksheets[static_cast<size_t>(sheet)].leaks;
        if (leak >= 0 && static_cast<size_t>(leak) < leaks.size())
            l = &leaks[static_cast<size_t>(leak)];
    }
    // Emptying the table drops the current row and any open editor, so that neither carries over
    // to a different leak.
    if (leak != m_shownLeak) {
        m_leakRows->setRowCount(0);
        m_shownLeak = leak;
    }
    // A leak with widths per band shows a row for every band; a width typed into
    // a band the leak has no row for yet adds the rows up to it.
    int given = l ? static_cast<int>(l->rows.size()) : 0;
    // A leak with 3 rows and widths per band shows kBandCount rows, the first 3 its own; without
    // widths per band it shows just the 3. More rows than bands are all kept.
    int rows = l && l->widthPerFrequency ? std::max(given, kBandCount) : given;
    resizeKeepingCurrent(m_leakRows, rows);
    for (int i = 0; i < rows; ++i) {
        // Filler rows exist only below kBandCount, so bandText is asked for valid bands. They live
        // in the table alone until a width is typed.
        vqnrb::LeakRow r =
            i < given ? l->rows[static_cast<size_t>(i)] : vqnrb::LeakRow{bandText(i), "", "", "", ""};
        int column = 0;
        // In a filler row just the width can be typed, since applyEdit passes on nothing but the
        // width for a row the leak does not have.
        for (const std::string* text : {&r.freq, &r.tl, &r.il1, &r.il2})
            setCell(m_leakRows, i, column++, *text, i < given);
        setCell(m_leakRows, i, column, r.width, true);
    }
    fitColumns(m_leakRows);
    m_filling = false;
}

void PrePostWindow::cellEdited(QTableWidget* table, QTableWidgetItem* item) {
    // The shared pointer can keep a document that the server has closed; an edit arriving for it
    // is dropped.
    if (!m_shownDocument || !m_server.isOpen(*m_shownDocument))
        return;
    try {
        if (table == m_leaks && item->column() == 8)
            m_shownDocument->setLeakWidthPerFrequency(currentSheet(), item->row(),
                                                      item->checkState() == Qt::Checked);
        else
            applyEdit(table, item->row(), item->column(), item->text().toStdString());
        m_status->clear();
    } catch (const PrePostError& e) {
        m_status->setText(qt(e.what()));
    }
    // Shown again from the project once the edit is done (derived texts such as the material name follow).
    QTimer::singleShot(0, this, [this] { refresh(); });
}

// Layers, leaks and leak rows are changed by copying the entry, replacing one field and handing
// the whole entry back, so the document takes or refuses it as a unit. Needs a shown document,
// which cellEdited has checked.
void PrePostWindow::applyEdit(QTableWidget* table, int row, int column, const std::string& text) {
    PrePostDocument& doc = *m_shownDocument;
    int sheet = currentSheet();
    if (table == m_worksheets) {
        doc.setWorksheetGap(row, text);
    } else if (table == m_layers) {
        vqnrb::Layer layer = doc.layer(sheet, row);
        // Indexed by column. The null entry stands for the material name, which is derived and has
        // no field to write.
        std::string* fields[] = {&layer.partNo, &layer.materialNo, nullptr, &layer.editSide,
                                 &layer.thickness};
        if (fields[column])
            *fields[column] = text;
        doc.setLayer(sheet, row, layer);
    } else if (table == m_subsystems) {
        doc.setSubsystemGap(sheet, row, text);
    } else if (table == m_leaks) {
        vqnrb::Leak leak = doc.leak(sheet, row);
        // Eight fields for columns 0 to 7, so column 5 is the area. Column 8 would run past the
        // end; cellEdited handles it before coming here.
        std::string* fields[] = {&leak.name,   &leak.shell, &leak.depth,      &leak.width,
                                 &leak.length, &leak.area,  &leak.resistance, &leak.type};
        *fields[column] = text;
        doc.setLeak(sheet, row, leak);
    } else if (table == m_leakRows && row >= static_cast<int>(doc.leak(sheet, currentLeak()).rows.size())) {
        // Must be tested before the branch below, which reads the existing row: with 3 rows given,
        // an edit in row 3 or later has no entry to copy.
        doc.setLeakRowWidth(sheet, currentLeak(), row, text);
    } else if (table == m_leakRows) {
        vqnrb::LeakRow r = doc.leakRow(sheet, currentLeak(), row);
        std::string* fields[] = {&r.freq, &r.tl, &r.il1, &r.il2, &r.width};
        *fields[column] = text;
        doc.setLeakRow(sheet, currentLeak(), row, r);
    }
}

void PrePostWindow::saveProject() {
    const auto& doc = m_server.document();
    if (!doc)
        return;
    try {
        doc->save();
        // Reached only when save did not throw; on a PrePostError the caption stays and the status
        // line shows the reason.
        m_server.updateCaption();
        m_status->setText(QString::fromUtf8("保存しました: ") + qt(doc->path()));
    } catch (const PrePostError& e) {
        m_status->setText(qt(e.what()));
    }
}

namespace {
// Windows are made only where the host runs a Qt application.
const bool g_viewInstalled = [] {
    setPrePostViewFactory([](PrePostServer& server) -> std::unique_ptr<PrePostView> {
        // The cast gives null both without an application object and with a plain
        // QCoreApplication, where widgets cannot be created; the factory then returns no view.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return nullptr;
        return std::make_unique<PrePostWindow>(server);
    });
    return true;
}();
} // namespace

} // namespace vq::prepost
