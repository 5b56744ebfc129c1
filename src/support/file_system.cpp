#include "support/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/file_error.h"

namespace brimtal {

std::string SystemReason(int errorNumber) { return std::strerror(errorNumber); }

namespace {

int Result(int value) { return value < 0 ? -errno : value; }

SystemFileSystem& SystemInstance() {
  static SystemFileSystem instance;
  return instance;
}

FileSystem* current = nullptr;

}  // namespace

int SystemFileSystem::Open(const std::string& path, int flags, mode_t mode) {
  int fd;
  do fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  return Result(fd);
}

int SystemFileSystem::MakeTemp(std::string& pathTemplate) {
  return Result(::mkostemp(pathTemplate.data(), O_CLOEXEC));
}

long SystemFileSystem::Read(int fd, char* buffer, size_t count) {
  ssize_t n;
  do n = ::read(fd, buffer, count);
  while (n < 0 && errno == EINTR);
  return n < 0 ? -errno : static_cast<long>(n);
}

long SystemFileSystem::WriteGather(int fd, const struct iovec* pieces, int count) {
  ssize_t n;
  do n = ::writev(fd, pieces, count);
  while (n < 0 && errno == EINTR);
  return n < 0 ? -errno : static_cast<long>(n);
}

int SystemFileSystem::Sync(int fd) { return Result(::fdatasync(fd)); }

int SystemFileSystem::Close(int fd) { return Result(::close(fd)); }

int SystemFileSystem::FileStatus(int fd, struct stat& status) { return Result(::fstat(fd, &status)); }

int SystemFileSystem::Status(const std::string& path, struct stat& status) {
  return Result(::stat(path.c_str(), &status));
}

int SystemFileSystem::LinkStatus(const std::string& path, struct stat& status) {
  return Result(::lstat(path.c_str(), &status));
}

int SystemFileSystem::ReadLink(const std::string& path, std::string& target) {
  std::string buffer(256, '\0');
  for (;;) {
    ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0) return -errno;
    if (static_cast<size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<size_t>(n));
      target = buffer;
      return 0;
    }
    buffer.resize(buffer.size() * 2);
  }
}

int SystemFileSystem::ChangeMode(int fd, mode_t mode) { return Result(::fchmod(fd, mode)); }

int SystemFileSystem::ChangeOwner(int fd, uid_t owner, gid_t group) { return Result(::fchown(fd, owner, group)); }

int SystemFileSystem::Rename(const std::string& from, const std::string& to) {
  return Result(::rename(from.c_str(), to.c_str()));
}

int SystemFileSystem::Remove(const std::string& path) { return Result(::unlink(path.c_str())); }

int SystemFileSystem::ListFolder(const std::string& path, std::vector<std::string>& names) {
  DIR* folder = ::opendir(path.c_str());
  if (!folder) return -errno;
  errno = 0;
  while (struct dirent* entry = ::readdir(folder)) names.emplace_back(entry->d_name);
  int error = errno;
  ::closedir(folder);
  return error ? -error : 0;
}

FileSystem& CurrentFileSystem() { return current ? *current : SystemInstance(); }

ScopedFileSystem::ScopedFileSystem(FileSystem& replacement) : previous_(current) { current = &replacement; }

ScopedFileSystem::~ScopedFileSystem() { current = previous_; }

}  // namespace brimtal
