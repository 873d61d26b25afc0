/*
 * Tests the portal's options object in four areas. First, the published properties it adds to the
 * web-application base class. Second, which values are written right after construction. Third,
 * how Load reads the defaults file tessaro0.ini and then the module's own ini file. Fourth, how
 * cpu_time_limit sets the process's RLIMIT_CPU. The load tests write their files into a scratch
 * folder. Their fixture resets the regional settings after each test and checks that no ini file
 * is still open, so one test's format settings never reach the next.
 */
#include "web/tessaro_options.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "settings/ini_file.h"
#include "settings/published_visitors.h"
#include "settings/settings_test_support.h"
#include "util/base64.h"
#include "util/date_format.h"
#include "util/datetime.h"
#include "util/exception.h"
#include "util/number_format.h"
#include "util/regional_settings.h"

namespace tessaro {
namespace {

using settings_test::ScratchDir;

// Own properties are those the base class does not publish; the expected list is in
// case-insensitive alphabetical order.
TEST(TessaroOptionsTest, KeysAndTheirValuesAfterConstruction) {
  TTessaroOptions options;
  std::vector<std::string> own;
  for (const auto& property : options.PublishedProperties().Properties())
    if (TWebAppOptions::ClassProperties().Find(property->Name()) == nullptr) own.push_back(property->Name());
  EXPECT_EQ(own, (std::vector<std::string>{
                     "AccountsRefreshInterval", "BlackBoard_AllUsers", "BlackBoard_RegisteredUsers",
                     "bridge_connect_timeout", "bridge_in_param", "bridge_proxy", "bridge_timeout", "bridge_url",
                     "bridge_url_param", "class_aktivni", "class_detailhref",
                     "class_evenrow", "class_submitbutton", "class_tablefoot", "class_tablehead",
                     "cpu_time_limit",
                     "default_jpeg_image", "detail_link_text", "detail_target", "EMAIL_Bcc_Enable", "EMAIL_Bcc_To",
                     "EMAIL_Registrace_From", "EMAIL_Registrace_To", "ExportMaxRows", "list_img_height", "list_img_width",
                     "pgCHECKOUTFAIL", "pgCHECKOUTOK", "pgERROR", "pgREGISTFAIL", "pgREGISTOK",
                     "pgREGISTSecCodeField", "pgREMINDFAIL", "pgREMINDOK", "pgROZCESTNIK", "pgTABULKA",
                     "SMTPAuthType", "SMTPPassword", "SMTPPort", "SMTPServer", "SMTPUserName",
                     "UploadStreamSizeLimit", "user_cookie_key"}));
  // With the list above, this holds only if the names shared with the base class are exactly as
  // many as the base class publishes.
  EXPECT_EQ(options.PublishedProperties().Count(), TWebAppOptions::ClassProperties().Count() + own.size());

  // Empty texts and lists are not written, so this is every value that is not empty.
  TStrings written;
  // The written lines include base-class values such as Port, SSLPort and the header_ switches
  // next to the options' own defaults.
  WritePublishedToStrings(options, written, true);
  EXPECT_EQ(written.Items(), (std::vector<std::string>{
                                 "AccountsRefreshInterval=0", "bridge_connect_timeout=3", "bridge_timeout=5", "cookie_expires=1", "cpu_time_limit=30", "EMAIL_Bcc_Enable=0",
                                 "ExportMaxRows=100000", "header_csp_frame_ancestors=1", "header_frame_options=1", "header_nosniff=1",
                                 "header_referrer_policy=1", "initial_table_rows=25", "list_img_height=40", "list_img_width=40", "Port=0",
                                 "SMTPAuthType=1", "SMTPPort=25", "SSLPort=0", "UploadStreamSizeLimit=0"}));
  // Every property, written or not, must report its value just after construction as its default.
  for (const auto& property : options.PublishedProperties().Properties())
    EXPECT_TRUE(property->IsDefault(options)) << property->Name();
}

class TessaroOptionsLoadTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ResetRegionalSettings();
    // Load must close every ini file it opened, whether it returns or throws.
    EXPECT_EQ(OpenIniFileCount(), 0u);
  }
  // The module file keeps the upper-case extension it is written under, since the file system
  // tells names apart by case.
  std::string IniName() const { return dir_.Path("tessaro.INI"); }
  ScratchDir dir_;
};

