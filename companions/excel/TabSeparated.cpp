/*
 * Converts between blocks of cells and tab-separated text in both directions. Copying quotes the
 * fields that would otherwise be misread, and parseTabSeparated undoes exactly that quoting.
 * Pasting parses the whole text and checks every limit before the first cell is written, so a
 * refused block leaves the sheet as it was.
 */
#include "companions/excel/TabSeparated.h"

#include <algorithm>

#include "companions/excel/ExcelError.h"
#include "companions/excel/Sheet.h"

namespace vq::excel {

std::vector<std::vector<std::string>> parseTabSeparated(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    size_t i = 0;
    auto endRow = [&] {
        row.push_back(std::move(field));
        // A moved-from string has no guaranteed content, so it is cleared before the next field is
        // collected.
        field.clear();
        rows.push_back(std::move(row));
        row.clear();
    };
    while (i < text.size()) {
        // A quote has a meaning only at the start of a field; later ones fall through to the plain
        // characters below.
        if (field.empty() && text[i] == '"') {
            // A quoted field runs to the quote that is not doubled.
            size_t j = i + 1;
            std::string quoted;
            bool closed = false;
            while (j < text.size()) {
                if (text[j] == '"') {
                    if (j + 1 < text.size() && text[j + 1] == '"') {
                        quoted += '"';
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                quoted += text[j++];
            }
            // The closing quote must be followed by a separator or the end of the text. In "a"b it
            // is not, so the opening quote is taken as a plain character and the field reads "a"b,
            // quotes included.
            bool ends = j >= text.size() || text[j] == '\t' || text[j] == '\n' || text[j] == '\r';
            if (closed && ends) {
                field = std::move(quoted);
                i = j;
            } else {
                field += text[i++]; // a quote inside a plain field is kept as it stands
            }
            continue;
        }
        char c = text[i];
        if (c == '\t') {
            row.push_back(std::move(field));
            field.clear();
            ++i;
        } else if (c == '\n' || c == '\r') {
            endRow();
            // A "\r\n" pair is skipped as one line break; taken singly it would add an empty row.
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
        } else {
            field += c;
            ++i;
        }
    }
    // Ends a last row that has no line break: "a\nb" gives two rows, and so does "a\nb\n". A text
    // ending in a tab still gets its empty last field.
    if (!field.empty() || !row.empty())
        endRow();
    return rows;
}

namespace {

// A quote inside a text needs no quoting by itself, so a"b is returned unchanged, while a text of
// a quote and x becomes """x".
std::string quotedIfNeeded(const std::string& text) {
    if (text.find_first_of("\t\n\r") == std::string::npos && (text.empty() || text.front() != '"'))
        return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

} // namespace

std::string tabSeparatedText(const Sheet& sheet, const CellRect& rect) {
    std::string out;
    for (int r = rect.row1; r <= rect.row2; ++r) {
        for (int c = rect.col1; c <= rect.col2; ++c) {
            if (c > rect.col1)
                out += '\t';
            out += quotedIfNeeded(sheet.text(r, c));
        }
        out += '\n';
    }
    return out;
}

CellRect pasteTabSeparated(Sheet& sheet, int row, int col, const std::string& text) {
    std::vector<std::vector<std::string>> rows = parseTabSeparated(text);
    size_t width = 0;
    for (const auto& r : rows)
        width = std::max(width, r.size());
    if (rows.empty() || width == 0)
        return CellRect{row, col, row, col};
    // The sums are made in long long so that a huge text cannot overflow int before it is compared
    // with the sheet's limits.
    long long lastRow = row + static_cast<long long>(rows.size()) - 1;
    long long lastCol = col + static_cast<long long>(width) - 1;
    if (!isValidCell(row, col) || lastRow > kMaxRows || lastCol > kMaxColumns)
        throw ExcelError("The pasted block of " + std::to_string(rows.size()) + " rows and " +
                         std::to_string(width) + " columns does not fit on the sheet at " +
                         cellName(row, col) + ".");
    for (const auto& r : rows)
        for (const std::string& field : r)
            if (!fitsInCell(field))
                throw ExcelError("A cell holds at most " + std::to_string(kMaxCellTextLength) +
                                 " characters; the pasted block has a longer text.");
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t k = 0; k < rows[i].size(); ++k)
            sheet.setText(row + static_cast<int>(i), col + static_cast<int>(k), rows[i][k]);
    // The block is as wide as the longest row; cells to the right of a shorter row's last field
    // lie inside it but were not written.
    return CellRect{row, col, static_cast<int>(lastRow), static_cast<int>(lastCol)};
}

} // namespace vq::excel
