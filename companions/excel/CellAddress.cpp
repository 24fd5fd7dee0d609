/*
 * Translates between numeric cell positions and their text names, in both directions. Ranges are
 * built from the single-cell functions, and sheet references from the range functions, so the
 * limits checked in parseCellName hold for all parsed text. A parser returns nullopt unless the
 * whole text fits, while the functions that write names do not check their input.
 */
#include "companions/excel/CellAddress.h"

#include <algorithm>

namespace vq::excel {

bool isValidCell(int row, int col) { return row >= 1 && row <= kMaxRows && col >= 1 && col <= kMaxColumns; }

std::string columnLetters(int col)
{
    std::string letters;
    while (col > 0) {
        // There is no letter for zero, hence the col - 1: column 28 gives 27 % 26 = 1, "B", then
        // 27 / 26 = 1, "A", so "AB". Zero or a negative column gives an empty text.
        int digit = (col - 1) % 26;
        letters.insert(letters.begin(), static_cast<char>('A' + digit));
        col = (col - 1) / 26;
    }
    return letters;
}

std::string cellName(int row, int col) { return columnLetters(col) + std::to_string(row); }

std::string rectName(const CellRect& rect)
{
    std::string name = cellName(rect.row1, rect.col1);
    if (!rect.isSingleCell())
        name += ":" + cellName(rect.row2, rect.col2);
    return name;
}

std::optional<CellRect> parseCellName(std::string_view text)
{
    size_t i = 0;
    if (i < text.size() && text[i] == '$')
        ++i;
    long col = 0;
    size_t letters = 0;
    while (i < text.size() && letters < 4) {
        char c = text[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z')
            break;
        // "AB" gives 1, then 1 * 26 + 2 = 28. The caps on letters and digits keep the sums small;
        // further characters are caught by the test for leftover text.
        col = col * 26 + (c - 'A' + 1);
        ++i;
        ++letters;
    }
    if (letters == 0)
        return std::nullopt;
    if (i < text.size() && text[i] == '$')
        ++i;
    long row = 0;
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 8) {
        row = row * 10 + (text[i] - '0');
        ++i;
        ++digits;
    }
    if (digits == 0 || i != text.size())
        return std::nullopt;
    if (!isValidCell(static_cast<int>(std::min(row, 0x7fffffffL)), static_cast<int>(col)))
        return std::nullopt;
    int r = static_cast<int>(row);
    int c = static_cast<int>(col);
    return CellRect{r, c, r, c};
}

CellRect boundingRect(const CellRect& a, const CellRect& b)
{
    return CellRect{std::min(a.row1, b.row1), std::min(a.col1, b.col1), std::max(a.row2, b.row2),
                    std::max(a.col2, b.col2)};
}

std::optional<CellRect> parseRectName(std::string_view text)
{
    // Splits at the first colon; a second one ends up in the right half and makes it fail.
    size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return parseCellName(text);
    auto first = parseCellName(text.substr(0, colon));
    auto second = parseCellName(text.substr(colon + 1));
    if (!first || !second)
        return std::nullopt;
    // Sorts the corners, so "D7:B3" and "B3:D7" give the same rectangle.
    return boundingRect(*first, *second);
}

std::string sheetRefText(const SheetRef& ref)
{
    std::string quoted = "'";
    for (char c : ref.sheet) {
        quoted += c;
        // Doubling lets parseSheetRef tell a quote in the name from the closing one.
        if (c == '\'')
            quoted += '\'';
    }
    quoted += "'!";
    return quoted + rectName(ref.rect);
}

std::optional<SheetRef> parseSheetRef(std::string_view text)
{
    if (!text.empty() && text.front() == '=')
        text.remove_prefix(1);
    SheetRef ref;
    size_t rest = 0;
    if (!text.empty() && text.front() == '\'') {
        size_t i = 1;
        for (;;) {
            if (i >= text.size())
                return std::nullopt;
            if (text[i] == '\'') {
                // Two quotes stand for one and the name goes on; a single one ends it.
                // "'it''s'!A1" gives the sheet name it's.
                if (i + 1 < text.size() && text[i + 1] == '\'') {
                    ref.sheet += '\'';
                    i += 2;
                    continue;
                }
                break;
            }
            ref.sheet += text[i++];
        }
        rest = i + 1;
        if (rest >= text.size() || text[rest] != '!')
            return std::nullopt;
    } else {
        rest = text.rfind('!');
        if (rest == std::string_view::npos)
            return std::nullopt;
        ref.sheet = std::string(text.substr(0, rest));
    }
    auto rect = parseRectName(text.substr(rest + 1));
    if (!rect || ref.sheet.empty())
        return std::nullopt;
    ref.rect = *rect;
    return ref;
}

} // namespace vq::excel
