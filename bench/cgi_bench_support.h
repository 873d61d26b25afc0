// What the whole-program benchmarks share: running the CGI program in a
// prepared portal folder, the folder's files, and a visitor's login.
#pragma once

#include <string>
#include <vector>

namespace tessaro::bench {

struct TRun {
  double ms = 0;     // from start to exit
  long peak_kb = 0;  // the process's peak resident memory
};

// Runs `program` with `env`, standard input from `input` and standard output
// into `output`. The child is forked, not spawned sharing this process's
// memory: a process starts its peak from the memory it was made from, and
// this one should count for nothing. Exits the benchmark when the program
// does not exit cleanly.
TRun RunCgi(const std::string& program, const std::vector<std::string>& env, const std::string& input,
            const std::string& output);

std::string ReadWhole(const std::string& name);
void Write(const std::string& name, const std::string& bytes);
// Runs a shell command; exits the benchmark when it fails.
void Run(const std::string& command);
double Median(std::vector<double> values);

// A new temporary folder named after `what`, holding a copy of
// BUILD/tessaro.cgi, templates/ with a login form and its confirmation,
// qmxdata/, tessaro0.ini with `options` after the template keys, and the
// model of `portal_xml` imported by BUILD/tessaro-admin. The benchmark's
// working folder becomes it (a portal's connection names its database
// relative to the folder, as a web server runs a CGI program in its own).
std::string MakePortalFolder(const std::string& build, const std::string& what, const std::string& portal_xml,
                             const std::string& options = "");

// The CGI variables every request of a portal folder `dir` carries.
std::vector<std::string> CommonEnvironment(const std::string& dir);

// The session cookie the benchmarks' requests carry.
extern const char* const kBenchSession;

// Logs the account bench/bench in through the login form and returns its
// user cookie (name=value); exits the benchmark when the login fails.
std::string LogInBenchAccount(const std::string& program, const std::string& dir);

}  // namespace tessaro::bench
