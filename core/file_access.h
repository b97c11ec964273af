#pragma once
// Whole-file reads and atomic replacement: the only way the program touches
// its files. One implementation per operating system, chosen by the build.

#include <string>
#include <string_view>

namespace glazolad {

enum class FileRead { Read, Missing, Failed };

// The whole file, bytes as they are. Missing: no such file (nor folder).
// Failed: it exists but could not be read, or it is not a regular file (a
// folder, a FIFO or a device is never opened for a wait or read).
FileRead readWholeFile(const std::string& path, std::string& bytes);

enum class FileReplace { Replaced, ReadOnly, Failed };

// Replaces the file's content atomically: the new content goes to a temporary
// file in the target's folder, is flushed to the disk and renamed over the
// target, and the folder is flushed, so that the file seen under its name is
// always either the old one or the new one, whole.
// - A symbolic link is followed: its target is replaced, the link kept.
// - A file its user made read-only (no write permission for its owner) is
//   left alone: ReadOnly, nothing written.
// - An existing file keeps its permissions.
// - One fixed temporary name per target (the target's name followed by
//   ".tmp"): what a killed writer left there is reused by the next one, and
//   two processes replacing the same file at once take turns.
// Every failure (Failed) leaves the old file as it was and no temporary file.
FileReplace replaceFileAtomically(const std::string& path, std::string_view bytes);

// Whether anything (a file, a folder, what a symbolic link leads to) is at
// path.
bool pathExists(const std::string& path);

// Makes the folder, and the folders above it that are missing; true when it
// is there afterwards (made now or before).
bool createFolders(const std::string& path);

// The folder part of a path, with its final separator ("/opt/glazolad/glazolad"
// -> "/opt/glazolad/", "/glazolad" -> "/"); "" when the path has none, so that
// folderOf(p) + name is always the name beside p.
std::string folderOf(const std::string& path);

} // namespace glazolad
