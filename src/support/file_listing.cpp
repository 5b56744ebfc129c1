/*
 * Finds the entries of a pattern's folder and filters them. The ListFiles that takes a file system
 * does the work: it splits the pattern into folder and mask, gets the entries from the kept
 * listings or from ListFolder, and passes them in sorted order through keep and add. The other
 * listing functions only choose its arguments or join its names. Kept listings are not refreshed
 * here; they answer as first read until Clear.
 */
#include "support/file_listing.h"

#include <algorithm>

#include "support/cursor_stack.h"
#include "support/file_part.h"
#include "support/file_system.h"
#include "support/text_utils.h"

namespace brimtal {

namespace {

// Entries with one of these bits are left out unless asked for; read-only and archive files need
// no asking.
constexpr int kSearchFilteredBits = kAttrHidden | kAttrSystem | kAttrVolumeLabel | kAttrDirectory;
constexpr int64_t kSecondsFrom1601To1970 = 11644473600LL;

std::string UpperExtension(std::string_view name) {
  size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string() : UpperCase(name.substr(dot));
}

// The extension of a pattern: from the last "." after its last "\", "/" or ":".
std::string PatternExtension(std::string_view pattern) {
  std::string folder = PatternFolder(pattern);
  return UpperExtension(pattern.substr(folder.size()));
}

// Entries sorted by their upper-cased names, ties by the names' bytes.
void SortAsASearchDoes(std::vector<FolderEntry>& entries) {
  // Each name is upper-cased once, not at every comparison. The entries move only after the sort,
  // because ties still read their names.
  std::vector<std::pair<std::string, size_t>> keyed;
  keyed.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) keyed.emplace_back(UpperCase(entries[i].name), i);
  std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : entries[a.second].name < entries[b.second].name;
  });
  std::vector<FolderEntry> sorted;
  sorted.reserve(entries.size());
  for (const auto& key : keyed) sorted.push_back(std::move(entries[key.second]));
  entries = std::move(sorted);
}

int64_t SecondsSince1970(uint64_t windowsFileTime) {
  return static_cast<int64_t>(windowsFileTime / 10000000ULL) - kSecondsFrom1601To1970;
}

std::unique_ptr<TFileData> MakeFileData(int attributes, const FileInfo& info) {
  // From 2 GB on this wraps: 3221225472 bytes give -1073741824. The full size is passed on beside
  // it.
  const int64_t lowSize = static_cast<int32_t>(static_cast<uint32_t>(info.size & 0xFFFFFFFFu));
  return std::make_unique<TFileData>(ToDosDateTime(SecondsSince1970(info.lastWriteTime)), lowSize, attributes,
                                     info.creationTime, info.lastAccessTime, info.lastWriteTime, info.size);
}

}  // namespace

uint64_t ToWindowsFileTime(int64_t seconds, long nanoseconds) {
  int64_t windowsSeconds = seconds + kSecondsFrom1601To1970;
  // The result is unsigned, so a time before 1601 would wrap to a huge number; it becomes 0.
  if (windowsSeconds < 0) return 0;
  return static_cast<uint64_t>(windowsSeconds) * 10000000ULL + static_cast<uint64_t>(nanoseconds / 100);
}

