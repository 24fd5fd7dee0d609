/*
 * Reads a zipped spreadsheet package into a Workbook. Package opens the archive from a path or
 * from memory and hands out its parts as bytes or as XML. readPackage drives the rest: it finds
 * the workbook part, follows its relationships to the theme, styles and shared strings, and loads
 * these before the sheets, because cells refer to them by index. The sheets then go into the book
 * in the order the file lists them, while the meta sheet is held back and applied last. Problems
 * found here are thrown as ExcelError through Package::fail, and sheets added before that point
 * stay in the book.
 */
#include "companions/excel/WorkbookReader.h"

#include <zip.h>

#include <algorithm>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <vector>

#include "companions/excel/ExcelError.h"
#include "companions/excel/MetaSheet.h"
#include "companions/excel/NumberText.h"
#include "companions/excel/Workbook.h"

namespace vq::excel {

namespace {

// What a workbook may inflate to: a part larger than its limit, or parts
// adding up to more than the total, are refused before they are inflated, so
// that a small file claiming huge parts (a zip bomb) ends in an error.
constexpr zip_uint64_t kMaxPartSize = 64ull * 1024 * 1024;
constexpr zip_uint64_t kMaxTotalSize = 256ull * 1024 * 1024;
// More sheets or cells than any project workbook holds: refused rather than held in memory.
constexpr size_t kMaxSheets = 1000;
// Counted over all sheets of the file together, not per sheet.
constexpr size_t kMaxCells = 2'000'000;

// Lets unique_ptr own the archive. zip_discard closes it without writing anything back, which
// suits an archive that is only read.
struct ZipCloser {
    void operator()(zip_t* zip) const { zip_discard(zip); }
};

// Owns the open archive and the running total of bytes inflated from it. The path or label is kept
// only for the error messages.
class Package {
public:
    // The file at path.
    explicit Package(const std::string& path) : m_path(path) {
        int code = 0;
        zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &code);
        if (!zip)
            failOpen(code);
        m_zip.reset(zip);
    }

    // A file's bytes already in memory (kept by the caller while the package is read); label names it.
    Package(std::string_view bytes, const std::string& label) : m_path(label) {
        zip_error_t error;
        zip_error_init(&error);
        // The 0 tells libzip not to free the buffer. It reads straight from the caller's bytes, so
        // they must outlive this object.
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
        // The code is copied out before zip_error_fini releases the error, and it covers a failure
        // of either call above.
        int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        if (!zip) {
            // An archive that opened owns its source, but after a failed open the source still
            // belongs to this code and has to be freed here.
            if (source)
                zip_source_free(source);
            failOpen(code);
        }
        m_zip.reset(zip);
    }

    // Turns a libzip code into the reason given to fail. The two common cases, no such file and
    // not a zip archive, get wording of their own; the rest use libzip's text.
    [[noreturn]] void failOpen(int code) const {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        fail(code == ZIP_ER_NOENT   ? "the file does not exist"
             : code == ZIP_ER_NOZIP ? "it is not a workbook file"
                                    : reason);
    }

    [[noreturn]] void fail(const std::string& reason) const
    {
        throw ExcelError("The file \"" + m_path + "\" cannot be read as a workbook: " + reason + ".");
    }

    // Flags of 0 make the lookup exact, including upper and lower case.
    bool has(const std::string& name) const { return zip_name_locate(m_zip.get(), name.c_str(), 0) >= 0; }

