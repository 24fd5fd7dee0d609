/*
 * Turns mouse, wheel and scroll-bar input into changes of the engine's cursor, selection end and
 * top-left cell, and paints afresh from the engine's state each time. Painting and cellChanged
 * find pixel positions the same way, by walking the shown rows and columns and summing their
 * sizes. Two flags carry state between events: m_syncing tells bar changes made by syncScrollBars
 * from the user's, and m_dragging ties a press to its moves and release. Code that changes the
 * engine through engine() calls cellChanged or layoutChanged afterwards to show it.
 */
#include "platform/controls/grid/GridWidget.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "platform/ui/ScriptedDriver.h"

namespace vq::grid {

namespace {
const QColor kFixedBack(0xC0, 0xC0, 0xC0);
const QColor kGridLine(0x80, 0x80, 0x80);
const QColor kFixedLine(0x40, 0x40, 0x40);
const QColor kHighlight(0x00, 0x00, 0x80);
} // namespace

// Both bars are children of the widget, which therefore deletes them. They start from the engine's
// present size and position through the closing syncScrollBars.
GridWidget::GridWidget(QWidget* parent, GridEngine engine)
    : HostedWidget<QWidget>(false, parent), m_engine(std::move(engine)),
      m_vbar(new QScrollBar(Qt::Vertical, this)), m_hbar(new QScrollBar(Qt::Horizontal, this)) {
    // Qt no longer clears the background, so paintEvent has to fill every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    QObject::connect(m_vbar, &QScrollBar::valueChanged, m_vbar, [this](int v) {
        if (m_syncing)
            return;
        // A bar counts from the first scrollable row: with 2 fixed rows, value 5 puts row 7 on
        // top.
        m_engine.setTopRow(m_engine.fixedRows() + v);
        update();
    });
    QObject::connect(m_hbar, &QScrollBar::valueChanged, m_hbar, [this](int v) {
        if (m_syncing)
            return;
        m_engine.setLeftCol(m_engine.fixedCols() + v);
        update();
    });
    syncScrollBars();
}

// The part not covered by bars, never negative in size. Until the widget itself is shown,
// isVisible is false for its bars and the full size comes back.
QRect GridWidget::viewArea() const {
    int w = width() - (m_vbar->isVisible() ? m_vbar->sizeHint().width() : 0);
    int h = height() - (m_hbar->isVisible() ? m_hbar->sizeHint().height() : 0);
    return QRect(0, 0, std::max(0, w), std::max(0, h));
}

// Scroll bars show when the scrollable cells do not all fit.
void GridWidget::syncScrollBars() {
    // setRange may clamp the old value and setValue may move it; both emit valueChanged, which
    // must not write back into the engine here.
    m_syncing = true;
    const GridEngine& g = m_engine;
    // Room for the horizontal bar is taken off whether or not it shows, so needV does not depend
    // on needH. A height of 217 with a 17-pixel bar, 20-pixel rows and 1 fixed row gives 9.
    int rowsShown =
        std::max(1, (height() - m_hbar->sizeHint().height()) / g.rowHeightPixels() - g.fixedRows());
    int scrollRows = g.rows() - g.fixedRows();
    bool needV = scrollRows > rowsShown;
    int widthAll = 0;
    // Stops once the sum passes the full width, as the answer is then known; a grid with many
    // columns is not summed to its end.
    for (int c = 0; c < g.cols() && widthAll <= width(); ++c)
        widthAll += g.colWidthPixels(c);
    bool needH = widthAll > width() - (needV ? m_vbar->sizeHint().width() : 0) && g.cols() > g.fixedCols();
    int bw = m_vbar->sizeHint().width(), bh = m_hbar->sizeHint().height();
    m_vbar->setVisible(needV);
    m_hbar->setVisible(needH);
    if (needV) {
        m_vbar->setGeometry(width() - bw, 0, bw, height() - (needH ? bh : 0));
        // The range lets the last row reach the top: 100 rows with 1 fixed give 0 ... 98, and 98
        // stands for row 99.
        m_vbar->setRange(0, std::max(0, scrollRows - 1));
        m_vbar->setPageStep(rowsShown);
        m_vbar->setValue(g.topRow() - g.fixedRows());
    }
    if (needH) {
        m_hbar->setGeometry(0, height() - bh, width() - (needV ? bw : 0), bh);
        m_hbar->setRange(0, std::max(0, g.cols() - g.fixedCols() - 1));
        m_hbar->setPageStep(1);
        m_hbar->setValue(g.leftCol() - g.fixedCols());
    }
    m_syncing = false;
}

