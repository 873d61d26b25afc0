// The login bridge through the real program: a protected page requested
// without a user cookie asks a bridge (a small HTTP server of the tests, or
// a file) whose visitor this is, and logs the named account in at once.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "e2e/admin_runner.h"
#include "e2e/cgi_runner.h"
#include "e2e/web_server_harness.h"
#include "util/identifiers.h"

namespace tessaro::testing {
namespace {

const std::string kSession = "ZNKSESSIONID=%7b6F9619FF-8B86-D011-B42D-00C04FC964FF%7d";
const std::string kBaseOptions =
    "[OPTIONS]\n"
    "path_to_templates=templates\n"
    "pgLOGIN=login.html\n"
    "pgLOGOK=logok.html\n";

class LoginBridge : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    site = new Deployment;
    site->WriteFile("templates/login.html", "LOGIN FORM\n");
    site->WriteFile("templates/logok.html", "Welcome\n");
    site->WriteFile("portal.xml", SamplePortalXml());
    imported = RunAdmin({"import", "portal.xml", "."}, site->Dir()).exit_code == 0;
    port = FreePort();
    query_log = site->Dir() + "/bridge-queries.txt";
    bridge = new ServerProcess({"/usr/bin/python3", std::string(TESSARO_SOURCE_DIR) + "/tests/support/login_bridge_server.py",
                                std::to_string(port), query_log},
                               site->Dir() + "/bridge-server.txt", port);
  }
  static void TearDownTestSuite() {
    delete bridge;
    delete site;
  }
  void SetUp() override {
    ASSERT_TRUE(imported);
    UseBridge("http://127.0.0.1:" + std::to_string(port) + "/bridge", "token", "t");
  }

  static void UseBridge(const std::string& url, const std::string& in_param, const std::string& url_param,
                        const std::string& more = "") {
    site->WriteFile("tessaro0.ini", kBaseOptions + "bridge_url=" + url + "\nbridge_in_param=" + in_param +
                                        "\nbridge_url_param=" + url_param + "\n" + more);
  }

  // A protected page requested by a visitor with a session but no user cookie.
  static CgiResponse Visit(const std::string& query) {
    return site->Get("/main", query, {{"HTTP_COOKIE", kSession}});
  }

  // The user cookie's value the response sets, or "".
  static std::string UserCookie(const CgiResponse& response) {
    for (const std::string& cookie : response.Cookies())
      if (cookie.rfind("ZNKCGIUSERID=", 0) == 0) return cookie.substr(13, cookie.find(';') - 13);
    return "";
  }

  // The account (its identifier) a login of `username` through the form
  // gets; the cookie spells it differently every time.
  static std::string FormLoginAccount(const std::string& username, const std::string& password) {
    return DecodeID(UserCookie(site->Post("/CheckLogin", "USRNAME=" + username + "&PSWD=" + password + "&logdest=%2Fmain",
                                 "application/x-www-form-urlencoded", {{"HTTP_COOKIE", kSession}})));
  }

  static std::string LastQuery() {
    std::string log = ReadFile(query_log);
    if (log.empty()) return "";
    log.pop_back();
    return log.substr(log.rfind('\n') + 1);
  }

  // Expects the page itself, with the account of `username` logged in.
  static void ExpectLoggedIn(const CgiResponse& r, const std::string& account, const std::string& what) {
    EXPECT_EQ(r.status, 200) << what;
    EXPECT_EQ(r.body.find("LOGIN FORM"), std::string::npos) << what << "\n" << r.body;
    EXPECT_EQ(DecodeID(UserCookie(r)), account) << what;
  }
  static void ExpectLoginForm(const CgiResponse& r, const std::string& what) {
    EXPECT_EQ(r.status, 200) << what;
    EXPECT_EQ(r.body, "LOGIN FORM\n") << what;
    EXPECT_EQ(UserCookie(r), "") << what;
  }

  static inline Deployment* site = nullptr;
  static inline ServerProcess* bridge = nullptr;
  static inline bool imported = false;
  static inline int port = 0;
  static inline std::string query_log;
};

TEST_F(LoginBridge, AnHttpBridgeLogsTheVisitorInOnTheProtectedPage) {
  const std::string jan = FormLoginAccount("jan", "heslo");
  ASSERT_FALSE(jan.empty());
  CgiResponse r = Visit("token=jan");
  ExpectLoggedIn(r, jan, "jan");
  EXPECT_EQ(LastQuery(), "t=jan");
  // The cookie it got lets the visitor in without the bridge from now on.
  CgiResponse next = site->Get("/main", "", {{"HTTP_COOKIE", kSession + "; ZNKCGIUSERID=" + UserCookie(r)}});
  EXPECT_EQ(next.body.find("LOGIN FORM"), std::string::npos);
}

TEST_F(LoginBridge, TheAnswersThatLogInAndThoseThatDoNot) {
  const std::string jan = FormLoginAccount("jan", "heslo");
  const std::string eva = FormLoginAccount("eva", "tajn%C3%A9");
  const struct {
    const char* token;
    std::string account;  // "" = the login form
  } cases[] = {
      {"eva", eva},          // another account
      {"noerr", jan},        // "err" absent counts as success
      {"bom", jan},          // UTF-8 with a byte-order mark
      {"utf16", jan},        // UTF-16 little-endian
      {"err1", ""},          // the bridge says no
      {"errtext", ""},       // "err" must be a number
      {"nobody", ""},        // no such account
      {"empty", ""},         // an empty name matches nobody
      {"array", ""},         // not an object
      {"nonjson", ""},       // an HTML page
      {"trailing", ""},      // strict JSON: nothing after the object
      {"huge", ""},          // over 1 MiB, though it names jan
      {"hugestream", ""},    // the same without announcing its length
      {"redirect", ""},      // redirects are not followed
      {"unknown-token", ""}  // the bridge's own refusal
  };
  for (const auto& c : cases) {
    CgiResponse r = Visit(std::string("token=") + c.token);
    if (c.account.empty()) {
      ExpectLoginForm(r, c.token);
    } else {
      ExpectLoggedIn(r, c.account, c.token);
    }
  }
}

