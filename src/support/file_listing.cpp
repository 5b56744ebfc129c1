#include "support/file_listing.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include "support/cursor_stack.h"
#include "support/file_part.h"
#include "support/file_system.h"
#include "support/text_utils.h"

namespace brimtal {

namespace {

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

// Names sorted by their upper-cased bytes, ties by the bytes themselves.
void SortAsASearchDoes(std::vector<std::string>& names) {
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(names.size());
  for (std::string& name : names) keyed.emplace_back(UpperCase(name), std::move(name));
  std::sort(keyed.begin(), keyed.end());
  for (size_t i = 0; i < names.size(); ++i) names[i] = std::move(keyed[i].second);
}

int AttributesOf(const std::string& name, bool found, const struct stat& status) {
  int attributes = 0;
  if (!found)
    attributes |= kAttrSystem;  // a dangling link
  else if (S_ISDIR(status.st_mode))
    attributes |= kAttrDirectory;
  else if (S_ISREG(status.st_mode))
    attributes |= kAttrArchive;
  else
    attributes |= kAttrSystem;  // sockets, devices, pipes
  if (!name.empty() && name[0] == '.') attributes |= kAttrHidden;
  if (found && !(status.st_mode & S_IWUSR)) attributes |= kAttrReadOnly;
  return attributes;
}

std::unique_ptr<TFileData> MakeFileData(int attributes, const struct stat& status) {
  const uint64_t fullSize = static_cast<uint64_t>(status.st_size);
  const int64_t lowSize = static_cast<int32_t>(static_cast<uint32_t>(fullSize & 0xFFFFFFFFu));
  return std::make_unique<TFileData>(ToDosDateTime(status.st_mtim.tv_sec), lowSize, attributes,
                                     ToWindowsFileTime(status.st_ctim.tv_sec, status.st_ctim.tv_nsec),
                                     ToWindowsFileTime(status.st_atim.tv_sec, status.st_atim.tv_nsec),
                                     ToWindowsFileTime(status.st_mtim.tv_sec, status.st_mtim.tv_nsec), fullSize);
}

}  // namespace

uint64_t ToWindowsFileTime(int64_t seconds, long nanoseconds) {
  int64_t windowsSeconds = seconds + kSecondsFrom1601To1970;
  if (windowsSeconds < 0) return 0;
  return static_cast<uint64_t>(windowsSeconds) * 10000000ULL + static_cast<uint64_t>(nanoseconds / 100);
}

int64_t ToDosDateTime(int64_t seconds) {
  time_t when = static_cast<time_t>(seconds);
  struct tm local {};
  if (!localtime_r(&when, &local)) return 0;
  int year = local.tm_year + 1900;
  if (year < 1980 || year > 2107) return 0;
  int64_t date = ((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday;
  int64_t time = (local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2);
  return (date << 16) | time;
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
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

void ListFiles(std::string_view pattern, int attributeSet, int requiredMask, bool withFileData, FileList& list) {
  ListFiles(CurrentFileSystem(), pattern, attributeSet, requiredMask, withFileData, list);
}

void ListFiles(FileSystem& fs, std::string_view pattern, int attributeSet, int requiredMask, bool withFileData,
               FileList& list) {
  list.clear();
  BusyCursor busy;

  const std::string patternExtension = PatternExtension(pattern);
  const bool wildExtension = patternExtension.find_first_of("?*") != std::string::npos;
  const std::string folder = PatternFolder(pattern);
  const std::string_view mask = pattern.substr(folder.size());
  const std::string nativeFolder = folder.empty() ? std::string(".") : NativeFolder(folder);

  std::vector<std::string> names;
  if (fs.ListFolder(nativeFolder, names) != 0) return;
  names.erase(std::remove_if(names.begin(), names.end(),
                             [&](const std::string& name) { return !MatchesWildcard(name, mask); }),
              names.end());
  SortAsASearchDoes(names);

  for (const std::string& name : names) {
    struct stat status {};
    const bool found = fs.Status(nativeFolder + "/" + name, status) == 0;
    const int attributes = AttributesOf(name, found, status);
    if ((attributes & kSearchFilteredBits & ~attributeSet) != 0) continue;
    if (name == "." || name == "..") continue;
    if (!wildExtension && UpperExtension(name) != patternExtension) continue;
    if ((attributes & requiredMask) != requiredMask) continue;
    ListedFile entry{name, nullptr};
    if (withFileData) entry.data = MakeFileData(attributes, status);
    list.push_back(std::move(entry));
  }
}

void ListFileNames(std::string_view pattern, int attributeSet, bool requireAll, FileList& list) {
  ListFiles(pattern, attributeSet, requireAll ? attributeSet : 0, false, list);
}

void ListFilesText(std::string_view pattern, int attributeSet, bool requireAll, std::string& text) {
  ListFilesText(CurrentFileSystem(), pattern, attributeSet, requireAll, text);
}

void ListFilesText(FileSystem& fs, std::string_view pattern, int attributeSet, bool requireAll, std::string& text) {
  FileList list;
  ListFiles(fs, pattern, attributeSet, requireAll ? attributeSet : 0, false, list);
  std::string joined;
  for (const ListedFile& entry : list) {
    joined += entry.name;
    joined += "\r\n";
  }
  text = Trim(joined);
}

}  // namespace brimtal