void GridWidget::layoutChanged() {
    syncScrollBars();
    update();
}

void GridWidget::cellChanged(int row, int col) {
    if (!isVisible())
        return;
    // Only a cell on screen is repainted; most puts of a large fill land off screen.
    const GridEngine& g = m_engine;
    // Rows between the fixed ones and the top row are scrolled away, and likewise columns; fixed
    // cells pass this test.
    if ((row >= g.fixedRows() && row < g.topRow()) || (col >= g.fixedCols() && col < g.leftCol()))
        return;
    int y = 0;
    for (int r = g.firstShownRow(); r < row && y < height(); r = g.nextShownRow(r))
        y += g.rowHeightPixels(r);
    int x = 0;
    for (int c = g.firstShownCol(); c < col && x < width(); c = g.nextShownCol(c))
        x += g.colWidthPixels(c);
    if (x < width() && y < height())
        update(QRect(x, y, g.colWidthPixels(col), g.rowHeightPixels(row)));
}

void GridWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRect area = viewArea();
    p.fillRect(rect(), Qt::white);
    p.setClipRect(area);
    const GridEngine& g = m_engine;
    CellPos cursor = g.cursor();
    int y = 0;
    // The height lives outside the body because the step adds it to y after r has already moved
    // on.
    for (int r = g.firstShownRow(), h = 0; r < g.rows() && y < area.height(); r = g.nextShownRow(r), y += h) {
        h = g.rowHeightPixels(r);
        int x = 0;
        for (int c = g.firstShownCol(); c < g.cols() && x < area.width(); c = g.nextShownCol(c)) {
            int w = g.colWidthPixels(c);
            if (w <= 0)
                continue;
            QRect cell(x, y, w, h);
            bool fixed = r < g.fixedRows() || c < g.fixedCols();
            // The cursor cell keeps its normal colours inside a selection, so it stands out from
            // the highlighted cells.
            bool selected = !fixed && g.isSelected(r, c) && !(CellPos{r, c} == cursor);
            CellLook look;
            bool styled = cellLook(r, c, look);
            p.fillRect(cell, selected ? kHighlight : styled ? look.back : fixed ? kFixedBack : Qt::white);
            p.setPen(fixed ? kFixedLine : kGridLine);
            // Each cell draws just its right and bottom edge, so neighbours share one line.
            p.drawLine(cell.topRight(), cell.bottomRight());
            p.drawLine(cell.bottomLeft(), cell.bottomRight());
            std::string_view text = g.cells().get(r, c);
            if (!text.empty()) {
                // Keeps a styled cell's font from carrying over to the cells painted after it.
                p.save();
                if (styled)
                    p.setFont(look.font);
                p.setPen(selected ? QColor(Qt::white) : styled ? look.text : QColor(Qt::black));
                p.drawText(cell.adjusted(2, 0, -2, 0),
                           styled ? look.align : (Qt::AlignLeft | Qt::AlignVCenter),
                           QString::fromUtf8(text.data(), static_cast<int>(text.size())));
                p.restore();
            }
            if (!fixed && CellPos{r, c} == cursor && hasFocus()) {
                p.setPen(QPen(Qt::black, 1, Qt::DotLine));
                // drawRect's outline reaches one pixel beyond the rectangle's size. In a 60 by 20
                // cell it runs from 1 to 58 and 1 to 18, clear of the grid lines at 59 and 19.
                p.drawRect(cell.adjusted(1, 1, -2, -2));
            }
            x += w;
        }
    }
}

