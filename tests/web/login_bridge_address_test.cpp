#include <gtest/gtest.h>

#include "web/login_bridge.h"

namespace tessaro {
namespace {

TEST(BridgeAddressTest, SchemesAndTheToken) {
  const struct {
    const char* url;
    const char* expected;
  } cases[] = {
      {"http://bridge.example/who", "http://bridge.example/who?t=a%26b"},
      {"HTTP://bridge.example/who", "HTTP://bridge.example/who?t=a%26b"},
      {"https://bridge.example/who", "https://bridge.example/who?t=a%26b"},  // not made "http://https://..."
      {"HttpS://bridge.example/who", "HttpS://bridge.example/who?t=a%26b"},
      {"bridge.example/http/who", "http://bridge.example/http/who?t=a%26b"},
  };
  for (const auto& c : cases) EXPECT_EQ(BridgeAddress(c.url, "t", "a%26b"), c.expected) << c.url;
}

}  // namespace
}  // namespace tessaro
