// TUserMailSettings: the portal's mail settings as the mail pages hand them
// to the mail component. Filled from the options by property name; the
// options carry no security code or notification texts, so those keep
// their defaults here.
#pragma once

#include <string>

#include "settings/published.h"
#include "util/string_list.h"

namespace tessaro {

class TQMXEmail;
class TWebAppOptions;

class TUserMailSettings : public TPublished<TUserMailSettings> {
 public:
  static void DeclareProperties(TPropertyDeclarations<TUserMailSettings>& p);

  // The settings of `options` (every property of the same name and kind).
  explicit TUserMailSettings(const TWebAppOptions& options);

  // Gives the component the application name and the SMTP settings.
  void ConfigureMail(const std::string& application_name, TQMXEmail& mail) const;

  bool EMAIL_Bcc_Enable = false;
  std::string EMAIL_Bcc_To;
  TStrings EMAIL_NotifyRegistered_Body;
  std::string EMAIL_NotifyRegistered_Subject;
  std::string EMAIL_Registrace_From;
  std::string EMAIL_Registrace_To;
  int SMTPAuthType = 1;  // 0 never, 1 with a user name, 2 always
  std::string SMTPPassword;
  int SMTPPort = 25;
  std::string SMTPServer;
  std::string SMTPUserName;
  int SMTPSecurity = 1;  // 0 plain, 1 STARTTLS when offered, 2 STARTTLS required, 3 TLS
};

}  // namespace tessaro
