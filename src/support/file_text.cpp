#include "support/file_text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

#include "support/clock.h"
#include "support/file_error.h"
#include "support/file_system.h"

namespace brimtal {

namespace {

// As many pieces as one gathered write takes on every system we build for.
constexpr size_t kMaxPiecesAWrite = 1024;

OpenSharing SharingOf(int sharing) {
  switch (sharing) {
    case kShareDenyWrite: return OpenSharing::Read;
    case kShareDenyRead: return OpenSharing::Write;
    case kShareDenyNone: return OpenSharing::ReadWrite;
    default: return OpenSharing::None;  // compatibility mode and exclusive
  }
}

// One read attempt; returns 0 or a negative error, with the text filled on success.
int TryRead(FileSystem& fs, const std::string& path, int openMode, std::string& text, FileInfo* read) {
  const int access = openMode & 3;
  const int sharing = openMode & 0xF0;
  if (access == 3 || sharing > kShareDenyNone) return -EINVAL;
  const OpenAccess openAccess = access == kOpenWrite       ? OpenAccess::Write
                                : access == kOpenReadWrite ? OpenAccess::ReadWrite
                                                           : OpenAccess::Read;
  FileHandle file = 0;
  int result = fs.Open(path, openAccess, SharingOf(sharing), file);
  if (result != 0) return result;
  FileInfo info;
  result = fs.FileStatus(file, info);
  if (result == 0 && info.size > INT_MAX) result = -EFBIG;
  // A folder that could be opened reads as empty, as one that could not.
  if (result == 0 && info.size > 0 && info.kind != EntryKind::Folder) {
    const size_t size = static_cast<size_t>(info.size);
    text.resize(size);
    size_t done = 0;
    while (done < size) {
      long n = fs.Read(file, text.data() + done, size - done);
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
  fs.Close(file);
  if (result != 0) text.clear();
  if (result == 0 && read) *read = info;
  return result;
}

int WriteAll(FileSystem& fs, FileHandle file, const TextPieces& pieces) {
  std::vector<WritePiece> left;
  for (std::string_view piece : pieces)
    if (!piece.empty()) left.push_back({piece.data(), piece.size()});
  size_t first = 0;
  while (first < left.size()) {
    long n = fs.WriteGather(file, left.data() + first, static_cast<int>(std::min(left.size() - first, kMaxPiecesAWrite)));
    if (n < 0) return static_cast<int>(n);
    if (n == 0) return -EIO;
    // A short write: skip what went out and go on from there.
    size_t written = static_cast<size_t>(n);
    while (first < left.size() && written >= left[first].size) written -= left[first++].size;
    if (first < left.size()) {
      left[first].data += written;
      left[first].size -= written;
    }
  }
  return 0;
}

// A target that is no regular file (a terminal, /dev/null, a pipe) is written where it is.
int WriteInPlace(FileSystem& fs, const std::string& target, const TextPieces& text) {
  FileHandle file = 0;
  int result = fs.Open(target, OpenAccess::Overwrite, OpenSharing::ReadWrite, file);
  if (result != 0) return result;
  result = WriteAll(fs, file, text);
  int closed = fs.Close(file);
  return result != 0 ? result : closed;
}

bool durableWrites = true;

int WriteReplacing(FileSystem& fs, const std::string& target, const TextPieces& text) {
  FileInfo original;
  const bool exists = fs.Status(target, original) == 0;
  if (exists && original.kind != EntryKind::Folder && original.kind != EntryKind::RegularFile)
    return WriteInPlace(fs, target, text);
  std::string temporary;
  int result = WriteTemporaryBeside(fs, target, exists ? &original : nullptr, text,
                                    DurableWrites() ? AfterWriting::Sync : AfterWriting::Close, temporary);
  if (result != 0) return result;
  result = fs.Rename(temporary, target);
  if (result != 0) fs.Remove(temporary);
  return result;
}

}  // namespace

bool DurableWrites() { return durableWrites; }

void SetDurableWrites(bool durable) { durableWrites = durable; }

void ReadFileText(const std::string& path, int openMode, std::string& text) {
  ReadFileText(CurrentFileSystem(), path, openMode, text);
}

int WriteTemporaryBeside(FileSystem& fs, const std::string& target, const FileInfo* original, const TextPieces& text,
                         AfterWriting after, std::string& temporary, FileInfo* written) {
  if (original && original->kind == EntryKind::Folder) return -EISDIR;
  if (original && original->readOnly) return -EACCES;
  const uint32_t permissions = original ? original->permissions : NewFilePermissions();

  FileHandle file = 0;
  int result = fs.MakeTempBeside(target, temporary, file);
  if (result != 0) return result;
  result = WriteAll(fs, file, text);
  if (result == 0 && after == AfterWriting::Sync) result = fs.Sync(file);
  if (result == 0) result = fs.ChangeMode(file, permissions);
  if (result == 0 && original) fs.KeepOwner(file, *original);
  if (result == 0 && written) result = fs.FileStatus(file, *written);
  const int closed = fs.Close(file);
  if (result == 0) result = closed;
  if (result != 0) fs.Remove(temporary);
  return result;
}

void ReadFileText(FileSystem& fs, const std::string& path, int openMode, std::string& text) {
  ReadFileText(fs, path, openMode, text, nullptr);
}

void ReadFileText(FileSystem& fs, const std::string& path, int openMode, std::string& text, FileInfo* read) {
  text.clear();
  if (read) *read = FileInfo{};
  for (int attempt = 1;; ++attempt) {
    int result = TryRead(fs, path, openMode, text, read);
    if (result == 0) return;
    // A missing path, or a folder (which some systems will not open), is an empty text at
    // once; only a file that is there but cannot be read is tried again. Asked only after a
    // failure: one system call less for every file read.
    if (attempt == 1) {
      if (result == -ENOENT || result == -ENOTDIR) return;
      FileInfo info;
      const int found = fs.Status(path, info);
      if (found == -ENOENT || found == -ENOTDIR || (found == 0 && info.kind == EntryKind::Folder)) return;
    }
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
  int result = fs.ResolveLinks(path, target);
  if (result == 0) result = WriteReplacing(fs, target, pieces);
  if (result != 0) throw FileError(path, SystemReason(-result));
}

}  // namespace brimtal
