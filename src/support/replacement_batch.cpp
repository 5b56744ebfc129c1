#include "support/replacement_batch.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <set>
#include <thread>

#include "support/file_error.h"
#include "support/file_listing.h"

namespace brimtal {

namespace {

// Flushes one by one run on this many threads at once, so that the disk gets many of them
// together (and a journaling file system commits them together).
constexpr size_t kFlushThreads = 8;

// What MakeTempBeside adds to a file's name: "." before it, ".brimtal-" and six letters or
// digits after it.
constexpr std::string_view kTemporaryMark = ".brimtal-";
constexpr size_t kTemporarySuffixLength = 6;

bool IsLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The original's name of a temporary file's name; empty when the name is not of that form.
std::string_view OriginalOfTemporary(std::string_view name) {
  const size_t least = 1 + 1 + kTemporaryMark.size() + kTemporarySuffixLength;
  if (name.size() < least || name[0] != '.') return std::string_view();
  const size_t markAt = name.size() - kTemporarySuffixLength - kTemporaryMark.size();
  if (name.substr(markAt, kTemporaryMark.size()) != kTemporaryMark) return std::string_view();
  for (char c : name.substr(name.size() - kTemporarySuffixLength))
    if (!IsLetterOrDigit(c)) return std::string_view();
  return name.substr(1, markAt - 1);
}

}  // namespace

bool SameFileUnchanged(const FileInfo& before, const FileInfo& now) {
  const bool sameFile = before.fileId == 0 || now.fileId == 0 || (before.fileId == now.fileId && before.device == now.device);
  return sameFile && before.kind == now.kind && before.size == now.size && before.lastWriteTime == now.lastWriteTime &&
         before.permissions == now.permissions && before.readOnly == now.readOnly;
}

ReplacementBatch::~ReplacementBatch() { Discard(); }

bool ReplacementBatch::Add(const std::string& path, const FileInfo& read, const TextPieces& text) {
  std::string target;
  int result = fs_.ResolveLinks(path, target);
  if (result != 0) throw FileError(path, SystemReason(-result));
  // A file listed twice in one run, or reached through two names: its first text stands.
  if (read.fileId != 0 ? !knownFiles_.insert({read.device, read.fileId}).second : !knownTargets_.insert(target).second)
    return false;

  FileInfo original;
  const bool exists = fs_.Status(target, original) == 0;
  if (exists && original.kind != EntryKind::RegularFile && original.kind != EntryKind::Folder)
    throw FileError(path, SystemReason(EINVAL));
  // Opened before the first temporary file on it is written: its flush reports a failed
  // write-back of any of them.
  if (durable_ && fileSystems_.count(read.device) == 0) {
    FileHandle folder = kNoFile;
    if (fs_.OpenFolder(FolderOfFile(target), folder) != 0) folder = kNoFile;
    fileSystems_[read.device] = folder;
  }
  std::string temporary;
  // Not flushed yet, nor its write-out started: the file system's one flush at the end
  // writes them all out faster than this thread would start each.
  result = WriteTemporaryBeside(fs_, target, exists ? &original : nullptr, text, AfterWriting::Close, temporary);
  if (result != 0) throw FileError(path, SystemReason(-result));
  filesByFileSystem_[read.device].push_back(files_.size());
  if (target == path) target.clear();
  files_.push_back({path, std::move(target), std::move(temporary), read});
  return true;
}

void ReplacementBatch::Discard() {
  for (const Staged& file : files_) fs_.Remove(file.temporary);
  files_.clear();
  knownFiles_.clear();
  knownTargets_.clear();
  filesByFileSystem_.clear();
  for (const auto& [device, folder] : fileSystems_)
    if (folder != kNoFile) fs_.Close(folder);
  fileSystems_.clear();
}

std::pair<size_t, int> ReplacementBatch::FlushEach(const std::vector<size_t>& numbers) {
  std::vector<int> errors(numbers.size(), 0);
  std::atomic<size_t> next{0};
  const auto flushSome = [&] {
    for (size_t k = next++; k < numbers.size(); k = next++) {
      FileHandle file = kNoFile;
      int result = fs_.Open(files_[numbers[k]].temporary, OpenAccess::Write, OpenSharing::ReadWrite, file);
      if (result == 0) {
        result = fs_.Sync(file);
        const int closed = fs_.Close(file);
        if (result == 0) result = closed;
      }
      errors[k] = result;
    }
  };
  std::vector<std::thread> helpers;
  for (size_t i = 1; i < std::min(kFlushThreads, numbers.size()); ++i) helpers.emplace_back(flushSome);
  flushSome();
  for (std::thread& helper : helpers) helper.join();
  for (size_t k = 0; k < numbers.size(); ++k)
    if (errors[k] != 0) return {numbers[k], errors[k]};
  return {0, 0};
}

void ReplacementBatch::MakeDurable() {
  for (const auto& [device, numbers] : filesByFileSystem_) {
    const FileHandle folder = fileSystems_[device];
    // One wait for the whole file system; where that cannot be had, or it reports a failure
    // (perhaps another program's), each file is flushed, which names the file that failed.
    if (folder != kNoFile && fs_.SyncFileSystem(folder) == 0) continue;
    const auto [failed, error] = FlushEach(numbers);
    if (error != 0) {
      const std::string path = files_[failed].path;
      Discard();
      throw FileError(path, SystemReason(-error));
    }
  }
}

ReplacementReport ReplacementBatch::Replace() {
  ReplacementReport report;
  if (durable_) MakeDurable();
  std::set<std::string> changedFolders;
  for (const Staged& file : files_) {
    // A file saved by someone else since it was read keeps what they saved. What is saved
    // between this look and the rename below is still lost: no system offers a rename that
    // checks the file it replaces.
    const std::string& target = file.target.empty() ? file.path : file.target;
    FileInfo now;
    const int found = fs_.Status(target, now);
    if (found == -ENOENT || found == -ENOTDIR || (found == 0 && !SameFileUnchanged(file.read, now))) {
      report.changedMeanwhile.push_back(file.path);
      fs_.Remove(file.temporary);
      continue;
    }
    const int result = found != 0 ? found : fs_.Rename(file.temporary, target);
    if (result != 0) {
      report.notReplaced.emplace_back(file.path, result);
      fs_.Remove(file.temporary);
      continue;
    }
    changedFolders.insert(FolderOfFile(target));
  }
  files_.clear();
  Discard();  // every temporary file is gone already: this closes the file systems' folders

  if (!durable_) return report;
  for (const std::string& folder : changedFolders) {
    FileHandle handle = kNoFile;
    int result = fs_.OpenFolder(folder, handle);
    if (result == 0) {
      result = fs_.SyncFolder(handle);
      fs_.Close(handle);
    }
    if (result != 0 && report.folderError == 0) {
      report.unflushedFolder = folder;
      report.folderError = result;
    }
  }
  return report;
}

int RemoveTemporaryLeftovers(FileSystem& fs, const std::string& folder) {
  std::vector<FolderEntry> entries;
  if (fs.ListFolder(folder.empty() ? "." : folder, "*.brimtal-??????", entries) != 0) return 0;
  int removed = 0;
  for (const FolderEntry& entry : entries) {
    const std::string_view original = OriginalOfTemporary(entry.name);
    if (original.empty() || entry.info.kind != EntryKind::RegularFile) continue;
    FileInfo info;
    if (fs.Status(folder + std::string(original), info) != 0 || info.kind != EntryKind::RegularFile) continue;
    if (fs.Remove(folder + entry.name) == 0) ++removed;
  }
  return removed;
}

}  // namespace brimtal
