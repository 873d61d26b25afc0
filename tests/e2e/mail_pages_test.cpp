// Registration, the credentials reminder and form-to-mail through the real
// program, sending to a real SMTP server (aiosmtpd on a loopback port): the
// mails that arrive, the security code of the registration form, and the
// refusals that keep visitors' text out of the mail and the file system.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "context/session_code.h"
#include "e2e/cgi_runner.h"
#include "e2e/imported_portal.h"
#include "support/smtp_catcher.h"
#include "util/datetime.h"

namespace tessaro::testing {
namespace {

// Code() feeds this identifier to SessionCode, so the codes it makes are the ones the program
// expects from a visitor carrying kPortalTestSession.
const std::string kSessionId = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";  // of kPortalTestSession

// The portal's three accounts. jan and vedouci share one mail address that differs only in letter
// case, which the reminder test relies on. jan alone has a catalog, and the type's display label
// is what the form-to-mail header shows as the application.
std::string PortalXml() {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<TessaroModel Format="1">
  <Definitions>
    <Connection CommandTimeout="30" R_ConnectionString="Driver=SQLite3;Database=zbozi.db;NoCreat=1" RW_ConnectionString="" SupportsCatalogs="False"/>
    <ApplicationTypes ElementClass="TApplicationType" Count="1">
      <ApplicationType>
        <InstanceID>{11111111-0000-0000-0000-000000000001}</InstanceID>
        <TypeName>Sklad</TypeName>
        <DisplayLabel>Sklad a expedice</DisplayLabel>
        <ApplicationRoles ElementClass="TApplicationRole" Count="2">
          <ApplicationRole>
            <InstanceID>{22222222-0000-0000-0000-000000000001}</InstanceID>
            <detApplicationTypeID>{11111111-0000-0000-0000-000000000001}</detApplicationTypeID>
            <RoleName>Skladník</RoleName>
          </ApplicationRole>
          <ApplicationRole>
            <InstanceID>{22222222-0000-0000-0000-000000000002}</InstanceID>
            <detApplicationTypeID>{11111111-0000-0000-0000-000000000001}</detApplicationTypeID>
            <RoleName>Vedoucí</RoleName>
          </ApplicationRole>
        </ApplicationRoles>
      </ApplicationType>
    </ApplicationTypes>
  </Definitions>
  <UserData>
    <Connection CommandTimeout="60" R_ConnectionString="Driver=SQLite3;Database=zbozi.db;NoCreat=1" RW_ConnectionString=""/>
    <UserAccounts ElementClass="TUserAccount" Count="3">
      <UserAccount>
        <InstanceID>{44444444-0000-0000-0000-000000000001}</InstanceID>
        <Username>jan</Username>
        <Password>heslo</Password>
        <AccountName>Jan Novák</AccountName>
        <AccountE_mail>jan@firma.test</AccountE_mail>
        <CatalogName>sklad1</CatalogName>
        <detApplicationRoleID>{22222222-0000-0000-0000-000000000001}</detApplicationRoleID>
      </UserAccount>
      <UserAccount>
        <InstanceID>{44444444-0000-0000-0000-000000000002}</InstanceID>
        <Username>petr</Username>
        <Password>jine</Password>
        <AccountName>Petr Malý</AccountName>
        <AccountE_mail>petr@firma.test</AccountE_mail>
        <detApplicationRoleID>{22222222-0000-0000-0000-000000000001}</detApplicationRoleID>
      </UserAccount>
      <UserAccount>
        <InstanceID>{44444444-0000-0000-0000-000000000003}</InstanceID>
        <Username>vedouci</Username>
        <Password>tajne</Password>
        <AccountName>Jan Novák (vedoucí)</AccountName>
        <AccountE_mail>JAN@Firma.test</AccountE_mail>
        <detApplicationRoleID>{22222222-0000-0000-0000-000000000002}</detApplicationRoleID>
      </UserAccount>
    </UserAccounts>
  </UserData>
</TessaroModel>
)";
}

// One deployment and one SMTP catcher serve every test of the suite. Mails therefore pile up in
// the catcher, and each test looks only at those that arrived after its SetUp.
class MailPages : public ImportedPortalSuite<MailPages> {
 protected:
  // The catcher must run before WriteIni, because WriteIni reads its port. It is started to refuse
  // recipients containing "odmitnuto", which gives the registration test a real server refusal.
  static void SetUpTestSuite() {
    smtp = new TSmtpCatcher({"--reject-rcpt", "odmitnuto"});
    site = new Deployment();
    WriteIni({});
    // Each template echoes its tag, so a test can read the outcome from the body. The failure page
    // of form-to-mail is an .htm file inside a subfolder.
    const std::pair<const char*, const char*> templates[] = {
        {"login.html", "LOGIN FORM\n"},
        {"logok.html", "OK\n"},
        {"error.html", "ERROR <#tag_errormessage>\n"},
        {"regok.html", "REGOK <#tag_regresult>\n"},
        {"regfail.html", "REGFAIL <#tag_regresult>\n"},
        {"remok.html", "REMOK <#tag_regresult> <#tag_rememail>\n"},
        {"remfail.html", "REMFAIL <#tag_regresult> <#tag_rememail>\n"},
        {"f2m/ok.html", "F2MOK <#tag_actionresult>\n"},
        {"f2m/fail.htm", "F2MFAIL <#tag_regresult>\n"},
    };
    for (const auto& [name, text] : templates) site->WriteFile(std::string("templates/") + name, text);
    site->WriteFile("secret.html", "SECRET\n");
    // A link inside the templates folder that points at a file outside it; the template-folder
    // test expects it to be refused like a path that leaves the folder.
    std::filesystem::create_symlink(site->Dir() + "/secret.html", site->Dir() + "/templates/link.html");
    site->WriteFile("portal.xml", PortalXml());
    site->WriteFile("data.sql", "CREATE TABLE t (id INTEGER);\n");
    ImportWithDatabase();
  }
  // The base suite is torn down before the catcher is deleted.
  static void TearDownTestSuite() {
    ImportedPortalSuite::TearDownTestSuite();
    delete smtp;
    smtp = nullptr;
  }
  // The portal's settings, `changed` keys with other values.
  static void WriteIni(const std::map<std::string, std::string>& changed) {
    // Defaults first, then overridden by `changed`. An empty value is still written, so
    // {"SMTPServer", ""} yields the line "SMTPServer=" rather than dropping the key. The map
    // writes each key once, in sorted order.
    std::map<std::string, std::string> keys = {
        {"path_to_templates", "templates"},  {"pgLOGIN", "login.html"},
        {"pgLOGOK", "logok.html"},           {"pgERROR", "error.html"},
        {"pgREGISTOK", "regok.html"},        {"pgREGISTFAIL", "regfail.html"},
        {"pgREMINDOK", "remok.html"},        {"pgREMINDFAIL", "remfail.html"},
        {"pgREGISTSecCodeField", "kod"},     {"EMAIL_Registrace_From", "portal@firma.test"},
        {"SMTPServer", "127.0.0.1"},         {"EMAIL_Registrace_To", "registrace@firma.test"},
        {"SMTPPassword", "heslo-serveru"},   {"SMTPPort", std::to_string(smtp->Port())},
    };
    for (const auto& [key, value] : changed) keys[key] = value;
    std::string ini = "[OPTIONS]\n";
    for (const auto& [key, value] : keys) ini += key + "=" + value + "\n";
    site->WriteFile("tessaro0.ini", ini);
  }
  // The deployment is shared, so every test ends by restoring the defaults. Without this, one
  // test's emptied recipient would fail the next test's mail.
  void TearDown() override { WriteIni({}); }

