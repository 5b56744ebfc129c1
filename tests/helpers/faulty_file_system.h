// The system's file system with chosen operations made to fail, for the failures a test
// cannot cause on a real disk (it runs as root): a locked file, a full disk, a failed rename.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "support/file_system.h"

namespace brimtal::testing {

enum class FileOperation { Open, MakeTemp, Read, Write, Sync, Close, ChangeMode, Rename, Status, ListFolder };
// "Rename" for FileOperation::Rename: failing table rows name their operation.
const char* OperationName(FileOperation operation);
inline std::ostream& operator<<(std::ostream& out, FileOperation operation) { return out << OperationName(operation); }

class FaultyFileSystem : public SystemFileSystem {
 public:
  // Operations on paths that contain pathPart fail with the error number (an empty part
  // matches every path; Read, Write, Sync and Close match the path they were opened under;
  // Write stands for the gathered write).
  void Fail(FileOperation operation, const std::string& pathPart, int errorNumber);
  int Calls(FileOperation operation) const { return calls_[static_cast<int>(operation)]; }

  int Open(const std::string& path, int flags, mode_t mode) override;
  int MakeTemp(std::string& pathTemplate) override;
  long Read(int fd, char* buffer, size_t count) override;
  long WriteGather(int fd, const struct iovec* pieces, int count) override;
  // Lets every gathered write take at most this many bytes, as a full pipe or disk may.
  void LimitWrites(size_t bytes) { writeLimit_ = bytes; }
  int Sync(int fd) override;
  int Close(int fd) override;
  int ChangeMode(int fd, mode_t mode) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Status(const std::string& path, struct stat& status) override;
  int ListFolder(const std::string& path, std::vector<std::string>& names) override;

 private:
  int Check(FileOperation operation, const std::string& path);
  int CheckFd(FileOperation operation, int fd);

  struct Fault {
    bool active = false;
    std::string pathPart;
    int errorNumber = 0;
  };
  Fault faults_[10];
  int calls_[10] = {};
  std::string openPaths_[1024];
  size_t writeLimit_ = 0;
};

}  // namespace brimtal::testing
