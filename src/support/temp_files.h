// Temporary files that are closed and deleted when the program ends. Nothing in this
// program registers one today; a caller that does gets the clean-up at shut-down.
#pragma once

#include <string>
#include <vector>

#include "support/file_system.h"

namespace brimtal {

struct TempFile {
  std::string path;
  FileHandle handle = kNoFile;  // an open file, or none
};

std::vector<TempFile>& TempFileList();

// Closes the handle, then deletes the file; neither step reports a failure.
void DeleteTempFile(const std::string& path, FileHandle handle);
// DeleteTempFile for every item, last first; the items stay in the list.
void ClearTempFiles();

}  // namespace brimtal