  // Even a failure page must come from a process that exits with 0; a crash or error exit fails
  // the test here.
  static CgiResponse Post(const std::string& path, const std::string& body, const std::string& cookies = "") {
    CgiResponse r = site->Post(path, body, "application/x-www-form-urlencoded", VisitorEnv(cookies));
    EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
    return r;
  }
  // The day number comes from Date() and is cast to int32. days_back 0 is today and 1 is
  // yesterday, both accepted; 2 and -1 (tomorrow) are refused in the security-code test.
  static std::string Code(int days_back) {
    return std::to_string(SessionCode(kSessionId, static_cast<int32_t>(Date()) - days_back));
  }
  // The mails that arrived since the test started, after the request.
  std::vector<TCaughtMail> NewMails() {
    // seen_ was taken in SetUp, so with 5 mails before the test and 7 now, the last 2 are
    // returned.
    std::vector<TCaughtMail> all = smtp->Mails();
    return std::vector<TCaughtMail>(all.begin() + static_cast<long>(seen_), all.end());
  }
  void SetUp() override {
    ImportedPortalSuite::SetUp();
    // Counted after the base SetUp, so only mails caused by the test's own requests are new.
    seen_ = smtp->Mails().size();
  }

  static inline TSmtpCatcher* smtp = nullptr;
  size_t seen_ = 0;
};

// The form's fields arrive one per line, without the security code and the
// page's own keys; yesterday's code (a form opened before midnight) counts.
TEST_F(MailPages, RegistrationMailsTheFormWithTodaysOrYesterdaysCode) {
  // The mail body shown below leaves out kod, rows, locationreferer and LOGOUT, and keeps pozn's
  // CR LF inside the value.
  for (int days_back : {0, 1}) {
    CgiResponse r = Post("/Register", "jmeno=Jan&prijmeni=Nov%C3%A1k&kod=" + Code(days_back) +
                                          "&rows=10&locationreferer=abc&LOGOUT=&pozn=a%0D%0Ab");
    EXPECT_EQ(r.body, "REGOK Registrace proběhla úspěšně\n") << r.raw;
  }
  std::vector<TCaughtMail> mails = NewMails();
  ASSERT_EQ(mails.size(), 2u);
  for (const TCaughtMail& m : mails) {
    EXPECT_EQ(m.envelope, "MAIL FROM:<portal@firma.test>\nRCPT TO:<registrace@firma.test>\n");
    EXPECT_EQ(m.Header("Subject"), "Registrace");
    EXPECT_EQ(m.Header("Content-Type"), "text/plain; charset=UTF-8");
    EXPECT_EQ(m.Body(), "jmeno=Jan\r\nprijmeni=Novák\r\npozn=a\r\nb\r\n");
  }
}

TEST_F(MailPages, WrongOrMissingSecurityCodeIsTheErrorPageWithoutMail) {
  // Four refusals in turn: a code two days old, tomorrow's code, an empty code and no code field
  // at all.
  for (const std::string& code : {"&kod=" + Code(2), "&kod=" + Code(-1), std::string("&kod="), std::string()}) {
    CgiResponse r = Post("/Register", "jmeno=Jan" + code);
    EXPECT_EQ(r.body, "ERROR Security code verification failed\n") << code;
  }
  // Without a session there is no code to match, whatever is typed.
  CgiResponse r = site->Post("/Register", "jmeno=Jan&kod=" + std::to_string(SessionCode("", int32_t(Date()))),
                             "application/x-www-form-urlencoded", {{"ODBCSYSINI", ProjectOdbcFolder()}});
  // That request carried no session cookie, only the ODBC folder, so even the code computed for an
  // empty session identifier is refused.
  EXPECT_EQ(r.body, "ERROR Security code verification failed\n");
  EXPECT_TRUE(NewMails().empty());
}

// Missing settings are refused before any connection; the server's own
// reason for a refusal reaches the page escaped, the password never.
TEST_F(MailPages, RegistrationFailuresNameTheirReason) {
  // Each case changes some settings and names the whole page it expects.
  struct Case {
    std::map<std::string, std::string> ini;
    std::string page;
  } cases[] = {
      {{{"EMAIL_Registrace_To", ""}}, "REGFAIL Registrace se nezdařila: Cílová e-mail adresa musí být nastavena!\n"},
      {{{"SMTPServer", ""}}, "REGFAIL Registrace se nezdařila: SMTP server musí být nastaven!\n"},
      {{{"EMAIL_Registrace_To", "odmitnuto@firma.test"}},
       "REGFAIL Registrace se nezdařila: 550 5.1.1 &lt;odmitnuto@firma.test&gt;: Recipient address rejected: User "
       "unknown!\n"},
      {{{"EMAIL_Registrace_To", "a@firma.test, b@firma.test"}}, "REGFAIL Registrace se nezdařila: Invalid recipient address!\n"},
  };
  // WriteIni rebuilds every key from the defaults, so a case's change never carries over into the
  // next case.
  for (const Case& c : cases) {
    WriteIni(c.ini);
    CgiResponse r = Post("/Register", "jmeno=Jan&kod=" + Code(0));
    EXPECT_EQ(r.body, c.page) << c.page;
    // The raw response includes headers, so the SMTP password may appear nowhere in what the
    // visitor gets.
    EXPECT_EQ(r.raw.find("heslo-serveru"), std::string::npos);
  }
  EXPECT_TRUE(NewMails().empty());
}

// A portal without a template for the outcome still tells it, on the
// error page.
TEST_F(MailPages, WithoutAResultTemplateTheOutcomeIsShownOnTheErrorPage) {
  // With both template names empty, the registration success and the reminder failure both land on
  // the error page. Only the registration sends a mail, hence one new mail.
  WriteIni({{"pgREGISTOK", ""}, {"pgREMINDFAIL", ""}});
  EXPECT_EQ(Post("/Register", "jmeno=Jan&kod=" + Code(0)).body, "ERROR Registrace proběhla úspěšně\n");
  EXPECT_EQ(Post("/Rem", "email=nikdo%40firma.test").body,
            "ERROR Odeslání formuláře se nezdařilo: Přihlašovací účet s adresou nikdo@firma.test nebyl nalezen!\n");
  EXPECT_EQ(NewMails().size(), 1u);
}

// Both accounts of one address (letter case aside) go into one mail to that
// address; the page echoes the address escaped.
TEST_F(MailPages, ReminderMailsEveryAccountOfTheAddress) {
  // The address is typed in upper case, yet it matches both jan and vedouci. The mail goes to the
  // address exactly as typed, as the envelope shows.
  CgiResponse r = Post("/Rem", "email=JAN%40firma.test");
  EXPECT_EQ(r.body, "REMOK Přihlašovací účet byl nalezen JAN@firma.test\n") << r.raw;
  std::vector<TCaughtMail> mails = NewMails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].envelope, "MAIL FROM:<portal@firma.test>\nRCPT TO:<JAN@firma.test>\n");
  // The non-ASCII subject arrives as an RFC 2047 base64 word in UTF-8.
  EXPECT_EQ(mails[0].Header("Subject"), "=?UTF-8?B?UMWZaWhsYcWhb3ZhY8OtIMO6ZGFqZQ==?=");
  EXPECT_EQ(mails[0].Body(),
            "Vaše přihlašovací údaje jsou (bez uvozovek):\r\n"
            "----------------------------------------------\r\npro roli Skladník:\r\n"
            "uživatelské jméno \"jan\" \r\nheslo \"heslo\" \r\n"
            "----------------------------------------------\r\npro roli Vedoucí:\r\n"
            "uživatelské jméno \"vedouci\" \r\nheslo \"tajne\" \r\n");
}

