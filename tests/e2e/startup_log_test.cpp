// Every start of the program creates its start-up log in the data folder
// before it reads the request, and stops when it cannot.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "e2e/cgi_runner.h"
#include "e2e/web_server_harness.h"

namespace tessaro::testing {
namespace {

class StartupLog : public ::testing::Test {
 protected:
  std::string LogPath() const { return d.Dir() + "/qmxdata/tessarolog.txt"; }
  CgiResponse Request(std::map<std::string, std::string> env = {}) const { return d.Get("/nowhere", "", env); }
  Deployment d;
};

TEST_F(StartupLog, EveryStartCreatesItAnewForTheProgramsUserOnly) {
  for (const std::map<std::string, std::string>& env :
       {std::map<std::string, std::string>{}, {{"QMXDATA", ""}}}) {  // named, or qmxdata/ beside the program
    std::filesystem::remove(LogPath());
    CgiResponse r = Request(env);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_FALSE(r.body.empty()) << r.raw;
    struct stat st {};
    ASSERT_EQ(lstat(LogPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  // This system adjusts no environment variables, so there is nothing to log.
  WriteFile(LogPath(), "an earlier start's lines\n");
  Request();
  EXPECT_EQ(ReadFile(LogPath()), "");
}

TEST_F(StartupLog, WithoutItTheRequestIsNotHandledAndTheServerLogSaysWhy) {
  WriteFile(d.Dir() + "/victim.txt", "kept\n");
  std::filesystem::create_symlink(d.Dir() + "/victim.txt", LogPath());
  const struct {
    std::string qmxdata;
    const char* reason;
  } cases[] = {
      {d.Dir() + "/qmxdata", "it is a symbolic link"},                         // never followed
      {d.Dir() + "/missing", "No such file or directory"},                // the folder is not made
      {d.Dir() + "/tessaro0.ini", "Not a directory"},                     // a file in its place
  };
  for (const auto& c : cases) {
    CgiResponse r = Request({{"QMXDATA", c.qmxdata}});
    EXPECT_NE(r.exit_code, 0) << c.qmxdata;
    EXPECT_EQ(r.raw, "") << c.qmxdata;
    EXPECT_NE(r.stderr_text.find("cannot create the start-up log " + c.qmxdata + "/tessarolog.txt: " + c.reason),
              std::string::npos)
        << r.stderr_text;
  }
  EXPECT_EQ(ReadFile(d.Dir() + "/victim.txt"), "kept\n");
  EXPECT_FALSE(std::filesystem::exists(d.Dir() + "/missing"));
}

TEST_F(StartupLog, AFifoInItsPlaceDoesNotHangTheProgram) {
  ASSERT_EQ(mkfifo(LogPath().c_str(), 0600), 0);
  CgiResponse r = Request();
  EXPECT_NE(r.exit_code, 0);
  EXPECT_EQ(r.raw, "");
}

}  // namespace
}  // namespace tessaro::testing
