#include "pages/form_to_mail.h"

#include "context/request_context.h"
#include "context/request_urls.h"
#include "mail/mail_component.h"
#include "pages/user_mail_settings.h"
#include "settings/published_visitors.h"
#include "util/codepage.h"
#include "util/exception.h"
#include "util/format.h"
#include "util/html_escape.h"
#include "util/text.h"

namespace tessaro {

namespace {

// The program's name in the mails it sends.
constexpr const char* kApplicationName = "Tessaro";

// A reason from the mail component (UTF-8, usually the server's ASCII
// reply) in the portal's code page; bytes that are not UTF-8 become '?'.
std::string ReasonText(const std::string& utf8) {
  if (IsValidUtf8(utf8)) return DecodeInput(utf8);
  std::string text = utf8;
  for (char& c : text)
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  return text;
}

}  // namespace

TTessaroFormToMail::TTessaroFormToMail(tRequestContext* context, const std::string& error,
                                       const TTessaroFormToMailParams& params)
    : TBaseImplementsIRequestAcceptPost(context), Params(params) {
  if (!error.empty()) {
    ResultText = Format(Params.FailFormat, {error});
    Sent = false;
  }
}

void TTessaroFormToMail::AcceptPost() {
  if (!ResultText.empty()) return;
  Sent = false;
  try {
    Send();
  } catch (const Exception& failure) {
    ResultText = Format(Params.FailFormat, {std::string(failure.what())});
  }
}

bool TTessaroFormToMail::Decided() const { return !ResultText.empty() && Owner->MethodType() == TMethodType::Post; }

std::string TTessaroFormToMail::ResultName(const std::string& success, const std::string& failure) const {
  if (!Decided()) return "";
  return Sent ? success : failure;
}

std::string TTessaroFormToMail::ResultTemplate(const TWebAppOptions& options, const std::string& success,
                                               const std::string& failure) const {
  if (!Decided()) return "";
  const std::string& name = Sent ? success : failure;
  // No template for the outcome: the visitor still learns it, from the
  // error page.
  if (name.empty()) throw Exception(ResultText);
  return ResolveTemplatePath(options, name);
}

std::string TTessaroFormToMail::ResultHTML() const { return HtmlEscape(ResultText); }

// The posted fields one "name=value" line each, without the page's own
// request keys (paging, the referring page ...), which are no part of what
// the visitor filled in.
std::string TTessaroFormToMail::BodyFromForm() const {
  TStrings fields = Owner->RequestFields();
  StripPublishedNames(*Owner, fields);
  for (const std::string& name : OmittedFields)
    for (int i = fields.IndexOfName(name); i >= 0; i = fields.IndexOfName(name)) fields.Delete(static_cast<size_t>(i));
  std::string body = Params.BodyPrefix;
  for (const std::string& line : fields) body += line + "\r\n";
  return body + Params.BodySuffix;
}

void TTessaroFormToMail::Send() {
  if (Trim(Params.MailBody).empty()) Params.MailBody = BodyFromForm();
  TUserMailSettings settings(*Owner->Options());
  if (settings.SMTPServer.empty()) throw Exception(Cp1250("SMTP server musí být nastaven"));
  if (Params.MailTo.empty()) throw Exception(Cp1250("Cílová e-mail adresa musí být nastavena"));

  TQMXEmail mail;
  settings.ConfigureMail(kApplicationName, mail);
  mail.SetSubject(Params.MailSubject);
  mail.SetTo(Params.MailTo);
  mail.SetFrom(Params.MailFrom);
  mail.SetBody(Params.MailBody);
  std::string error;
  Sent = mail.Send(error);
  ResultText = Sent ? Params.SuccessText : Format(Params.FailFormat, {ReasonText(error)});
}

}  // namespace tessaro