TEST_F(MailPages, ReminderForAnUnknownAddressSendsNothingAndEscapesIt) {
  // The unknown address carries markup; the page shows it escaped twice, once inside the message
  // and once through the address tag.
  CgiResponse r = Post("/Rem", "email=%3Cb%3Ex%40y.test");
  EXPECT_EQ(r.body,
            "REMFAIL Odeslání formuláře se nezdařilo: Přihlašovací účet s adresou &lt;b&gt;x@y.test nebyl nalezen! "
            "&lt;b&gt;x@y.test\n");
  // A GET shows no result page and sends nothing.
  CgiResponse get = site->Get("/Rem", "email=jan%40firma.test", VisitorEnv());
  // Neither REMOK nor REMFAIL may appear: a GET reaches no result page.
  EXPECT_EQ(get.body.find("REM"), std::string::npos) << get.raw;
  EXPECT_TRUE(NewMails().empty());
}

// The header names the visitor's application, account, catalog and role;
// a subject with non-ASCII text is encoded.
TEST_F(MailPages, FormToMailSendsTheFormUnderTheVisitorsHeader) {
  // f2m_OK, f2m_FAIL and f2m_SUBJECT steer the page and are left out of the mailed fields. The
  // mail goes to the registration address.
  CgiResponse r = Post("/f2m", "f2m_OK=f2m%2Fok.html&f2m_FAIL=f2m%2Ffail.htm&f2m_SUBJECT=Objedn%C3%A1vka&zbozi=R%C3%BD%C4%8D&pocet=2");
  EXPECT_EQ(r.body, "F2MOK Formulář byl úspěšně odeslán\n") << r.raw;
  std::vector<TCaughtMail> mails = NewMails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].envelope, "MAIL FROM:<portal@firma.test>\nRCPT TO:<registrace@firma.test>\n");
  // The non-ASCII subject is base64-encoded as UTF-8, like the reminder's.
  EXPECT_EQ(mails[0].Header("Subject"), "=?UTF-8?B?T2JqZWRuw6F2a2E=?=");
  EXPECT_EQ(mails[0].Body(),
            "Aplikace: Sklad a expedice \r\nÚčet: Jan Novák \r\nKatalog: sklad1 \r\nRole: Skladník \r\n"
            "-----------------------------------------------------------\r\nzbozi=Rýč\r\npocet=2\r\n");

  // A session cookie without a user cookie gets the login form, and the mail count stays at the
  // single earlier one.
  CgiResponse anonymous = Post("/f2m", "f2m_OK=f2m%2Fok.html&f2m_FAIL=f2m%2Ffail.htm&x=1", kPortalTestSession);
  EXPECT_EQ(anonymous.body, "LOGIN FORM\n");
  EXPECT_EQ(NewMails().size(), 1u);
}