void GridWidget::resizeEvent(QResizeEvent*) {
    syncScrollBars();
}

// Returns whether the point hit something selectable, which mousePressEvent uses to start a drag.
// An extending call over a fixed cell leaves the selection alone but still returns true.
bool GridWidget::selectAt(QPoint at, bool extend) {
    CellPos p;
    if (!viewArea().contains(at) || !m_engine.cellAt(at.x(), at.y(), p))
        return false;
    GridEngine& g = m_engine;
    CellPos before = g.cursor(), beforeEnd = g.selectionEnd();
    bool columnHeader = p.row < g.fixedRows() && p.col >= g.fixedCols();
    bool rowHeader = p.col < g.fixedCols() && p.row >= g.fixedRows();
    if (extend) {
        if (p.row >= g.fixedRows() && p.col >= g.fixedCols())
            g.setSelectionEnd(p);
    } else if (columnHeader) {
        g.setCursor({g.fixedRows(), p.col});
        g.setSelectionEnd({g.rows() - 1, p.col});
    } else if (rowHeader) {
        g.setCursor({p.row, g.fixedCols()});
        g.setSelectionEnd({p.row, g.cols() - 1});
    } else if (p.row >= g.fixedRows() && p.col >= g.fixedCols()) {
        g.setCursor(p);
        g.setSelectionEnd(p);
    } else {
        // The corner where fixed rows and columns meet selects nothing.
        return false;
    }
    // A click that changes nothing sends no selectionChanged, though clicked still follows on
    // release.
    if (!(before == g.cursor()) || !(beforeEnd == g.selectionEnd())) {
        update();
        selectionChanged();
    }
    return true;
}

void GridWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    m_dragging = selectAt(e->position().toPoint(), false);
}

void GridWidget::mouseMoveEvent(QMouseEvent* e) {
    if (m_dragging && (e->buttons() & Qt::LeftButton))
        selectAt(e->position().toPoint(), true);
}

void GridWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    bool wasDragging = m_dragging;
    // Cleared before clicked runs, so moves handled during that call cannot extend the selection.
    m_dragging = false;
    if (wasDragging)
        clicked();
}

void GridWidget::wheelEvent(QWheelEvent* e) {
    // Qt reports 120 per wheel notch, positive away from the user: -240 gives -2 steps and moves 6
    // rows down. setValue clamps to the range, and its signal moves the engine.
    int steps = e->angleDelta().y() / 120;
    if (steps && m_vbar->isVisible())
        m_vbar->setValue(m_vbar->value() - 3 * steps);
}

bool GridWidget::performScriptedAction(const ScriptedAction& a) {
    if (a.kind != ScriptedAction::GridSelect)
        return false;
    int x, y, w, h, x2, y2, w2, h2;
    // The action's point holds the end cell, x as column and y as row. Without a rectangle for
    // both cells no event is sent.
    if (!m_engine.cellRect({a.row, a.column}, x, y, w, h) ||
        !m_engine.cellRect({a.point.y, a.point.x}, x2, y2, w2, h2))
        return false;
    QPointF from(x + w / 2, y + h / 2), to(x2 + w2 / 2, y2 + h2 / 2);
    QMouseEvent press(QEvent::MouseButtonPress, from, mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(this, &press);
    if (to != from) {
        // The held button must be in the buttons argument, since mouseMoveEvent tests buttons().
        QMouseEvent move(QEvent::MouseMove, to, mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(this, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, to, mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // sendEvent delivers at once, so the selection has been handled on return.
    QCoreApplication::sendEvent(this, &release);
    return true;
}

} // namespace vq::grid
