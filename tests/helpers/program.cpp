/*
 * Copies folder trees and turns a tree into one text, so that two trees can be compared as
 * strings.
 */
#include "helpers/program.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "helpers/temp_folder.h"

namespace brimtal::testing {

void CopyTree(const std::string& from, const std::string& to) {
  namespace fs = std::filesystem;
  fs::copy(from, to, fs::copy_options::recursive);
  // The iterator below does not visit the top folder itself, so it gets its write bit here.
  fs::permissions(to, fs::perms::owner_write, fs::perm_options::add);
  for (const auto& entry : fs::recursive_directory_iterator(to))
    fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
}

std::string TreeSnapshot(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) paths.push_back(entry.path().string());
  // Directory iteration has no fixed order; sorting makes equal trees give equal text.
  std::sort(paths.begin(), paths.end());
  std::string snapshot;
  for (const auto& path : paths) {
    // Relative names let trees in different places compare equal.
    snapshot += "== " + fs::relative(path, folder).generic_string() + "\n";
    snapshot += ReadBytes(path);
  }
  return snapshot;
}

}  // namespace brimtal::testing
