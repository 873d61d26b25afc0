// TTessaroRegistrationContext: the registration page (/Register). A visitor
// applies for an account with a form that is mailed to the portal's
// registration address; the form may carry the security code of the
// picture, which must match the visitor's session.
#pragma once

#include "pages/form_to_mail.h"
#include "pages/tessaro_context.h"

namespace tessaro {

class TTessaroRegistrationContext : public TPublished<TTessaroRegistrationContext, TTessaroContext> {
 public:
  static void DeclareProperties(TPropertyDeclarations<TTessaroRegistrationContext>&) {}
  using TPublished::TPublished;

  TTessaroFormToMail* FormToMail() const { return form_to_mail_; }

 protected:
  // Checks the security code first: a mismatch raises Exception.
  void InitContext() override;
  void PrepareContext() override;
  std::string TemplateFile() override;
  void HTMLTag(TCustomPageProducer& sender, TTag kind, const std::string& tagName, const TStrings& params,
               std::string& replaceText) override;

 private:
  TTessaroFormToMail* form_to_mail_ = nullptr;  // owned by the context as its accept-post delegate
};

}  // namespace tessaro
