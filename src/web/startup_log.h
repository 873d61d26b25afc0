// The start-up log: the first thing every process does, before the request
// is read. It records how the process environment was adjusted to the
// running account's folders. This system has no per-account shell folders to
// ask for, so no variable is adjusted and the log is created empty; what it
// still proves is that the program started and that the data folder is
// there and writable, which the failed-login counts need as well.
#pragma once

#include <string>

namespace tessaro {

// Name of the log in the data folder.
inline constexpr const char* kStartupLogName = "tessarolog.txt";

// Creates the log anew in the data folder, never through a symbolic link and
// never blocking on something that is not a regular file. False, with a
// message naming the file and the reason in `error`, when it cannot be
// created: the process must then stop before it handles the request.
bool WriteStartupLog(std::string& error);

}  // namespace tessaro
