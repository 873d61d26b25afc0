// SHA-256, HMAC-SHA256 and constant-time comparison from Nettle, opened on
// first use.
//
// Most requests (simple pages, error pages, the login form) never sign or
// check a cookie, and linking a crypto library would cost every one of them
// its loading time. So the functions below look up the few Nettle entry
// points they need in libnettle.so.8, opened with dlopen the first time any
// of them is called. Nettle rather than libcrypto: every logged-in request
// checks the signed user cookie, and opening libcrypto and setting up its
// digest providers costs about 9 million instructions (some 3 ms) where
// Nettle costs 0.4 million. The declarations of Nettle's headers give the
// types, so a mismatch is a compile error; nothing of the library is linked.
#include "util/crypto.h"

#include <dlfcn.h>
#include <nettle/hmac.h>
#include <nettle/memops.h>
#include <nettle/sha2.h>

#include "util/exception.h"

namespace tessaro {
namespace {

constexpr const char* kLibrary = "libnettle.so.8";

void* NettleLibrary() {
  static void* handle = [] {
    if (void* h = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL)) return h;
    const char* why = dlerror();
    throw Exception(std::string("Cannot load Nettle: ") + (why ? why : kLibrary));
  }();
  return handle;
}

// The Nettle function `name` (the exported name; Nettle's headers map the
// short names to it), with the type `Function` has in the headers.
template <class Function>
Function* Resolve(const char* name) {
  void* symbol = dlsym(NettleLibrary(), name);
  if (!symbol) throw Exception(std::string("Nettle has no function ") + name);
  return reinterpret_cast<Function*>(symbol);
}

#define TESSARO_NETTLE_FUNCTION(local, name) static auto* const local = Resolve<decltype(::name)>(#name)

const uint8_t* Bytes(std::string_view s) { return reinterpret_cast<const uint8_t*>(s.data()); }

std::string Text(const uint8_t* bytes, size_t length) { return std::string(reinterpret_cast<const char*>(bytes), length); }

}  // namespace

std::string Sha256(std::string_view data) {
  TESSARO_NETTLE_FUNCTION(init, nettle_sha256_init);
  TESSARO_NETTLE_FUNCTION(update, nettle_sha256_update);
  TESSARO_NETTLE_FUNCTION(digest, nettle_sha256_digest);
  sha256_ctx context;
  uint8_t result[SHA256_DIGEST_SIZE];
  init(&context);
  update(&context, data.size(), Bytes(data));
  digest(&context, sizeof result, result);
  return Text(result, sizeof result);
}

std::string HmacSha256(std::string_view key, std::string_view data) {
  TESSARO_NETTLE_FUNCTION(set_key, nettle_hmac_sha256_set_key);
  TESSARO_NETTLE_FUNCTION(update, nettle_hmac_sha256_update);
  TESSARO_NETTLE_FUNCTION(digest, nettle_hmac_sha256_digest);
  hmac_sha256_ctx context;
  uint8_t mac[SHA256_DIGEST_SIZE];
  set_key(&context, key.size(), Bytes(key));
  update(&context, data.size(), Bytes(data));
  digest(&context, sizeof mac, mac);
  return Text(mac, sizeof mac);
}

bool SameBytes(std::string_view a, std::string_view b) {
  TESSARO_NETTLE_FUNCTION(equal, nettle_memeql_sec);
  return a.size() == b.size() && (a.empty() || equal(a.data(), b.data(), a.size()) != 0);
}

std::string HexText(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

std::optional<std::string> HexBytes(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  auto value = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string bytes;
  bytes.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = value(text[i]), low = value(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high << 4 | low);
  }
  return bytes;
}

}  // namespace tessaro
