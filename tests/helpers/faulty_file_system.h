// The system's file system with chosen operations made to fail, for the failures a test
// cannot cause on a real disk (it runs as root): a locked file, a full disk, a failed rename.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <ostream>
#include <string>

#include "support/file_system.h"

namespace brimtal::testing {

enum class FileOperation {
  Open, MakeTemp, Read, Write, Sync, Close, ChangeMode, Rename, Status, ListFolder,
  SyncFileSystem, SyncFolder, Remove, kCount
};
// "Rename" for FileOperation::Rename: failing table rows name their operation.
const char* OperationName(FileOperation operation);
inline std::ostream& operator<<(std::ostream& out, FileOperation operation) { return out << OperationName(operation); }

class FaultyFileSystem : public SystemFileSystem {
 public:
  // Operations on paths that contain pathPart fail with the error number (an empty part
  // matches every path; Read, Write, Sync, Close, SyncFileSystem and SyncFolder match the
  // path the file or folder was opened under; Write stands for the gathered write). Calls
  // may come from several threads.
  void Fail(FileOperation operation, const std::string& pathPart, int errorNumber);
  int Calls(FileOperation operation) const;

  int Open(const std::string& path, OpenAccess access, OpenSharing sharing, FileHandle& file) override;
  int MakeTempBeside(const std::string& target, std::string& temporary, FileHandle& file) override;
  long Read(FileHandle file, char* buffer, size_t count) override;
  long WriteGather(FileHandle file, const WritePiece* pieces, int count) override;
  // Lets every gathered write take at most this many bytes, as a full pipe or disk may.
  void LimitWrites(size_t bytes) { writeLimit_ = bytes; }
  int Sync(FileHandle file) override;
  int OpenFolder(const std::string& path, FileHandle& folder) override;
  int SyncFileSystem(FileHandle file) override;
  int SyncFolder(FileHandle folder) override;
  int Close(FileHandle file) override;
  int ChangeMode(FileHandle file, uint32_t permissions) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Status(const std::string& path, FileInfo& info) override;
  int Remove(const std::string& path) override;
  int ListFolder(const std::string& path, std::string_view mask, std::vector<FolderEntry>& entries) override;

 private:
  int Check(FileOperation operation, const std::string& path);
  int CheckFile(FileOperation operation, FileHandle file);

  struct Fault {
    bool active = false;
    std::string pathPart;
    int errorNumber = 0;
  };
  void NoteOpen(FileHandle file, const std::string& path);

  static constexpr int kOperations = static_cast<int>(FileOperation::kCount);
  mutable std::mutex lock_;  // over what follows
  Fault faults_[kOperations];
  int calls_[kOperations] = {};
  std::map<FileHandle, std::string> openPaths_;
  size_t writeLimit_ = 0;
};

}  // namespace brimtal::testing
