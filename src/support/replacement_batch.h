// Many files replaced as one change. Each new text goes to a temporary file beside its
// original first, and nothing else happens to the disk until every one is written: then the
// temporary files are made durable together, with as few waits for the disk as the system
// allows, and each replaces its original if that is still the file that was read.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/file_system.h"
#include "support/file_text.h"

namespace brimtal {

// What putting a batch in place did to the files that did not get their new text.
struct ReplacementReport {
  // Files changed, replaced or removed by someone else since they were read: left as they
  // are now. Their paths as they were added, in that order.
  std::vector<std::string> changedMeanwhile;
  // Files whose replacement failed, with the negative error number: left as they were.
  std::vector<std::pair<std::string, int>> notReplaced;
  // A folder whose new entries could not be flushed to the disk, and the error (0: none).
  std::string unflushedFolder;
  int folderError = 0;
};

class ReplacementBatch {
 public:
  // durable: the temporary files and the folders that change are flushed to the disk.
  ReplacementBatch(FileSystem& fs, bool durable) : fs_(fs), durable_(durable) {}
  // Removes the temporary files that were not put in place.
  ~ReplacementBatch();
  ReplacementBatch(const ReplacementBatch&) = delete;
  ReplacementBatch& operator=(const ReplacementBatch&) = delete;

  // Writes the text to a new temporary file beside the file at path (a symbolic link is
  // followed), with the original's permissions. read is the file as it was read. Raises a
  // FileError naming path when the file is refused (read-only, a folder) or the temporary
  // file cannot be written. Returns false, writing nothing, for a file already in the batch:
  // it keeps the text it was first given.
  bool Add(const std::string& path, const FileInfo& read, const TextPieces& text);
  size_t Count() const { return files_.size(); }

  // Removes every temporary file; the originals stay as they are.
  void Discard();

  // Puts the batch in place and empties it. A durable batch first flushes every temporary
  // file: if one cannot be flushed, every temporary file is removed and a FileError naming
  // that file is raised, no original having changed. Then each original that is still the
  // file read (the same size, modification time and permissions, and the same file where
  // the system tells) is replaced by its temporary file, one after the other; then each
  // folder that changed is flushed once.
  ReplacementReport Replace();

 private:
  struct Staged {
    std::string path;       // as given
    std::string target;     // the file replaced, path with its links followed; empty: path itself
    std::string temporary;  // beside the target
    FileInfo read;
  };
  void MakeDurable();
  // Flushes the temporary files of these numbers one by one, several at a time; 0 or the
  // first file's error in the order of the numbers, with its number.
  std::pair<size_t, int> FlushEach(const std::vector<size_t>& numbers);

  FileSystem& fs_;
  const bool durable_;
  std::deque<Staged> files_;  // grows without copying itself
  // The files added: by their device and file number, or where the system cannot tell them,
  // by the path they are replaced under.
  std::set<std::pair<uint64_t, uint64_t>> knownFiles_;
  std::set<std::string> knownTargets_;
  // One open folder for each file system written to, opened before anything is written to
  // it, so that flushing it reports every write-back error since. kNoFile: it did not open.
  std::map<uint64_t, FileHandle> fileSystems_;
  std::map<uint64_t, std::vector<size_t>> filesByFileSystem_;
};

// Whether two descriptions are of the same file in the same state: a file that has been
// written, replaced or had its permissions changed since the first does not match.
bool SameFileUnchanged(const FileInfo& before, const FileInfo& now);

// Removes from the folder the temporary files that a safe write stopped before its end (a
// kill, a power cut) left behind: only regular files named "." + NAME + ".brimtal-" and six
// letters or digits, whose NAME is a file of that folder. The folder is written as a
// pattern's folder is (empty, or ending in a separator). Failures are ignored: such a file
// harms nothing where it is. Returns how many were removed.
int RemoveTemporaryLeftovers(FileSystem& fs, const std::string& folder);

}  // namespace brimtal
