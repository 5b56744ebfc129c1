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

int FaultyFileSystem::CheckFd(FileOperation operation, int fd) {
  return Check(operation, fd >= 0 && fd < 1024 ? openPaths_[fd] : std::string());
}

int FaultyFileSystem::Open(const std::string& path, int flags, mode_t mode) {
  if (int error = Check(FileOperation::Open, path)) return error;
  int fd = SystemFileSystem::Open(path, flags, mode);
  if (fd >= 0 && fd < 1024) openPaths_[fd] = path;
  return fd;
}

int FaultyFileSystem::MakeTemp(std::string& pathTemplate) {
  if (int error = Check(FileOperation::MakeTemp, pathTemplate)) return error;
  int fd = SystemFileSystem::MakeTemp(pathTemplate);
  if (fd >= 0 && fd < 1024) openPaths_[fd] = pathTemplate;
  return fd;
}

long FaultyFileSystem::Read(int fd, char* buffer, size_t count) {
  if (int error = CheckFd(FileOperation::Read, fd)) return error;
  return SystemFileSystem::Read(fd, buffer, count);
}

long FaultyFileSystem::WriteGather(int fd, const struct iovec* pieces, int count) {
  if (int error = CheckFd(FileOperation::Write, fd)) return error;
  if (writeLimit_ == 0 || count == 0) return SystemFileSystem::WriteGather(fd, pieces, count);
  struct iovec first = pieces[0];
  first.iov_len = std::min(writeLimit_, first.iov_len);
  return SystemFileSystem::WriteGather(fd, &first, 1);
}

int FaultyFileSystem::Sync(int fd) {
  if (int error = CheckFd(FileOperation::Sync, fd)) return error;
  return SystemFileSystem::Sync(fd);
}

int FaultyFileSystem::Close(int fd) {
  int error = CheckFd(FileOperation::Close, fd);
  int closed = SystemFileSystem::Close(fd);  // the descriptor is released either way
  return error ? error : closed;
}

int FaultyFileSystem::ChangeMode(int fd, mode_t mode) {
  if (int error = CheckFd(FileOperation::ChangeMode, fd)) return error;
  return SystemFileSystem::ChangeMode(fd, mode);
}

int FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
  if (int error = Check(FileOperation::Rename, to)) return error;
  return SystemFileSystem::Rename(from, to);
}

int FaultyFileSystem::Status(const std::string& path, struct stat& status) {
  if (int error = Check(FileOperation::Status, path)) return error;
  return SystemFileSystem::Status(path, status);
}

int FaultyFileSystem::ListFolder(const std::string& path, std::vector<std::string>& names) {
  if (int error = Check(FileOperation::ListFolder, path)) return error;
  return SystemFileSystem::ListFolder(path, names);
}

}  // namespace brimtal::testing
