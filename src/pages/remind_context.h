// TTessaroRemindContext: the credentials reminder (/Rem). A visitor gives an
// e-mail address; the user names and passwords of every account with that
// address are mailed to it, so only the address's owner reads them.
#pragma once

#include "pages/form_to_mail.h"
#include "pages/tessaro_context.h"

namespace tessaro {

class TTessaroRemindContext : public TPublished<TTessaroRemindContext, TTessaroContext> {
 public:
  static void DeclareProperties(TPropertyDeclarations<TTessaroRemindContext>& p);
  using TPublished::TPublished;

  std::string email;  // the address asked about

  // The lines naming role, user name and password of each account with the
  // address `email` (letter case ignored), in the model's order.
  std::string CredentialsText() const;

  TTessaroFormToMail* FormToMail() const { return form_to_mail_; }

 protected:
  void PrepareContext() override;
  std::string TemplateFile() override;
  void HTMLTag(TCustomPageProducer& sender, TTag kind, const std::string& tagName, const TStrings& params,
               std::string& replaceText) override;

 private:
  TTessaroFormToMail* form_to_mail_ = nullptr;  // owned by the context as its accept-post delegate
};

}  // namespace tessaro
