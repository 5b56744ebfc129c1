#include "helpers/faulty_file_system.h"

#include <algorithm>

namespace brimtal::testing {

const char* OperationName(FileOperation operation) {
  static const char* const kNames[] = {"Open",  "MakeTemp",   "Read",   "Write",  "Sync",
                                       "Close", "ChangeMode", "Rename", "Status", "ListFolder"};
  return kNames[static_cast<int>(operation)];
}

void FaultyFileSystem::Fail(FileOperation operation, const std::string& pathPart, int errorNumber) {
  faults_[static_cast<int>(operation)] = Fault{true, pathPart, errorNumber};
}

int FaultyFileSystem::Check(FileOperation operation, const std::string& path) {
  int index = static_cast<int>(operation);
  ++calls_[index];
  const Fault& fault = faults_[index];
  if (fault.active && path.find(fault.pathPart) != std::string::npos) return -fault.errorNumber;
  return 0;
}

int FaultyFileSystem::CheckFile(FileOperation operation, FileHandle file) {
  auto open = openPaths_.find(file);
  return Check(operation, open == openPaths_.end() ? std::string() : open->second);
}

int FaultyFileSystem::Open(const std::string& path, OpenAccess access, OpenSharing sharing, FileHandle& file) {
  if (int error = Check(FileOperation::Open, path)) return error;
  int result = SystemFileSystem::Open(path, access, sharing, file);
  if (result == 0) openPaths_[file] = path;
  return result;
}

int FaultyFileSystem::MakeTempBeside(const std::string& target, std::string& temporary, FileHandle& file) {
  if (int error = Check(FileOperation::MakeTemp, target)) return error;
  int result = SystemFileSystem::MakeTempBeside(target, temporary, file);
  if (result == 0) openPaths_[file] = temporary;
  return result;
}

long FaultyFileSystem::Read(FileHandle file, char* buffer, size_t count) {
  if (int error = CheckFile(FileOperation::Read, file)) return error;
  return SystemFileSystem::Read(file, buffer, count);
}

long FaultyFileSystem::WriteGather(FileHandle file, const WritePiece* pieces, int count) {
  if (int error = CheckFile(FileOperation::Write, file)) return error;
  if (writeLimit_ == 0 || count == 0) return SystemFileSystem::WriteGather(file, pieces, count);
  WritePiece first = pieces[0];
  first.size = std::min(writeLimit_, first.size);
  return SystemFileSystem::WriteGather(file, &first, 1);
}

int FaultyFileSystem::Sync(FileHandle file) {
  if (int error = CheckFile(FileOperation::Sync, file)) return error;
  return SystemFileSystem::Sync(file);
}

int FaultyFileSystem::Close(FileHandle file) {
  int error = CheckFile(FileOperation::Close, file);
  int closed = SystemFileSystem::Close(file);  // the file is released either way
  openPaths_.erase(file);
  return error ? error : closed;
}

int FaultyFileSystem::ChangeMode(FileHandle file, uint32_t permissions) {
  if (int error = CheckFile(FileOperation::ChangeMode, file)) return error;
  return SystemFileSystem::ChangeMode(file, permissions);
}

int FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
  if (int error = Check(FileOperation::Rename, to)) return error;
  return SystemFileSystem::Rename(from, to);
}

int FaultyFileSystem::Status(const std::string& path, FileInfo& info) {
  if (int error = Check(FileOperation::Status, path)) return error;
  return SystemFileSystem::Status(path, info);
}

int FaultyFileSystem::ListFolder(const std::string& path, std::string_view mask, std::vector<FolderEntry>& entries) {
  if (int error = Check(FileOperation::ListFolder, path)) return error;
  return SystemFileSystem::ListFolder(path, mask, entries);
}

}  // namespace brimtal::testing