bool MatchesWildcard(std::string_view name, std::string_view mask) {
  size_t n = 0, m = 0;
  size_t starMask = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || UpperChar(mask[m]) == UpperChar(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starName = n;
    } else if (starMask != std::string_view::npos) {
      // The last star takes one more character and the mask after it is tried again. For "ABXB"
      // and "*B" the star first grows to "A", the B matches but "XB" is left over, so it grows on
      // to "ABX". Going back to an earlier star could gain nothing.
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  // Trailing stars have matched the empty run; anything else left in the mask needs a character
  // the name no longer has.
  return m == mask.size();
}

void ListFiles(std::string_view pattern, int attributeSet, int requiredMask, bool withFileData, FileList& list) {
  ListFiles(CurrentFileSystem(), pattern, attributeSet, requiredMask, withFileData, list);
}

// The counts of plain names go too, so a folder is read whole again only at its third name from
// here.
void FolderListings::Clear() { folders_.clear(); }

void ListFiles(FileSystem& fs, std::string_view pattern, int attributeSet, int requiredMask, bool withFileData,
               FileList& list, FolderListings* listings) {
  list.clear();
  BusyCursor busy;

  const std::string patternExtension = PatternExtension(pattern);
  const bool wildExtension = patternExtension.find_first_of("?*") != std::string::npos;
  const std::string folder = PatternFolder(pattern);
  const std::string_view mask = pattern.substr(folder.size());
  const std::string nativeFolder = folder.empty() ? std::string(".") : NativeFolder(folder);

  // With attributeSet 0, a hidden archive file (34) leaves bit 2 after the masking and is dropped;
  // with attributeSet 2 nothing is left and it stays. The extension test compares from the last
  // dot, so "*" keeps only names without a dot, while "*.*" has a wild extension and skips the
  // test.
  const auto keep = [&](const FolderEntry& entry) {
    return (entry.attributes & kSearchFilteredBits & ~attributeSet) == 0 && entry.name != "." && entry.name != ".." &&
           (wildExtension || UpperExtension(entry.name) == patternExtension) &&
           (entry.attributes & requiredMask) == requiredMask;
  };
  const auto add = [&](std::string name, const FolderEntry& entry) {
    ListedFile listed{std::move(name), nullptr};
    if (withFileData) listed.data = MakeFileData(entry.attributes, entry.info);
    list.push_back(std::move(listed));
  };

  const bool plainName = mask.find_first_of("?*") == std::string_view::npos;
  FolderListings::Folder* kept = nullptr;
  if (listings != nullptr) {
    kept = &listings->folders_[nativeFolder];
    // A third plain name in the folder: a list of them, the whole folder is read and kept. (Two
    // patterns with wildcards, or a name or two, cost less listed each on its own.)
    if (plainName && ++kept->plainNames == 3 && !kept->whole) {
      std::vector<FolderEntry> entries;
      // The count reaches 3 once, so a folder that cannot be read is not tried whole again; later
      // names are listed one by one.
      if (fs.ListFolder(nativeFolder, "*", entries) == 0) {
        SortAsASearchDoes(entries);
        kept->entries = std::move(entries);
        for (size_t i = 0; i < kept->entries.size(); ++i)
          kept->byUpperName.emplace(UpperCase(kept->entries[i].name), i);
        // Set last, when both the entries and the index into them are complete.
        kept->whole = true;
      }
    }
    if (!kept->whole) kept = nullptr;
  }
  if (kept != nullptr) {
    if (plainName) {
      // A plain name matches the names that differ from it in letter case only.
      std::vector<size_t> matching;
      const auto range = kept->byUpperName.equal_range(UpperCase(mask));
      for (auto at = range.first; at != range.second; ++at) matching.push_back(at->second);
      // equal_range promises no useful order among equal keys. The indexes follow the sorted
      // entries, so sorting them puts "MAIN.F" before "Main.f", as a direct listing would.
      std::sort(matching.begin(), matching.end());
      for (size_t index : matching)
        if (keep(kept->entries[index])) add(kept->entries[index].name, kept->entries[index]);
    } else {
      // The mask must be tested here, since the kept entries were read with "*". Names are copied
      // because the entries serve later patterns.
      for (const FolderEntry& entry : kept->entries)
        if (MatchesWildcard(entry.name, mask) && keep(entry)) add(entry.name, entry);
    }
    return;
  }

  std::vector<FolderEntry> entries;
  if (fs.ListFolder(nativeFolder, mask, entries) != 0) return;
  SortAsASearchDoes(entries);
  // These entries are not kept, so their names can be moved out; add reads only the attributes and
  // times after that.
  for (FolderEntry& entry : entries)
    if (keep(entry)) add(std::move(entry.name), entry);
}

void ListFileNames(std::string_view pattern, int attributeSet, bool requireAll, FileList& list) {
  // With attributeSet 16, requireAll lists folders alone; without it, folders come together with
  // the plain files.
  ListFiles(pattern, attributeSet, requireAll ? attributeSet : 0, false, list);
}

void ListFilesText(std::string_view pattern, int attributeSet, bool requireAll, std::string& text) {
  ListFilesText(CurrentFileSystem(), pattern, attributeSet, requireAll, text);
}

void ListFilesText(FileSystem& fs, std::string_view pattern, int attributeSet, bool requireAll, std::string& text,
                   FolderListings* listings) {
  FileList list;
  ListFiles(fs, pattern, attributeSet, requireAll ? attributeSet : 0, false, list, listings);
  std::string joined;
  for (const ListedFile& entry : list) {
    joined += entry.name;
    joined += "\r\n";
  }
  text = Trim(joined);
}

}  // namespace brimtal
