/*
 * Serves a run from the files map, whose keys are whole paths; a rewrite replaces the text there
 * and is counted.
 */
#include "helpers/memory_source_store.h"

#include "support/file_part.h"

namespace brimtal::testing {

std::string MemorySourceStore::ListSources(const std::string& pattern) {
  const std::string folder = PatternFolder(pattern);
  std::string names;
  for (const auto& [path, text] : files) {
    // With the folder "src/", "src/a.f" is listed as "a.f" and "src/sub/b.f" is skipped for its
    // further slash. The mask after the folder is not applied.
    if (path.compare(0, folder.size(), folder) != 0 || path.find('/', folder.size()) != std::string::npos) continue;
    if (!names.empty()) names += "\r\n";
    names += path.substr(folder.size());
  }
  return names;
}

std::string MemorySourceStore::ReadSource(const std::string& path) {
  auto found = files.find(path);
  return found == files.end() ? std::string() : found->second;
}

void MemorySourceStore::RewriteSource(const std::string&, const std::string& path, const TextPieces& pieces) {
  std::string& file = files[path];
  file.clear();
  for (std::string_view piece : pieces) file.append(piece);
  ++rewrites;
}

}  // namespace brimtal::testing
