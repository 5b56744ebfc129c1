/*
 * Puts a check in front of the real file system: an override counts the call, returns a negative
 * error number if a fault is set for its operation and path, and otherwise hands over to
 * SystemFileSystem. OpenFolder has no check of its own, and Close releases the file even when its
 * check fails. Operations on a handle find their path in a table that Open, MakeTempBeside and
 * OpenFolder fill and Close empties. One mutex guards faults, counters and table, and is let go
 * before the real operation runs.
 */
#include "helpers/faulty_file_system.h"

#include <algorithm>

namespace brimtal::testing {

const char* OperationName(FileOperation operation) {
  static const char* const kNames[] = {"Open",   "MakeTemp",   "Read",           "Write",      "Sync",
                                       "Close",  "ChangeMode", "Rename",         "Status",     "ListFolder",
                                       "SyncFileSystem", "SyncFolder", "Remove"};
  // Catches an enumerator added without a name, but not names in the wrong order: the value is the
  // index, so both lists must run alike.
  static_assert(sizeof kNames / sizeof kNames[0] == static_cast<size_t>(FileOperation::kCount));
  return kNames[static_cast<int>(operation)];
}

void FaultyFileSystem::Fail(FileOperation operation, const std::string& pathPart, int errorNumber) {
  std::lock_guard<std::mutex> hold(lock_);
  // There is one slot per operation, so a second Fail for Rename replaces the first. The counters
  // run on.
  faults_[static_cast<int>(operation)] = Fault{true, pathPart, errorNumber};
}

int FaultyFileSystem::Calls(FileOperation operation) const {
  std::lock_guard<std::mutex> hold(lock_);
  return calls_[static_cast<int>(operation)];
}

int FaultyFileSystem::Check(FileOperation operation, const std::string& path) {
  std::lock_guard<std::mutex> hold(lock_);
  int index = static_cast<int>(operation);
  // Counted before the fault is looked up, so calls made to fail count too.
  ++calls_[index];
  const Fault& fault = faults_[index];
  // Error number 28 comes back as -28. An empty pathPart is found at position 0 of any path, and
  // so matches them all.
  if (fault.active && path.find(fault.pathPart) != std::string::npos) return -fault.errorNumber;
  return 0;
}

int FaultyFileSystem::CheckFile(FileOperation operation, FileHandle file) {
  std::string path;
  {
    // The inner block ends the lock before Check takes the same mutex, which is not recursive and
    // would deadlock. The path is copied because another thread may erase the entry meanwhile.
    std::lock_guard<std::mutex> hold(lock_);
    auto open = openPaths_.find(file);
    // A handle that was never noted keeps an empty path, which only a fault with an empty pathPart
    // matches.
    if (open != openPaths_.end()) path = open->second;
  }
  return Check(operation, path);
}

void FaultyFileSystem::NoteOpen(FileHandle file, const std::string& path) {
  std::lock_guard<std::mutex> hold(lock_);
  openPaths_[file] = path;
}

int FaultyFileSystem::Open(const std::string& path, OpenAccess access, OpenSharing sharing, FileHandle& file) {
  if (int error = Check(FileOperation::Open, path)) return error;
  int result = SystemFileSystem::Open(path, access, sharing, file);
  if (result == 0) NoteOpen(file, path);
  return result;
}

int FaultyFileSystem::MakeTempBeside(const std::string& target, std::string& temporary, FileHandle& file) {
  // The fault is matched against the target, but the handle is noted under the temporary name, so
  // later Write or Sync faults must match that name.
  if (int error = Check(FileOperation::MakeTemp, target)) return error;
  int result = SystemFileSystem::MakeTempBeside(target, temporary, file);
  if (result == 0) NoteOpen(file, temporary);
  return result;
}

int FaultyFileSystem::OpenFolder(const std::string& path, FileHandle& folder) {
  int result = SystemFileSystem::OpenFolder(path, folder);
  if (result == 0) NoteOpen(folder, path);
  return result;
}

int FaultyFileSystem::SyncFileSystem(FileHandle file) {
  if (int error = CheckFile(FileOperation::SyncFileSystem, file)) return error;
  return SystemFileSystem::SyncFileSystem(file);
}

int FaultyFileSystem::SyncFolder(FileHandle folder) {
  if (int error = CheckFile(FileOperation::SyncFolder, folder)) return error;
  return SystemFileSystem::SyncFolder(folder);
}

int FaultyFileSystem::Remove(const std::string& path) {
  if (int error = Check(FileOperation::Remove, path)) return error;
  return SystemFileSystem::Remove(path);
}

long FaultyFileSystem::Read(FileHandle file, char* buffer, size_t count) {
  if (int error = CheckFile(FileOperation::Read, file)) return error;
  return SystemFileSystem::Read(file, buffer, count);
}

long FaultyFileSystem::WriteGather(FileHandle file, const WritePiece* pieces, int count) {
  if (int error = CheckFile(FileOperation::Write, file)) return error;
  if (writeLimit_ == 0 || count == 0) return SystemFileSystem::WriteGather(file, pieces, count);
  // Only the first piece is offered, cut to the limit: with a limit of 10, pieces of 4 and 20
  // bytes write at most 4. The caller has to go on from the count returned.
  WritePiece first = pieces[0];
  first.size = std::min(writeLimit_, first.size);
  return SystemFileSystem::WriteGather(file, &first, 1);
}

int FaultyFileSystem::Sync(FileHandle file) {
  if (int error = CheckFile(FileOperation::Sync, file)) return error;
  return SystemFileSystem::Sync(file);
}

int FaultyFileSystem::Close(FileHandle file) {
  // Kept rather than returned at once, since the handle must be released even when the close is to
  // fail.
  int error = CheckFile(FileOperation::Close, file);
  {
    // Forgotten first: once closed, the system may give the handle to another thread's open.
    std::lock_guard<std::mutex> hold(lock_);
    openPaths_.erase(file);
  }
  int closed = SystemFileSystem::Close(file);  // the file is released either way
  return error ? error : closed;
}

int FaultyFileSystem::ChangeMode(FileHandle file, uint32_t permissions) {
  if (int error = CheckFile(FileOperation::ChangeMode, file)) return error;
  return SystemFileSystem::ChangeMode(file, permissions);
}

int FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
  // Matched against the new name, not the old one.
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
