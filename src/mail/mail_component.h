// TQMXEmail: the mail component. The portal creates one per mail, sets the
// server and the message through the operations below (in this order in the
// component's interface) and calls Send, which talks SMTP through libcurl
// (opened on first use) and returns when the server has accepted the mail
// or the attempt has failed.
//
// Texts come in the portal's code page (windows-1250) and leave as UTF-8; a
// setter raises Exception for a value the mail could not safely carry (an
// address that is not one plain address, a subject with a line break, an
// unknown code), so a visitor's text never reaches the SMTP dialogue or the
// header block as structure.
//
// Codes: SMTPSecurity 0 plain, 1 STARTTLS when the server offers it,
// 2 STARTTLS required, 3 TLS from the first byte (SMTPS). SMTPAuthType
// 0 never authenticate, 1 authenticate when a user name is set, 2 always
// (a user name is then required). Certificates are verified against the
// system's trusted authorities.
#pragma once

#include <cstdint>
#include <string>

namespace tessaro {

class TQMXEmail {
 public:
  // Limits of one attempt: establishing the connection, and the whole
  // dialogue from the first byte to the server's answer to the mail.
  static constexpr long kConnectTimeoutSeconds = 10;
  static constexpr long kDialogueTimeoutSeconds = 30;

  void SetApplicationName(const std::string& name);  // the X-Mailer header; no line breaks
  void SetBody(const std::string& body);             // plain text, any line breaks
  void SetFrom(const std::string& address);          // one address
  void SetSubject(const std::string& subject);       // no line breaks or NUL
  void SetTo(const std::string& address);            // one address
  void SetSMTPAuthType(int32_t code);                // 0..2
  void SetSMTPPassword(const std::string& password);
  void SetSMTPPort(int32_t port);                    // 1..65535
  void SetSMTPServer(const std::string& host);       // a host name or address, no port
  void SetSMTPUserName(const std::string& name);
  void SetSMTPSecurity(int32_t code);                // 0..3

  // Sends the mail. True when the server accepted it; otherwise false with
  // `error` the reason: the server's own reply when it refused, else
  // libcurl's. The password never appears in it.
  bool Send(std::string& error);

  // Beyond the component's operations: a file of trusted certificates to
  // verify the server with instead of the system's.
  void SetTrustedCertificates(const std::string& pem_file) { ca_file_ = pem_file; }

 private:
  std::string application_name_;  // UTF-8
  std::string body_;              // UTF-8
  std::string from_;
  std::string subject_;           // UTF-8
  std::string to_;
  int32_t auth_type_ = 1;
  std::string password_;          // as given: the server compares bytes
  int32_t port_ = 25;
  std::string server_;
  std::string user_name_;
  int32_t security_ = 1;
  std::string ca_file_;
};

}  // namespace tessaro