TEST_F(LoginBridge, TheTokenStaysOneValueOfTheBridgesParameter) {
  // "a&b c" unencoded would add a parameter b to the bridge's query, which
  // the test bridge refuses.
  CgiResponse r = Visit("token=a%26b+c");
  ExpectLoggedIn(r, FormLoginAccount("jan", "heslo"), "a&b c");
  EXPECT_EQ(LastQuery(), "t=a%26b%20c");
}

TEST_F(LoginBridge, ASlowBridgeMeetsTheTimeoutAndTheLoginForm) {
  UseBridge("http://127.0.0.1:" + std::to_string(port) + "/bridge", "token", "t", "bridge_timeout=1\n");
  const auto start = std::chrono::steady_clock::now();
  CgiResponse r = Visit("token=slow");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ExpectLoginForm(r, "slow");
  EXPECT_LT(seconds, 3.0);
  EXPECT_NE(r.stderr_text.find("login bridge:"), std::string::npos) << r.stderr_text;
}

TEST_F(LoginBridge, NoTokenNoOptionsOrALogoutLeaveTheBridgeUnasked) {
  const std::string before = ReadFile(query_log);
  ExpectLoginForm(Visit(""), "no token");
  ExpectLoginForm(Visit("token="), "empty token");
  ExpectLoginForm(Visit("token=jan&logout=1"), "logout");
  // The token is a query field; a posted one does not count.
  ExpectLoginForm(site->Post("/main", "token=jan", "application/x-www-form-urlencoded", {{"HTTP_COOKIE", kSession}}),
                  "posted token");
  UseBridge("http://127.0.0.1:" + std::to_string(port) + "/bridge", "token", "");
  ExpectLoginForm(Visit("token=jan"), "no bridge parameter");
  EXPECT_EQ(ReadFile(query_log), before);
}

TEST_F(LoginBridge, ProxiesNamedInTheEnvironmentAreNotUsed) {
  // A request's "Proxy:" header arrives as HTTP_PROXY; none of these may
  // divert the question to a proxy (here one that is not there).
  const std::string nowhere = "http://127.0.0.1:" + std::to_string(FreePort());
  CgiResponse r = site->Get("/main", "token=jan",
                            {{"HTTP_COOKIE", kSession}, {"HTTP_PROXY", nowhere}, {"http_proxy", nowhere},
                             {"ALL_PROXY", nowhere}, {"all_proxy", nowhere}});
  ExpectLoggedIn(r, FormLoginAccount("jan", "heslo"), "proxy variables");
}

TEST_F(LoginBridge, AnAddressWithoutSchemeIsAskedOverHttp) {
  // Any bridge_url mentioning "http" is an address; this one lacks the scheme.
  UseBridge("127.0.0.1:" + std::to_string(port) + "/http-bridge", "token", "t");
  ExpectLoggedIn(Visit("token=jan"), FormLoginAccount("jan", "heslo"), "no scheme");
}

TEST_F(LoginBridge, AnswerFilesInAndOutsideThePortalFolder) {
  const std::string jan = FormLoginAccount("jan", "heslo");
  const std::string eva = FormLoginAccount("eva", "tajn%C3%A9");
  site->WriteFile("bridge/jan.json", R"({"err": 0, "value": "jan"})");
  std::string eva16 = "\xFF\xFE";
  for (char c : std::string(R"({"value":"eva"})")) eva16 += {c, '\0'};
  site->WriteFile("bridge/eva16.json", eva16);
  site->WriteFile("bridge/no.json", R"({"err": 1, "value": "jan"})");
  const struct {
    std::string url;
    std::string account;
  } cases[] = {
      {"bridge/jan.json", jan},                    // beside the program
      {"bridge\\jan.json", jan},                   // "\" separates folders too
      {site->Dir() + "/bridge/jan.json", jan},     // an absolute name
      {"bridge/eva16.json", eva},                  // UTF-16
      {"bridge/no.json", ""},                      // err 1
      {"bridge/missing.json", ""},                 // no file
  };
  for (const auto& c : cases) {
    UseBridge(c.url, "", "");
    // No token needed: the file answers for every visitor.
    CgiResponse r = Visit("");
    if (c.account.empty()) ExpectLoginForm(r, c.url);
    else ExpectLoggedIn(r, c.account, c.url);
  }
}

TEST_F(LoginBridge, AnAnswerFileTooLargeToBeAnAnswerGivesTheErrorPage) {
  site->WriteFile("bridge/big.json", R"({"err": 0, "value": "jan", "info": ")" + std::string(1 << 21, 'x') + "\"}");
  UseBridge("bridge/big.json", "", "");
  CgiResponse r = Visit("");
  EXPECT_GE(r.status, 500);
  EXPECT_EQ(UserCookie(r), "");
  EXPECT_EQ(r.body.find(site->Dir()), std::string::npos) << r.body;
}

}  // namespace
}  // namespace tessaro::testing
