// Parts of a path. "\" and "/" both separate folders; ":" ends a drive.
#pragma once

#include <string>
#include <string_view>

namespace brimtal {

enum FilePartKind {
  kPartDrive = 0,
  kPartFolder = 1,
  kPartBareName = 2,
  kPartExtension = 3,
  kPartFileName = 4,
  kPartDriveAndFolder = 5,
};

inline bool IsFolderSeparator(char c) { return c == '\\' || c == '/'; }

// Writes the part of the path that the kind asks for into result; any other kind leaves
// result as the caller had it.
void FilePart(std::string_view path, int kind, std::string& result);
std::string FilePart(std::string_view path, int kind);

// Everything up to and including the last "\", "/" or ":" of a pattern; empty without one.
std::string PatternFolder(std::string_view pattern);

// A folder as this system opens it: on POSIX systems every "\" read as "/"; on Windows as the
// user wrote it. Defined beside the platform's file system.
std::string NativeFolder(std::string_view folder);

}  // namespace brimtal