    // Returns a whole part, inflated. The size is taken from the archive's directory and checked
    // first, so nothing is allocated for a part that is refused.
    std::string read(const std::string& name) const
    {
        zip_int64_t index = zip_name_locate(m_zip.get(), name.c_str(), 0);
        if (index < 0)
            fail("the part " + name + " is missing");
        zip_stat_t st;
        zip_stat_init(&st);
        // libzip marks which fields of the stat it filled in; the size may be used only when
        // ZIP_STAT_SIZE is set.
        if (zip_stat_index(m_zip.get(), static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            fail("the part " + name + " cannot be read");
        // Written as a subtraction so that a huge claimed size cannot wrap around in a sum.
        // m_inflated never exceeds the total because of this very check, so the difference does
        // not wrap either. A part read twice counts twice.
        if (st.size > kMaxPartSize || st.size > kMaxTotalSize - m_inflated)
            fail("the part " + name + " is too large");
        m_inflated += st.size;
        zip_file_t* file = zip_fopen_index(m_zip.get(), static_cast<zip_uint64_t>(index), 0);
        if (!file)
            fail("the part " + name + " cannot be opened");
        std::string data(static_cast<size_t>(st.size), '\0');
        // An empty part skips the read and passes the check below with 0 bytes. For others a short
        // read, like an error, means the part is damaged.
        zip_int64_t got = data.empty() ? 0 : zip_fread(file, data.data(), st.size);
        zip_fclose(file);
        if (got < 0 || static_cast<zip_uint64_t>(got) != st.size)
            fail("the part " + name + " is damaged");
        return data;
    }

    pugi::xml_document xml(const std::string& name) const
    {
        // load_buffer makes its own copy of the text, so the document returned does not depend on
        // this local string.
        std::string data = read(name);
        pugi::xml_document doc;
        // A text of blanks only (<t xml:space="preserve">   </t>) is a value, not layout.
        pugi::xml_parse_result result =
            doc.load_buffer(data.data(), data.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
        if (!result)
            fail("the part " + name + " is not well-formed XML (" + result.description() + ")");
        return doc;
    }

private:
    std::string m_path;
    std::unique_ptr<zip_t, ZipCloser> m_zip;
    mutable zip_uint64_t m_inflated = 0; // bytes of the parts read so far
};

// Element and attribute names without their namespace prefix.
std::string_view localName(const char* name)
{
    // "x:row" and "row" both give "row", so files match whichever prefix their writer chose. The
    // view points into the name passed in.
    std::string_view n(name);
    size_t colon = n.find(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// Finds the first child element of that local name, or a null node. pugixml answers calls on a
// null node with empty results, which is why lookups here can be nested without testing each
// level.
pugi::xml_node child(pugi::xml_node node, std::string_view name)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && localName(c.name()) == name)
            return c;
    return {};
}

template <class Visit>
void forEachChild(pugi::xml_node node, std::string_view name, Visit visit)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && localName(c.name()) == name)
            visit(c);
}

// The relationship id attribute ("r:id" under whatever prefix).
std::string relationshipId(pugi::xml_node node)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        std::string_view n(a.name());
        // The prefix is required, so an attribute named plainly "id" is not taken for the
        // relationship.
        if (n.find(':') != std::string_view::npos && localName(a.name()) == "id")
            return a.value();
    }
    return {};
}

