// The portal's options: their INI keys with the values they hold until the
// option files say otherwise, and the loading of the options, the regional
// settings and the model, one after the other.
#include "web/tessaro_options.h"

#include "db/odbc_connection.h"
#include "model/global_settings.h"
#include "model/inet_mgr_model.h"
#include "model/io/model_file.h"
#include "settings/ini_file.h"
#include "settings/internat_settings.h"
#include "settings/option_files.h"
#include "settings/published_visitors.h"
#include "util/module_path.h"

namespace tessaro {

// Each entry ties an INI key to its member and to the value the member holds until the option
// files set one. These defaults equal the member initializers in the header.
void TTessaroOptions::DeclareProperties(TPropertyDeclarations<TTessaroOptions>& p) {
  using T = TTessaroOptions;
  p.Integer("AccountsRefreshInterval", &T::AccountsRefreshInterval, 0)
      .StringList("BlackBoard_AllUsers", &T::BlackBoard_AllUsers)
      .StringList("BlackBoard_RegisteredUsers", &T::BlackBoard_RegisteredUsers)
      .Integer("bridge_connect_timeout", &T::bridge_connect_timeout, 3)
      .String("bridge_in_param", &T::bridge_in_param, "")
      .String("bridge_proxy", &T::bridge_proxy, "")
      .Integer("bridge_timeout", &T::bridge_timeout, 5)
      .String("bridge_url", &T::bridge_url, "")
      .String("bridge_url_param", &T::bridge_url_param, "")
      .String("class_aktivni", &T::class_aktivni, "")
      .String("class_detailhref", &T::class_detailhref, "")
      .String("class_evenrow", &T::class_evenrow, "")
      .String("class_submitbutton", &T::class_submitbutton, "")
      .String("class_tablefoot", &T::class_tablefoot, "")
      .String("class_tablehead", &T::class_tablehead, "")
      .Integer("cpu_time_limit", &T::cpu_time_limit, kDefaultCpuTimeLimitSeconds)
      .String("default_jpeg_image", &T::default_jpeg_image, "")
      .String("detail_link_text", &T::detail_link_text, "")
      .String("detail_target", &T::detail_target, "")
      .Boolean("EMAIL_Bcc_Enable", &T::EMAIL_Bcc_Enable, false)
      .String("EMAIL_Bcc_To", &T::EMAIL_Bcc_To, "")
      .String("EMAIL_Registrace_From", &T::EMAIL_Registrace_From, "")
      .String("EMAIL_Registrace_To", &T::EMAIL_Registrace_To, "")
      .Integer("ExportMaxRows", &T::ExportMaxRows, 100000)
      .Integer("list_img_height", &T::list_img_height, 40)
      .Integer("list_img_width", &T::list_img_width, 40)
      .String("pgCHECKOUTFAIL", &T::pgCHECKOUTFAIL, "")
      .String("pgCHECKOUTOK", &T::pgCHECKOUTOK, "")
      .String("pgERROR", &T::pgERROR, "")
      .String("pgREGISTFAIL", &T::pgREGISTFAIL, "")
      .String("pgREGISTOK", &T::pgREGISTOK, "")
      .String("pgREGISTSecCodeField", &T::pgREGISTSecCodeField, "")
      .String("pgREMINDFAIL", &T::pgREMINDFAIL, "")
      .String("pgREMINDOK", &T::pgREMINDOK, "")
      .String("pgROZCESTNIK", &T::pgROZCESTNIK, "")
      .String("pgTABULKA", &T::pgTABULKA, "")
      .Integer("SMTPAuthType", &T::SMTPAuthType, 1)
      .String("SMTPPassword", &T::SMTPPassword, "")
      .Integer("SMTPPort", &T::SMTPPort, 25)
      .String("SMTPServer", &T::SMTPServer, "")
      .String("SMTPUserName", &T::SMTPUserName, "")
      .Integer("UploadStreamSizeLimit", &T::UploadStreamSizeLimit, 0);
  // Declared in its own statement after the chain. The empty default is the unset key, which
  // leaves the user cookie unsigned.
  p.String("user_cookie_key", &T::user_cookie_key, "");
}

// The model exists from construction on, so Model is never null, even before Load or after a
// failed Load.
TTessaroOptions::TTessaroOptions() : Model(std::make_unique<TInetMgrModel>()) {
  Model->Mode = TInetMgrModel::kUserDataMode;
}

TTessaroOptions::~TTessaroOptions() = default;

void TTessaroOptions::Load(const std::string& ini_file_name) {
  // One handle for the whole load keeps the module's INI file parsed once.
  TZNKIniFile ini(ini_file_name);
  // Kept so that ActionHandlers can open the same file again on a later call, long after Load has
  // returned.
  ini_file_name_ = ini_file_name;
  // The option files come first: every step below reads values they set, such as cpu_time_limit.
  LoadOptionFiles(*this, ini_file_name);
  // At once, so that the ceiling also bounds loading the model.
  ApplyCpuTimeLimit(cpu_time_limit);

  // The regional settings are read through the handle opened at the start of Load, so the module's
  // INI file is not parsed a second time.
  TInternatSettings internat;
  ReadPublishedFromIni(internat, ini, "INTERNAT");
  internat.Apply();

  // The model is loaded last, so it runs under the CPU ceiling and after the regional settings are
  // applied.
  LoadModel();
}

// Built on the first call and cached after that. If no INI file name has been stored yet, an empty
// list is cached and returned on every later call, even after Load runs.
const TStrings& TTessaroOptions::ActionHandlers() {
  if (!action_handlers_) {
    auto lines = std::make_unique<TStrings>();
    if (!ini_file_name_.empty()) {
      TZNKIniFile overrides(ini_file_name_);
      // The defaults file's name comes from the name the overrides handle resolved. The
      // [ACTIONHANDLERS] lines of both files are merged into one list.
      TZNKIniFile defaults(DefaultsFileName(overrides.FileName()));
      *lines = MergedSection(defaults, overrides, "ACTIONHANDLERS");
    }
    action_handlers_ = std::move(lines);
  }
  return *action_handlers_;
}

// Every request reads the files anew: administrators replace them while the
// portal runs, and the next request sees the new model.
void TTessaroOptions::LoadModel() {
  // The definition and user-data connections belong to the process-wide settings, so
  // LoadPortalModel's connection settings outlive this options object.
  T_GlobalSettings& settings = T_GlobalSettings::Instance();
  LoadPortalModel(*Model, ModuleDir(), {&settings.DefinitionConnection(), &settings.UserConnection()});
}

std::unique_ptr<TDBConnection> TTessaroOptions::NewConnection(bool read_only) {
  // Each call asks the process-wide user-data connection settings for a new connection, passing an
  // empty string as the second argument.
  return T_GlobalSettings::Instance().UserConnection().GetConnection(read_only, "");
}

}  // namespace tessaro
