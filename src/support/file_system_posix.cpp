// The file-system seam on POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>

#include "support/file_error.h"
#include "support/file_listing.h"
#include "support/file_part.h"
#include "support/file_system.h"

namespace brimtal {

// The pieces go to writev as they are.
static_assert(sizeof(WritePiece) == sizeof(struct iovec) && offsetof(WritePiece, data) == offsetof(struct iovec, iov_base) &&
              offsetof(WritePiece, size) == offsetof(struct iovec, iov_len));

std::string SystemReason(int errorNumber) { return std::strerror(errorNumber); }

// Packs local time as year-1980, month and day in the upper 16 bits, and hour, minute and half
// seconds in the lower. 2024-03-15 13:45:30 gives date 22639 and time 28079; an odd second rounds
// down. 0 stands for a time that cannot be shown.
int64_t ToDosDateTime(int64_t seconds) {
  time_t when = static_cast<time_t>(seconds);
  struct tm local {};
  if (!localtime_r(&when, &local)) return 0;
  int year = local.tm_year + 1900;
  // The year has seven bits, so only offsets 0 to 127 fit.
  if (year < 1980 || year > 2107) return 0;
  int64_t date = ((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday;
  int64_t time = (local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2);
  return (date << 16) | time;
}

namespace {

// Must wrap the system call directly, since a call in between could change errno. Values from zero
// up pass through, so it serves descriptors too.
int Result(int value) { return value < 0 ? -errno : value; }

int Descriptor(FileHandle file) { return static_cast<int>(file); }

void Describe(const struct stat& status, FileInfo& info) {
  info.kind = S_ISREG(status.st_mode)   ? EntryKind::RegularFile
              : S_ISDIR(status.st_mode) ? EntryKind::Folder
              : S_ISLNK(status.st_mode) ? EntryKind::Link
                                        : EntryKind::Other;
  info.size = static_cast<uint64_t>(status.st_size);
  info.readOnly = !(status.st_mode & S_IWUSR);
  // Keeps the set-user-ID, set-group-ID and sticky bits with the nine access bits, and drops the
  // file type.
  info.permissions = status.st_mode & 07777;
  info.owner = status.st_uid;
  info.group = status.st_gid;
  info.creationTime = ToWindowsFileTime(status.st_ctim.tv_sec, status.st_ctim.tv_nsec);
  info.lastAccessTime = ToWindowsFileTime(status.st_atim.tv_sec, status.st_atim.tv_nsec);
  info.lastWriteTime = ToWindowsFileTime(status.st_mtim.tv_sec, status.st_mtim.tv_nsec);
  info.device = status.st_dev;
  info.fileId = status.st_ino;
}

// The listing rules of this system: hidden = the name begins with "."; system = neither a
// regular file nor a folder once links are followed (sockets, devices, dangling links);
// read-only = no write permission for the user.
int ListingAttributes(const std::string& name, bool found, const FileInfo& info) {
  int attributes = 0;
  // When the entry was not found, info holds only defaults, so neither its kind nor its readOnly
  // is consulted.
  if (!found)
    attributes |= kAttrSystem;
  else if (info.kind == EntryKind::Folder)
    attributes |= kAttrDirectory;
  else if (info.kind == EntryKind::RegularFile)
    attributes |= kAttrArchive;
  else
    attributes |= kAttrSystem;
  if (!name.empty() && name[0] == '.') attributes |= kAttrHidden;
  if (found && info.readOnly) attributes |= kAttrReadOnly;
  return attributes;
}

// The slash stays on, so a name can be appended directly: "/a/b" gives "/a/", "/b" gives "/", and
// a bare "b" gives an empty string.
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string NativeFolder(std::string_view folder) {
  std::string native(folder);
  for (char& c : native)
    if (c == '\\') c = '/';
  return native;
}

std::string FolderOfFile(const std::string& path) {
  const std::string folder = FolderOf(path);
  return folder.empty() ? std::string(".") : folder;
}

uint32_t NewFilePermissions() {
  // The mask can only be read by setting it, so it is swapped out and put straight back. A mask of
  // 027 gives 0640.
  mode_t mask = ::umask(022);
  ::umask(mask);
  return 0666 & ~mask;
}

// Without O_CREAT a missing file is an error, even for Overwrite. The sharing argument is ignored,
// and file is set only on success.
int SystemFileSystem::Open(const std::string& path, OpenAccess access, OpenSharing, FileHandle& file) {
  // Reading opens non-blocking, so that a named pipe cannot hold the run; it then reads as empty.
  int flags = access == OpenAccess::Read        ? O_RDONLY | O_NONBLOCK
              : access == OpenAccess::Write     ? O_WRONLY | O_NONBLOCK
              : access == OpenAccess::ReadWrite ? O_RDWR | O_NONBLOCK
                                                : O_WRONLY | O_TRUNC;
  int fd;
  // A signal can interrupt the open, which is then tried again. O_CLOEXEC keeps the descriptor out
  // of programs started later.
  do fd = ::open(path.c_str(), flags | O_NOCTTY | O_CLOEXEC, 0);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return -errno;
  file = fd;
  return 0;
}

// The temporary shares the target's folder, so that renaming it over the target stays within one
// file system. mkostemp fills in the X's in place and creates the file with mode 0600; the caller
// closes the descriptor.
int SystemFileSystem::MakeTempBeside(const std::string& target, std::string& temporary, FileHandle& file) {
  temporary = FolderOf(target) + "." + NameOf(target) + ".brimtal-XXXXXX";
  int fd = Result(::mkostemp(temporary.data(), O_CLOEXEC));
  // The additions make the name 16 bytes longer than the target's, which can pass the system's
  // limit though the target itself fits. The second template leaves the target's name out.
  if (fd == -ENAMETOOLONG) {
    temporary = FolderOf(target) + ".brimtal-XXXXXX";
    fd = Result(::mkostemp(temporary.data(), O_CLOEXEC));
  }
  if (fd < 0) return fd;
  file = fd;
  return 0;
}

long SystemFileSystem::Read(FileHandle file, char* buffer, size_t count) {
  ssize_t n;
  do n = ::read(Descriptor(file), buffer, count);
  while (n < 0 && errno == EINTR);
  return n < 0 ? -errno : static_cast<long>(n);
}

long SystemFileSystem::WriteGather(FileHandle file, const WritePiece* pieces, int count) {
  ssize_t n;
  do n = ::writev(Descriptor(file), reinterpret_cast<const struct iovec*>(pieces), count);
  while (n < 0 && errno == EINTR);
  return n < 0 ? -errno : static_cast<long>(n);
}

// fdatasync also writes the metadata needed to read the data back, such as a new size, but may
// leave out the times.
int SystemFileSystem::Sync(FileHandle file) { return Result(::fdatasync(Descriptor(file))); }

int SystemFileSystem::OpenFolder(const std::string& path, FileHandle& folder) {
  int fd = Result(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd < 0) return fd;
  folder = fd;
  return 0;
}

// Linux: the data and metadata of the whole file system, and the disk's own cache, in one
// call; it reports a write-back error of any file on it since the folder was opened.
int SystemFileSystem::SyncFileSystem(FileHandle file) { return Result(::syncfs(Descriptor(file))); }

int SystemFileSystem::SyncFolder(FileHandle folder) { return Result(::fsync(Descriptor(folder))); }

// Not repeated on EINTR: Linux has released the descriptor by then, and a second close could hit a
// file opened meanwhile under the same number.
int SystemFileSystem::Close(FileHandle file) { return Result(::close(Descriptor(file))); }

int SystemFileSystem::FileStatus(FileHandle file, FileInfo& info) {
  struct stat status {};
  if (::fstat(Descriptor(file), &status) != 0) return -errno;
  Describe(status, info);
  return 0;
}

int SystemFileSystem::Status(const std::string& path, FileInfo& info) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return -errno;
  Describe(status, info);
  return 0;
}

// Follows one link per round and gives up with -ELOOP after 40, which also ends a cycle.
int SystemFileSystem::ResolveLinks(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat status {};
    // A path that lstat cannot describe also ends the walk with success: for a dangling link,
    // target is then the missing file a write would create.
    if (::lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return 0;
    std::string link(256, '\0');
    for (;;) {
      ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
      if (n < 0) return -errno;
      // readlink cuts a long link without an error, so a completely filled buffer may be
      // incomplete and is doubled for another try.
      if (static_cast<size_t>(n) < link.size()) {
        link.resize(static_cast<size_t>(n));
        break;
      }
      link.resize(link.size() * 2);
    }
    // A relative link counts from the folder holding the link: "/a/b" pointing to "../c" becomes
    // "/a/../c".
    target = (!link.empty() && link[0] == '/') ? link : FolderOf(target) + link;
  }
  return -ELOOP;
}

int SystemFileSystem::ChangeMode(FileHandle file, uint32_t permissions) {
  return Result(::fchmod(Descriptor(file), static_cast<mode_t>(permissions)));
}

// The effective IDs are read once and kept. Changing the owner can clear the set-user-ID and
// set-group-ID bits, so a ChangeMode meant to keep them has to follow this call.
void SystemFileSystem::KeepOwner(FileHandle file, const FileInfo& original) {
  static const uid_t user = ::geteuid();
  static const gid_t group = ::getegid();
  if (original.owner != user || original.group != group)
    static_cast<void>(::fchown(Descriptor(file), original.owner, original.group));
}

int SystemFileSystem::Rename(const std::string& from, const std::string& to) {
  return Result(::rename(from.c_str(), to.c_str()));
}

// unlink removes the name itself, so a symbolic link goes and its destination stays.
int SystemFileSystem::Remove(const std::string& path) { return Result(::unlink(path.c_str())); }

int SystemFileSystem::ListFolder(const std::string& path, std::string_view mask, std::vector<FolderEntry>& entries) {
  DIR* folder = ::opendir(path.c_str());
  if (!folder) return -errno;
  // readdir returns null both at the end and on failure; only errno tells them apart, so it is
  // cleared first.
  errno = 0;
  while (struct dirent* entry = ::readdir(folder))
    if (MatchesWildcard(entry->d_name, mask)) entries.push_back(FolderEntry{entry->d_name, 0, FileInfo{}});
  // Saved before closedir, which may change errno.
  int error = errno;
  ::closedir(folder);
  if (error) return -error;
  // Through the seam, so that a test can make the description of an entry fail.
  for (FolderEntry& entry : entries) {
    // An entry that cannot be described, such as a dangling link or a file just removed, stays in
    // the list with the system attribute instead of failing the listing.
    const bool found = Status(path + "/" + entry.name, entry.info) == 0;
    entry.attributes = ListingAttributes(entry.name, found, entry.info);
  }
  return 0;
}

}  // namespace brimtal
