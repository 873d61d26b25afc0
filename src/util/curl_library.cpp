/*
 * Opens libcurl with dlopen on the first call of Curl() and keeps the resolved entry points in a
 * function-local static, so later calls reuse them and a failed load throws again on the next
 * call. TCurlEasy takes that table when it is constructed, owns one easy handle until it is
 * destroyed, and turns refused options and failed escapes into Exception.
 */
#include "util/curl_library.h"

#include <dlfcn.h>

#include "util/exception.h"

namespace tessaro {
namespace {

constexpr const char* kLibrary = "libcurl.so.4";

template <class Function>
Function Resolve(void* library, const char* name) {
  void* symbol = dlsym(library, name);
  if (!symbol) throw Exception(std::string("libcurl has no function ") + name);
  // Function is a pointer type here, taken from the TCurlApi member's decltype, so the cast yields
  // a callable pointer directly.
  return reinterpret_cast<Function>(symbol);
}

TCurlApi Load() {
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    throw Exception(std::string("Cannot load libcurl: ") + (why ? why : kLibrary));
  }
  TCurlApi api;
  api.easy_init = Resolve<decltype(api.easy_init)>(library, "curl_easy_init");
  api.easy_setopt = Resolve<decltype(api.easy_setopt)>(library, "curl_easy_setopt");
  api.easy_perform = Resolve<decltype(api.easy_perform)>(library, "curl_easy_perform");
  api.easy_cleanup = Resolve<decltype(api.easy_cleanup)>(library, "curl_easy_cleanup");
  api.easy_getinfo = Resolve<decltype(api.easy_getinfo)>(library, "curl_easy_getinfo");
  api.easy_strerror = Resolve<decltype(api.easy_strerror)>(library, "curl_easy_strerror");
  api.easy_escape = Resolve<decltype(api.easy_escape)>(library, "curl_easy_escape");
  api.slist_append = Resolve<decltype(api.slist_append)>(library, "curl_slist_append");
  api.slist_free_all = Resolve<decltype(api.slist_free_all)>(library, "curl_slist_free_all");
  api.free = Resolve<decltype(api.free)>(library, "curl_free");
  // curl_easy_init would do this itself, but only the global call sets up
  // the TLS library once for the whole process.
  auto global_init = Resolve<decltype(&curl_global_init)>(library, "curl_global_init");
  // Because this throws, Curl() never hands out a table whose global set-up failed.
  if (global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw Exception("libcurl cannot initialise");
  return api;
}

}  // namespace

const TCurlApi& Curl() {
  static const TCurlApi api = Load();
  return api;
}

// api_ is declared before handle_, so it is bound first and easy_init is already loaded when it is
// called.
TCurlEasy::TCurlEasy() : api_(Curl()), handle_(api_.easy_init()) {
  if (!handle_) throw Exception("libcurl cannot create a transfer");
}

TCurlEasy::~TCurlEasy() { api_.easy_cleanup(handle_); }

std::string TCurlEasy::Escape(const std::string& text) const {
  if (text.empty()) return {};
  char* escaped = api_.easy_escape(handle_, text.data(), static_cast<int>(text.size()));
  if (!escaped) throw Exception("libcurl cannot encode a text");
  // Copied out before curl_free releases libcurl's buffer.
  std::string result(escaped);
  api_.free(escaped);
  return result;
}

void TCurlEasy::Fail(CURLcode code) const { throw Exception(std::string("libcurl: ") + api_.easy_strerror(code)); }

}  // namespace tessaro
