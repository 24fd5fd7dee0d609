/*
 * Decides which texts count as numbers and writes numbers back as text. parseNumberText() checks
 * the whole form itself before converting, and storedNumberText() gives the text a number has
 * after being cut to 16 significant digits, so comparing it with a cell's text shows whether the
 * writing would survive.
 */
#include "companions/excel/NumberText.h"

#include <charconv>
#include <cmath>

namespace vq::excel {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::optional<double> parseNumberText(std::string_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    std::string_view body = text.substr(begin, end - begin);
    // The form is checked by hand because from_chars alone would accept "inf" and "nan" and would
    // stop quietly after the 12 in "12abc".
    size_t i = 0;
    if (i < body.size() && (body[i] == '+' || body[i] == '-'))
        ++i;
    size_t mantissaDigits = 0;
    while (i < body.size() && isDigit(body[i])) {
        ++i;
        ++mantissaDigits;
    }
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && isDigit(body[i])) {
            ++i;
            ++mantissaDigits;
        }
    }
    // Digits on either side of the point are enough: "5." and ".5" pass, "." and "+" do not.
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-'))
            ++i;
        size_t exponentDigits = 0;
        while (i < body.size() && isDigit(body[i])) {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != body.size())
        return std::nullopt;
    // from_chars takes no leading '+'.
    std::string_view digits = body.front() == '+' ? body.substr(1) : body;
    double value = 0;
    auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A value out of range, such as "1e999", is no number here.
    if (result.ec != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string numberText(double value)
{
    if (value == 0)
        return "0"; // also for -0
    char buffer[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// For the double 0.30000000000000004, 16 digits leave 0.3, so the result is "0.3".
std::string storedNumberText(double value)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 16);
    double stored = 0;
    std::from_chars(buffer, result.ptr, stored);
    return numberText(stored);
}

} // namespace vq::excel
