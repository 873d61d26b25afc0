#include "util/curl_library.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// The library opens on demand and encodes every byte a query string would
// otherwise read as syntax.
TEST(CurlLibrary, OpensAndEscapesQueryValues) {
  TCurlEasy easy;
  EXPECT_EQ(easy.Escape("a&b c=d/é"), "a%26b%20c%3Dd%2F%C3%A9");
  EXPECT_EQ(easy.Escape(std::string("\0x", 2)), "%00x");
  EXPECT_EQ(easy.Escape(""), "");
}

TEST(CurlLibrary, RefusedOptionRaises) {
  TCurlEasy easy;
  EXPECT_THROW(easy.Set(static_cast<CURLoption>(999999), 0L), std::exception);
}

}  // namespace
}  // namespace tessaro
