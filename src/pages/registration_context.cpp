/*
 * Checks the picture's security code first, then builds a form-to-mail delegate that mails the
 * posted registration form from and to the portal's registration addresses. InitContext throws
 * when the portal has a security-code field and the posted code does not match. PrepareContext
 * creates the delegate, keeps a raw pointer to it and hands ownership to the context as its
 * accept-post handler. TemplateFile and HTMLTag read the outcome through that pointer, so they
 * return nothing until PrepareContext has run.
 */
#include "pages/registration_context.h"

#include "util/codepage.h"
#include "util/datetime.h"
#include "util/exception.h"
#include "util/format.h"
#include "util/text.h"
#include "web/tessaro_options.h"

namespace tessaro {

// The code the picture showed: today's, or yesterday's for a form opened
// before midnight. Without a session there is no code to match.
void TTessaroRegistrationContext::InitContext() {
  TTessaroContext::InitContext();
  const TTessaroOptions* options = PortalOptions();
  if (options == nullptr || options->pgREGISTSecCodeField.empty()) return;
  const std::string given = Trim(RequestFields().Values(options->pgREGISTSecCodeField));
  const auto today = static_cast<int32_t>(Date());
  // Both codes are compared as the decimal text of SessionCode, against the trimmed posted value.
  // An empty posted value never matches, even when the session would produce a code.
  const bool matches = !SessionID().empty() && !given.empty() &&
                       (given == Format("%d", {SessionCode(today)}) || given == Format("%d", {SessionCode(today - 1)}));
  if (!matches) throw Exception("Security code verification failed");
}

void TTessaroRegistrationContext::PrepareContext() {
  TTessaroContext::PrepareContext();
  const TTessaroOptions* options = PortalOptions();
  if (options == nullptr) return;
  TTessaroFormToMailParams params;
  params.FailFormat = Cp1250("Registrace se nezdařila: %s!");
  params.SuccessText = Cp1250("Registrace proběhla úspěšně");
  params.MailSubject = "Registrace";
  params.MailFrom = options->EMAIL_Registrace_From;
  params.MailTo = options->EMAIL_Registrace_To;
  auto form = std::make_unique<TTessaroFormToMail>(this, "", params);
  // The security code is left out of the mailed fields, so only the form's own fields reach the
  // registration address.
  if (!options->pgREGISTSecCodeField.empty()) form->OmittedFields.push_back(options->pgREGISTSecCodeField);
  form_to_mail_ = form.get();
  SetAcceptPost(std::move(form));
}

std::string TTessaroRegistrationContext::TemplateFile() {
  const TTessaroOptions* options = PortalOptions();
  if (options == nullptr || form_to_mail_ == nullptr) return "";
  return form_to_mail_->ResultTemplate(*options, options->pgREGISTOK, options->pgREGISTFAIL);
}

void TTessaroRegistrationContext::HTMLTag(TCustomPageProducer& sender, TTag kind, const std::string& tagName,
                                          const TStrings& params, std::string& replaceText) {
  TTessaroContext::HTMLTag(sender, kind, tagName, params, replaceText);
  if (!replaceText.empty() || !valid_) return;
  if (form_to_mail_ && SameText(tagName, "tag_regresult")) replaceText = form_to_mail_->ResultHTML();
}

}  // namespace tessaro
