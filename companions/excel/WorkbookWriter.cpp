/*
 * Builds an .xlsx package from the workbook model with libxlsxwriter and puts it in place of the
 * target file. writeWorkbookFile drives the work: the library writes to a first temporary file,
 * its bytes are read back into memory, and they go to a second temporary file that is synced and
 * renamed over the target. Within the package the model's sheets are added first, then charts, the
 * active sheet and the meta sheet, so a library sheet's position in the list equals its model
 * index. Failures found here are thrown as ExcelError with the path the caller gave, not a
 * temporary file's name.
 */
#include "companions/excel/WorkbookWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <utility>

#include "companions/excel/ChartData.h"
#include "companions/excel/ExcelError.h"
#include "companions/excel/MetaSheet.h"
#include "companions/excel/NumberText.h"
#include "companions/excel/Workbook.h"
#include "platform/win32/FileWrite.h"

namespace vq::excel {

namespace {

// The library's default chart size; writeCharts divides the wanted size by it, because the insert
// options take scale factors and not pixels.
constexpr double kChartWidthPixels = 480;
constexpr double kChartHeightPixels = 288;

// The reason is put in front of a full stop, so callers pass it without one.
[[noreturn]] void failWrite(const std::string& path, const std::string& reason)
{
    throw ExcelError("The workbook cannot be saved to \"" + path + "\": " + reason + ".");
}

void check(lxw_error error, const std::string& path)
{
    if (error != LXW_NO_ERROR)
        failWrite(path, lxw_strerror(error));
}

// Shares one library format among the cells that have the same colour index and number format, so
// the package does not get a format per cell. The formats belong to the library's workbook and are
// freed when it is closed, so the cache must not be used after that.
class FormatCache {
public:
    explicit FormatCache(lxw_workbook* book) : m_book(book) {}
    // The format of a cell's interior colour and number format; none for neither.
    lxw_format* forCell(const Cell& cell) {
        if (cell.colorIndex == kNoColor && cell.numberFormat.empty())
            return nullptr;
        const std::string& numberFormat = cell.numberFormat;
        // Both parts are in the key: two cells of one colour but with different number formats
        // need two formats.
        auto key = std::make_pair(cell.colorIndex, numberFormat);
        auto found = m_formats.find(key);
        if (found != m_formats.end())
            return found->second;
        lxw_format* format = workbook_add_format(m_book);
        if (cell.colorIndex != kNoColor) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            // The library reads 0 as "no colour"; black has a code of its own.
            uint32_t rgb = paletteColor(cell.colorIndex);
            format_set_bg_color(format, rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK)
                                                 : static_cast<lxw_color_t>(rgb));
        }
        if (!numberFormat.empty())
            format_set_num_format(format, numberFormat.c_str());
        m_formats.emplace(key, format);
        return format;
    }

private:
    lxw_workbook* m_book;
    std::map<std::pair<int, std::string>, lxw_format*> m_formats;
};

// A number as a number (so that other programs compute and chart with it), a formula with its cached
// value, TRUE and FALSE as booleans, and everything else, texts stored as texts among them, as a text.
lxw_error writeCell(lxw_worksheet* ws, lxw_row_t r, lxw_col_t c, const Cell& cell, lxw_format* format) {
    // A cell stored as text never counts as a number: "12" becomes the number 12, but with
    // storedAsText set it stays the string "12".
    std::optional<double> number = cell.storedAsText ? std::nullopt : parseNumberText(cell.text);
    // Formulas are handled before the empty-text test, so a formula whose cached text is empty is
    // still written. The model holds the formula without its leading '='.
    if (!cell.formula.empty()) {
        std::string formula = "=" + cell.formula;
        if (number)
            return worksheet_write_formula_num(ws, r, c, formula.c_str(), format, *number);
        // Also without a cached value: a plain formula would be given the value 0.
        return worksheet_write_formula_str(ws, r, c, formula.c_str(), format, cell.text.c_str());
    }
    // The library ignores a blank cell that has no format, so only an empty cell with a colour or
    // number format leaves a trace in the file.
    if (cell.text.empty())
        return worksheet_write_blank(ws, r, c, format);
    if (number)
        return worksheet_write_number(ws, r, c, *number, format);
    // Only these exact upper-case words become booleans; "True" goes on as a string.
    if (!cell.storedAsText && (cell.text == "TRUE" || cell.text == "FALSE"))
        return worksheet_write_boolean(ws, r, c, cell.text == "TRUE", format);
    return worksheet_write_string(ws, r, c, cell.text.c_str(), format);
}

