// The one way the support library reaches the disk. The real implementation calls the
// system; tests put a wrapper in its place that fails chosen operations, since a test
// running as root cannot make a file unreadable or a disk full.
// Every call returns 0 (or a count, or a descriptor) on success and -errno on failure.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>

#include <string>
#include <vector>

namespace brimtal {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual int Open(const std::string& path, int flags, mode_t mode) = 0;
  // Creates a unique file from a template ending in XXXXXX (the X are replaced in place).
  virtual int MakeTemp(std::string& pathTemplate) = 0;
  virtual long Read(int fd, char* buffer, size_t count) = 0;
  // Writes the pieces in one call; returns the bytes written, which may stop short.
  virtual long WriteGather(int fd, const struct iovec* pieces, int count) = 0;
  virtual int Sync(int fd) = 0;
  virtual int Close(int fd) = 0;
  virtual int FileStatus(int fd, struct stat& status) = 0;
  virtual int Status(const std::string& path, struct stat& status) = 0;      // follows links
  virtual int LinkStatus(const std::string& path, struct stat& status) = 0;  // does not
  virtual int ReadLink(const std::string& path, std::string& target) = 0;
  virtual int ChangeMode(int fd, mode_t mode) = 0;
  virtual int ChangeOwner(int fd, uid_t owner, gid_t group) = 0;
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  virtual int Remove(const std::string& path) = 0;
  // The names in a folder, "." and ".." included, in the order the system gives them.
  virtual int ListFolder(const std::string& path, std::vector<std::string>& names) = 0;
};

class SystemFileSystem : public FileSystem {
 public:
  int Open(const std::string& path, int flags, mode_t mode) override;
  int MakeTemp(std::string& pathTemplate) override;
  long Read(int fd, char* buffer, size_t count) override;
  long WriteGather(int fd, const struct iovec* pieces, int count) override;
  int Sync(int fd) override;
  int Close(int fd) override;
  int FileStatus(int fd, struct stat& status) override;
  int Status(const std::string& path, struct stat& status) override;
  int LinkStatus(const std::string& path, struct stat& status) override;
  int ReadLink(const std::string& path, std::string& target) override;
  int ChangeMode(int fd, mode_t mode) override;
  int ChangeOwner(int fd, uid_t owner, gid_t group) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Remove(const std::string& path) override;
  int ListFolder(const std::string& path, std::vector<std::string>& names) override;
};

// The file system every support routine uses; the system's own unless a test replaced it.
FileSystem& CurrentFileSystem();

// Puts another file system in place for the life of this object (tests).
class ScopedFileSystem {
 public:
  explicit ScopedFileSystem(FileSystem& replacement);
  ~ScopedFileSystem();
  ScopedFileSystem(const ScopedFileSystem&) = delete;
  ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

 private:
  FileSystem* previous_;
};

}  // namespace brimtal
