// Where a run finds, reads and rewrites the source files.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/file_listing.h"
#include "support/file_system.h"
#include "support/file_text.h"

namespace brimtal {

class ReplacementBatch;

class SourceStore {
 public:
  virtual ~SourceStore() = default;
  // The names of the plain files that match the pattern, CR LF between them.
  virtual std::string ListSources(const std::string& pattern) = 0;
  // The whole file; empty for a missing file. Raises FileError when it cannot be read.
  virtual std::string ReadSource(const std::string& path) = 0;
  // The file just read is to hold the pieces one after the other. FullPath is the path as
  // the person wrote it, for the error lines. A store may hold the rewrite back until
  // ReplaceSources. Raises FileError when it cannot be written.
  virtual void RewriteSource(const std::string& FullPath, const std::string& path, const TextPieces& pieces) = 0;

  // Once every file of the run is converted: puts the rewrites held back in place. A file
  // that could not be replaced gets an error line; the FileError raised afterwards (or at
  // once, when nothing could be replaced) ends the run.
  virtual void ReplaceSources(const std::function<void(const std::string& line)>& addErrorLine) { (void)addErrorLine; }
  // The run ended before that: the rewrites held back are dropped, the files stay as they are.
  virtual void DiscardRewrites() {}
  // Before a folder is listed: what an earlier run that was stopped short left there goes.
  virtual void RemoveLeftovers(const std::string& folder) { (void)folder; }
};

// The files on disk, reached through the file system given. A run's rewrites are written to
// temporary files beside the sources and put in place together once every file is
// converted (see ReplacementBatch). A dry run reads and lists the files but writes nothing.
class DiskSourceStore : public SourceStore {
 public:
  explicit DiskSourceStore(FileSystem& fs, bool dryRun = false);
  ~DiskSourceStore() override;
  std::string ListSources(const std::string& pattern) override;
  std::string ReadSource(const std::string& path) override;
  void RewriteSource(const std::string& FullPath, const std::string& path, const TextPieces& pieces) override;
  void ReplaceSources(const std::function<void(const std::string& line)>& addErrorLine) override;
  void DiscardRewrites() override;
  void RemoveLeftovers(const std::string& folder) override;

 private:
  FileSystem& fs_;
  bool dryRun_;
  // The folders listed more than once in a run (a shell's list of names): read once.
  FolderListings listings_;
  std::string lastReadPath_;
  FileInfo lastRead_;  // the file at lastReadPath_ as it was read
  std::unique_ptr<ReplacementBatch> batch_;
  // The FullPath of each rewrite held back whose path differs from it (on POSIX systems, a
  // pattern written with backslashes).
  std::map<std::string, std::string> shownPaths_;
};

// The error-list lines of a file that a run did not replace.
std::string ChangedMeanwhileLine(const std::string& FullPath);
std::string NotReplacedLine(const std::string& FullPath, const std::string& reason);

}  // namespace brimtal
