// A bounded HTTP GET over libcurl (opened on first use): for asking another
// service a small question while a visitor waits.
#pragma once

#include <cstddef>
#include <string>

namespace tessaro {

struct THttpGetLimits {
  long connect_timeout_ms = 3000;  // to reach the server
  long timeout_ms = 5000;          // for the whole exchange
  size_t max_bytes = 1 << 20;      // of the answer's body
  std::string proxy;               // "" = connect directly
  std::string user_agent;
};

// Fetches `url` (http or https only) and gives the answer's body in `body`,
// whatever its status code. Redirects are not followed: the redirect's own
// body is the answer. No proxy is taken from the environment, where a
// request's "Proxy" header would arrive as HTTP_PROXY; only `limits.proxy`.
// False, with libcurl's reason in `error`, when the exchange fails, takes
// too long, its body grows past the limit, or libcurl cannot be loaded.
bool HttpGet(const std::string& url, const THttpGetLimits& limits, std::string& body, std::string& error);

}  // namespace tessaro
