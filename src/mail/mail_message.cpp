// Composing a mail. The header block is built only from checked parts:
// addresses that passed IsMailAddress, a subject without line breaks that
// is either plain ASCII or encoded words, and fixed MIME headers declaring
// UTF-8. The body stays readable 8bit text where SMTP can carry it and
// becomes quoted-printable only for the lines it could not.
#include "mail/mail_message.h"

#include <cstdio>
#include <ctime>

#include "util/base64.h"

namespace tessaro {
namespace {

constexpr size_t kMaxLineBytes = 998;    // SMTP's limit for a line without CR LF
constexpr size_t kMaxEncodedWord = 75;   // RFC 2047's limit for one encoded word
constexpr size_t kMaxAddressBytes = 254;
constexpr size_t kMaxPlainHeaderText = 900;  // leaves room for the header's name

bool IsAtext(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-/=?^_`{|}~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsDotAtom(std::string_view text, bool (*allowed)(unsigned char)) {
  if (text.empty() || text.front() == '.' || text.back() == '.') return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '.') {
      if (text[i + 1] == '.') return false;  // the last byte is no dot, so i + 1 exists
    } else if (!allowed(c)) {
      return false;
    }
  }
  return true;
}

bool IsDomainByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

bool IsDomain(std::string_view domain) {
  if (!IsDotAtom(domain, IsDomainByte)) return false;
  size_t start = 0;
  while (start <= domain.size()) {
    size_t dot = domain.find('.', start);
    if (dot == std::string_view::npos) dot = domain.size();
    const std::string_view label = domain.substr(start, dot - start);
    if (label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    start = dot + 1;
  }
  return true;
}

// Text that can stand in a header as it is: printable ASCII, short enough
// that the header line stays within SMTP's limit without folding.
bool IsPlainHeaderText(std::string_view text) {
  if (text.size() > kMaxPlainHeaderText) return false;
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) return false;
  return true;
}

// Length of the UTF-8 sequence that starts with `lead`; 1 for stray bytes,
// so that text that is not UTF-8 is still cut somewhere.
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  return 1;
}

bool NeedsQuotedPrintable(std::string_view body) {
  size_t line = 0;
  for (char c : body) {
    if (c == '\0') return true;
    if (c == '\n') {
      line = 0;
    } else if (c != '\r' && ++line > kMaxLineBytes) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool HasLineBreakOrNul(std::string_view text) { return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; }

bool IsMailAddress(std::string_view text) {
  if (text.size() > kMaxAddressBytes) return false;
  const size_t at = text.rfind('@');
  if (at == std::string_view::npos) return false;
  const std::string_view local = text.substr(0, at);
  return local.size() <= 64 && IsDotAtom(local, IsAtext) && IsDomain(text.substr(at + 1));
}

std::string WithCrLfLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::string EncodeHeaderText(std::string_view utf8) {
  if (IsPlainHeaderText(utf8)) return std::string(utf8);
  static constexpr std::string_view kOpen = "=?UTF-8?B?", kClose = "?=";
  // Base64 makes 4 characters of 3 bytes: 45 bytes give 60, which with the
  // 12 of the frame stays within one word's limit.
  constexpr size_t kBytesPerWord = (kMaxEncodedWord - kOpen.size() - kClose.size()) / 4 * 3;
  std::string out;
  size_t start = 0;
  while (start < utf8.size()) {
    size_t end = start;
    while (end < utf8.size()) {
      const size_t next = end + SequenceLength(static_cast<unsigned char>(utf8[end]));
      if (next - start > kBytesPerWord || next > utf8.size()) break;
      end = next;
    }
    if (end == start) end = utf8.size();  // a cut sequence at the very end
    if (!out.empty()) out += "\r\n ";
    out += kOpen;
    out += Base64Encode(utf8.substr(start, end - start));
    out += kClose;
    start = end;
  }
  return out;
}

std::string QuotedPrintable(std::string_view body) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  size_t column = 0;
  auto put = [&](std::string_view piece) {
    if (column + piece.size() > 75) {  // room for the "=" of a soft break
      out += "=\r\n";
      column = 0;
    }
    out += piece;
    column += piece.size();
  };
  for (size_t i = 0; i < body.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(body[i]);
    if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') {
      out += "\r\n";
      column = 0;
      ++i;
      continue;
    }
    const bool line_end = i + 1 == body.size() || body[i + 1] == '\r';
    const bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !line_end);
    if (literal) {
      put(std::string_view(reinterpret_cast<const char*>(&body[i]), 1));
    } else {
      const char escaped[3] = {'=', kHex[c >> 4], kHex[c & 15]};
      put(std::string_view(escaped, 3));
    }
  }
  return out;
}

std::string MailDate(int64_t unix_seconds) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t time = static_cast<std::time_t>(unix_seconds);
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[parts.tm_wday], parts.tm_mday,
                kMonths[parts.tm_mon], parts.tm_year + 1900, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

std::string ComposeMail(const TMailMessage& message) {
  const std::string body = WithCrLfLineBreaks(message.Body);
  const bool quoted = NeedsQuotedPrintable(body);
  std::string out;
  out += "Date: " + MailDate(message.Date) + "\r\n";
  out += "Message-ID: <" + message.MessageId + ">\r\n";
  out += "From: " + message.From + "\r\n";
  out += "To: " + message.To + "\r\n";
  out += "Subject: " + EncodeHeaderText(message.Subject) + "\r\n";
  if (!message.Mailer.empty()) out += "X-Mailer: " + EncodeHeaderText(message.Mailer) + "\r\n";
  out += "MIME-Version: 1.0\r\n";
  out += "Content-Type: text/plain; charset=UTF-8\r\n";
  out += quoted ? "Content-Transfer-Encoding: quoted-printable\r\n" : "Content-Transfer-Encoding: 8bit\r\n";
  out += "\r\n";
  out += quoted ? QuotedPrintable(body) : body;
  if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) out += "\r\n";
  return out;
}

}  // namespace tessaro
