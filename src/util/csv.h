// The CSV dialect of downloads, made to open as it should in a Czech
// spreadsheet: UTF-8 with a byte-order mark, ";" between fields (the comma is
// the decimal separator there), CR LF after every line, and quoting as in
// RFC 4180: a field holding the separator, a double quote, CR or LF is
// enclosed in double quotes, with each inner double quote doubled.
//
// A spreadsheet runs a cell that starts with "=", "+", "-" or "@" as a
// formula (tab and CR can hide such a start), so a text field starting with
// one of them is prefixed with an apostrophe and shows as text. A field that
// reads as a plain number ("-12", "3,5") is left alone: numbers stay numbers.
#pragma once

#include <string>
#include <string_view>

namespace tessaro {

inline constexpr std::string_view kCsvByteOrderMark = "\xEF\xBB\xBF";
inline constexpr char kCsvSeparator = ';';
inline constexpr std::string_view kCsvLineEnd = "\r\n";

// Appends one field (UTF-8 text) to `line`, preceded by the separator unless
// it is the line's first field.
void AppendCsvField(std::string& line, std::string_view value, bool first);

// Whether `value` is a plain number: an optional minus, digits, and at most
// one decimal separator ("," or ".") followed by digits.
bool IsPlainCsvNumber(std::string_view value);

}  // namespace tessaro