// Decodes the _xHHHH_ escapes that writers use for control characters and for "_x".
std::string decodeEscapes(std::string text)
{
    size_t at = text.find("_x");
    if (at == std::string::npos)
        return text;
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        // An escape is exactly seven characters: "_x", four hex digits and "_". The length test
        // comes before text[i + 6] is looked at.
        if (text.compare(i, 2, "_x") == 0 && i + 7 <= text.size() && text[i + 6] == '_') {
            unsigned value = 0;
            bool hex = true;
            for (size_t k = i + 2; k < i + 6; ++k) {
                char c = text[k];
                int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
                if (d < 0) {
                    hex = false;
                    break;
                }
                value = value * 16 + static_cast<unsigned>(d);
            }
            // Only control characters and the underscore are decoded; "_x0041_" stays as written.
            // "_x005F_x000A_" becomes the literal text "_x000A_", because the scan goes on after
            // the decoded underscore and does not look at it again.
            if (hex && (value < 0x20 || value == 0x5F)) {
                out += static_cast<char>(value);
                i += 7;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

// The text of a string item: its t, or the t of its runs; phonetic runs are left out.
std::string itemText(pugi::xml_node item)
{
    std::string text;
    if (pugi::xml_node t = child(item, "t"))
        text = t.text().get();
    // A plain item has a t of its own and a rich one has runs, whose pieces are joined in order.
    // Phonetic text sits in elements of another name, so it is never visited.
    forEachChild(item, "r", [&](pugi::xml_node run) {
        if (pugi::xml_node t = child(run, "t"))
            text += t.text().get();
    });
    return decodeEscapes(std::move(text));
}

// Resolves a relationship target to a part name as the archive spells it, without a leading slash.
// From "xl/", "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", "../a.xml" gives "a.xml",
// and "/xl/b.xml" ignores the base. A ".." with nothing left to remove is dropped, and so are
// empty and "." pieces.
std::string joinPartPath(const std::string& baseDir, const std::string& target)
{
    std::string path = target.starts_with('/') ? target.substr(1) : baseDir + target;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    std::string joined;
    for (const std::string& p : parts)
        joined += (joined.empty() ? "" : "/") + p;
    return joined;
}

// Keeps the trailing slash, so that the result can be put straight in front of a file name; a part
// at the top level gives "".
std::string directoryOf(const std::string& part)
{
    size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// Relationship id -> part path, for the part named.
std::map<std::string, std::string> relationshipsOf(const Package& package, const std::string& part)
{
    std::map<std::string, std::string> targets;
    std::string dir = directoryOf(part);
    // The relationships of "xl/workbook.xml" are in "xl/_rels/workbook.xml.rels". A part without
    // such a file has no relationships, which is no error.
    std::string relsPart = dir + "_rels/" + part.substr(dir.size()) + ".rels";
    if (!package.has(relsPart))
        return targets;
    pugi::xml_document rels = package.xml(relsPart);
    forEachChild(child(rels, "Relationships"), "Relationship", [&](pugi::xml_node r) {
        // External targets are addresses outside the package, not parts that could be read.
        if (std::string_view(r.attribute("TargetMode").value()) == "External")
            return;
        targets[r.attribute("Id").value()] = joinPartPath(dir, r.attribute("Target").value());
    });
    return targets;
}

// Finds the main part through the package's own relationships, taking the first of the right type,
// and falls back to the customary path. Comparing only the end of the type accepts the different
// namespace prefixes in use. The result may not exist, so the caller checks it.
std::string workbookPart(const Package& package)
{
    if (package.has("_rels/.rels")) {
        pugi::xml_document rels = package.xml("_rels/.rels");
        std::string found;
        forEachChild(child(rels, "Relationships"), "Relationship", [&](pugi::xml_node r) {
            std::string_view type = r.attribute("Type").value();
            if (found.empty() && type.ends_with("/officeDocument"))
                found = joinPartPath("", r.attribute("Target").value());
        });
        if (!found.empty())
            return found;
    }
    return "xl/workbook.xml";
}

// The colours of a theme, in the order fill colours index them (light 1, dark 1, light 2, dark 2,
// accents 1 to 6, hyperlink, followed hyperlink); the usual office theme where a file has none.
using ThemeColors = std::vector<uint32_t>;

ThemeColors themeColors(const Package& package, const std::string& themePart) {
    // These defaults also fix the number of slots. The loop below replaces a slot only when the
    // file gives a value for it, so an incomplete scheme keeps the default in the others.
    ThemeColors colors = {0xFFFFFF, 0x000000, 0xE7E6E6, 0x44546A, 0x4472C4, 0xED7D31,
                          0xA5A5A5, 0xFFC000, 0x5B9BD5, 0x70AD47, 0x0563C1, 0x954F72};
    if (themePart.empty() || !package.has(themePart))
        return colors;
    pugi::xml_document doc = package.xml(themePart);
    pugi::xml_node scheme = child(child(child(doc, "theme"), "themeElements"), "clrScheme");
    // The scheme lists dark 1 before light 1 and dark 2 before light 2; fills index them the other way.
    const char* names[] = {"lt1",     "dk1",     "lt2",     "dk2",     "accent1", "accent2",
                           "accent3", "accent4", "accent5", "accent6", "hlink",   "folHlink"};
    for (size_t i = 0; i < colors.size(); ++i) {
        pugi::xml_node entry = child(scheme, names[i]);
        pugi::xml_node srgb = child(entry, "srgbClr"), sys = child(entry, "sysClr");
        // A system colour names a role of the desktop; its lastClr holds the actual colour the
        // writer last saw.
        const char* hex = srgb ? srgb.attribute("val").value() : sys.attribute("lastClr").value();
        if (*hex)
            colors[i] = static_cast<uint32_t>(std::strtoul(hex, nullptr, 16)) & 0xFFFFFF;
    }
    return colors;
}

// A tint from -1 (black) to 1 (white) applied to a colour, as spreadsheet programs lighten theme colours.
uint32_t tinted(uint32_t rgb, double tint) {
    // Written as a negated range test so that NaN, too, leaves the colour as it is.
    if (!(tint >= -1 && tint <= 1) || tint == 0)
        return rgb;
    uint32_t out = 0;
    // Works on blue, green and red in turn. A channel of 200 with tint -0.5 becomes 100; a channel
    // of 68 with tint 0.5 becomes 68 + 187 * 0.5 = 161.5, rounded to 162 by the added half.
    for (int shift = 0; shift <= 16; shift += 8) {
        double c = (rgb >> shift) & 0xFF;
        c = tint < 0 ? c * (1 + tint) : c + (255 - c) * tint;
        out |= static_cast<uint32_t>(std::clamp(c + 0.5, 0.0, 255.0)) << shift;
    }
    return out;
}

// Reduces a fill to one palette index, or kNoColor. The foreground colour counts for any pattern
// other than "none". Where several colour attributes are present, rgb wins over theme and theme
// over indexed.
int colorOfFill(pugi::xml_node fill, const ThemeColors& theme) {
    pugi::xml_node pattern = child(fill, "patternFill");
    std::string_view type = pattern.attribute("patternType").value();
    if (!pattern || type.empty() || type == "none")
        return kNoColor;
    pugi::xml_node fg = child(pattern, "fgColor");
    if (!fg)
        return kNoColor;
    double tint = fg.attribute("tint").as_double(0);
    if (pugi::xml_attribute rgb = fg.attribute("rgb")) {
        std::string_view hex = rgb.value();
        // Eight digits are alpha first, then the colour: "FFED7D31" becomes "ED7D31".
        if (hex.size() == 8)
            hex.remove_prefix(2);
        unsigned long value = std::strtoul(std::string(hex).c_str(), nullptr, 16);
        return paletteIndexOf(tinted(static_cast<uint32_t>(value), tint));
    }
    if (pugi::xml_attribute index = fg.attribute("theme")) {
        int i = index.as_int(-1);
        if (i >= 0 && i < static_cast<int>(theme.size()))
            return paletteIndexOf(tinted(theme[static_cast<size_t>(i)], tint));
        return kNoColor;
    }
    if (pugi::xml_attribute indexed = fg.attribute("indexed")) {
        int i = indexed.as_int(-1);
        // File indexes start the palette at 8 while the indexes used here start at 1, so 8 becomes
        // 1. File indexes 0 to 7 repeat the first eight colours, so 0 becomes 1 as well.
        if (i >= 8 && i < 8 + kPaletteSize)
            return i - 7;
        if (i >= 0 && i < 8)
            return i + 1;
    }
    return kNoColor;
}

// The code of a built-in number format, or "" (General, or one that shows differently per locale).
const char* builtInNumberFormat(int id) {
    switch (id) {
    case 1:
        return "0";
    case 2:
        return "0.00";
    case 3:
        return "#,##0";
    case 4:
        return "#,##0.00";
    case 9:
        return "0%";
    case 10:
        return "0.00%";
    case 11:
        return "0.00E+00";
    case 12:
        return "# ?/?";
    case 13:
        return "# ?\?/??";
    case 14:
        return "mm-dd-yy";
    case 15:
        return "d-mmm-yy";
    case 16:
        return "d-mmm";
    case 17:
        return "mmm-yy";
    case 18:
        return "h:mm AM/PM";
    case 19:
        return "h:mm:ss AM/PM";
    case 20:
        return "h:mm";
    case 21:
        return "h:mm:ss";
    case 22:
        return "m/d/yy h:mm";
    case 37:
        return "#,##0 ;(#,##0)";
    case 38:
        return "#,##0 ;[Red](#,##0)";
    case 39:
        return "#,##0.00;(#,##0.00)";
    case 40:
        return "#,##0.00;[Red](#,##0.00)";
    case 45:
        return "mm:ss";
    case 46:
        return "[h]:mm:ss";
    case 47:
        return "mmss.0";
    case 48:
        return "##0.0E+0";
    case 49:
        return "@";
    default:
        return "";
    }
}

// What each cell style (xf) of the styles part gives a cell: its interior colour and number format.
struct CellStyle {
    int colorIndex = kNoColor;
    std::string numberFormat;
};

std::vector<CellStyle> cellStyles(const Package& package, const std::string& stylesPart,
                                  const ThemeColors& theme) {
    // The position in this list is the style number that cells carry, so every xf adds exactly one
    // entry. Without a styles part the list is empty and cells keep their default colour and
    // format.
    std::vector<CellStyle> styles;
    if (stylesPart.empty() || !package.has(stylesPart))
        return styles;
    pugi::xml_document doc = package.xml(stylesPart);
    pugi::xml_node sheet = child(doc, "styleSheet");
    std::vector<int> fills;
    // Fills without a usable colour are added as well, because an xf refers to a fill by its
    // position.
    forEachChild(child(sheet, "fills"), "fill",
                 [&](pugi::xml_node f) { fills.push_back(colorOfFill(f, theme)); });
    std::map<int, std::string> formats;
    forEachChild(child(sheet, "numFmts"), "numFmt", [&](pugi::xml_node f) {
        formats[f.attribute("numFmtId").as_int(-1)] = f.attribute("formatCode").value();
    });
    forEachChild(child(sheet, "cellXfs"), "xf", [&](pugi::xml_node xf) {
        CellStyle style;
        int fillId = xf.attribute("fillId").as_int(0);
        if (fillId >= 0 && fillId < static_cast<int>(fills.size()))
            style.colorIndex = fills[static_cast<size_t>(fillId)];
        int formatId = xf.attribute("numFmtId").as_int(0);
        // A format defined in the file wins over the built-in one of the same number.
        auto custom = formats.find(formatId);
        style.numberFormat = custom != formats.end() ? custom->second : builtInNumberFormat(formatId);
        // "General" and no format at all are both kept as the empty string, so later code has one
        // case to deal with.
        if (style.numberFormat == "General")
            style.numberFormat.clear();
        styles.push_back(std::move(style));
    });
    return styles;
}

std::vector<std::string> sharedStrings(const Package& package, const std::string& part)
{
    std::vector<std::string> strings;
    if (part.empty() || !package.has(part))
        return strings;
    pugi::xml_document doc = package.xml(part);
    // An item without text still adds an empty string; skipping it would shift the index of every
    // later one.
    forEachChild(child(doc, "sst"), "si", [&](pugi::xml_node si) { strings.push_back(itemText(si)); });
    return strings;
}

// The value of a cell element: shared, inline and formula strings as they are, booleans as TRUE and
// FALSE, errors as their text, numbers as their shortest text whatever their number format (as a
// spreadsheet's Range Value gives the number, not what the format shows), a formula with its cached
// value (empty without one).
Cell cellOf(pugi::xml_node c, const std::vector<std::string>& strings) {
    Cell cell;
    std::string_view type = c.attribute("t").value();
    std::string value = child(c, "v").text().get();
    if (type == "s") {
        // The value is a position in the shared strings; one outside the list leaves the text
        // empty.
        long index = std::strtol(value.c_str(), nullptr, 10);
        if (index >= 0 && index < static_cast<long>(strings.size()))
            cell.text = strings[static_cast<size_t>(index)];
    } else if (type == "inlineStr") {
        cell.text = itemText(child(c, "is"));
    } else if (type == "str" || type == "e") {
        cell.text = decodeEscapes(value);
    } else if (type == "b") {
        cell.text = value == "1" ? "TRUE" : value.empty() ? "" : "FALSE";
    } else if (!value.empty()) {
        auto number = parseNumberText(value);
        // A value that does not parse as a number is kept as written rather than lost.
        cell.text = number ? numberText(*number) : value;
    }
    bool text = type == "s" || type == "inlineStr" || type == "str";
    // Marks string cells whose text would read as a number, such as "12" typed as text, since the
    // text alone no longer tells them from a number cell. Booleans and errors are never marked.
    cell.storedAsText = text && parseNumberText(cell.text).has_value();
    // A shared formula's later cells carry only a reference to the first one: they keep their value.
    if (pugi::xml_node f = child(c, "f"); f && *f.text().get())
        cell.formula = f.text().get();
    return cell;
}

struct SheetEntry {
    std::string name;
    std::string part;
};

// The widths of <cols>. A range may reach the last column (programs write one for the
// columns beyond those used); at most one width per column of a sheet is taken in all.
void readColumnWidths(pugi::xml_node worksheet, Sheet& sheet)
{
    // The budget is shared by all col elements, so a file repeating full-width ranges many times
    // cannot multiply the work.
    int budget = kMaxColumns;
    forEachChild(child(worksheet, "cols"), "col", [&](pugi::xml_node col) {
        auto fileWidth = parseNumberText(col.attribute("width").value());
        int first = col.attribute("min").as_int(0);
        // A missing max makes the range a single column. Ranges that are reversed or reach outside
        // the sheet are skipped whole, not cut to fit.
        int last = col.attribute("max").as_int(first);
        if (!fileWidth || first < 1 || last < first || last > kMaxColumns)
            return;
        double width = columnWidthFromFile(*fileWidth);
        for (int c = first; c <= last && budget > 0; ++c, --budget)
            sheet.setColumnWidth(c, width);
    });
}

// Adds one worksheet part's widths and cells to the sheet. cellCount belongs to the caller and
// runs on from sheet to sheet.
void readSheetCells(const Package& package, const std::string& part, Sheet& sheet,
                    const std::vector<std::string>& strings, const std::vector<CellStyle>& styles,
                    size_t& cellCount) {
    pugi::xml_document doc = package.xml(part);
    readColumnWidths(child(doc, "worksheet"), sheet);
    pugi::xml_node data = child(child(doc, "worksheet"), "sheetData");
    int rowNumber = 0;
    forEachChild(data, "row", [&](pugi::xml_node row) {
        // Row and cell references are optional in the file. A row without one follows the row
        // before it, and a cell without one follows the cell before it: after a cell at D4, the
        // next lands in column E.
        rowNumber = row.attribute("r") ? row.attribute("r").as_int(0) : rowNumber + 1;
        int colNumber = 0;
        forEachChild(row, "c", [&](pugi::xml_node c) {
            int r = rowNumber;
            if (pugi::xml_attribute ref = c.attribute("r")) {
                auto at = parseCellName(ref.value());
                if (!at)
                    return;
                // The cell's own reference decides its row as well, for this cell only; rowNumber
                // stays as the row element gave it.
                r = at->row1;
                colNumber = at->col1;
            } else {
                ++colNumber;
            }
            if (!isValidCell(r, colNumber))
                return;
            Cell cell = cellOf(c, strings);
            int style = c.attribute("s").as_int(0);
            if (style >= 0 && style < static_cast<int>(styles.size())) {
                cell.colorIndex = styles[static_cast<size_t>(style)].colorIndex;
                cell.numberFormat = styles[static_cast<size_t>(style)].numberFormat;
            }
            // Asked only after the colour and number format are set, so that isEmpty judges the
            // complete cell. Cells dropped here do not count towards the limit.
            if (cell.isEmpty())
                return;
            if (++cellCount > kMaxCells)
                package.fail("it holds more than " + std::to_string(kMaxCells) + " cells");
            sheet.putCell(r, colNumber, std::move(cell));
        });
    });
}

void readPackage(const Package& package, Workbook& book) {
    std::string bookPart = workbookPart(package);
    if (!package.has(bookPart))
        package.fail("it has no workbook part");
    pugi::xml_document bookXml = package.xml(bookPart);
    pugi::xml_node root = child(bookXml, "workbook");
    if (!root)
        package.fail("its workbook part has no workbook");
    std::map<std::string, std::string> rels = relationshipsOf(package, bookPart);

    // The styles and shared strings are found by relationship type; the usual names stand in.
    std::string stylesPart, stringsPart, themePart;
    {
        std::string dir = directoryOf(bookPart);
        std::string relsPart = dir + "_rels/" + bookPart.substr(dir.size()) + ".rels";
        if (package.has(relsPart)) {
            pugi::xml_document relsXml = package.xml(relsPart);
            forEachChild(child(relsXml, "Relationships"), "Relationship", [&](pugi::xml_node r) {
                std::string_view type = r.attribute("Type").value();
                std::string target = joinPartPath(dir, r.attribute("Target").value());
                if (type.ends_with("/styles"))
                    stylesPart = target;
                else if (type.ends_with("/sharedStrings"))
                    stringsPart = target;
                else if (type.ends_with("/theme"))
                    themePart = target;
            });
        }
    }
    // The theme is read first because fills may name their colour by theme index. Each of these
    // readers accepts an empty path and then returns its default or an empty list.
    std::vector<CellStyle> styles = cellStyles(package, stylesPart, themeColors(package, themePart));
    std::vector<std::string> strings = sharedStrings(package, stringsPart);

    std::vector<SheetEntry> entries;
    std::string metaPart;
    forEachChild(child(root, "sheets"), "sheet", [&](pugi::xml_node s) {
        auto target = rels.find(relationshipId(s));
        if (target == rels.end())
            return; // not a worksheet we can find (a chart sheet without its part, say)
        std::string name = s.attribute("name").value();
        // The meta sheet is recognised by name and kept out of the list, so it never shows up as a
        // sheet of the book. A file holding nothing else is refused below.
        if (name == kMetaSheetName)
            metaPart = target->second;
        else
            entries.push_back({name, target->second});
    });
    if (entries.empty())
        package.fail("it holds no worksheet");
    if (entries.size() > kMaxSheets)
        package.fail("it holds more than " + std::to_string(kMaxSheets) + " sheets");

    size_t cellCount = 0;
    for (const SheetEntry& entry : entries) {
        if (!package.has(entry.part))
            package.fail("the sheet \"" + entry.name + "\" is missing");
        // Tested before inserting, so that a repeated name gets a message of its own and not the
        // one for an invalid name.
        auto sheet = book.findSheet(entry.name);
        if (sheet)
            package.fail("two sheets are named \"" + entry.name + "\"");
        try {
            sheet = book.insertSheet(book.sheetCount(), entry.name);
        } catch (const ExcelError&) {
            package.fail("the sheet name \"" + entry.name + "\" is not valid");
        }
        readSheetCells(package, entry.part, *sheet, strings, styles, cellCount);
    }

    // A missing activeTab means the first sheet; an index for which sheetAt finds nothing leaves
    // the book's active sheet alone.
    int active = child(child(root, "bookViews"), "workbookView").attribute("activeTab").as_int(0);
    if (auto sheet = book.sheetAt(active))
        book.activateSheet(*sheet);

    // Done last, when every sheet of the book exists. The meta sheet is read into a temporary
    // Sheet, and its cells count towards the same limit.
    if (!metaPart.empty() && package.has(metaPart)) {
        Sheet meta{std::string(kMetaSheetName)};
        readSheetCells(package, metaPart, meta, strings, styles, cellCount);
        applyMetaSheet(meta, book);
    }
}

} // namespace

void readWorkbookFile(const std::string& path, Workbook& book) {
    // The temporary Package lives until readPackage has returned or thrown, so the archive is open
    // throughout and closed either way.
    readPackage(Package(path), book);
}

void readWorkbookBytes(std::string_view bytes, const std::string& label, Workbook& book) {
    // The bytes are not copied, so they must stay valid until this call ends, but not longer.
    readPackage(Package(bytes, label), book);
}

} // namespace vq::excel
