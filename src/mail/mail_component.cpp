// The SMTP side of the mail component. One libcurl transfer per mail: the
// URL names the server (smtps:// for TLS from the first byte), the envelope
// takes the checked sender and recipient, and the composed message is read
// from memory. libcurl does the dot-stuffing and the STARTTLS upgrade.
//
// libcurl's own error texts only say which command failed ("RCPT failed:
// 550"); the visitor is better served by the server's reason, so the debug
// callback keeps the server's last reply line and Send reports that when
// the server refused. Only lines the server sent are kept, never the
// client's (which carry the credentials).
#include "mail/mail_component.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "mail/mail_message.h"
#include "util/codepage.h"
#include "util/curl_library.h"
#include "util/exception.h"
#include "util/guid.h"
#include "util/text.h"

namespace tessaro {
namespace {

constexpr size_t kMaxReplyBytes = 512;  // of the server's reply kept for the visitor

// The message as libcurl reads it.
struct TUpload {
  std::string_view rest;
};

size_t ReadMessage(char* buffer, size_t size, size_t count, void* user) {
  auto& upload = *static_cast<TUpload*>(user);
  const size_t n = std::min(size * count, upload.rest.size());
  std::memcpy(buffer, upload.rest.data(), n);
  upload.rest.remove_prefix(n);
  return n;
}

// Keeps the last reply line of the server that is not a positive one.
int KeepServerReply(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  if (type != CURLINFO_HEADER_IN) return 0;
  std::string_view line(data, size);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (!line.empty() && (line[0] == '4' || line[0] == '5'))
    *static_cast<std::string*>(user) = std::string(line.substr(0, kMaxReplyBytes));
  return 0;
}

// Host names and IP addresses: letters, digits, dots, hyphens; an IPv6
// address in brackets. Anything else could change the URL's meaning.
bool IsServerName(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  if (host.front() == '[') {
    if (host.back() != ']') return false;
    return std::all_of(host.begin() + 1, host.end() - 1,
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.'; });
  }
  return std::all_of(host.begin(), host.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
  });
}

std::string CheckedAddress(const std::string& text, const char* what) {
  if (HasLineBreakOrNul(text) || !IsMailAddress(text)) throw Exception(std::string("Invalid ") + what + " address");
  return text;
}

// The domain of the sender, for the message identifier.
std::string DomainOf(const std::string& address) {
  const size_t at = address.rfind('@');
  return at == std::string::npos ? std::string("localhost") : address.substr(at + 1);
}

std::string MessageId(const std::string& from) {
  std::string guid = GUIDToString(CreateGUID());
  guid.erase(std::remove_if(guid.begin(), guid.end(), [](char c) { return c == '{' || c == '}'; }), guid.end());
  return guid + "@" + DomainOf(from);
}

std::string WithoutSecret(std::string text, const std::string& secret) {
  if (!secret.empty()) text = ReplaceAll(text, secret, "***");
  return text;
}

}  // namespace

void TQMXEmail::SetApplicationName(const std::string& name) {
  if (HasLineBreakOrNul(name)) throw Exception("Invalid application name");
  application_name_ = EncodeOutput(name);
}

void TQMXEmail::SetBody(const std::string& body) { body_ = EncodeOutput(body); }

void TQMXEmail::SetFrom(const std::string& address) { from_ = CheckedAddress(address, "sender"); }

void TQMXEmail::SetSubject(const std::string& subject) {
  if (HasLineBreakOrNul(subject)) throw Exception("Invalid subject: line breaks are not allowed");
  subject_ = EncodeOutput(subject);
}

void TQMXEmail::SetTo(const std::string& address) { to_ = CheckedAddress(address, "recipient"); }

void TQMXEmail::SetSMTPAuthType(int32_t code) {
  if (code < 0 || code > 2) throw Exception("Invalid SMTP authentication type");
  auth_type_ = code;
}

void TQMXEmail::SetSMTPPassword(const std::string& password) {
  if (HasLineBreakOrNul(password)) throw Exception("Invalid SMTP password");
  password_ = EncodeOutput(password);
}

void TQMXEmail::SetSMTPPort(int32_t port) {
  if (port < 1 || port > 65535) throw Exception("Invalid SMTP port");
  port_ = port;
}

void TQMXEmail::SetSMTPServer(const std::string& host) {
  const std::string name = Trim(host);
  if (!IsServerName(name)) throw Exception("Invalid SMTP server name");
  server_ = name;
}

void TQMXEmail::SetSMTPUserName(const std::string& name) {
  if (HasLineBreakOrNul(name)) throw Exception("Invalid SMTP user name");
  user_name_ = EncodeOutput(name);
}

void TQMXEmail::SetSMTPSecurity(int32_t code) {
  if (code < 0 || code > 3) throw Exception("Invalid SMTP security type");
  security_ = code;
}

bool TQMXEmail::Send(std::string& error) {
  error.clear();
  try {
    if (server_.empty()) throw Exception("No SMTP server");
    if (to_.empty()) throw Exception("No recipient address");
    if (from_.empty()) throw Exception("No sender address");
    if (auth_type_ == 2 && user_name_.empty()) throw Exception("The SMTP server needs a user name");

    TMailMessage message{from_, to_, subject_, body_, application_name_, static_cast<int64_t>(std::time(nullptr)),
                         MessageId(from_)};
    const std::string text = ComposeMail(message);
    TUpload upload{text};
    std::string server_reply;
    char curl_error[CURL_ERROR_SIZE] = "";

    TCurlEasy curl;
    const std::string url =
        std::string(security_ == 3 ? "smtps://" : "smtp://") + server_ + ":" + std::to_string(port_);
    curl.Set(CURLOPT_URL, url.c_str());
    curl.Set(CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl.Set(CURLOPT_NOPROXY, "*");
    curl.Set(CURLOPT_NOSIGNAL, 1L);
    curl.Set(CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl.Set(CURLOPT_TIMEOUT, kDialogueTimeoutSeconds);
    curl.Set(CURLOPT_ERRORBUFFER, curl_error);
    static constexpr long kUseSsl[] = {CURLUSESSL_NONE, CURLUSESSL_TRY, CURLUSESSL_ALL, CURLUSESSL_ALL};
    curl.Set(CURLOPT_USE_SSL, kUseSsl[security_]);
    if (!ca_file_.empty()) curl.Set(CURLOPT_CAINFO, ca_file_.c_str());
    if (auth_type_ == 2 || (auth_type_ == 1 && !user_name_.empty())) {
      curl.Set(CURLOPT_USERNAME, user_name_.c_str());
      curl.Set(CURLOPT_PASSWORD, password_.c_str());
    }
    const std::string envelope_from = "<" + from_ + ">";
    curl.Set(CURLOPT_MAIL_FROM, envelope_from.c_str());
    struct TRecipients {
      const TCurlApi& api;
      curl_slist* list = nullptr;
      ~TRecipients() { api.slist_free_all(list); }
    } recipients{curl.api()};
    recipients.list = curl.api().slist_append(nullptr, ("<" + to_ + ">").c_str());
    if (!recipients.list) throw Exception("Out of memory");
    curl.Set(CURLOPT_MAIL_RCPT, recipients.list);
    curl.Set(CURLOPT_UPLOAD, 1L);
    curl.Set(CURLOPT_READFUNCTION, &ReadMessage);
    curl.Set(CURLOPT_READDATA, &upload);
    curl.Set(CURLOPT_DEBUGFUNCTION, &KeepServerReply);
    curl.Set(CURLOPT_DEBUGDATA, &server_reply);
    curl.Set(CURLOPT_VERBOSE, 1L);

    const CURLcode code = curl.api().easy_perform(curl.get());
    if (code == CURLE_OK) return true;
    if (!server_reply.empty())
      error = server_reply;
    else
      error = curl_error[0] ? curl_error : curl.api().easy_strerror(code);
  } catch (const Exception& failure) {
    error = failure.what();
  }
  error = WithoutSecret(error, password_);
  return false;
}

}  // namespace tessaro