void writeCells(lxw_worksheet* ws, const Sheet& sheet, FormatCache& formats, const std::string& path)
{
    lxw_error error = LXW_NO_ERROR;
    // The walk goes on to its end after a failure, but the first error is kept and the later cells
    // are skipped; check then throws it. Model rows and columns count from 1 and the library's
    // from 0, hence the subtraction here and in the other writers.
    sheet.forEachCell([&](int row, int col, const Cell& cell) {
        if (error == LXW_NO_ERROR)
            error = writeCell(ws, static_cast<lxw_row_t>(row - 1), static_cast<lxw_col_t>(col - 1), cell,
                              formats.forCell(cell));
    });
    check(error, path);
}

// Column widths go into the sheet's <cols>, in characters (the library adds the cell
// padding); neighbouring columns of one width make one entry.
void writeColumnWidths(lxw_worksheet* ws, const Sheet& sheet, const std::string& path)
{
    const auto& widths = sheet.columnWidths();
    // Each pass writes one run of columns. With widths 2:10, 3:10, 4:12 and 6:12 the entries are
    // 2-3, 4 and 6: the width changes at 4, and the missing column 5 parts 4 from 6.
    for (auto first = widths.begin(); first != widths.end();) {
        auto last = first;
        while (std::next(last) != widths.end() && std::next(last)->first == last->first + 1 &&
               std::next(last)->second == first->second)
            ++last;
        check(worksheet_set_column(ws, static_cast<lxw_col_t>(first->first - 1), static_cast<lxw_col_t>(last->first - 1),
                                   first->second, nullptr),
              path);
        first = std::next(last);
    }
}

// Literal names and titles that begin with '=' would be read as formulas.
std::string literal(const std::string& text) { return !text.empty() && text.front() == '=' ? " " + text : text; }

// The measured series (the first of a line chart) black with round markers, the computed
// ones dashed with markers of their own, as the window draws them.
void styleSeries(lxw_chart_series* series, ChartKind kind, size_t index)
{
    // Series of other chart kinds keep the library's own look.
    if (kind != ChartKind::Line)
        return;
    static const uint8_t dashes[] = {LXW_CHART_LINE_DASH_DASH, LXW_CHART_LINE_DASH_DASH_DOT, LXW_CHART_LINE_DASH_ROUND_DOT,
                                     LXW_CHART_LINE_DASH_LONG_DASH_DOT_DOT};
    static const uint8_t markers[] = {LXW_CHART_MARKER_SQUARE, LXW_CHART_MARKER_TRIANGLE, LXW_CHART_MARKER_DIAMOND,
                                      LXW_CHART_MARKER_X};
    lxw_chart_line line{};
    lxw_chart_fill fill{};
    line.width = 2;
    if (index == 0) {
        line.color = LXW_COLOR_BLACK;
        chart_series_set_marker_type(series, LXW_CHART_MARKER_CIRCLE);
    } else {
        // The computed series start at index 1, so 1 is subtracted before wrapping. Dashes and
        // markers repeat after four: index 5 gives (5 - 1) % 4 = 0, the dash and square of index
        // 1. The colours wrap at the length of their own table.
        line.color = kChartSeriesColors[(index - 1) % std::size(kChartSeriesColors)];
        line.dash_type = dashes[(index - 1) % 4];
        chart_series_set_marker_type(series, markers[(index - 1) % 4]);
    }
    fill.color = line.color;
    chart_series_set_line(series, &line);
    chart_series_set_marker_size(series, 5);
    lxw_chart_line markerLine{};
    markerLine.color = line.color;
    chart_series_set_marker_line(series, &markerLine);
    chart_series_set_marker_fill(series, &fill);
}

