// The one way the support library reaches the disk. The real implementation calls the
// system (file_system_posix.cpp or file_system_win32.cpp, chosen by the build); tests put a
// wrapper in its place that fails chosen operations, since a test running as root cannot
// make a file unreadable or a disk full.
// Every call returns 0 (or a count) on success and a negative error number on failure:
// -errno, or on Windows a system error that has no errno counterpart (SystemReason names both).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brimtal {

// A descriptor on POSIX systems, a HANDLE on Windows.
using FileHandle = std::intptr_t;
constexpr FileHandle kNoFile = -1;

enum class OpenAccess { Read, Write, ReadWrite, Overwrite };  // Overwrite: write, former content dropped
// What other programs may do with the file while it is open (Windows enforces it; POSIX does not).
enum class OpenSharing { None, Read, Write, ReadWrite };

enum class EntryKind { RegularFile, Folder, Link, Other };

// What the system tells about a file. Times count 100 ns since 1601-01-01 UTC.
struct FileInfo {
  EntryKind kind = EntryKind::Other;
  uint64_t size = 0;
  bool readOnly = false;       // the user may not write it
  uint32_t permissions = 0;    // what a rewrite carries over: the mode bits, or Windows attributes
  uint32_t owner = 0, group = 0;
  uint64_t creationTime = 0;   // the inode change time where the system keeps no creation time
  uint64_t lastAccessTime = 0;
  uint64_t lastWriteTime = 0;
  // Which file this is: the device and inode numbers, or the volume serial number and file
  // index (0 where the system cannot tell, such as a device).
  uint64_t device = 0, fileId = 0;
};

// One folder entry as a desktop folder search describes it: attributes are kAttr* bits.
struct FolderEntry {
  std::string name;
  int attributes = 0;
  FileInfo info;
};

// One piece of a gathered write; laid out as the POSIX iovec, so that it goes to writev as it is.
struct WritePiece {
  const char* data;
  size_t size;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual int Open(const std::string& path, OpenAccess access, OpenSharing sharing, FileHandle& file) = 0;
  // Creates a new file in the folder of target, under a name of its own that the call returns.
  virtual int MakeTempBeside(const std::string& target, std::string& temporary, FileHandle& file) = 0;
  virtual long Read(FileHandle file, char* buffer, size_t count) = 0;
  // Writes the pieces in one go; returns the bytes written, which may stop short.
  virtual long WriteGather(FileHandle file, const WritePiece* pieces, int count) = 0;
  virtual int Sync(FileHandle file) = 0;
  // Opens a folder, to flush the file system that holds it or the folder's own entries.
  virtual int OpenFolder(const std::string& path, FileHandle& folder) = 0;
  // Makes everything written to the file system that holds the file durable, in one wait;
  // -ENOSYS where the system cannot, and the files are then flushed one by one.
  virtual int SyncFileSystem(FileHandle file) = 0;
  // Makes the folder's entries durable, such as a file renamed into it.
  virtual int SyncFolder(FileHandle folder) = 0;
  virtual int Close(FileHandle file) = 0;
  virtual int FileStatus(FileHandle file, FileInfo& info) = 0;
  virtual int Status(const std::string& path, FileInfo& info) = 0;  // follows links
  // The file a write to path lands in: symbolic links are followed, dangling ones included.
  virtual int ResolveLinks(const std::string& path, std::string& target) = 0;
  // Gives the file the permissions of FileInfo (the mode bits; on Windows the attributes).
  virtual int ChangeMode(FileHandle file, uint32_t permissions) = 0;
  // Gives the file the owner of the original where the system lets us; never an error.
  virtual void KeepOwner(FileHandle file, const FileInfo& original) = 0;
  // Moves from over to, replacing a file that is there.
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  virtual int Remove(const std::string& path) = 0;
  // The entries of a folder whose names match the mask (MatchesWildcard), "." and ".."
  // included when they match, in the order the system gives them.
  virtual int ListFolder(const std::string& path, std::string_view mask, std::vector<FolderEntry>& entries) = 0;
};

class SystemFileSystem : public FileSystem {
 public:
  int Open(const std::string& path, OpenAccess access, OpenSharing sharing, FileHandle& file) override;
  int MakeTempBeside(const std::string& target, std::string& temporary, FileHandle& file) override;
  long Read(FileHandle file, char* buffer, size_t count) override;
  long WriteGather(FileHandle file, const WritePiece* pieces, int count) override;
  int Sync(FileHandle file) override;
  int OpenFolder(const std::string& path, FileHandle& folder) override;
  int SyncFileSystem(FileHandle file) override;
  int SyncFolder(FileHandle folder) override;
  int Close(FileHandle file) override;
  int FileStatus(FileHandle file, FileInfo& info) override;
  int Status(const std::string& path, FileInfo& info) override;
  int ResolveLinks(const std::string& path, std::string& target) override;
  int ChangeMode(FileHandle file, uint32_t permissions) override;
  void KeepOwner(FileHandle file, const FileInfo& original) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Remove(const std::string& path) override;
  int ListFolder(const std::string& path, std::string_view mask, std::vector<FolderEntry>& entries) override;
};

// The folder that holds the file, as OpenFolder takes it ("." for a bare name).
std::string FolderOfFile(const std::string& path);

// The permissions a file that did not exist gets.
uint32_t NewFilePermissions();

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
