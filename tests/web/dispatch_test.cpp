// The module's dispatch and gate, driven in-process through the same entry
// point the executable uses: a CGI environment, a body on a pipe, and the
// response bytes captured from a memory file.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "cgi/web_response.h"
#include "support/cgi_response.h"
#include "util/codepage.h"
#include "util/datetime.h"
#include "util/module_path.h"
#include "web/cgi_application.h"
#include "web/main_module.h"

namespace tessaro {
namespace {

using testing::CgiResponse;
using testing::ParseCgiResponse;

// A portal folder for the in-process runs: the settings files are found
// beside the program's path, so the path is pointed into a temporary folder.
class PortalFolder : public ::testing::Environment {
 public:
  // Runs once before any test. It creates a per-process folder holding a tessaro0.ini with only an
  // [OPTIONS] section, then sets the module file name to a tessaro.cgi inside it, which need not
  // exist.
  void SetUp() override {
    // The process id in the name keeps concurrent test processes from sharing a folder.
    dir_ = std::filesystem::temp_directory_path() / ("tessaro-web-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "tessaro0.ini") << "[OPTIONS]\n";
    SetModuleFileName((dir_ / "tessaro.cgi").string());
  }
  // Removes the folder and everything in it after the last test.
  void TearDown() override { std::filesystem::remove_all(dir_); }

 private:
  std::filesystem::path dir_;
};
// Registering from a namespace-scope initialiser lets gtest own and run the environment without
// any call from main.
const auto* const kPortalFolder = ::testing::AddGlobalTestEnvironment(new PortalFolder);

// A well-formed session cookie: a GUID in braces, with the braces URL-encoded as %7b and %7d.
// Requests that carry it get no new session cookie.
const std::string kSession = "ZNKSESSIONID=%7b6F9619FF-8B86-D011-B42D-00C04FC964FF%7d";

// Fills in a plain GET over HTTP/1.1 for any key the caller left out; emplace never overwrites a
// key already in the map. The body is written and the write end closed before the request runs, so
// reading stops at end of file after body.size() bytes. Bodies must fit in the pipe's buffer,
// since nothing reads while the test writes.
CgiResponse RunCgi(std::map<std::string, std::string> env, const std::string& body = "") {
  env.emplace("SERVER_PROTOCOL", "HTTP/1.1");
  env.emplace("REQUEST_METHOD", "GET");
  env.emplace("SCRIPT_NAME", "/tessaro.cgi");
  env.emplace("HTTP_HOST", "portal.example");
  int in[2];
  EXPECT_EQ(pipe(in), 0);
  EXPECT_EQ(write(in[1], body.data(), body.size()), static_cast<ssize_t>(body.size()));
  close(in[1]);
  // The response goes to an anonymous memory file and is read back from offset 0 once the run
  // ends.
  int out = memfd_create("response", 0);
  // The options manager is a process-wide singleton, cleared before each run so the runs do not
  // share its contents.
  TWebAppOptionsManager::Instance().Clear();
  RunCgiRequest(CgiEnvironment::FromMap(env), in[0], out);
  close(in[0]);
  std::string bytes;
  lseek(out, 0, SEEK_SET);
  char buf[4096];
  for (ssize_t n; (n = read(out, buf, sizeof buf)) > 0;) bytes.append(buf, n);
  close(out);
  return ParseCgiResponse(bytes);
}

// Response bodies carry windows-1250 bytes, so expected Czech text is converted the same way
// before searching.
std::string Cp(const char* utf8) { return Cp1250(utf8); }

// The cases show the rules: case is ignored, * matches any run including slashes and the empty
// run, ? matches exactly one character, and the whole text must match. The last case feeds many
// stars a near-miss text that must still fail.
TEST(MatchesMask, WildcardsAndCase) {
  struct Case {
    const char* text;
    const char* mask;
    bool match;
  } cases[] = {
      {"/main", "/main", true},   {"/MAIN", "/main", true},
      {"/main/", "/main", false}, {"", "", true},
      {"/x", "", false},          {"/ShowList", "/Show*", true},
      {"/Sh", "/Sh?", false},     {"/abc", "/a?c", true},
      {"/a/b/c", "*c", true},     {"aaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*c", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesMask(c.text, c.mask), c.match) << c.text << " ~ " << c.mask;
}

// Checks the action table in its declared order and which paths need a login, an account or a
// session. /Action and /f2m need all three; /Img needs a session but no login.
TEST(MainModule, ActionTableAndPathLists) {
  auto module = CreateModule<TmainModule>();
  std::vector<std::string> names;
  for (const auto& a : module->Actions()) names.push_back(a.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"waDefault", "waTest", "waTest2", "waCheckLogin", "waPage", "waCalendar",
                                             "waMain", "waShowList", "waShowDetail", "waShowImg", "waImg", "waRegister",
                                             "waDoAction", "waRFormMail", "waRemind", "waExportList"}));
  for (const char* p : {"/main", "/MAIN", "/ShowList", "/ShowDetail", "/ShowImg", "/Action", "/f2m", "/ExportList"}) {
    EXPECT_TRUE(module->NeedsLogin(p)) << p;
    EXPECT_TRUE(module->NeedsAccount(p)) << p;
  }
  for (const char* p : {"/zntest", "/zntest2"}) {
    EXPECT_TRUE(module->NeedsLogin(p));
    EXPECT_FALSE(module->NeedsAccount(p));
  }
  for (const char* p : {"/Cal", "/Img", "/Action", "/f2m"}) EXPECT_TRUE(module->NeedsSession(p)) << p;
  for (const char* p : {"/CheckLogin", "/Page", "/Register", "/Rem", "/Img", "/unknown"})
    EXPECT_FALSE(module->NeedsLogin(p)) << p;
  EXPECT_EQ(module->ActionPath("waCheckLogin"), "/CheckLogin");
  EXPECT_EQ(module->GetOptions()->LoginPath, "/CheckLogin");
}

// Each case gives the same Czech error page with status 200: an unknown path, /Register by GET, an
// empty path, and PUT. Content-Length must equal the body's byte count.
TEST(Dispatch, InvalidEntryPointIsAPlainErrorPageWithStatus200) {
  for (auto [method, path] : {std::pair{"GET", "/unknown"}, {"GET", "/Register"}, {"GET", ""}, {"PUT", "/Page"}}) {
    CgiResponse r =
        RunCgi({{"REQUEST_METHOD", method}, {"PATH_INFO", path}, {"CONTENT_LENGTH", "0"}, {"HTTP_COOKIE", kSession}});
    EXPECT_EQ(r.status_text, "200 OK") << path;
    EXPECT_NE(r.body.find("<TITLE>Chyba</TITLE>"), std::string::npos) << r.body;
    EXPECT_NE(r.body.find(Cp("Neplatný vstupní bod")), std::string::npos);
    EXPECT_EQ(r.Header("Content-Type"), "text/html");
    EXPECT_EQ(r.Header("Content-Length"), std::to_string(r.body.size()));
  }
}

// lang=ENG in the query switches the page to English and its language marker to en-us.
TEST(Dispatch, EnglishErrorPageWhenLangIsEng) {
  CgiResponse r = RunCgi({{"PATH_INFO", "/nowhere"}, {"QUERY_STRING", "lang=ENG"}, {"HTTP_COOKIE", kSession}});
  EXPECT_NE(r.body.find("<TITLE>Error</TITLE>"), std::string::npos) << r.body;
  EXPECT_NE(r.body.find("en-us"), std::string::npos);
}

// Without a session cookie, these paths refuse the request and set no cookie. The /CAL case shows
// the match ignores case. /f2m is sent as a POST.
TEST(Gate, SessionBoundPathsRefuseCrossLinks) {
  for (const char* path : {"/Cal", "/Img", "/Action", "/f2m", "/CAL"}) {
    const char* method = std::string(path) == "/f2m" ? "POST" : "GET";
    CgiResponse r = RunCgi({{"PATH_INFO", path}, {"REQUEST_METHOD", method}, {"CONTENT_LENGTH", "0"}});
    EXPECT_NE(r.body.find("Cross link not allowed"), std::string::npos) << path << r.body;
    EXPECT_TRUE(r.Cookies().empty()) << path;
  }
}

// A first visit to an unprotected path gets exactly one cookie: the prefix, 36 GUID characters (32
// hex digits and 4 hyphens), then the fixed attributes.
TEST(Gate, NewVisitorGetsExactlyOneSessionCookie) {
  CgiResponse r = RunCgi({{"PATH_INFO", "/unknown"}});
  ASSERT_EQ(r.Cookies().size(), 1u);
  const std::string cookie = r.Cookies()[0];
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX} with its braces URL-encoded.
  const std::string attributes = "%7d; path=/; HttpOnly; SameSite=Strict";
  ASSERT_EQ(cookie.size(), std::string("ZNKSESSIONID=%7b").size() + 36 + attributes.size());
  EXPECT_EQ(cookie.substr(0, 16), "ZNKSESSIONID=%7b");
  EXPECT_EQ(cookie.substr(cookie.size() - attributes.size()), attributes);
}

// A valid session cookie is kept with no Set-Cookie. A 38-character braced value that is not a
// GUID is replaced, and the new cookie must not carry the old text.
TEST(Gate, SessionCookieIsKeptOrReplaced) {
  EXPECT_TRUE(RunCgi({{"PATH_INFO", "/x"}, {"HTTP_COOKIE", kSession}}).Cookies().empty());
  // 38 characters in braces that are not a GUID.
  CgiResponse r =
      RunCgi({{"PATH_INFO", "/x"}, {"HTTP_COOKIE", "ZNKSESSIONID=%7bZZZZZZZZ-8B86-D011-B42D-00C04FC964FF%7d"}});
  ASSERT_EQ(r.Cookies().size(), 1u);
  EXPECT_EQ(r.Cookies()[0].find("%7bZZZZ"), std::string::npos);
}

// logout=1 clears both cookies twice, and the request still goes on to its action, here the
// invalid-entry page.
TEST(Gate, LogoutOnAnUnprotectedPathSendsEveryCookieTwiceAndRunsTheAction) {
  CgiResponse r = RunCgi(
      {{"PATH_INFO", "/unknown"}, {"QUERY_STRING", "logout=1"}, {"HTTP_COOKIE", kSession + "; ZNKCGIUSERID=TEST"}});
  auto cookies = r.Cookies();
  // The first pair sets path / only; the second pair adds the host's domain, the script path and
  // an expiry of Date() - 300.
  ASSERT_EQ(cookies.size(), 4u);
  EXPECT_EQ(cookies[0], "ZNKSESSIONID=logged_out; path=/; HttpOnly; SameSite=Strict");
  EXPECT_EQ(cookies[1], "ZNKCGIUSERID=logged_out; path=/; HttpOnly; SameSite=Lax");
  EXPECT_EQ(cookies[2], "ZNKSESSIONID=logged_out; domain=portal.example; path=/tessaro.cgi/; expires=" +
                            FormatHttpDate(Date() - 300) + "; HttpOnly; SameSite=Strict");
  EXPECT_EQ(cookies[3].substr(0, 24), "ZNKCGIUSERID=logged_out;");
  EXPECT_NE(r.body.find(Cp("Neplatný vstupní bod")), std::string::npos);
}

// The TEST user cookie passes the login gate for /zntest, which needs no account, and shows its
// page. /main also needs an account, so the same cookie never reaches that text.
TEST(Gate, TestLoginCookieOpensTheTestPage) {
  CgiResponse r = RunCgi({{"PATH_INFO", "/zntest"}, {"HTTP_COOKIE", kSession + "; ZNKCGIUSERID=TEST"}});
  EXPECT_EQ(r.status_text, "200 OK");
  EXPECT_NE(r.body.find(Cp("<P>Neplatný požadavek")), std::string::npos) << r.body;
  // The same cookie does not open an account page.
  CgiResponse main = RunCgi({{"PATH_INFO", "/main"}, {"HTTP_COOKIE", kSession + "; ZNKCGIUSERID=TEST"}});
  EXPECT_EQ(main.body.find(Cp("<P>Neplatný požadavek")), std::string::npos);
}

// A bad percent escape stops the request with an error page giving the 1-based position of the %
// in the query. In "a=100%" the % is the 6th character; in "a=%zz" it is the 3rd.
TEST(Gate, MalformedRequestFieldsGiveTheErrorPage) {
  CgiResponse r = RunCgi({{"PATH_INFO", "/x"}, {"QUERY_STRING", "a=100%"}, {"HTTP_COOKIE", kSession}});
  EXPECT_NE(r.body.find("Error decoding URL style (%XX) encoded string at position 6"), std::string::npos) << r.body;
  CgiResponse bad = RunCgi({{"PATH_INFO", "/x"}, {"QUERY_STRING", "a=%zz"}, {"HTTP_COOKIE", kSession}});
  EXPECT_NE(bad.body.find("Invalid URL encoded character (%zz) at position 3"), std::string::npos) << bad.body;
}

// TESSARO_MAX_BODY_BYTES from the environment caps the body at 1000 bytes, so a declared length of
// 2000 gets the Czech too-large message.
TEST(Gate, OversizedBodyIsRefusedUnread) {
  std::string body(2000, 'a');
  CgiResponse r = RunCgi({{"PATH_INFO", "/Register"},
                          {"REQUEST_METHOD", "POST"},
                          {"CONTENT_TYPE", "application/x-www-form-urlencoded"},
                          {"CONTENT_LENGTH", "2000"},
                          {"TESSARO_MAX_BODY_BYTES", "1000"},
                          {"HTTP_COOKIE", kSession}},
                         body);
  EXPECT_NE(r.body.find(Cp("Požadavek je příliš velký")), std::string::npos) << r.body;
}

// An empty SERVER_PROTOCOL makes the output start straight with the HTML, with no status or header
// block.
TEST(Dispatch, NoHeaderBlockWithoutProtocol) {
  CgiResponse r = RunCgi({{"SERVER_PROTOCOL", ""}, {"PATH_INFO", "/x"}, {"HTTP_COOKIE", kSession}});
  EXPECT_EQ(r.raw.substr(0, 6), "<HTML>");
}

}  // namespace
}  // namespace tessaro