// tessaro0.ini applies first and the module file overrides it: SMTPServer ends as mail.example,
// while SMTPPort keeps 2525 from the defaults. The Base64 bulletin text splits at its CRLF into
// two items. [BANNERS] lines are kept as name=value. Regional settings come only from the module
// file's [INTERNAT], so date_separator=45 in tessaro0.ini has no effect.
TEST_F(TessaroOptionsLoadTest, OptionFilesThenRegionalSettingsOfTheModuleIniFile) {
  dir_.Write("tessaro0.ini",
             "SMTPPort=2525\n"
             "SMTPServer=defaults.example\n"
             "BlackBoard_AllUsers=" + Base64Encode("Vítejte\r\nsecond line") + "\n"
             "[INTERNAT]\n"
             "date_separator=45\n"  // only the module's own file sets regional settings
             "[BANNERS]\n"
             "top=<b>Hi</b>\n");
  dir_.Write("tessaro.INI",
             "[INTERNAT]\n"
             "date_format=yyyy-mm-dd\n"
             "time_format=hh:nn\n"
             "decimal_separator=46\n"
             "[Mail]\n"
             "EMAIL_Bcc_Enable=True\n"
             "SMTPServer=mail.example\n");
  TTessaroOptions options;
  options.Load(IniName());

  EXPECT_EQ(options.SMTPPort, 2525);
  EXPECT_EQ(options.SMTPServer, "mail.example");
  EXPECT_TRUE(options.EMAIL_Bcc_Enable);
  EXPECT_EQ(options.BlackBoard_AllUsers.Items(), (std::vector<std::string>{"Vítejte", "second line"}));
  EXPECT_EQ(options.global_banners.Items(), (std::vector<std::string>{"top=<b>Hi</b>"}));
  EXPECT_EQ(options.list_img_width, 40);

  const TFormatSettings& fs = RegionalSettings();
  EXPECT_EQ(fs.ShortDateFormat, "yyyy-mm-dd");
  EXPECT_EQ(fs.LongTimeFormat, "hh:nn");
  // The module file sets no date_separator, so the default '.' remains.
  EXPECT_EQ(fs.DateSeparator, '.');
  // DateToStr uses the loaded short date format yyyy-mm-dd, so 17 May 2024 prints as 2024-05-17.
  EXPECT_EQ(DateToStr(EncodeDate(2024, 5, 17)), "2024-05-17");
  // decimal_separator=46 is the character code of '.', so 1.5 prints with a point.
  EXPECT_EQ(FloatToStr(1.5), "1.5");
}

// Without the module file, Load still reads tessaro0.ini, but the regional settings keep the
// default decimal comma, as the defaults file's [INTERNAT] is not used.
TEST_F(TessaroOptionsLoadTest, WithoutTheModuleIniFileTheDefaultsApply) {
  dir_.Write("tessaro0.ini", "pgTABULKA=table.html\n[INTERNAT]\ndecimal_separator=46\n");
  TTessaroOptions options;
  options.Load(IniName());
  EXPECT_EQ(options.pgTABULKA, "table.html");
  EXPECT_EQ(RegionalSettings().DecimalSeparator, ',');
}

// A missing tessaro0.ini makes Load throw before the module file's [INTERNAT] is applied, so the
// separator is still ','.
TEST_F(TessaroOptionsLoadTest, AMissingDefaultsFileStopsBeforeTheRegionalSettings) {
  dir_.Write("tessaro.INI", "[INTERNAT]\ndecimal_separator=46\n");
  TTessaroOptions options;
  EXPECT_THROW(options.Load(IniName()), Exception);
  EXPECT_EQ(RegionalSettings().DecimalSeparator, ',');
}

}  // namespace
}  // namespace tessaro

namespace tessaro {
namespace {

// The processor-time ceiling comes from the options as soon as the option
// files are read, and the kernel ends a request that passes it. Runs in a
// child process, as the ceiling is the whole process's.
TEST_F(TessaroOptionsLoadTest, TheCpuTimeLimitOptionBoundsTheProcess) {
  const struct {
    const char* option;
    int soft;  // expected soft limit, -1 = as high as the hard limit
  } cases[] = {{"cpu_time_limit=1", 1}, {"cpu_time_limit=0", -1}};
  for (const auto& c : cases) {
    dir_.Write("tessaro0.ini", std::string(c.option) + "\n");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child calls StartCpuTimeLimit first and swallows any exception from Load, so the limit
    // is checked even when loading fails.
    if (pid == 0) {
      StartCpuTimeLimit();
      TTessaroOptions options;
      try {
        options.Load(IniName());
      } catch (...) {
      }
      rlimit limit{};
      getrlimit(RLIMIT_CPU, &limit);
      // For cpu_time_limit=0 the soft limit must equal the hard one; exit 0 reports that.
      if (c.soft < 0) _exit(limit.rlim_cur == limit.rlim_max ? 0 : 1);
      // For 1 the soft limit must be 1 second and the hard limit 1 plus kCpuTimeLimitGraceSeconds.
      // Exit 2 marks a mismatch, which the parent then sees as a normal exit instead of a signal.
      if (limit.rlim_cur != rlim_t(c.soft) || limit.rlim_max != rlim_t(c.soft + kCpuTimeLimitGraceSeconds)) _exit(2);
      // Spins on a system call until a second of processor time passes and the kernel sends
      // SIGXCPU, whose default action ends the process.
      for (;;) (void)getppid();  // busy until the kernel ends it
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (c.soft < 0) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.option << " status " << status;
    } else {
      // ASSERT stops the loop at the first case whose child exited instead of being killed;
      // WEXITSTATUS then gives its exit code.
      ASSERT_TRUE(WIFSIGNALED(status)) << c.option << " exit " << WEXITSTATUS(status);
      EXPECT_EQ(WTERMSIG(status), SIGXCPU) << c.option;
    }
  }
}

}  // namespace
}  // namespace tessaro
