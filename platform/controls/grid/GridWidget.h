#pragma once
// The window of a grid control: draws the engine's visible cells only (fixed
// cells grey, the selection highlighted, the cursor cell framed), scrolls by
// the wheel and its scroll bars, and selects as a person does: a click sets
// the cursor, a drag extends the selection, a click on a column header
// selects the column and one on a row header the row. A scripted grid
// selection arrives as the same mouse events.
#include <QColor>
#include <QFont>
#include <QWidget>

#include "platform/controls/grid/GridEngine.h"
#include "platform/ui/WindowHost.h"

class QScrollBar;

namespace vq::grid {

class GridWidget : public HostedWidget<QWidget> {
public:
    GridWidget(QWidget* parent, GridEngine engine);

    GridEngine& engine() { return m_engine; }
    const GridEngine& engine() const { return m_engine; }
    // Shows a change of the engine: one cell (repainted only when on screen), or everything.
    void cellChanged(int row, int col);
    void layoutChanged();

    bool performScriptedAction(const ScriptedAction& action) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

    // How a façade with cell styles draws a cell; false: the default look.
    struct CellLook {
        QColor back;
        QColor text;
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
        QFont font;
    };
    virtual bool cellLook(int row, int col, CellLook& look) const { return false; }

    // The façade's reactions to a person's selection; the defaults do nothing.
    virtual void selectionChanged() {}
    virtual void clicked() {}

private:
    void syncScrollBars();
    QRect viewArea() const;
    bool selectAt(QPoint at, bool extend);

    GridEngine m_engine;
    QScrollBar* m_vbar;
    QScrollBar* m_hbar;
    bool m_dragging = false;
    bool m_syncing = false;
};

} // namespace vq::grid
