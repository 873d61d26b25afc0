#include "util/json_object.h"

#include <gtest/gtest.h>

#include <string>

namespace tessaro {
namespace {

using namespace std::literals;

std::string Utf16Le(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : text) bytes += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
  return bytes;
}

TEST(ReadJsonObjectTest, ByteOrderAndStrictness) {
  const struct {
    std::string bytes;
    const char* value;  // the "value" member read, nullptr for no object
  } cases[] = {
      {R"({"value":"jan"})", "jan"},
      {"\xEF\xBB\xBF{\"value\":\"jan\"}", "jan"},               // UTF-8 byte-order mark
      {Utf16Le(u"{\"value\":\"jan\"}"), "jan"},                 // UTF-16 little-endian
      {Utf16Le(u"{\"value\":\"\u017Ei\u0161\U0001F600\"}"), "\xC5\xBEi\xC5\xA1\xF0\x9F\x98\x80"},
      {Utf16Le(u"{\"value\":\"a\"}") + "x", "a"},               // an odd last byte is no character
      {Utf16Le(u"{\"value\":\"a\"}\0garbage"sv), "a"},          // the text ends at a zero character
      {std::string("{\"value\":\"a\"}\0garbage"sv), "a"},
      {" \n{\"value\" : \"\xC5\xBE\"} ", "\xC5\xBE"},           // blanks around, UTF-8 inside
      {Utf16Le(u"{\"value\":\"\xD800x\"}"), nullptr},           // a lone surrogate
      {Utf16Le(u"{\"value\":\"\xDC00\"}"), nullptr},
      {"{\"value\":\"\xFF\"}", nullptr},                        // not UTF-8
      {"\xFE\xFF{\"value\":\"a\"}", nullptr},                   // big-endian mark: not read
      {R"({"value":"a"} x)", nullptr},                          // trailing text
      {R"({"value":"a",})", nullptr},                           // trailing comma
      {R"({'value':'a'})", nullptr},                            // single quotes
      {R"(/*c*/{"value":"a"})", nullptr},                       // comments
      {R"(["value"])", nullptr},                                // not an object
      {R"("value")", nullptr},
      {"{}", nullptr},                                          // two bytes are too few
      {"", nullptr},
      {"\xEF\xBB\xBF", nullptr},
  };
  for (const auto& c : cases) {
    auto object = ReadJsonObject(c.bytes);
    if (c.value == nullptr) {
      EXPECT_FALSE(object.has_value()) << c.bytes;
      continue;
    }
    ASSERT_TRUE(object.has_value()) << c.bytes;
    EXPECT_EQ(object->value("value", std::string()), c.value) << c.bytes;
  }
}

TEST(ReadJsonObjectTest, DeepNestingIsReadWithoutRecursion) {
  std::string deep = "{\"a\":" + std::string(200000, '[') + std::string(200000, ']') + "}";
  EXPECT_TRUE(ReadJsonObject(deep).has_value());
  EXPECT_FALSE(ReadJsonObject(deep.substr(0, deep.size() - 2)).has_value());
}

}  // namespace
}  // namespace tessaro
