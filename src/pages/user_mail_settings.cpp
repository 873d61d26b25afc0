/*
 * Loads the mail settings from the application options and hands the SMTP part to a mail
 * component. DeclareProperties registers each field under its published name with a default. The
 * constructor copies through AssignPublished, which takes only options properties of the same name
 * and kind. ConfigureMail then passes the server, port, authentication, credentials and security
 * on.
 */
#include "pages/user_mail_settings.h"

#include "mail/mail_component.h"
#include "settings/published_visitors.h"
#include "settings/web_app_options.h"

namespace tessaro {

void TUserMailSettings::DeclareProperties(TPropertyDeclarations<TUserMailSettings>& p) {
  using T = TUserMailSettings;
  // AssignPublished matches options by these names, so renaming one stops that field being filled.
  // The defaults equal the field initializers.
  p.Boolean("EMAIL_Bcc_Enable", &T::EMAIL_Bcc_Enable, false)
      .String("EMAIL_Bcc_To", &T::EMAIL_Bcc_To, "")
      .StringList("EMAIL_NotifyRegistered_Body", &T::EMAIL_NotifyRegistered_Body)
      .String("EMAIL_NotifyRegistered_Subject", &T::EMAIL_NotifyRegistered_Subject, "")
      .String("EMAIL_Registrace_From", &T::EMAIL_Registrace_From, "")
      .String("EMAIL_Registrace_To", &T::EMAIL_Registrace_To, "")
      .Integer("SMTPAuthType", &T::SMTPAuthType, 1)
      .String("SMTPPassword", &T::SMTPPassword, "")
      .Integer("SMTPPort", &T::SMTPPort, 25)
      .String("SMTPServer", &T::SMTPServer, "")
      .String("SMTPUserName", &T::SMTPUserName, "")
      .Integer("SMTPSecurity", &T::SMTPSecurity, 1);
}

TUserMailSettings::TUserMailSettings(const TWebAppOptions& options) { AssignPublished(*this, options); }

// Only the application name and SMTP fields reach the component; the Bcc, registration and
// notification fields are not passed.
void TUserMailSettings::ConfigureMail(const std::string& application_name, TQMXEmail& mail) const {
  mail.SetApplicationName(application_name);
  mail.SetSMTPServer(SMTPServer);
  mail.SetSMTPPort(SMTPPort);
  mail.SetSMTPAuthType(SMTPAuthType);
  mail.SetSMTPUserName(SMTPUserName);
  mail.SetSMTPPassword(SMTPPassword);
  mail.SetSMTPSecurity(SMTPSecurity);
}

}  // namespace tessaro
