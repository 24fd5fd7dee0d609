#pragma once
// Draws one chart of the workbook model: a line or column chart with its
// title, axis titles, value axis with nice ticks and grid, category labels
// (thinned or turned, never without the first and the last), and a legend
// naming each series. The first series of a line chart (the measured one of
// the add-in's charts) is drawn black with markers, the others in colours
// with dashes and markers of their own, so that they stay apart in print.
// The same drawing serves the screen (ChartView) and paper (paintChart).
#include <QWidget>

#include "companions/excel/ChartData.h"

class QPainter;

namespace vq::excel {

struct ChartPicture {
    ChartKind kind = ChartKind::Line;
    std::string title;
    std::string categoryTitle;
    std::string valueTitle;
    ChartData data;
};

// The picture of a chart of a workbook.
ChartPicture chartPicture(const Workbook& book, const Chart& chart);

// Draws the chart into area with the painter's font.
void paintChart(QPainter& p, const QRectF& area, const ChartPicture& chart);

class ChartView : public QWidget {
public:
    explicit ChartView(QWidget* parent = nullptr);
    void setChart(ChartPicture chart);
    const ChartData& data() const { return m_chart.data; }
    const ChartPicture& picture() const { return m_chart; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ChartPicture m_chart;
};

} // namespace vq::excel