// Adds the sheet's charts as native ones. Series whose value sheet is not in the workbook are left
// out, and a chart with no series left is skipped.
void writeCharts(lxw_workbook* wb, lxw_worksheet* ws, const Workbook& book, const Sheet& sheet, const std::string& path)
{
    auto refSheetExists = [&](const SheetRef& ref) { return book.findSheet(ref.sheet) != nullptr; };
    for (const Chart& chart : sheet.charts()) {
        std::vector<const ChartSeries*> series;
        for (const ChartSeries& s : chart.series)
            if (refSheetExists(s.values))
                series.push_back(&s);
        if (series.empty())
            continue; // a chart without data is not a valid chart part
        lxw_chart* lc = workbook_add_chart(wb, chart.kind == ChartKind::Column ? LXW_CHART_COLUMN : LXW_CHART_LINE);
        if (!lc)
            failWrite(path, "a chart cannot be made");
        for (const ChartSeries* s : series) {
            lxw_chart_series* ls = chart_add_series(lc, nullptr, nullptr);
            if (!ls)
                failWrite(path, "a chart series cannot be made");
            const CellRect& v = s->values.rect;
            chart_series_set_values(ls, s->values.sheet.c_str(), static_cast<lxw_row_t>(v.row1 - 1),
                                    static_cast<lxw_col_t>(v.col1 - 1), static_cast<lxw_row_t>(v.row2 - 1),
                                    static_cast<lxw_col_t>(v.col2 - 1));
            // Categories that refer to a sheet the workbook does not have are left out, while the
            // series itself stays.
            if (chart.categories && refSheetExists(*chart.categories)) {
                const CellRect& k = chart.categories->rect;
                chart_series_set_categories(ls, chart.categories->sheet.c_str(), static_cast<lxw_row_t>(k.row1 - 1),
                                            static_cast<lxw_col_t>(k.col1 - 1), static_cast<lxw_row_t>(k.row2 - 1),
                                            static_cast<lxw_col_t>(k.col2 - 1));
            }
            if (!s->name.empty())
                chart_series_set_name(ls, literal(s->name).c_str());
            // The index is the position in the model's list, not in the filtered one. If the first
            // series was dropped, the second is still styled as a computed one instead of taking
            // over the black line.
            styleSeries(ls, chart.kind, static_cast<size_t>(s - chart.series.data()));
        }
        if (!chart.title.empty())
            chart_title_set_name(lc, literal(chart.title).c_str());
        if (!chart.categoryTitle.empty())
            chart_axis_set_name(lc->x_axis, literal(chart.categoryTitle).c_str());
        if (!chart.valueTitle.empty())
            chart_axis_set_name(lc->y_axis, literal(chart.valueTitle).c_str());
        chart_axis_major_gridlines_set_visible(lc->y_axis, LXW_TRUE);
        chart_legend_set_position(lc, LXW_CHART_LEGEND_RIGHT);
        lxw_chart_options options{};
        // Columns can differ in width, so the covered ones are summed: 720 pixels in all give an x
        // scale of 720 / 480 = 1.5. Rows share one height, so a product is enough.
        double widthPixels = 0;
        for (int c = chart.col; c < chart.col + chart.widthColumns; ++c)
            widthPixels += columnWidthPixels(sheet.columnWidth(c));
        options.x_scale = widthPixels / kChartWidthPixels;
        options.y_scale = chart.heightRows * kSheetRowPixels / kChartHeightPixels;
        check(worksheet_insert_chart_opt(ws, static_cast<lxw_row_t>(chart.row - 1), static_cast<lxw_col_t>(chart.col - 1),
                                         lc, &options),
              path);
    }
}

void writeMeta(lxw_workbook* wb, const Workbook& book, const std::string& path)
{
    // No records means no meta sheet at all. Otherwise record r goes to row r and field c to
    // column c; an empty field is skipped but keeps its column, so later fields do not shift.
    std::vector<MetaRecord> records = metaRecords(book);
    if (records.empty())
        return;
    lxw_worksheet* ws = workbook_add_worksheet(wb, std::string(kMetaSheetName).c_str());
    if (!ws)
        failWrite(path, "the meta sheet cannot be added");
    worksheet_hide(ws);
    for (size_t r = 0; r < records.size(); ++r)
        for (size_t c = 0; c < records[r].size(); ++c)
            if (!records[r][c].empty())
                check(worksheet_write_string(ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c),
                                             records[r][c].c_str(), nullptr),
                      path);
}

// Where the file really goes: the target of a symbolic link, so that saving keeps the link.
std::string resolvedTarget(const std::string& path)
{
    char buffer[PATH_MAX];
    // realpath fails when the file does not exist yet, and the path is then used as given.
    if (::realpath(path.c_str(), buffer))
        return buffer;
    return path;
}

