// tessaro.cgi: the web server starts it once per request; it answers the
// request on standard output and exits.
#include <csignal>
#include <cstdio>
#include <string>

#include "util/module_path.h"
#include "web/cgi_application.h"
#include "web/cpu_time_limit.h"
#include "web/startup_log.h"

int main(int argc, char** argv) {
  // Before anything reads the request: no request may hold the processor
  // longer than the ceiling, not even while it is being parsed.
  tessaro::StartCpuTimeLimit();
  // The folder of the path the program was started as is the portal's home,
  // so one installed binary can serve several portal folders through links.
  tessaro::SetModuleFileName(argc > 0 && argv[0] ? argv[0] : "");
  // A web server that closes the connection early must not kill the process
  // mid-write: a failed write is simply not reported.
  std::signal(SIGPIPE, SIG_IGN);
  // Without its start-up log the program does not handle the request. The
  // web server's error log gets the reason; the visitor gets the server's
  // own failure page, as no response is written.
  std::string error;
  if (!tessaro::WriteStartupLog(error)) {
    std::fprintf(stderr, "tessaro.cgi: %s\n", error.c_str());
    return 1;
  }
  return tessaro::RunCgiRequest(tessaro::CgiEnvironment::FromProcess(), 0, 1);
}
