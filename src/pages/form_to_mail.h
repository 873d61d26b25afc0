// TTessaroFormToMail: the posted-form handler of the mail pages
// (registration, reminder, form-to-mail). When the form is posted it builds
// the mail (by default from the posted fields), sends it through the mail
// component and keeps the outcome as a text for the result page.
#pragma once

#include <string>
#include <vector>

#include "context/request_interfaces.h"

namespace tessaro {

class TWebAppOptions;

struct TTessaroFormToMailParams {
  std::string FailFormat;   // the failure message, one "%s" for the reason
  std::string SuccessText;  // the success message
  std::string MailFrom;
  std::string MailTo;
  std::string MailSubject;
  std::string BodySuffix;   // after the form's fields
  std::string BodyPrefix;   // before the form's fields
  std::string MailBody;     // the whole body; empty: made from the form when sending
};

class TTessaroFormToMail : public TBaseImplementsIRequestAcceptPost {
 public:
  // A non-empty `error` decides the outcome at once: the failure message
  // with it, and no mail is sent.
  TTessaroFormToMail(tRequestContext* context, const std::string& error, const TTessaroFormToMailParams& params);

  // Sends the mail, once: does nothing when the outcome is decided.
  void AcceptPost() override;

  // Whether a posted form's outcome is known (a request that posted
  // nothing has none).
  bool Decided() const;
  // The template name for the outcome: empty while undecided and for a
  // request that posted nothing, else `success` or `failure`.
  std::string ResultName(const std::string& success, const std::string& failure) const;
  // That name resolved among the templates (ResolveTemplatePath): for the
  // administrator's names in the options. Raises Exception with the outcome
  // when the outcome has no template.
  std::string ResultTemplate(const TWebAppOptions& options, const std::string& success,
                             const std::string& failure) const;
  // The outcome as page text (escaped).
  std::string ResultHTML() const;

  // Posted fields left out of a body made from the form (besides the
  // context's published names): a security code, say.
  std::vector<std::string> OmittedFields;

  TTessaroFormToMailParams Params;
  std::string ResultText;  // empty until the outcome is decided
  bool Sent = false;

 private:
  std::string BodyFromForm() const;
  void Send();
};

}  // namespace tessaro
