#pragma once
// The window of a chart control: draws its engine at the window's size and
// turns a person's mouse input into the façade's reactions (hot spots,
// point dragging). Scripted chart presses, moves and releases arrive as the
// same mouse events.
#include <QWidget>

#include "platform/controls/chart/ChartEngine.h"
#include "platform/ui/WindowHost.h"

namespace vq::chart {

class ChartWidget : public HostedWidget<QWidget> {
public:
    explicit ChartWidget(QWidget* parent);

    ChartEngine& engine() { return m_engine; }
    const ChartEngine& engine() const { return m_engine; }
    // Paints since creation (a change shows at the next paint; tests count repaints).
    int paintCount() const { return m_paints; }

    bool performScriptedAction(const ScriptedAction& action) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

    // A façade's reactions; the defaults do nothing.
    virtual void leftPressed(QPoint at, Qt::KeyboardModifiers mods) {}
    virtual void leftDragged(QPoint at) {}
    virtual void leftReleased(QPoint at) {}
    // Right button: the façade's popup menu.
    virtual void rightPressed(QPoint at) {}

private:
    ChartEngine m_engine;
    int m_paints = 0;
};

} // namespace vq::chart
