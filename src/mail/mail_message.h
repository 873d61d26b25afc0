// The bytes of one plain-text mail as it goes over SMTP: the header block
// (Date, Message-ID, From, To, Subject, MIME headers) and the body, every
// line ended by CR LF. Texts arrive here in UTF-8; the checks that keep a
// visitor's text out of the header structure live here too, so that the mail
// component refuses such text before it talks to any server.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessaro {

// Whether `text` holds CR, LF or NUL, the bytes that would end a header line
// or a protocol command early.
bool HasLineBreakOrNul(std::string_view text);

// Whether `text` is exactly one address local@domain in plain ASCII: a
// dot-atom local part and a domain of letter, digit and hyphen labels. No
// display name, no comments, no list, no spaces or control bytes.
bool IsMailAddress(std::string_view text);

// `text` with every line break (CR LF, lone CR, lone LF) as CR LF.
std::string WithCrLfLineBreaks(std::string_view text);

// A header value: printable ASCII text of up to 900 characters as it is;
// other text (accents, control characters, longer text) as RFC 2047 encoded
// words ("=?UTF-8?B?...?="), each at most 75 characters, split only between
// whole characters and folded onto continuation lines.
std::string EncodeHeaderText(std::string_view utf8);

// `body` (CR LF line breaks) as quoted-printable with soft breaks, lines of
// at most 76 characters.
std::string QuotedPrintable(std::string_view body);

// The date as a mail header writes it ("Fri, 11 Dec 2026 18:38:21 +0000").
std::string MailDate(int64_t unix_seconds);

struct TMailMessage {
  std::string From;        // one address
  std::string To;          // one address
  std::string Subject;     // UTF-8
  std::string Body;        // UTF-8, any line breaks
  std::string Mailer;      // the sending program's name for X-Mailer; may be empty
  int64_t Date = 0;        // seconds since 1970, UTC
  std::string MessageId;   // without the angle brackets
};

// The whole message: headers, an empty line, the body with CR LF line breaks
// and a final line break. The body goes as 8bit unless a line is longer than
// SMTP allows (998 bytes) or holds NUL; then as quoted-printable.
std::string ComposeMail(const TMailMessage& message);

}  // namespace tessaro
