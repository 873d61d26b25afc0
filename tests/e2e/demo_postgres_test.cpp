// The demo portal on PostgreSQL: scripts/build-demo-site --postgres loads the
// demo's data into a throwaway server and the same definitions run on it.
// The program runs as a web server starts it, with no locale in its
// environment, and still reads and finds Czech text.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "context/jpeg_codec.h"
#include "db/test_databases.h"
#include "e2e/cgi_runner.h"
#include "e2e/imported_portal.h"

namespace tessaro::testing {
namespace {

const std::string kItem = "ID=%7BDE000004-0000-4000-8000-00000000000";  // + the item's last digit, "%7D"

TEST(DemoPortalOnPostgres, ListsFiltersAndPicturesReadTheServersData) {
  TPostgresTestServer server;
  Deployment demo;
  const std::string log = demo.Dir() + "-build.log";
  const std::string command = std::string(TESSARO_SOURCE_DIR) + "/scripts/build-demo-site '" + TESSARO_BUILD_DIR +
                              "' '" + demo.Dir() + "' --postgres " + std::to_string(server.Port()) + " >'" + log +
                              "' 2>&1";
  const int status = std::system(command.c_str());
  std::stringstream build_log;
  build_log << std::ifstream(log).rdbuf();
  std::remove(log.c_str());
  ASSERT_EQ(status, 0) << build_log.str();

  const std::string kriz = LoginCookie(demo, "kriz", "obchod");
  ASSERT_FALSE(kriz.empty());
  const std::map<std::string, std::string> env = {{"HTTP_COOKIE", kPortalTestSession + "; " + kriz},
                                                  {"ODBCSYSINI", ProjectOdbcFolder()}};
  const struct {
    std::string query;
    std::vector<std::string> shown, not_shown;
  } cases[] = {
      // Customers whose name or town holds "zahrad" in any case of letters.
      {kItem + "3%7D&NAZEV=ZAHRAD&btn_1=OK",
       {"Zahradnictví Růžička s.r.o.", "Botanická zahrada Třeboň", "belohlavek@example.cz"},
       {"Hobby Dvořák"}},
      // The orders, with the customer lookup's first choice and a total.
      {kItem + "4%7D",
       {"(všichni zákazníci)", "OBJ-2026-015", "Vyřizuje se", "140 296,50 Kč"},
       {"Chyba"}},
      // Every year's orders: the generated thousands loaded as on SQLite.
      {"id=%7BDE000004-0000-4000-8000-000000000004%7D&ZAKAZNIK=&OD=1.1.2024&DO=31.12.2026&HLEDAT=",
       {"OBJ-2026-015", "stránku ze 122.", "50 332 264,40 Kč"},
       {"Chyba"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    CgiResponse r = demo.Get("/ShowList", c.query, env);
    EXPECT_EQ(r.status_text, "200 OK");
    // Cells keep their words together with no-break spaces.
    std::string body = r.body;
    for (const std::string nbsp : {"&nbsp;", "\u00a0"})
      for (size_t at = body.find(nbsp); at != std::string::npos; at = body.find(nbsp, at))
        body.replace(at, nbsp.size(), " ");
    for (const std::string& text : c.shown) EXPECT_NE(body.find(text), std::string::npos) << text << body;
    for (const std::string& text : c.not_shown) EXPECT_EQ(body.find(text), std::string::npos) << text << body;
  }

  // A picture stored as bytea comes back as the thumbnail.
  CgiResponse picture = demo.Get("/ShowImg", kItem + "5%7D&PID=1&IMGW=64&IMGH=64&IMGF=picture", env);
  std::optional<TRgbImage> image = DecodeJpeg(picture.body);
  ASSERT_TRUE(image.has_value()) << picture.status_text;
  EXPECT_EQ(std::to_string(image->Width) + "x" + std::to_string(image->Height), "64x48");
}

}  // namespace
}  // namespace tessaro::testing
