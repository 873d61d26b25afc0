#include "util/csv.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Quoting only where a field needs it; a formula start shown as text
// (inside the quotes when the field is quoted); plain numbers untouched.
TEST(Csv, QuotesAndNeutralisesFields) {
  const struct {
    std::string value, field;
  } cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"a;b", "\"a;b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"=1+2", "'=1+2"},
      {"+420 123", "'+420 123"},
      {"-", "'-"},
      {"@cmd", "'@cmd"},
      {"\t=1", "'\t=1"},
      {"\r=1", "\"'\r=1\""},
      {"-12", "-12"},
      {"-0,5", "-0,5"},
      {"3.25", "3.25"},
      {"-1,2,3", "'-1,2,3"},
      {"-,5", "'-,5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    std::string line;
    AppendCsvField(line, c.value, true);
    EXPECT_EQ(line, c.field);
  }
  std::string line = "a";
  AppendCsvField(line, "b", false);
  EXPECT_EQ(line, "a;b");
}

}  // namespace
}  // namespace tessaro
