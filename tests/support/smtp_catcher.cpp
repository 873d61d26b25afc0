/*
 * Starts a Python SMTP script as a child process with its standard output on a pipe, and reads the
 * listening port from the script's first line. It then reads the mails the script stores in a
 * temporary folder as numbered pairs of .env and .eml files. The constructor creates the folder,
 * forks, and blocks until the PORT line arrives or the pipe closes. The destructor sends SIGTERM,
 * reaps the child and removes the folder. Mails and WaitForMails only read files, so they can be
 * called any number of times while the server runs. TCaughtMail's accessors split and search the
 * raw message text at CRLF boundaries.
 */
#include "support/smtp_catcher.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#ifndef TESSARO_SOURCE_DIR
#define TESSARO_SOURCE_DIR "."
#endif

namespace tessaro::testing {
namespace {

// Copies every byte through the stream buffer in binary mode, so CRLF line ends stay as they were
// written.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// mkdtemp rewrites the trailing XXXXXX of the writable buffer in place and creates the folder, so
// the returned pattern is the new folder's path.
std::string TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tessaro-smtp-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
  return pattern;
}

}  // namespace

// Keeps the first CRLF of the blank-line separator, so the last header line still ends in CRLF:
// "A: 1\r\n\r\nbody" gives "A: 1\r\n". Without a blank line the whole message counts as headers.
std::string TCaughtMail::Headers() const {
  const size_t end = message.find("\r\n\r\n");
  return end == std::string::npos ? message : message.substr(0, end + 2);
}

// Skips the four separator bytes; with no separator the body is empty.
std::string TCaughtMail::Body() const {
  const size_t end = message.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : message.substr(end + 4);
}

// Prefixing CRLF to both the block and the key lets the first header match like the others and
// stops "To:" from matching inside "X-To:". The match is case-sensitive.
std::string TCaughtMail::Header(const std::string& name) const {
  const std::string headers = "\r\n" + Headers();
  const std::string key = "\r\n" + name + ":";
  size_t at = headers.find(key);
  if (at == std::string::npos) return "";
  at += key.size();
  std::string value;
  // Each pass appends one physical line without its CRLF and goes on while the next line starts
  // with a space or tab. For example, "Subject: a\r\n b\r\n" collects " a b", which the trim below
  // turns into "a b".
  while (at < headers.size()) {
    const size_t end = headers.find("\r\n", at);
    value += headers.substr(at, end - at);
    at = end + 2;
    if (at >= headers.size() || (headers[at] != ' ' && headers[at] != '\t')) break;
  }
  while (!value.empty() && value.front() == ' ') value.erase(0, 1);
  return value;
}

// The pipe carries the child's standard output back so the port can be read; the caller's options
// follow --dir on the command line.
TSmtpCatcher::TSmtpCatcher(std::vector<std::string> options) : dir_(TempFolder()) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  std::vector<std::string> args = {"/usr/bin/python3", std::string(TESSARO_SOURCE_DIR) + "/tests/support/smtp_catcher.py",
                                   "--dir", dir_};
  args.insert(args.end(), options.begin(), options.end());
  pid_ = fork();
  // In the child, stdout becomes the pipe's write end before execv. _exit(127) is reached only if
  // execv fails, and it leaves without running the parent's destructors or atexit handlers.
  if (pid_ == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv;
    // argv points into the strings in args, which stay alive until execv replaces the process
    // image.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // The parent drops its copy of the write end, so fgets sees end of file if the child exits or
  // fails to exec, instead of blocking.
  close(out[1]);
  FILE* stream = fdopen(out[0], "r");
  char line[128] = "";
  // The first line says the port once the server listens; the rest of its
  // output is not read (the pipe's buffer holds it, or the writer gets EPIPE).
  if (!fgets(line, sizeof line, stream) || std::sscanf(line, "PORT %d", &port_) != 1) {
    fclose(stream);
    throw std::runtime_error("the SMTP catcher did not start");
  }
  fclose(stream);
}

// Reaping the child before remove_all means the server has stopped writing into the folder. The
// error_code overload keeps the destructor from throwing.
TSmtpCatcher::~TSmtpCatcher() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::vector<TCaughtMail> TSmtpCatcher::Mails() const {
  std::vector<TCaughtMail> mails;
  for (int n = 1;; ++n) {
    const std::string base = dir_ + "/" + std::to_string(n);
    if (!std::filesystem::exists(base + ".env")) break;
    mails.push_back({ReadAll(base + ".env"), ReadAll(base + ".eml")});
  }
  return mails;
}

// Polls every 20 ms until count mails are there or the deadline passes. It returns the last read,
// which can hold fewer than count mails, so callers check the size. A count of 0 returns after one
// read.
std::vector<TCaughtMail> TSmtpCatcher::WaitForMails(size_t count, double seconds) const {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::vector<TCaughtMail> mails = Mails();
  while (mails.size() < count && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    mails = Mails();
  }
  return mails;
}

// Runs openssl through the shell with dir inside single quotes. It makes an unencrypted key
// (-nodes) and a two-day certificate naming localhost and 127.0.0.1. Any non-zero exit status
// throws, including when openssl cannot be run.
void WriteTestCertificate(const std::string& dir) {
  const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost "
                              "-addext subjectAltName=DNS:localhost,IP:127.0.0.1 -keyout '" + dir +
                              "/key.pem' -out '" + dir + "/cert.pem' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("openssl could not make a certificate");
}

}  // namespace tessaro::testing
