#include "util/http_get.h"

#include <exception>

#include "util/curl_library.h"

namespace tessaro {
namespace {

struct TBodySink {
  std::string* body;
  size_t max_bytes;
};

// Returning less than was offered makes libcurl stop with a write error.
size_t CollectBody(char* data, size_t size, size_t count, void* sink_pointer) {
  auto& sink = *static_cast<TBodySink*>(sink_pointer);
  const size_t bytes = size * count;
  if (bytes > sink.max_bytes - sink.body->size()) return 0;
  sink.body->append(data, bytes);
  return bytes;
}

}  // namespace

bool HttpGet(const std::string& url, const THttpGetLimits& limits, std::string& body, std::string& error) {
  body.clear();
  try {
    TCurlEasy curl;
    TBodySink sink{&body, limits.max_bytes};
    curl.Set(CURLOPT_URL, url.c_str());
    curl.Set(CURLOPT_PROTOCOLS_STR, "http,https");
    curl.Set(CURLOPT_FOLLOWLOCATION, 0L);
    // "" turns off every proxy, including those libcurl would read from
    // the environment (http_proxy, HTTPS_PROXY, ALL_PROXY ...).
    curl.Set(CURLOPT_PROXY, limits.proxy.c_str());
    curl.Set(CURLOPT_CONNECTTIMEOUT_MS, limits.connect_timeout_ms);
    curl.Set(CURLOPT_TIMEOUT_MS, limits.timeout_ms);
    // Timeouts without signals: the process keeps its own signal handlers.
    curl.Set(CURLOPT_NOSIGNAL, 1L);
    curl.Set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_bytes));
    if (!limits.user_agent.empty()) curl.Set(CURLOPT_USERAGENT, limits.user_agent.c_str());
    curl.Set(CURLOPT_WRITEFUNCTION, &CollectBody);
    curl.Set(CURLOPT_WRITEDATA, static_cast<void*>(&sink));
    const CURLcode code = curl.api().easy_perform(curl.get());
    if (code == CURLE_OK) return true;
    error = curl.api().easy_strerror(code);
  } catch (const std::exception& e) {
    error = e.what();
  }
  body.clear();
  return false;
}

}  // namespace tessaro
