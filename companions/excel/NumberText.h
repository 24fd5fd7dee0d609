#pragma once
// Cell texts that are numbers. A cell keeps the text it was given; when that
// text is a number it is stored in files as a number, so that other
// spreadsheet programs compute and chart with it. All of this is independent
// of the user's locale.
#include <optional>
#include <string>
#include <string_view>

namespace vq::excel {

// A decimal number with optional blanks around it, an optional sign, digits
// with an optional fraction and exponent ("  100", "-3.5", "1e-05", ".5");
// no hex, infinity or NaN. nullopt for anything else.
std::optional<double> parseNumberText(std::string_view text);

// The shortest text that reads back as the same number ("0.1", "1e-05", "100").
std::string numberText(double value);

// The text that a number stored in a file reads back as: the file holds the
// number with 16 significant digits, and the reader shows it by numberText.
std::string storedNumberText(double value);

} // namespace vq::excel
