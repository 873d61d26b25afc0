/*
 * Tests the message-building helpers without any server: address checks, line-break and NUL
 * detection, CR LF normalisation, encoded-word header text, the composed header block with its
 * date, and the quoted-printable fallback for long body lines. The two longer tests decode the
 * output themselves, splitting on folds or soft breaks, so they check that the encoding gives back
 * the same bytes rather than its exact text.
 */
#include "mail/mail_message.h"

#include <gtest/gtest.h>

#include "util/base64.h"

namespace tessaro {
namespace {

TEST(MailMessage, AcceptsOnlyOnePlainAddress) {
  for (const char* good : {"jan@example.test", "a.b+c@mail.example-1.cz", "x@localhost", "o'neil@x.org"})
    EXPECT_TRUE(IsMailAddress(good)) << good;
  for (const char* bad : {"", "jan", "@x.cz", "jan@", "a..b@x.cz", ".a@x.cz", "a@-x.cz", "a@x..cz", "a b@x.cz",
                          "a@x.cz, b@y.cz", "Jan <jan@x.cz>", "a@x.cz\r\nBcc: b@y.cz", "a@x.cz\n", "j\xe1n@x.cz",
                          "a@x_y.cz", "\"a\"@x.cz"})
    EXPECT_FALSE(IsMailAddress(bad)) << bad;
  EXPECT_FALSE(IsMailAddress(std::string("a@x.cz\0b", 8)));
  EXPECT_TRUE(HasLineBreakOrNul(std::string("a\0", 2)));
  EXPECT_TRUE(HasLineBreakOrNul("a\rb"));
  EXPECT_FALSE(HasLineBreakOrNul("a\tb"));
}

TEST(MailMessage, LineBreaksBecomeCrLf) {
  // Each lone CR or lone LF becomes CR LF, while an existing CR LF stays one break: "d\r\r\n"
  // gives "d\r\n\r\n", first the lone CR, then the pair.
  EXPECT_EQ(WithCrLfLineBreaks("a\rb\nc\r\nd\r\r\n"), "a\r\nb\r\nc\r\nd\r\n\r\n");
}

// Non-ASCII subjects become encoded words of at most 75 characters that
// never split a character, so each decodes on its own.
TEST(MailMessage, NonAsciiHeaderTextIsEncodedInWholeCharacters) {
  EXPECT_EQ(EncodeHeaderText("Registrace"), "Registrace");
  // A tab is ASCII yet still forces an encoded word, so control characters never stay raw in a
  // header.
  EXPECT_EQ(EncodeHeaderText("a\tb"), "=?UTF-8?B?" + Base64Encode("a\tb") + "?=");
  const std::string long_ascii(2000, 'x');  // folded too, so no header line grows past SMTP's limit
  EXPECT_EQ(EncodeHeaderText(long_ascii).find(std::string(100, 'x')), std::string::npos);
  EXPECT_EQ(EncodeHeaderText("P\xc5\x99ihla\xc5\xa1ovac\xc3\xad \xc3\xba" "daje"),
            "=?UTF-8?B?" + Base64Encode("P\xc5\x99ihla\xc5\xa1ovac\xc3\xad \xc3\xba" "daje") + "?=");
  std::string long_text;
  // A word has room for 63 Base64 characters after its 12 marker characters, at most 45 bytes, so
  // these 80 bytes must fold into at least two words.
  for (int i = 0; i < 40; ++i) long_text += "\xc5\x99";  // 80 bytes of two-byte characters
  const std::string encoded = EncodeHeaderText(long_text);
  std::string decoded;
  size_t start = 0;
  while (start < encoded.size()) {
    size_t end = encoded.find("\r\n ", start);
    if (end == std::string::npos) end = encoded.size();
    const std::string word = encoded.substr(start, end - start);
    EXPECT_LE(word.size(), 75u);
    ASSERT_EQ(word.substr(0, 10), "=?UTF-8?B?");
    // Drops the 10-character prefix and the 2-character "?=" suffix; an odd byte count would mean
    // a two-byte character was cut between words.
    const std::string piece = Base64Decode(word.substr(10, word.size() - 12));
    EXPECT_EQ(piece.size() % 2, 0u) << "a character was split";
    decoded += piece;
    // A fold is the three bytes "\r\n ", so the next word starts after them.
    start = end == encoded.size() ? end : end + 3;
  }
  EXPECT_EQ(decoded, long_text);
}

TEST(MailMessage, ComposesHeadersAndAn8bitBody) {
  // The 0 is the time, hence the epoch date below, and the Message-ID is given without its angle
  // brackets.
  TMailMessage message{"from@x.test", "to@y.test", "Registrace", "jm\xc3\xa9no=Jan\rprijmeni=Nov\xc3\xa1k\n.\n",
                       "Tessaro", 0, "abc@x.test"};
  EXPECT_EQ(ComposeMail(message),
            "Date: Thu, 01 Jan 1970 00:00:00 +0000\r\n"
            "Message-ID: <abc@x.test>\r\n"
            "From: from@x.test\r\n"
            "To: to@y.test\r\n"
            "Subject: Registrace\r\n"
            "X-Mailer: Tessaro\r\n"
            "MIME-Version: 1.0\r\n"
            "Content-Type: text/plain; charset=UTF-8\r\n"
            "Content-Transfer-Encoding: 8bit\r\n"
            "\r\n"
            "jm\xc3\xa9no=Jan\r\nprijmeni=Nov\xc3\xa1k\r\n.\r\n");
  EXPECT_EQ(MailDate(1797014301), "Fri, 11 Dec 2026 18:38:21 +0000");
}

// A line SMTP could not carry makes the whole body quoted-printable, with
// soft breaks that keep every line short and decode to the same bytes.
TEST(MailMessage, OverlongLinesGoQuotedPrintable) {
  const std::string line(1200, 'x');
  // The second line holds a literal '=' and a trailing space, both of which quoted-printable has
  // to escape.
  TMailMessage message{"a@x.test", "b@x.test", "s", line + "\r\nkon=ec \r\n", "", 0, "id@x.test"};
  const std::string mail = ComposeMail(message);
  EXPECT_NE(mail.find("Content-Transfer-Encoding: quoted-printable\r\n"), std::string::npos);
  const std::string body = mail.substr(mail.find("\r\n\r\n") + 4);
  size_t start = 0;
  std::string decoded;
  while (start < body.size()) {
    const size_t end = body.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    std::string text = body.substr(start, end - start);
    // The limit of 76 includes the '=' that ends a soft break.
    EXPECT_LE(text.size(), 76u);
    const bool soft = !text.empty() && text.back() == '=';
    if (soft) text.pop_back();
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '=') {
        // "=XY" is two hex digits for one byte, so i skips past them.
        decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        decoded += text[i];
      }
    }
    // Only a hard break adds CR LF back; a soft break joins the two lines.
    if (!soft) decoded += "\r\n";
    start = end + 2;
  }
  EXPECT_EQ(decoded, line + "\r\nkon=ec \r\n");
}

}  // namespace
}  // namespace tessaro
