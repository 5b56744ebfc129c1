// Where a run finds, reads and rewrites the source files.
#pragma once

#include <string>
#include <string_view>

namespace brimtal {

class FileSystem;

class SourceStore {
 public:
  virtual ~SourceStore() = default;
  // The names of the plain files that match the pattern, CR LF between them.
  virtual std::string ListSources(const std::string& pattern) = 0;
  // The whole file; empty for a missing file. Raises FileError when it cannot be read.
  virtual std::string ReadSource(const std::string& path) = 0;
  // Replaces the file's content with the block followed by the text. Raises FileError
  // when it cannot be written.
  virtual void RewriteSource(const std::string& path, std::string_view block, std::string_view text) = 0;
};

// The files on disk, reached through the file system given. A dry run reads and lists them
// but rewrites nothing.
class DiskSourceStore : public SourceStore {
 public:
  explicit DiskSourceStore(FileSystem& fs, bool dryRun = false) : fs_(fs), dryRun_(dryRun) {}
  std::string ListSources(const std::string& pattern) override;
  std::string ReadSource(const std::string& path) override;
  void RewriteSource(const std::string& path, std::string_view block, std::string_view text) override;

 private:
  FileSystem& fs_;
  bool dryRun_;
};

}  // namespace brimtal
