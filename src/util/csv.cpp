/*
 * Appends fields to a CSV line: the separator first unless the field leads, an apostrophe before a
 * field that starts like a formula yet is no plain number, and double quotes around a field
 * holding ';', '"', CR or LF, with its inner quotes doubled.
 */
#include "util/csv.h"

namespace tessaro {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A start a spreadsheet would take for a formula.
bool StartsLikeFormula(std::string_view value) {
  if (value.empty()) return false;
  switch (value.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
      return true;
    default:
      return false;
  }
}

}  // namespace

bool IsPlainCsvNumber(std::string_view value) {
  size_t i = 0;
  if (i < value.size() && value[i] == '-') ++i;
  const size_t digits_from = i;
  while (i < value.size() && IsDigit(value[i])) ++i;
  if (i == digits_from) return false;
  if (i == value.size()) return true;
  if (value[i] != ',' && value[i] != '.') return false;
  const size_t fraction_from = ++i;
  while (i < value.size() && IsDigit(value[i])) ++i;
  // Needs at least one fraction digit and nothing after it, so "3," and "3,5x" both fail.
  return i > fraction_from && i == value.size();
}

void AppendCsvField(std::string& line, std::string_view value, bool first) {
  if (!first) line += kCsvSeparator;
  const bool neutralise = StartsLikeFormula(value) && !IsPlainCsvNumber(value);
  const bool quote = value.find_first_of("\";\r\n") != std::string_view::npos;
  if (quote) line += '"';
  // Written inside the opening quote, so the apostrophe is part of the field's content.
  if (neutralise) line += '\'';
  if (!quote) {
    line += value;
    return;
  }
  for (size_t from = 0;;) {
    const size_t quote_at = value.find('"', from);
    if (quote_at == std::string_view::npos) {
      line += value.substr(from);
      break;
    }
    // Copies up to and including the quote, and the next line doubles it: a"b gives a""b.
    line += value.substr(from, quote_at + 1 - from);
    line += '"';
    from = quote_at + 1;
  }
  line += '"';
}

}  // namespace tessaro
