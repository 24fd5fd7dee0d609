#pragma once
// Draws one chart of the workbook model: a line or column chart with its
// title, value axis, category labels and legend, from the cells it refers to.
#include <QWidget>

#include "companions/excel/ChartData.h"

namespace vq::excel {

class ChartView : public QWidget {
public:
    explicit ChartView(QWidget* parent = nullptr);
    void setChart(ChartKind kind, std::string title, ChartData data);
    const ChartData& data() const { return m_data; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ChartKind m_kind = ChartKind::Line;
    std::string m_title;
    ChartData m_data;
};

} // namespace vq::excel
