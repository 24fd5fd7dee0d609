/*
 * Turns the text description of a workbook into a Workbook in one pass over its lines. A line that
 * is neither blank nor a comment is tried as a sheet or active line, then as a width line, and
 * last as a cell or range followed by text, a list or a colour. Cell and width lines write into
 * the sheet started last, so a sheet line has to come before them. The active sheet's name is only
 * remembered during the pass and looked up at the end, so it may be given before its sheet. A
 * mistake throws ExcelError, and the half-built book is dropped with it.
 */
#include "companions/excel/WorkbookDescription.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <sstream>
#include <vector>

#include "companions/excel/ExcelError.h"
#include "companions/excel/NumberText.h"
#include "companions/excel/Workbook.h"

namespace vq::excel {

// Takes each backslash together with the character after it, from left to right, so two
// backslashes before an n give one backslash and a plain n, not a line feed. A backslash at the
// very end has nothing to escape and is kept.
std::string unescapeDescriptionText(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char next = text[++i];
            out += next == 'n' ? '\n' : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

namespace {

std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

// "B" or "C:V" (either end first) as first and last column.
std::optional<std::pair<int, int>> parseColumnRange(const std::string& text)
{
    size_t colon = text.find(':');
    auto column = [](const std::string& letters) -> std::optional<int> {
        // Without this check "C1" would become "C11" below and pass as column C.
        bool onlyLetters = !letters.empty() && std::all_of(letters.begin(), letters.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        });
        auto cell = onlyLetters ? parseCellName(letters + "1") : std::nullopt;
        return cell ? std::optional<int>(cell->col1) : std::nullopt;
    };
    // With no colon, substr takes the whole text and the one column serves as both ends. "V:C" is
    // read as 22 and 3 and comes back as 3 and 22.
    auto first = column(text.substr(0, colon));
    auto last = colon == std::string::npos ? first : column(text.substr(colon + 1));
    if (!first || !last)
        return std::nullopt;
    return std::make_pair(std::min(*first, *last), std::max(*first, *last));
}

std::string replaceCounter(std::string text, int n)
{
    // The loop ends because the digits put in can never form another {n}.
    for (size_t at; (at = text.find("{n}")) != std::string::npos;)
        text.replace(at, 3, std::to_string(n));
    return text;
}

} // namespace

std::unique_ptr<Workbook> workbookFromDescription(const std::string& text, const std::string& name)
{
    auto book = std::make_unique<Workbook>(name);
    std::shared_ptr<Sheet> sheet;
    std::string activeName;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    // Always throws, so the checks below may dereference their optionals right after calling it.
    // After the loop lineNumber is still that of the last line read, which is what the final
    // checks report.
    auto fail = [&](const std::string& why) {
        throw ExcelError("Workbook description, line " + std::to_string(lineNumber) + ": " + why);
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        // Only leading blanks are cut; trailing ones stay, as they may belong to a cell's text.
        line = line.substr(first);
        if (line.starts_with("sheet ")) {
            sheet = book->insertSheet(book->sheetCount(), line.substr(6));
            continue;
        }
        if (line.starts_with("active ")) {
            activeName = line.substr(7);
            continue;
        }
        if (!sheet)
            fail("a cell comes before the first sheet");
        size_t space = line.find(' ');
        // Width lines are picked out by their second word, before the first word is read as a cell
        // range. In "C:V width 14" the blank is at 3, so the word starts at 4 and the number at
        // 10.
        if (space != std::string::npos && line.compare(space + 1, 6, "width ") == 0) {
            auto columns = parseColumnRange(line.substr(0, space));
            auto width = parseNumberText(line.substr(space + 7));
            if (!columns)
                fail("\"" + line.substr(0, space) + "\" is not a column or a range of columns");
            if (!width || *width < 0 || *width > kMaxColumnWidth)
                fail("\"" + line.substr(space + 7) + "\" is not a column width");
            for (int c = columns->first; c <= columns->second; ++c)
                sheet->setColumnWidth(c, *width);
            continue;
        }
        auto rect = parseRectName(line.substr(0, space));
        if (!rect || space == std::string::npos)
            fail("\"" + line.substr(0, space) + "\" is not a cell or range");
        std::string rest = line.substr(space + 1);
        if (rest.starts_with("= ") || rest == "=") {
            // Unescaping comes before the counter is filled in. Over C16:D17, "x{n}" gives x1 and
            // x2 in row 16, then x3 and x4 in row 17.
            std::string value = unescapeDescriptionText(rest.size() > 2 ? rest.substr(2) : std::string());
            int n = 1;
            for (int r = rect->row1; r <= rect->row2; ++r)
                for (int c = rect->col1; c <= rect->col2; ++c)
                    sheet->setText(r, c, replaceCounter(value, n++));
        } else if (rest.starts_with("list ")) {
            // Split before unescaping, so a "\n" within an item becomes a line feed without ending
            // the item.
            std::vector<std::string> items = words(rest.substr(5));
            // The counts must match exactly (B24:B44 needs 21 items), which keeps items[i++] below
            // within the vector.
            if (static_cast<long long>(items.size()) != static_cast<long long>(rect->rows()) * rect->columns())
                fail("the list has " + std::to_string(items.size()) + " items for " +
                     std::to_string(rect->rows() * rect->columns()) + " cells");
            size_t i = 0;
            for (int r = rect->row1; r <= rect->row2; ++r)
                for (int c = rect->col1; c <= rect->col2; ++c)
                    sheet->setText(r, c, unescapeDescriptionText(items[i++]));
        } else if (rest.starts_with("colour ")) {
            std::string index = rest.substr(7);
            int value = 0;
            auto r = std::from_chars(index.data(), index.data() + index.size(), value);
            // from_chars stops at the first character it cannot use without reporting an error, so
            // the end pointer is checked too; otherwise "19x" would pass as 19.
            if (r.ec != std::errc() || r.ptr != index.data() + index.size())
                fail("\"" + index + "\" is not a colour index");
            sheet->setColorIndex(*rect, value);
        } else {
            fail("expected \"= text\", \"list ...\" or \"colour N\" after " + rectName(*rect));
        }
    }
    if (book->sheetCount() == 0)
        fail("the description has no sheet");
    if (!activeName.empty()) {
        auto active = book->findSheet(activeName);
        if (!active)
            fail("the active sheet \"" + activeName + "\" is not described");
        book->activateSheet(*active);
    }
    return book;
}

} // namespace vq::excel
