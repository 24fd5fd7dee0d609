#pragma once
// Draws the cells of a sheet as a spreadsheet shows them, on the screen and
// on paper: interior colours, grid lines, numbers aligned right ("###" when
// the column is too narrow for them), texts aligned left and running on over
// the empty cells to their right until a filled cell stops them. Each cell
// draws its own share of a text that runs over it, so that cells can be
// painted one by one in any order.
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <functional>

class QPainter;
class QRectF;

namespace vq::excel {

class Sheet;

class SheetPainter {
public:
    // Where the columns lie in the painter's coordinates (1-based columns).
    struct Columns {
        std::function<double(int col)> left;
        std::function<double(int col)> width;
    };
    static constexpr double kPadding = 3;

    SheetPainter(const Sheet& sheet, Columns columns, const QFont& font);

    // Paints the cell (row, col) into rect; tint (when valid) is laid over its background.
    void paintCell(QPainter& p, const QRectF& rect, int row, int col, const QColor& tint = {}) const;

    // The text drawn in a cell's own rectangle, and where it runs to.
    struct TextRun {
        int sourceColumn = 0;
        QString text;
        bool number = false;
        double textLeft = 0;  // where the text starts
        double textRight = 0; // where it ends
        double clipRight = 0; // where the next filled cell stops it
    };
    // The run of text that covers a cell: its own text or one that runs over it from the left.
    std::optional<TextRun> runOver(int row, int col) const;

    static QColor gridColor() { return QColor(0xD4, 0xD4, 0xD4); }

private:
    std::optional<TextRun> runFrom(int row, int col) const;
    bool hasText(int row, int col) const;

    const Sheet& m_sheet;
    Columns m_columns;
    QFont m_font;
    QFontMetricsF m_metrics;
};

// The text a cell shows: line breaks as blanks (cells do not wrap).
QString shownCellText(const std::string& text);

} // namespace vq::excel
