// libcurl, opened with dlopen on first use.
//
// The mail component and the login bridge talk to other servers through
// libcurl, but only a handful of requests ever do; linking it would cost
// every request of the CGI program its loading time (several libraries and
// their relocations). So nothing of libcurl is linked: Curl() opens
// libcurl.so.4 the first time it is called and hands out the entry points
// the portal uses, typed by libcurl's own header.
#ifndef TESSARO_UTIL_CURL_LIBRARY_H
#define TESSARO_UTIL_CURL_LIBRARY_H

#include <curl/curl.h>

#include <string>

namespace tessaro {

struct TCurlApi {
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_easy_escape) easy_escape;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
  decltype(&curl_free) free;
};

// The loaded library. Raises Exception naming the library and the loader's
// reason when it cannot be opened or lacks one of the functions.
const TCurlApi& Curl();

// One transfer handle, cleaned up when it goes out of scope.
class TCurlEasy {
 public:
  TCurlEasy();  // raises Exception when libcurl is missing or refuses a handle
  ~TCurlEasy();
  TCurlEasy(const TCurlEasy&) = delete;
  TCurlEasy& operator=(const TCurlEasy&) = delete;

  CURL* get() const { return handle_; }
  const TCurlApi& api() const { return api_; }

  // Sets an option; raises Exception with libcurl's reason when refused.
  template <class Value>
  void Set(CURLoption option, Value value) {
    CURLcode code = api_.easy_setopt(handle_, option, value);
    if (code != CURLE_OK) Fail(code);
  }

  // `text` percent-encoded by libcurl (every byte but A-Z a-z 0-9 - . _ ~).
  std::string Escape(const std::string& text) const;

 private:
  [[noreturn]] void Fail(CURLcode code) const;

  const TCurlApi& api_;
  CURL* handle_;
};

}  // namespace tessaro

#endif
