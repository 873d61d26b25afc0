// The mail component against a real SMTP server (aiosmtpd on a loopback
// port): what arrives, the security and authentication codes, and the
// refusals that keep visitors' text out of the mail's structure.
#include "mail/mail_component.h"

#include <gtest/gtest.h>

#include "support/smtp_catcher.h"

namespace tessaro {
namespace {

using testing::TCaughtMail;
using testing::TSmtpCatcher;

TQMXEmail MailTo(const TSmtpCatcher& server, const std::string& to = "reg@portal.test") {
  TQMXEmail mail;
  mail.SetApplicationName("Tessaro");
  mail.SetSMTPServer("127.0.0.1");
  mail.SetSMTPPort(server.Port());
  mail.SetSMTPAuthType(1);
  mail.SetSMTPUserName("");
  mail.SetSMTPPassword("");
  mail.SetSMTPSecurity(1);
  mail.SetSubject("P\xf8ihla\x9aovac\xed \xfa" "daje");  // windows-1250
  mail.SetTo(to);
  mail.SetFrom("portal@portal.test");
  mail.SetBody("jm\xe9no=Jan\r.tecka\r\npozn=\xe8\x9a" "t\n");
  return mail;
}

// The windows-1250 texts arrive as UTF-8 with the headers declaring it; the
// line breaks are CR LF, and a line starting with a dot survives SMTP.
TEST(MailComponent, DeliversUtf8TextWithItsHeaders) {
  TSmtpCatcher server;
  TQMXEmail mail = MailTo(server);
  std::string error;
  ASSERT_TRUE(mail.Send(error)) << error;
  std::vector<TCaughtMail> mails = server.WaitForMails(1);
  ASSERT_EQ(mails.size(), 1u);
  const TCaughtMail& m = mails[0];
  EXPECT_EQ(m.envelope, "MAIL FROM:<portal@portal.test>\nRCPT TO:<reg@portal.test>\n");
  EXPECT_EQ(m.Header("From"), "portal@portal.test");
  EXPECT_EQ(m.Header("To"), "reg@portal.test");
  EXPECT_EQ(m.Header("Subject"), "=?UTF-8?B?UMWZaWhsYcWhb3ZhY8OtIMO6ZGFqZQ==?=");
  EXPECT_EQ(m.Header("Content-Type"), "text/plain; charset=UTF-8");
  EXPECT_EQ(m.Header("Content-Transfer-Encoding"), "8bit");
  EXPECT_EQ(m.Header("MIME-Version"), "1.0");
  EXPECT_EQ(m.Header("X-Mailer"), "Tessaro");
  EXPECT_NE(m.Header("Date"), "");
  EXPECT_EQ(m.Header("Message-ID").back(), '>');
  EXPECT_EQ(m.Body(), "jm\xc3\xa9no=Jan\r\n.tecka\r\npozn=\xc4\x8d\xc5\xa1t\r\n");
}

TEST(MailComponent, StartTlsWithTheServersCertificate) {
  TSmtpCatcher plain;  // only for its folder
  testing::WriteTestCertificate(plain.Dir());
  TSmtpCatcher server({"--starttls", plain.Dir() + "/cert.pem", plain.Dir() + "/key.pem"});
  struct Case {
    int security;
    bool trusted;
    bool sent;
  } cases[] = {
      {2, true, true},    // required and verified
      {1, true, true},    // offered, so taken
      {2, false, false},  // a certificate nobody vouches for is refused
  };
  size_t delivered = 0;
  for (const Case& c : cases) {
    TQMXEmail mail = MailTo(server);
    mail.SetSMTPSecurity(c.security);
    if (c.trusted) mail.SetTrustedCertificates(plain.Dir() + "/cert.pem");
    std::string error;
    EXPECT_EQ(mail.Send(error), c.sent) << c.security << " " << error;
    if (c.sent) ++delivered;
  }
  EXPECT_EQ(server.WaitForMails(delivered).size(), delivered);

  // A plain server cannot satisfy "STARTTLS required"; "when offered" sends.
  TQMXEmail required = MailTo(plain);
  required.SetSMTPSecurity(2);
  std::string error;
  EXPECT_FALSE(required.Send(error));
  EXPECT_NE(error, "");
}

TEST(MailComponent, AuthenticatesAndNeverShowsThePassword) {
  TSmtpCatcher server({"--auth", "portal:tajne-heslo"});
  TQMXEmail anonymous = MailTo(server);
  std::string error;
  EXPECT_FALSE(anonymous.Send(error));  // no user name: no login, and the server wants one
  EXPECT_NE(error.find("530"), std::string::npos) << error;

  TQMXEmail wrong = MailTo(server);
  wrong.SetSMTPUserName("portal");
  wrong.SetSMTPPassword("spatne-heslo");
  EXPECT_FALSE(wrong.Send(error));
  EXPECT_NE(error.find("535"), std::string::npos) << error;
  EXPECT_EQ(error.find("spatne-heslo"), std::string::npos) << error;

  TQMXEmail right = MailTo(server);
  right.SetSMTPUserName("portal");
  right.SetSMTPPassword("tajne-heslo");
  EXPECT_TRUE(right.Send(error)) << error;

  TQMXEmail always = MailTo(server);
  always.SetSMTPAuthType(2);  // always: a user name is required
  EXPECT_FALSE(always.Send(error));
  EXPECT_EQ(server.WaitForMails(1).size(), 1u);
}

TEST(MailComponent, ReportsTheServersReasonForARefusal) {
  TSmtpCatcher server({"--reject-rcpt", "nobody"});
  TQMXEmail mail = MailTo(server, "nobody@portal.test");
  std::string error;
  EXPECT_FALSE(mail.Send(error));
  EXPECT_EQ(error, "550 5.1.1 <nobody@portal.test>: Recipient address rejected: User unknown");

  TQMXEmail closed = MailTo(server);
  closed.SetSMTPPort(1);  // nothing listens there
  EXPECT_FALSE(closed.Send(error));
  EXPECT_NE(error, "");
  EXPECT_TRUE(server.Mails().empty());
}

TEST(MailComponent, SettersRefuseTextThatWouldBreakTheMailsStructure) {
  TQMXEmail mail;
  for (const char* address : {"a@x.test\r\nBcc: c@y.test", "a@x.test, c@y.test", "", "Jan <a@x.test>", "a@x.test\n"}) {
    EXPECT_THROW(mail.SetTo(address), std::exception) << address;
    EXPECT_THROW(mail.SetFrom(address), std::exception) << address;
  }
  EXPECT_THROW(mail.SetTo(std::string("a@x.test\0", 9)), std::exception);
  EXPECT_THROW(mail.SetSubject("Ahoj\r\nBcc: c@y.test"), std::exception);
  EXPECT_THROW(mail.SetSubject(std::string("a\0b", 3)), std::exception);
  EXPECT_THROW(mail.SetSMTPServer("evil.test/path?x"), std::exception);
  EXPECT_THROW(mail.SetSMTPServer("user@evil.test"), std::exception);
  EXPECT_THROW(mail.SetSMTPPort(0), std::exception);
  EXPECT_THROW(mail.SetSMTPPort(65536), std::exception);
  EXPECT_THROW(mail.SetSMTPSecurity(4), std::exception);
  EXPECT_THROW(mail.SetSMTPAuthType(-1), std::exception);
  std::string error;
  EXPECT_FALSE(mail.Send(error));  // nothing set: refused before any connection
  EXPECT_NE(error, "");
}

}  // namespace
}  // namespace tessaro
