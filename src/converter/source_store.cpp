#include "converter/source_store.h"

#include "support/file_listing.h"
#include "support/file_text.h"

namespace brimtal {

std::string DiskSourceStore::ListSources(const std::string& pattern) {
  std::string text;
  ListFilesText(fs_, pattern, 0, false, text);
  return text;
}

std::string DiskSourceStore::ReadSource(const std::string& path) {
  std::string text;
  // Other programs may go on reading and writing the file meanwhile.
  ReadFileText(fs_, path, kOpenRead + kShareDenyNone, text);
  return text;
}

void DiskSourceStore::RewriteSource(const std::string& path, std::string_view block, std::string_view text) {
  if (!dryRun_) WriteFileText(fs_, {block, text}, path);
}

}  // namespace brimtal
