/*
 * Builds the credentials reminder. CredentialsText collects, from the portal model's user
 * accounts, the role, user name and password of each account whose e-mail equals the given
 * address, ignoring letter case. PrepareContext puts that text into the body of a form-to-mail
 * delegate addressed to that same address. When no account matches, the delegate gets an error
 * message naming the address instead of a body. The context owns the delegate, and the raw pointer
 * kept to it serves TemplateFile and the result tags.
 */
#include "pages/remind_context.h"

#include "model/application_role.h"
#include "model/inet_mgr_model.h"
#include "model/user_account.h"
#include "util/codepage.h"
#include "util/format.h"
#include "util/html_escape.h"
#include "util/text.h"
#include "web/tessaro_options.h"

namespace tessaro {

void TTessaroRemindContext::DeclareProperties(TPropertyDeclarations<TTessaroRemindContext>& p) {
  p.String("email", &TTessaroRemindContext::email);
}

std::string TTessaroRemindContext::CredentialsText() const {
  const TTessaroOptions* options = PortalOptions();
  if (options == nullptr || email.empty()) return "";
  // One block per matching account, separated by the dashed line. Its lines end with a bare
  // carriage return, as does the heading that PrepareContext puts in front.
  const std::string entry =
      Cp1250("----------------------------------------------\rpro roli %s:\ruživatelské jméno \"%s\" \rheslo \"%s\" \r");
  const TUserAccountsList& accounts = options->Model->UserAccounts();
  std::string text;
  for (int i = 0; i < accounts.Count(); ++i) {
    const TUserAccount* account = accounts.Items(i);
    if (!SameText(account->AccountE_mail, email)) continue;
    const TApplicationRole* role = account->Role();
    // An account without a role gets an empty role name rather than being skipped.
    text += Format(entry, {role ? role->RoleName : std::string(), account->Username, account->Password});
  }
  return text;
}

void TTessaroRemindContext::PrepareContext() {
  TTessaroContext::PrepareContext();
  const TTessaroOptions* options = PortalOptions();
  if (options == nullptr) return;
  TTessaroFormToMailParams params;
  params.FailFormat = Cp1250("Odeslání formuláře se nezdařilo: %s!");
  params.SuccessText = Cp1250("Přihlašovací účet byl nalezen");
  params.MailSubject = Cp1250("Přihlašovací údaje");
  params.MailFrom = options->EMAIL_Registrace_From;
  params.MailTo = email;
  std::string error;
  const std::string credentials = CredentialsText();
  // An empty text means no account matched. The delegate is then built with a non-empty error and
  // no mail body.
  if (!credentials.empty())
    params.MailBody = Cp1250("Vaše přihlašovací údaje jsou (bez uvozovek):\r") + credentials;
  else
    error = Format(Cp1250("Přihlašovací účet s adresou %s nebyl nalezen"), {email});
  auto form = std::make_unique<TTessaroFormToMail>(this, error, params);
  form_to_mail_ = form.get();
  SetAcceptPost(std::move(form));
}

std::string TTessaroRemindContext::TemplateFile() {
  const TTessaroOptions* options = PortalOptions();
  if (options == nullptr || form_to_mail_ == nullptr) return "";
  return form_to_mail_->ResultTemplate(*options, options->pgREMINDOK, options->pgREMINDFAIL);
}

void TTessaroRemindContext::HTMLTag(TCustomPageProducer& sender, TTag kind, const std::string& tagName,
                                    const TStrings& params, std::string& replaceText) {
  TTessaroContext::HTMLTag(sender, kind, tagName, params, replaceText);
  // Nothing is replaced on an invalid page or before PrepareContext has created the delegate. A
  // tag the base class filled is also left as it is.
  if (!replaceText.empty() || !valid_ || form_to_mail_ == nullptr) return;
  if (SameText(tagName, "tag_regresult"))
    replaceText = form_to_mail_->ResultHTML();
  else if (SameText(tagName, "tag_rememail"))
    replaceText = HtmlEscape(email);  // the visitor's own text
}

}  // namespace tessaro
