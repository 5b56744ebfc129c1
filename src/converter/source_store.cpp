/*
 * Lists and reads source files and holds their rewrites back until the end of a run. RewriteSource
 * queues each new text in a batch; ReplaceSources then carries the whole batch out and reports
 * what failed, while DiscardRewrites drops it. In a dry run nothing is queued, so ReplaceSources
 * finds no batch and writes nothing.
 */
#include "converter/source_store.h"

#include "support/file_error.h"
#include "support/file_listing.h"
#include "support/file_text.h"
#include "support/replacement_batch.h"

namespace brimtal {

std::string ChangedMeanwhileLine(const std::string& FullPath) {
  return "modifi\xE9 pendant le traitement : " + FullPath;
}

std::string NotReplacedLine(const std::string& FullPath, const std::string& reason) {
  return "non remplac\xE9 : " + FullPath + " (" + reason + ")";
}

DiskSourceStore::DiskSourceStore(FileSystem& fs, bool dryRun) : fs_(fs), dryRun_(dryRun) {}

DiskSourceStore::~DiskSourceStore() = default;

std::string DiskSourceStore::ListSources(const std::string& pattern) {
  std::string text;
  ListFilesText(fs_, pattern, 0, false, text, &listings_);
  return text;
}

std::string DiskSourceStore::ReadSource(const std::string& path) {
  std::string text;
  // Other programs may go on reading and writing the file meanwhile.
  ReadFileText(fs_, path, kOpenRead + kShareDenyNone, text, &lastRead_);
  lastReadPath_ = path;
  return text;
}

void DiskSourceStore::RewriteSource(const std::string& FullPath, const std::string& path, const TextPieces& pieces) {
  if (dryRun_) return;
  if (!batch_) batch_ = std::make_unique<ReplacementBatch>(fs_, DurableWrites());
  // The file is rewritten only if it is still the one read, which is the last one read.
  FileInfo read = lastRead_;
  // lastRead_ describes only the latest file read; for another path the status is asked for now.
  if (path != lastReadPath_) fs_.Status(path, read);
  // Only a path that differs from the one to show is kept; error lines fall back on the path
  // itself.
  if (batch_->Add(path, read, pieces) && FullPath != path) shownPaths_[path] = FullPath;
}

void DiskSourceStore::ReplaceSources(const std::function<void(const std::string& line)>& addErrorLine) {
  listings_.Clear();
  if (!batch_) return;
  std::map<std::string, std::string> shownPaths;
  // Emptied before the replacing starts, so that an exception below leaves no paths behind for a
  // later batch.
  shownPaths.swap(shownPaths_);
  const auto shown = [&](const std::string& path) {
    const auto found = shownPaths.find(path);
    return found == shownPaths.end() ? path : found->second;
  };
  const ReplacementReport report = batch_->Replace();
  for (const std::string& path : report.changedMeanwhile) addErrorLine(ChangedMeanwhileLine(shown(path)));
  for (const auto& [path, error] : report.notReplaced) addErrorLine(NotReplacedLine(shown(path), SystemReason(-error)));
  // Every failed file has its line by now; the exception names just the first. Files changed
  // meanwhile get a line but do not throw by themselves, and a folder error is thrown only when no
  // replacement failed.
  if (!report.notReplaced.empty()) {
    const auto& [path, error] = report.notReplaced.front();
    throw FileError(shown(path), SystemReason(-error));
  }
  if (report.folderError != 0) throw FileError(report.unflushedFolder, SystemReason(-report.folderError));
}

void DiskSourceStore::DiscardRewrites() {
  listings_.Clear();
  if (batch_) batch_->Discard();
  shownPaths_.clear();
}

void DiskSourceStore::RemoveLeftovers(const std::string& folder) {
  listings_.Clear();
  if (!dryRun_) RemoveTemporaryLeftovers(fs_, folder);
}

}  // namespace brimtal
