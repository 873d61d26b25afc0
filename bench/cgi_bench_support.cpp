/*
 * Helpers shared by the whole-program benchmarks. MakePortalFolder builds a temporary portal
 * folder, imports its model and makes it the working folder. CommonEnvironment and
 * LogInBenchAccount then supply the CGI variables and a user cookie for requests. RunCgi forks the
 * program with those variables and with files as standard input and output, and returns its wall
 * time and peak memory. ReadWhole, Write, Run and Median are small file, shell and statistics
 * helpers, and any failed setup step or unclean program exit ends the benchmark with status 1.
 */
#include "cgi_bench_support.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tessaro::bench {

const char* const kBenchSession = "ZNKSESSIONID=%7b6F9619FF-8B86-D011-B42D-00C04FC964FF%7d";

TRun RunCgi(const std::string& program, const std::vector<std::string>& env, const std::string& input,
            const std::string& output) {
  // Built before the fork, so the child only opens files, redirects and execs; the pointers point
  // into `env`, which outlives the child's exec, and the trailing null ends the list as execve
  // requires.
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  // Taken before fork, so the time covers creating the process and exec as well as the program's
  // own run.
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    std::exit(1);
  }
  if (pid == 0) {
    const int in = open(input.c_str(), O_RDONLY);
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Any failure to open or redirect ends the child with 127, which the parent then reports as an
    // unclean exit.
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) _exit(127);
    execve(program.c_str(), argv, envp.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // wait4 reports the resource usage of this child alone; on Linux ru_maxrss is in kilobytes,
  // which is what TRun::peak_kb carries.
  wait4(pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s did not exit cleanly (status %d)\n", program.c_str(), status);
    std::exit(1);
  }
  return {std::chrono::duration<double, std::milli>(end - start).count(), usage.ru_maxrss};
}

std::string ReadWhole(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "failed: %s\n", command.c_str());
    std::exit(1);
  }
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  // For an even count this is the upper of the two middle values, e.g. four values give index 2,
  // the third smallest; `values` must not be empty.
  return values[values.size() / 2];
}

std::string MakePortalFolder(const std::string& build, const std::string& what, const std::string& portal_xml,
                             const std::string& options) {
  // mkdtemp rewrites the six X's in place through the writable buffer of `dir`.
  std::string dir = std::string(P_tmpdir) + "/tessaro-" + what + "-XXXXXX";
  if (!mkdtemp(dir.data())) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  std::filesystem::copy_file(build + "/tessaro.cgi", dir + "/tessaro.cgi");
  std::filesystem::create_directories(dir + "/templates");
  std::filesystem::create_directories(dir + "/qmxdata");
  // `options` is appended as given, so each line it adds must end with its own newline, e.g.
  // "ExportMaxRows=0\n".
  Write(dir + "/tessaro0.ini",
        "[OPTIONS]\npath_to_templates=templates\npgLOGIN=login.html\npgLOGOK=logok.html\n" + options);
  Write(dir + "/templates/login.html", "LOGIN\n");
  Write(dir + "/templates/logok.html", "OK\n");
  Write(dir + "/portal.xml", portal_xml);
  // The import runs in `dir` through the shell's cd, before the process itself changes folder.
  Run("cd '" + dir + "' && '" + build + "/tessaro-admin' import portal.xml . >/dev/null");
  // From here on, relative names resolve in the portal folder, such as the databases that callers
  // create with sqlite3 and that the connection strings name.
  if (chdir(dir.c_str()) != 0) {
    std::perror(dir.c_str());
    std::exit(1);
  }
  return dir;
}

std::vector<std::string> CommonEnvironment(const std::string& dir) {
  return {"SERVER_PROTOCOL=HTTP/1.1", "SCRIPT_NAME=/tessaro.cgi", "HTTP_HOST=localhost", "QMXDATA=" + dir + "/qmxdata",
          "ODBCSYSINI=" TESSARO_SOURCE_DIR "/scripts/odbc"};
}

std::string LogInBenchAccount(const std::string& program, const std::string& dir) {
  const std::string body = "USRNAME=bench&PSWD=bench&logdest=%2Fmain";
  Write(dir + "/login.txt", body);
  std::vector<std::string> env = CommonEnvironment(dir);
  // CONTENT_LENGTH equals the body's size, so the program reads exactly the form written to
  // login.txt.
  env.insert(env.end(), {"REQUEST_METHOD=POST", "PATH_INFO=/CheckLogin", std::string("HTTP_COOKIE=") + kBenchSession,
                         "CONTENT_TYPE=application/x-www-form-urlencoded",
                         "CONTENT_LENGTH=" + std::to_string(body.size())});
  RunCgi(program, env, dir + "/login.txt", dir + "/out.bin");
  const std::string answer = ReadWhole(dir + "/out.bin");
  const size_t at = answer.find("ZNKCGIUSERID=");
  if (at == std::string::npos) {
    std::fprintf(stderr, "login failed:\n%s\n", answer.c_str());
    std::exit(1);
  }
  // Cuts at the first ';' after the name, e.g. "ZNKCGIUSERID=abc; path=/" gives
  // "ZNKCGIUSERID=abc"; with no ';' the length npos - at takes the rest of the answer.
  return answer.substr(at, answer.find(';', at) - at);
}

}  // namespace tessaro::bench
