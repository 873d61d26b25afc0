/*
 * Page context for the form-to-mail page. It takes the result template names and the subject as
 * declared properties. PrepareContext resolves the templates against the portal options and hands
 * a TTessaroFormToMail to the request as its post handler, keeping a non-owning pointer to it.
 * TemplateFile and HTMLTag read the outcome through that pointer and do nothing while it is null.
 */
#include "pages/form_to_mail_context.h"

#include "context/request_urls.h"
#include "model/application_role.h"
#include "model/application_type.h"
#include "model/user_account.h"
#include "util/codepage.h"
#include "util/exception.h"
#include "util/format.h"
#include "util/text.h"
#include "web/tessaro_options.h"

namespace tessaro {

void TTessaroFormToMailContext::DeclareProperties(TPropertyDeclarations<TTessaroFormToMailContext>& p) {
  using T = TTessaroFormToMailContext;
  p.String("f2m_FAIL", &T::f2m_FAIL).String("f2m_OK", &T::f2m_OK).String("f2m_SUBJECT", &T::f2m_SUBJECT);
}

// Walks account, role, application type; a missing link leaves its field and every later one in
// the chain empty rather than failing.
std::string TTessaroFormToMailContext::BodyPrefix() const {
  const TUserAccount* account = Account();
  const TApplicationRole* role = account ? account->Role() : nullptr;
  const TApplicationType* type = role ? role->ApplicationType() : nullptr;
  return Format(Cp1250("Aplikace: %s \r\nÚčet: %s \r\nKatalog: %s \r\nRole: %s \r\n"
                       "-----------------------------------------------------------\r\n"),
                {type ? type->DisplayLabel : std::string(), account ? account->AccountName : std::string(),
                 account ? account->CatalogName : std::string(), role ? role->EffectiveRoleName() : std::string()});
}

void TTessaroFormToMailContext::PrepareContext() {
  TTessaroRegisteredContext::PrepareContext();
  const TTessaroOptions* options = PortalOptions();
  // Without portal options no handler is created, so form_to_mail_ stays as it was and the page
  // has no post handling.
  if (options == nullptr) return;
  ok_path_ = VisitorTemplatePath(*options, f2m_OK);
  fail_path_ = VisitorTemplatePath(*options, f2m_FAIL);
  TTessaroFormToMailParams params;
  params.FailFormat = Cp1250("Odeslání formuláře se nezdařilo: %s!");
  params.SuccessText = Cp1250("Formulář byl úspěšně odeslán");
  params.MailSubject = f2m_SUBJECT;
  params.MailFrom = options->EMAIL_Registrace_From;
  params.MailTo = options->EMAIL_Registrace_To;
  params.BodyPrefix = BodyPrefix();
  // Without both result pages the visitor could not be told the outcome:
  // nothing is sent.
  const std::string error =
      ok_path_.empty() || fail_path_.empty() ? Cp1250("šablona výsledku není v adresáři šablon") : std::string();
  // A non-empty error makes the handler decide failure at construction, so AcceptPost sends
  // nothing.
  auto form = std::make_unique<TTessaroFormToMail>(this, error, params);
  // Taken before the move; SetAcceptPost owns the handler from here.
  form_to_mail_ = form.get();
  SetAcceptPost(std::move(form));
}

std::string TTessaroFormToMailContext::TemplateFile() {
  if (form_to_mail_ == nullptr) return "";
  const std::string path = form_to_mail_->ResultName(ok_path_, fail_path_);
  // A decided post whose chosen template path is empty reports the outcome as an error page
  // instead of rendering nothing.
  if (path.empty() && form_to_mail_->Decided()) throw Exception(form_to_mail_->ResultText);
  return path;
}

void TTessaroFormToMailContext::HTMLTag(TCustomPageProducer& sender, TTag kind, const std::string& tagName,
                                        const TStrings& params, std::string& replaceText) {
  TTessaroRegisteredContext::HTMLTag(sender, kind, tagName, params, replaceText);
  // Only fills tags the base context left empty. Before a decision ResultText is empty, so the
  // tags stay empty.
  if (!replaceText.empty() || !valid_ || form_to_mail_ == nullptr) return;
  if (SameText(tagName, "tag_regresult") || SameText(tagName, "tag_actionresult"))
    replaceText = form_to_mail_->ResultHTML();
}

}  // namespace tessaro
