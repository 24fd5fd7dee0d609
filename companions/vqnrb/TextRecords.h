#pragma once
// The line-record text form shared by the companions' project files: UTF-8
// lines of tab-separated fields, the first field naming the record. A field
// escapes a backslash, a tab, a line feed and a carriage return as "\\",
// "\t", "\n" and "\r", so that any name survives. Lines of blanks only and
// lines whose first character other than a blank is '#' are comments; a
// UTF-8 byte-order mark at the start of the text is skipped. Numbers are written in the C locale
// with the shortest digits that read back to the same double, and read
// strictly: a whole field, finite, no hexadecimal.
//
// Also here: whole-file reading, atomic writing (a temporary file in the
// target's folder, flushed to disk, then renamed over the target) and the
// identity of a file on disk, by which an open project notices that its file
// was replaced.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vq::text {

// A file that cannot be read or written, or a text that is not a valid record file.
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const std::string& what) : std::runtime_error(what) {}
};

struct Record {
    int line = 0; // 1-based line number in the text
    std::vector<std::string> fields;

    const std::string& keyword() const { return fields.front(); }
    size_t size() const { return fields.size(); }
    // Field i; throws FormatError naming the line when it is missing.
    const std::string& at(size_t i) const;
    // Field i as a number; throws FormatError naming the line and the field.
    double number(size_t i) const;
    // Field i as 0 or 1.
    bool flag(size_t i) const;
    // Throws FormatError unless the record has between min and max fields.
    void expectFields(size_t min, size_t max) const;
    // Throws FormatError, counting values ("20 band values, expected 21"), unless the fields from first
    // on are count values.
    void expectValues(size_t first, size_t count, const char* what) const;
    // The record with empty fields added up to n fields: trailing empty fields that an editor dropped
    // with the blanks at the end of the line.
    Record padded(size_t n) const;
    [[noreturn]] void fail(const std::string& message) const;
};

std::string escapeField(std::string_view field);
// A text as messages quote it: tabs, line ends, other control characters and the invisible or
// blank-looking characters an editor may leave (no-break space, ideographic space, byte-order mark)
// written as escapes ("\t", "\x01", "\u3000"), so that a reader sees what the line holds.
std::string visibleText(std::string_view text);
// Throws FormatError for a backslash that starts no known escape.
std::string unescapeField(std::string_view field);

// One line of escaped fields, ended by "\n".
std::string joinRecord(const std::vector<std::string>& fields);
// Every record of a text (comments and empty lines skipped); "\r\n" is accepted.
std::vector<Record> parseRecords(std::string_view text);

// The shortest C-locale text that reads back to the same double.
std::string formatNumber(double value);
// A finite decimal number filling the whole text, or nothing.
std::optional<double> parseNumber(std::string_view text);
// The leading decimal number of a text (after blanks), as strtod reads it in the C locale; 0 when there is
// none.
double leadingNumber(std::string_view text);

// The whole file; throws FormatError when it cannot be read.
std::string readFile(const std::string& path);
// Writes the file whole or not at all; throws FormatError (the target unchanged) on failure.
void writeFileAtomically(const std::string& path, std::string_view content);

// What identifies a file's content on disk without reading it.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;
    int64_t modifiedNs = 0;
    bool exists() const { return size >= 0; }
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
// The stamp of the file now; one that does not exist gives size -1.
FileStamp fileStamp(const std::string& path);

} // namespace vq::text
