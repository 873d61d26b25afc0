// A real SMTP server for the mail tests: tests/support/smtp_catcher.py
// (Python's aiosmtpd) started on a free loopback port, keeping each mail it
// accepts in a temporary folder, and stopped with the object.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace tessaro::testing {

struct TCaughtMail {
  std::string envelope;  // "MAIL FROM:<...>\nRCPT TO:<...>\n"
  std::string message;   // the message bytes as received
  // The header block and the body (split at the first empty line).
  std::string Headers() const;
  std::string Body() const;
  // The value of the first header `name` (unfolded); empty when absent.
  std::string Header(const std::string& name) const;
};

class TSmtpCatcher {
 public:
  // `options` are passed on to the script ("--auth", "user:pw", ...).
  explicit TSmtpCatcher(std::vector<std::string> options = {});
  ~TSmtpCatcher();
  TSmtpCatcher(const TSmtpCatcher&) = delete;
  TSmtpCatcher& operator=(const TSmtpCatcher&) = delete;

  int Port() const { return port_; }
  const std::string& Dir() const { return dir_; }
  // The mails received so far, in order.
  std::vector<TCaughtMail> Mails() const;
  // Waits up to `seconds` for at least `count` mails; returns them.
  std::vector<TCaughtMail> WaitForMails(size_t count, double seconds = 10) const;

 private:
  std::string dir_;  // the mails' folder
  pid_t pid_ = -1;   // the server process
  int port_ = 0;
};

// A throwaway self-signed certificate for "localhost" and its key, written
// into `dir` as cert.pem and key.pem (by the openssl command).
void WriteTestCertificate(const std::string& dir);

}  // namespace tessaro::testing
