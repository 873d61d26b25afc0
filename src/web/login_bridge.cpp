#include "web/login_bridge.h"

#include <cstdio>
#include <exception>
#include <optional>

#include "cgi/web_request.h"
#include "model/inet_mgr_model.h"
#include "model/user_account.h"
#include "util/codepage.h"
#include "util/curl_library.h"
#include "util/file_io.h"
#include "util/http_get.h"
#include "util/json_object.h"
#include "util/module_path.h"
#include "util/text.h"
#include "web/tessaro_options.h"

namespace tessaro {
namespace {

// A bridge's answer is a few dozen bytes; anything near this is no answer.
constexpr size_t kMaxAnswerBytes = 1 << 20;

// The bridge's user agent, which bridges may check.
constexpr const char* kBridgeUserAgent = "ZNKPLUGIN";

void NoteFailure(const std::string& reason) {
  std::fprintf(stderr, "tessaro.cgi: login bridge: %s\n", reason.c_str());
}

long Milliseconds(int seconds) { return seconds > 0 ? static_cast<long>(seconds) * 1000 : 1000; }

// The answer of the bridge at the HTTP address `url` for this request's
// token; nothing when there is no token or no answer.
std::optional<std::string> AskBridge(const TTessaroOptions& options, const TWebRequest& request) {
  if (options.bridge_in_param.empty() || options.bridge_url_param.empty()) return std::nullopt;
  const std::string token = request.QueryFields().Values(options.bridge_in_param);
  if (token.empty()) return std::nullopt;
  std::string answer, error;
  try {
    const std::string address = BridgeAddress(options.bridge_url, options.bridge_url_param, TCurlEasy().Escape(token));
    THttpGetLimits limits;
    limits.connect_timeout_ms = Milliseconds(options.bridge_connect_timeout);
    limits.timeout_ms = Milliseconds(options.bridge_timeout);
    limits.max_bytes = kMaxAnswerBytes;
    limits.proxy = options.bridge_proxy;
    limits.user_agent = kBridgeUserAgent;
    if (HttpGet(address, limits, answer, error)) return answer;
  } catch (const std::exception& e) {  // libcurl cannot be loaded
    error = e.what();
  }
  NoteFailure(error);
  return std::nullopt;
}

// The answer held in the file `name`; nothing when there is no such file.
// A relative name is taken in the portal's folder, as the settings files are.
std::optional<std::string> ReadBridgeFile(const std::string& name) {
  std::string path = NormalizePathSeparators(name);
  if (!path.starts_with('/')) path = ModuleDir() + path;
  std::optional<TInputFile> file = TInputFile::OpenIfExists(path);
  if (!file) return std::nullopt;
  return file->ReadAll(kMaxAnswerBytes);
}

// "err" absent or the number 0.
bool AnswerIsSuccess(const nlohmann::json& answer) {
  const auto err = answer.find("err");
  return err == answer.end() || (err->is_number() && err->get<double>() == 0);
}

}  // namespace

std::string BridgeAddress(std::string_view url, std::string_view param, std::string_view escaped_token) {
  std::string address;
  if (!StartsText("http://", url) && !StartsText("https://", url)) address = "http://";
  address.append(url).append("?").append(param).append("=").append(escaped_token);
  return address;
}

const TUserAccount* BridgeAccount(const TTessaroOptions& options, const TWebRequest& request) {
  const std::string& url = options.bridge_url;
  if (url.empty()) return nullptr;
  const std::optional<std::string> bytes =
      LowerCase(url).find("http") != std::string::npos ? AskBridge(options, request) : ReadBridgeFile(url);
  if (!bytes) return nullptr;
  const std::optional<nlohmann::json> answer = ReadJsonObject(*bytes);
  if (!answer || !AnswerIsSuccess(*answer)) return nullptr;
  const auto value = answer->find("value");
  if (value == answer->end() || !value->is_string()) return nullptr;
  // The answer is UTF-8; the model's names are windows-1250.
  return options.Model->UserAccounts().FindByUsername(DecodeInput(value->get_ref<const std::string&>()));
}

}  // namespace tessaro