// Gives "." for "a.xlsx", "/" for "/a.xlsx" and "/d" for "/d/a.xlsx".
std::string directoryOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Best effort: a failure to open or sync is not reported, as the rename has already taken place
// when this is called.
void syncPath(const std::string& path, int flags)
{
    int fd = ::open(path.c_str(), flags);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes the package to a file that does not exist yet.
void writePackage(const Workbook& book, const std::string& file, const std::string& path)
{
    lxw_workbook* wb = workbook_new(file.c_str());
    if (!wb)
        failWrite(path, "the file cannot be created");
    try {
        FormatCache formats(wb);
        std::vector<lxw_worksheet*> sheets;
        for (int i = 0; i < book.sheetCount(); ++i) {
            const Sheet& sheet = *book.sheetAt(i);
            lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.name().c_str());
            if (!ws)
                failWrite(path, "the sheet \"" + sheet.name() + "\" cannot be added");
            writeCells(ws, sheet, formats, path);
            writeColumnWidths(ws, sheet, path);
            sheets.push_back(ws);
        }
        // Charts wait for a second pass, when all the model's sheets have been added, since a
        // chart may take its data from a sheet other than its own.
        for (int i = 0; i < book.sheetCount(); ++i)
            writeCharts(wb, sheets[static_cast<size_t>(i)], book, *book.sheetAt(i), path);
        if (Sheet* active = book.activeSheet())
            worksheet_activate(sheets[static_cast<size_t>(book.indexOf(*active))]);
        writeMeta(wb, book, path);
    } catch (...) {
        // Closing is also what frees the library's workbook, so it is needed on failure too. Its
        // result is dropped in favour of the exception under way; packagedBytes removes the file.
        workbook_close(wb);
        throw;
    }
    // The library assembles the package only on closing, so a file that cannot be written may show
    // up first in this result.
    check(workbook_close(wb), path);
}

// A new file beside the target, named after it; its path, and its descriptor open for writing.
int createTemporary(const std::string& dir, const std::string& base, std::string& temp,
                    const std::string& path) {
    // The file lies in the target's own folder because rename cannot cross file systems. mkstemp
    // replaces the X's in place, so temp then holds the real name.
    temp = dir + "/." + base + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        failWrite(path, std::string("no file can be created in its folder (") + std::strerror(errno) + ")");
    return fd;
}

// The library writes the package to a file of its own; its bytes then reach the file that replaces the
// target through the platform's writer, as every file of the system does (a full disk fails there too).
std::string packagedBytes(const Workbook& book, const std::string& dir, const std::string& base,
                          const std::string& path) {
    std::string packageFile;
    ::close(createTemporary(dir, base, packageFile, path));
    try {
        writePackage(book, packageFile, path);
    } catch (...) {
        ::unlink(packageFile.c_str());
        throw;
    }
    std::ifstream in(packageFile, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bool read = !in.bad();
    ::unlink(packageFile.c_str());
    if (!read)
        failWrite(path, "the written package cannot be read back");
    return bytes;
}

} // namespace

void writeWorkbookFile(const Workbook& book, const std::string& path)
{
    // Tested before any file is made.
    if (book.sheetCount() == 0)
        failWrite(path, "a workbook needs at least one sheet");
    std::string target = resolvedTarget(path);
    std::string dir = directoryOf(target);
    std::string base = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
    std::string bytes = packagedBytes(book, dir, base, path);
    std::string temp;
    int fd = createTemporary(dir, base, temp, path);
    // fsync runs only after a complete write, and both must succeed before the old file may be
    // replaced.
    bool written = vq::writeWhole(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    // Saved at once, because close and unlink may overwrite errno before the message is built.
    int error = errno;
    ::close(fd);
    if (!written) {
        ::unlink(temp.c_str());
        failWrite(path, std::strerror(error));
    }
    // The new file gets the old one's permissions, or the usual ones for a new file.
    struct stat st {};
    // mkstemp creates files that only their owner can read and write, so the mode has to be set
    // explicitly before the rename.
    mode_t mode = 0;
    if (::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // The mask can only be read by setting it, so it is put back straight away. A mask of 022
        // gives a new file 0666 & ~022 = 0644.
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::chmod(temp.c_str(), mode);
    // The rename swaps the file in one step: a reader opening the target finds either the old
    // content or the new, never a part.
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        failWrite(path, "the file cannot be replaced");
    }
    // Syncs the folder, whose entry the rename changed; syncing the file alone does not cover
    // that.
    syncPath(dir, O_RDONLY | O_DIRECTORY);
}

} // namespace vq::excel