TEST_F(MailPages, FormToMailRefusesHeaderInjectionAndAnEmptyRecipient) {
  const std::string pages = "f2m_OK=f2m%2Fok.html&f2m_FAIL=f2m%2Ffail.htm";
  // A CR LF in the subject would start a new header line, so the whole send is refused before any
  // mail.
  CgiResponse injected = Post("/f2m", pages + "&f2m_SUBJECT=Ahoj%0D%0ABcc%3A+x%40evil.test&a=1");
  EXPECT_EQ(injected.body, "F2MFAIL Odeslání formuláře se nezdařilo: Invalid subject: line breaks are not allowed!\n");
  // A NUL byte in the subject is refused too; only the failure page's prefix is checked.
  CgiResponse nul = Post("/f2m", pages + "&f2m_SUBJECT=Ahoj%00Bcc&a=1");
  EXPECT_EQ(nul.body.rfind("F2MFAIL", 0), 0u) << nul.body;
  // With the recipient emptied, form-to-mail reports it as registration does.
  WriteIni({{"EMAIL_Registrace_To", ""}});
  CgiResponse empty = Post("/f2m", pages + "&f2m_SUBJECT=x&a=1");
  EXPECT_EQ(empty.body, "F2MFAIL Odeslání formuláře se nezdařilo: Cílová e-mail adresa musí být nastavena!\n");
  EXPECT_TRUE(NewMails().empty());
}

