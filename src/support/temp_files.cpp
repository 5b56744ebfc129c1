/*
 * Keeps one list of temporary files for the whole program, which the session's destructor has
 * walked backwards to close and delete them.
 */
#include "support/temp_files.h"

#include "support/file_system.h"

namespace brimtal {

std::vector<TempFile>& TempFileList() {
  static std::vector<TempFile> list;
  return list;
}

void DeleteTempFile(const std::string& path, FileHandle handle) {
  // This runs inside a destructor at shut-down, where an escaping exception would end the program.
  try {
    FileSystem& fs = CurrentFileSystem();
    if (handle != kNoFile) fs.Close(handle);
    fs.Remove(path);
  } catch (...) {
  }
}

void ClearTempFiles() {
  auto& list = TempFileList();
  for (size_t i = list.size(); i > 0; --i) DeleteTempFile(list[i - 1].path, list[i - 1].handle);
}

}  // namespace brimtal
