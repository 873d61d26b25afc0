// The login bridge: another web application vouches for its visitors, so
// that they reach the portal's protected pages without the login form. The
// option bridge_url names either the bridge's HTTP address, asked with the
// visitor's token, or a file holding the answer. The answer is a JSON object
// whose "err" is 0 (or absent) and whose "value" is the Username of the
// account to log in.
#pragma once

#include <string>
#include <string_view>

namespace tessaro {

class TTessaroOptions;
class TUserAccount;
class TWebRequest;

// The account the bridge names for this request, or null: when the options
// name no bridge or lack a parameter, the request carries no token, the
// bridge cannot be reached, takes too long, answers too much or anything
// but a JSON object with "err" 0, or names no account. Nothing of the
// bridge's answer reaches the visitor; a failed exchange is noted on
// standard error (the web server's log). Throws Exception only when the
// answer file exists but cannot be read (or is over 1 MiB).
const TUserAccount* BridgeAccount(const TTessaroOptions& options, const TWebRequest& request);

// The address the bridge is asked at: `url`, "?", `param`, "=" and the
// token, already percent-encoded so that it stays one value of one
// parameter. Addresses beginning with http:// or https:// (in any letter
// case) stay as written; any other gets "http://" in front.
std::string BridgeAddress(std::string_view url, std::string_view param, std::string_view escaped_token);

}  // namespace tessaro