// The result pages a form names must lie inside the templates folder: no
// absolute path, no "..", no link out, no other kind of file. A refused
// success page is a failure without mail; a refused failure page makes the
// failure the error page.
TEST_F(MailPages, FormToMailShowsOnlyTemplatesInsideTheTemplatesFolder) {
  // A refused success page yields F2MFAIL, while a refused failure page yields ERROR. Cases cover
  // absolute paths, "..", backslashes, a symlink and an empty name.
  struct Case {
    std::string ok, fail, page;
  } cases[] = {
      {"%2Fetc%2Fpasswd", "f2m%2Ffail.htm", "F2MFAIL"},
      {"..%2Ftessaro0.ini", "f2m%2Ffail.htm", "F2MFAIL"},
      {"f2m%2F..%2F..%2Fsecret.html", "f2m%2Ffail.htm", "F2MFAIL"},
      {"link.html", "f2m%2Ffail.htm", "F2MFAIL"},
      {"", "f2m%2Ffail.htm", "F2MFAIL"},
      {"f2m%2Fok.html", "..%2Ftessaro0.ini", "ERROR"},
      {"f2m%2Fok.html", "%2Fetc%2Fpasswd", "ERROR"},
      {"f2m%2Fok.html", "f2m%5C..%5C..%5Csecret.html", "ERROR"},
  };
  // The body must match in full, so no template outside the folder can leak its text into the
  // page.
  for (const Case& c : cases) {
    CgiResponse r = Post("/f2m", "f2m_OK=" + c.ok + "&f2m_FAIL=" + c.fail + "&f2m_SUBJECT=x&a=1");
    EXPECT_EQ(r.body, c.page + " Odeslání formuláře se nezdařilo: šablona výsledku není v adresáři šablon!\n")
        << c.ok << " " << c.fail;
  }
  // No case sends mail, not even those whose failure page alone was refused.
  EXPECT_TRUE(NewMails().empty());
}

}  // namespace
}  // namespace tessaro::testing
