#include "companions/vqnrb/TextRecords.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/win32/FileWrite.h"

namespace vq::text {

namespace {

std::string lineText(int line) {
    return "line " + std::to_string(line);
}

} // namespace

const std::string& Record::at(size_t i) const {
    if (i >= fields.size())
        fail("\"" + fields.front() + "\" needs at least " + std::to_string(i + 1) + " fields");
    return fields[i];
}

double Record::number(size_t i) const {
    std::optional<double> value = parseNumber(at(i));
    if (!value)
        fail("field " + std::to_string(i + 1) + " of \"" + keyword() + "\" is not a number: \"" +
             visibleText(fields[i]) + "\"");
    return *value;
}

bool Record::flag(size_t i) const {
    const std::string& text = at(i);
    if (text != "0" && text != "1")
        fail("field " + std::to_string(i + 1) + " of \"" + keyword() + "\" must be 0 or 1, not \"" +
             visibleText(text) + "\"");
    return text == "1";
}

void Record::expectFields(size_t min, size_t max) const {
    if (fields.size() < min || fields.size() > max)
        fail("\"" + keyword() + "\" has " + std::to_string(fields.size()) + " fields, expected " +
             (min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max)));
}

void Record::expectValues(size_t first, size_t count, const char* what) const {
    if (fields.size() < first)
        at(first - 1);
    if (fields.size() != first + count)
        fail("\"" + keyword() + "\" has " + std::to_string(fields.size() - first) + " " + what +
             " values, expected " + std::to_string(count));
}

Record Record::padded(size_t n) const {
    Record out = *this;
    if (out.fields.size() < n)
        out.fields.resize(n);
    return out;
}

void Record::fail(const std::string& message) const {
    throw FormatError(lineText(line) + ": " + message);
}

std::string escapeField(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (char c : field) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string visibleText(std::string_view text) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::string_view rest = text.substr(i);
        if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else if (rest.starts_with("\xC2\xA0")) {
            out += "\\u00A0";
            ++i;
        } else if (rest.starts_with("\xE3\x80\x80")) {
            out += "\\u3000";
            i += 2;
        } else if (rest.starts_with("\xEF\xBB\xBF")) {
            out += "\\uFEFF";
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string unescapeField(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        // A backslash at the very end yields '\0' here, which matches no case and is refused like
        // an unknown escape.
        char next = i + 1 < field.size() ? field[i + 1] : '\0';
        switch (next) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            throw FormatError("a backslash starts no known escape");
        }
        ++i;
    }
    return out;
}

std::string joinRecord(const std::vector<std::string>& fields) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i)
            line += '\t';
        line += escapeField(fields[i]);
    }
    line += '\n';
    return line;
}

std::vector<Record> parseRecords(std::string_view text) {
    std::vector<Record> records;
    int number = 0;
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#')
            continue;
        Record record;
        record.line = number;
        size_t start = 0;
        while (true) {
            size_t tab = line.find('\t', start);
            try {
                record.fields.push_back(unescapeField(line.substr(start, tab - start)));
            } catch (const FormatError& e) {
                throw FormatError(lineText(number) + ": " + e.what() + " in \"" +
                                  visibleText(line.substr(start, tab - start)) + "\"");
            }
            if (tab == std::string_view::npos)
                break;
            start = tab + 1;
        }
        records.push_back(std::move(record));
    }
    return records;
}

std::string formatNumber(double value) {
    char buffer[400];
    // Plain decimals where they read well, an exponent for the very small and the very large.
    double magnitude = std::fabs(value);
    // Zero needs its own test, as it lies below 1e-5 and would otherwise come out as "0e+00".
    // 0.00001 stays plain, while 1e15 becomes "1e+15".
    std::chars_format style = value == 0 || (magnitude >= 1e-5 && magnitude < 1e15)
                                  ? std::chars_format::fixed
                                  : std::chars_format::scientific;
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, style);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::optional<double> parseNumber(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    // from_chars takes no leading '+'; a plus sign is a fine way to write a number.
    std::string_view digits = text.front() == '+' ? text.substr(1) : text;
    // Without the sign test "+-5" would lose its plus and be read as -5.
    if (digits.empty() || (digits.front() == '-' && text.front() == '+'))
        return std::nullopt;
    double value = 0;
    auto [end, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
        return std::nullopt;
    // from_chars also reads "inf" and "nan", which are refused above; hexadecimal needs chars_format::hex.
    return value;
}

// Marks off the longest prefix that has the form of a number and leaves the conversion to
// parseNumber, which would refuse trailing text: "12.5mm" gives 12.5.
double leadingNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    size_t j = i;
    if (j < text.size() && (text[j] == '+' || text[j] == '-'))
        ++j;
    size_t mantissa = j;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
        ++j;
    if (j < text.size() && text[j] == '.') {
        ++j;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
            ++j;
    }
    if (j == mantissa || (j == mantissa + 1 && text[mantissa] == '.'))
        return 0.0;
    // The exponent is taken only when a digit follows: "3e2x" gives 300, whereas "3em" stops
    // before the "e" and gives 3.
    if (j < text.size() && (text[j] == 'e' || text[j] == 'E')) {
        size_t k = j + 1;
        if (k < text.size() && (text[k] == '+' || text[k] == '-'))
            ++k;
        if (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]))) {
            while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])))
                ++k;
            j = k;
        }
    }
    std::optional<double> value = parseNumber(text.substr(i, j - i));
    return value ? *value : 0.0;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw FormatError("\"" + path + "\" cannot be read");
    std::ostringstream content;
    content << in.rdbuf();
    // Only the input stream is tested: an empty file sets the fail bit of content, because no
    // character was inserted, and must still read as an empty string.
    if (in.bad())
        throw FormatError("\"" + path + "\" cannot be read");
    return content.str();
}

void writeFileAtomically(const std::string& path, std::string_view content) {
    std::string base = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    if (base.empty())
        throw FormatError("\"" + path + "\" names no file");
    bool created = false;
    if (!vq::writeFileAtomically(path, content, &created)) {
        if (!created)
            throw FormatError("no file can be created in the folder of \"" + path + "\" (" +
                              std::strerror(errno) + ")");
        throw FormatError("\"" + path + "\" cannot be written (" + std::strerror(errno) + ")");
    }
}

FileStamp fileStamp(const std::string& path) {
    FileStamp stamp;
    struct stat st {};
    // Any failure of stat, not just a missing file, leaves size at -1.
    if (::stat(path.c_str(), &st) != 0)
        return stamp;
    stamp.device = st.st_dev;
    // writeFileAtomically puts a new file in place, so the inode can tell a replacement apart even
    // when size and time agree.
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

} // namespace vq::text
