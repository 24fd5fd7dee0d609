/*
 * Joins a chart engine to a Qt widget: a paint draws the engine's content at the widget's current
 * size, and mouse events become calls of the virtual left and right button handlers. Scripted
 * actions are sent to the widget as Qt mouse events, so they reach the same handlers.
 */
#include "platform/controls/chart/ChartWidget.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

#include "platform/ui/ScriptedDriver.h"

namespace vq::chart {

ChartWidget::ChartWidget(QWidget* parent) : HostedWidget<QWidget>(false, parent) {
    // Qt erases nothing before a paint, so the render has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
}

void ChartWidget::paintEvent(QPaintEvent*) {
    ++m_paints;
    QPainter p(this);
    m_engine.render(p, size());
}

void ChartWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        leftPressed(e->position().toPoint(), e->modifiers());
    else if (e->button() == Qt::RightButton)
        rightPressed(e->position().toPoint());
}

void ChartWidget::mouseMoveEvent(QMouseEvent* e) {
    // A move event has no button of its own, so the held buttons are tested.
    if (e->buttons() & Qt::LeftButton)
        leftDragged(e->position().toPoint());
}

void ChartWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        leftReleased(e->position().toPoint());
}

bool ChartWidget::performScriptedAction(const ScriptedAction& a) {
    QPointF at(a.point.x, a.point.y);
    QPointF global = mapToGlobal(at);
    switch (a.kind) {
    case ScriptedAction::ChartPress: {
        // sendEvent delivers before it returns, so the event can live on the stack and the handler
        // has run by the time of the result.
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(this, &press);
        return true;
    }
    case ScriptedAction::ChartMove: {
        QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(this, &move);
        return true;
    }
    case ScriptedAction::ChartRelease: {
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(this, &release);
        return true;
    }
    default:
        return false;
    }
}

} // namespace vq::chart
