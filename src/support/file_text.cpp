#include "support/file_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <vector>

#include "support/clock.h"
#include "support/file_error.h"
#include "support/file_system.h"

namespace brimtal {

namespace {

// One read attempt; returns 0 or -errno, with the text filled on success.
int TryRead(FileSystem& fs, const std::string& path, int openMode, std::string& text) {
  const int access = openMode & 3;
  const int sharing = openMode & 0xF0;
  if (access == 3 || sharing > kShareDenyNone) return -EINVAL;
  const int flags = (access == kOpenWrite ? O_WRONLY : access == kOpenReadWrite ? O_RDWR : O_RDONLY);
  // Non-blocking, so that a named pipe cannot hold the run; it then reads as empty.
  int fd = fs.Open(path, flags | O_NONBLOCK | O_NOCTTY, 0);
  if (fd < 0) return fd;
  struct stat status {};
  int result = fs.FileStatus(fd, status);
  if (result == 0 && status.st_size > INT_MAX) result = -EFBIG;
  if (result == 0 && status.st_size > 0) {
    const size_t size = static_cast<size_t>(status.st_size);
    text.resize(size);
    size_t done = 0;
    while (done < size) {
      long n = fs.Read(fd, text.data() + done, size - done);
      if (n < 0) {
        result = static_cast<int>(n);
        break;
      }
      if (n == 0) {  // the file shrank while it was read
        result = -EIO;
        break;
      }
      done += static_cast<size_t>(n);
    }
  }
  fs.Close(fd);
  if (result != 0) text.clear();
  return result;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a write really lands in: symbolic links are followed, dangling ones included.
int ResolveLinks(FileSystem& fs, const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat status {};
    if (fs.LinkStatus(target, status) != 0 || !S_ISLNK(status.st_mode)) return 0;
    std::string link;
    int result = fs.ReadLink(target, link);
    if (result != 0) return result;
    target = (!link.empty() && link[0] == '/') ? link : FolderOf(target) + link;
  }
  return -ELOOP;
}

mode_t CurrentUmask() {
  mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

int WriteAll(FileSystem& fs, int fd, const TextPieces& pieces) {
  std::vector<struct iovec> left;
  for (std::string_view piece : pieces)
    if (!piece.empty()) left.push_back({const_cast<char*>(piece.data()), piece.size()});
  size_t first = 0;
  while (first < left.size()) {
    long n = fs.WriteGather(fd, left.data() + first, static_cast<int>(std::min<size_t>(left.size() - first, IOV_MAX)));
    if (n < 0) return static_cast<int>(n);
    if (n == 0) return -EIO;
    // A short write: skip what went out and go on from there.
    size_t written = static_cast<size_t>(n);
    while (first < left.size() && written >= left[first].iov_len) written -= left[first++].iov_len;
    if (first < left.size()) {
      left[first].iov_base = static_cast<char*>(left[first].iov_base) + written;
      left[first].iov_len -= written;
    }
  }
  return 0;
}

// A target that is no regular file (a terminal, /dev/null, a pipe) is written where it is.
int WriteInPlace(FileSystem& fs, const std::string& target, const TextPieces& text) {
  int fd = fs.Open(target, O_WRONLY | O_TRUNC | O_NOCTTY, 0);
  if (fd < 0) return fd;
  int result = WriteAll(fs, fd, text);
  int closed = fs.Close(fd);
  return result != 0 ? result : closed;
}

bool durableWrites = true;

int WriteReplacing(FileSystem& fs, const std::string& target, const TextPieces& text) {
  struct stat status {};
  const bool exists = fs.Status(target, status) == 0;
  if (exists) {
    if (S_ISDIR(status.st_mode)) return -EISDIR;
    if (!S_ISREG(status.st_mode)) return WriteInPlace(fs, target, text);
    if (!(status.st_mode & S_IWUSR)) return -EACCES;
  }
  const mode_t mode = exists ? (status.st_mode & 07777) : (0666 & ~CurrentUmask());

  std::string temporary = FolderOf(target) + "." + NameOf(target) + ".brimtal-XXXXXX";
  int fd = fs.MakeTemp(temporary);
  if (fd == -ENAMETOOLONG) {
    temporary = FolderOf(target) + ".brimtal-XXXXXX";
    fd = fs.MakeTemp(temporary);
  }
  if (fd < 0) return fd;

  int result = WriteAll(fs, fd, text);
  if (result == 0 && DurableWrites()) result = fs.Sync(fd);
  if (result == 0) result = fs.ChangeMode(fd, mode);
  static const uid_t user = ::geteuid();
  static const gid_t group = ::getegid();
  if (result == 0 && exists && (status.st_uid != user || status.st_gid != group))
    fs.ChangeOwner(fd, status.st_uid, status.st_gid);  // keeps the owner where we may; not an error otherwise
  int closed = fs.Close(fd);
  if (result == 0) result = closed;
  if (result == 0) result = fs.Rename(temporary, target);
  if (result != 0) fs.Remove(temporary);
  return result;
}

}  // namespace

bool DurableWrites() { return durableWrites; }

void SetDurableWrites(bool durable) { durableWrites = durable; }

void ReadFileText(const std::string& path, int openMode, std::string& text) {
  ReadFileText(CurrentFileSystem(), path, openMode, text);
}

void ReadFileText(FileSystem& fs, const std::string& path, int openMode, std::string& text) {
  text.clear();
  struct stat status {};
  int found = fs.Status(path, status);
  if (found == -ENOENT || found == -ENOTDIR || (found == 0 && S_ISDIR(status.st_mode))) return;

  for (int attempt = 1;; ++attempt) {
    int result = TryRead(fs, path, openMode, text);
    if (result == 0) return;
    if (attempt == kReadAttempts) throw FileError(path, SystemReason(-result));
    WaitMs(kReadRetryWaitMs);
  }
}

void WriteFileText(const std::string& text, const std::string& path) {
  WriteFileText(TextPieces{std::string_view(text)}, path);
}

void WriteFileText(const TextPieces& pieces, const std::string& path) {
  WriteFileText(CurrentFileSystem(), pieces, path);
}

void WriteFileText(FileSystem& fs, const TextPieces& pieces, const std::string& path) {
  std::string target;
  int result = ResolveLinks(fs, path, target);
  if (result == 0) result = WriteReplacing(fs, target, pieces);
  if (result != 0) throw FileError(path, SystemReason(-result));
}

}  // namespace brimtal
