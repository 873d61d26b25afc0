// TTessaroFormToMailContext: form-to-mail (/f2m). A logged-in visitor posts
// any form; its fields go to the portal's registration address under a
// header naming the visitor's application, account, catalog and role. The
// form names its subject and its two result templates itself.
#pragma once

#include "pages/form_to_mail.h"
#include "pages/registered_context.h"

namespace tessaro {

class TTessaroFormToMailContext : public TPublished<TTessaroFormToMailContext, TTessaroRegisteredContext> {
 public:
  static void DeclareProperties(TPropertyDeclarations<TTessaroFormToMailContext>& p);
  using TPublished::TPublished;

  std::string f2m_FAIL;     // template of the failure page
  std::string f2m_OK;       // template of the success page
  std::string f2m_SUBJECT;  // the mail's subject

  TTessaroFormToMail* FormToMail() const { return form_to_mail_; }

 protected:
  void PrepareContext() override;
  // The form's template for the outcome. The names come from the visitor,
  // so only pages inside the templates folder are shown; when the failure
  // page itself is refused, the failure becomes the error page.
  std::string TemplateFile() override;
  void HTMLTag(TCustomPageProducer& sender, TTag kind, const std::string& tagName, const TStrings& params,
               std::string& replaceText) override;

 private:
  std::string BodyPrefix() const;

  TTessaroFormToMail* form_to_mail_ = nullptr;  // owned by the context as its accept-post delegate
  std::string ok_path_, fail_path_;             // the templates, empty when refused
};

}  // namespace tessaro
