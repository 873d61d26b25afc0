#include "web/startup_log.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <exception>

#include "util/data_folder.h"
#include "util/file_io.h"

namespace tessaro {

bool WriteStartupLog(std::string& error) {
  std::string name;
  try {
    name = DataFolder() + kStartupLogName;
  } catch (const std::exception& e) {
    error = std::string("cannot create the start-up log: ") + e.what();
    return false;
  }
  // O_NOFOLLOW: a link planted under the log's name must not make the
  // program truncate the file it points to. O_NONBLOCK: a FIFO planted there
  // must not hang the process (it fails at once without a reader).
  TFileDescriptor log(open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
  const char* reason = nullptr;
  if (log.get() < 0) {
    reason = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
  } else {
    struct stat st {};
    if (fstat(log.get(), &st) != 0) reason = std::strerror(errno);
    else if (!S_ISREG(st.st_mode)) reason = "it is not a regular file";
    else if (log.Close() != 0) reason = std::strerror(errno);
  }
  if (reason == nullptr) return true;
  error = "cannot create the start-up log " + name + ": " + reason;
  return false;
}

}  // namespace tessaro
