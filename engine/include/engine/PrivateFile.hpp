#pragma once
// Files that hold the player's data (stored settings, the question store, saved pictures)
// are readable by the player's own account only: files 0600, directories the engine creates
// 0700. These helpers give a path that mode before a library (SQLite) opens it, so the file
// never exists with wider permissions, and tighten a file left wider by an older version.

#include <string>
#include <sys/types.h>

namespace engine {

inline constexpr mode_t kPrivateFileMode = 0600;
inline constexpr mode_t kPrivateDirectoryMode = 0700;

// Creates `path` empty with mode 0600 if it is missing, or sets an existing one to 0600.
// The same for SQLite's companion files (-wal, -shm, -journal) when they already exist.
// False, with a log line, when the file cannot be created or its mode cannot be set.
bool makePrivateDatabaseFile(const std::string& path);

}  // namespace engine
