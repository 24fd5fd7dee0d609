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
#include <optional>

class QPainter;
class QPrinter;
class QRectF;
class QSizeF;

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

    // Grid lines are drawn on the screen, not on paper (as spreadsheets print by default).
    void setGridLines(bool shown) { m_grid = shown; }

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
    bool m_grid = true;
};

// The text a cell shows: line breaks as blanks (cells do not wrap).
QString shownCellText(const std::string& text);

// Pixels of a column width at a font (its digit "0" and 5 pixels of padding), and back.
int columnPixels(double width, const QFont& font);
double columnWidthOfPixels(int pixels, const QFont& font);

// Paints a sheet's used cells and its charts as pages of pageSize device pixels at
// dotsPerInch, 96 sheet pixels to the inch (smaller when the sheet is wider than a page),
// starting a page below a chart that a page's end would cut; nextPage is called between
// pages. Returns the number of pages (0 for a sheet with nothing on it).
int paintSheetPages(QPainter& p, const Sheet& sheet, const QFont& screenFont, const QSizeF& pageSize,
                    double dotsPerInch, const std::function<void()>& nextPage);

// Prints a sheet as a user's print does, on the printer's pages; false when nothing was printed.
bool printSheetOn(QPrinter& printer, const Sheet& sheet, const QFont& screenFont);

} // namespace vq::excel
