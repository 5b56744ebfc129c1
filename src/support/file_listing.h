// Listing the files of a folder that match a pattern, with the attribute filtering of a
// desktop folder search.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "support/file_system.h"

namespace brimtal {

// Attribute bits of a listed entry.
constexpr int kAttrReadOnly = 1;
constexpr int kAttrHidden = 2;
constexpr int kAttrSystem = 4;
constexpr int kAttrVolumeLabel = 8;
constexpr int kAttrDirectory = 16;
constexpr int kAttrArchive = 32;

// What a folder search tells about one entry. Made once, never changed.
class TFileData {
 public:
  TFileData(int64_t dosTime, int64_t size, int64_t attr, uint64_t creationTime, uint64_t lastAccessTime,
            uint64_t lastWriteTime, uint64_t fullSize)
      : DosTime(dosTime), Size(size), Attr(attr), FileAttributes(static_cast<uint32_t>(attr)),
        CreationTime(creationTime), LastAccessTime(lastAccessTime), LastWriteTime(lastWriteTime),
        FullSize(fullSize) {}

  const int64_t DosTime;          // last write, local time, packed DOS date (high 16) and time (low 16)
  const int64_t Size;             // low 32 bits of the size, as a signed 32-bit number
  const int64_t Attr;
  const uint32_t FileAttributes;
  const uint64_t CreationTime;    // 100-ns units since 1601-01-01 UTC
  const uint64_t LastAccessTime;
  const uint64_t LastWriteTime;
  const uint64_t FullSize;
};

struct ListedFile {
  std::string name;                 // without folder
  std::unique_ptr<TFileData> data;  // only when asked for
};
using FileList = std::vector<ListedFile>;

// Windows file times and DOS date/time from POSIX seconds and nanoseconds.
uint64_t ToWindowsFileTime(int64_t seconds, long nanoseconds);
int64_t ToDosDateTime(int64_t seconds);  // local time; 0 outside 1980 to 2107

// "*" any run, "?" exactly one character, ASCII letters compared without case.
bool MatchesWildcard(std::string_view name, std::string_view mask);

// Lists the folder of the pattern (the current folder when it has none). An entry that is
// hidden, system, a volume label or a folder is kept only when that bit is in attributeSet;
// then, unless the pattern's extension is wild, the name's extension must equal it (letter
// case ignored); then every bit of requiredMask must be set. Names come sorted as a desktop
// folder search gives them. A missing folder gives an empty list.
void ListFiles(std::string_view pattern, int attributeSet, int requiredMask, bool withFileData, FileList& list);
// The entries of the folders for which a lister is given many plain names: the long list a
// shell makes of "SRC/*.f" then costs one reading of the folder, not one per name. Whoever
// holds it clears it when the folders may have changed.
class FolderListings {
 public:
  void Clear();

 private:
  friend void ListFiles(FileSystem& fs, std::string_view pattern, int attributeSet, int requiredMask,
                        bool withFileData, FileList& list, FolderListings* listings);
  struct Folder {
    int plainNames = 0;                 // the patterns without wildcards listed there
    bool whole = false;                 // entries holds the whole folder, sorted
    std::vector<FolderEntry> entries;
    std::unordered_multimap<std::string, size_t> byUpperName;
  };
  std::map<std::string, Folder> folders_;  // by the folder's path as it is opened
};
// The same through the given file system instead of the current one, and through the listings
// kept when given: at the third plain name in a folder, the whole folder is read and kept, and
// answers every pattern after it.
void ListFiles(FileSystem& fs, std::string_view pattern, int attributeSet, int requiredMask, bool withFileData,
               FileList& list, FolderListings* listings = nullptr);
void ListFileNames(std::string_view pattern, int attributeSet, bool requireAll, FileList& list);
// The names, CR LF between them, trimmed.
void ListFilesText(std::string_view pattern, int attributeSet, bool requireAll, std::string& text);
void ListFilesText(FileSystem& fs, std::string_view pattern, int attributeSet, bool requireAll, std::string& text,
                   FolderListings* listings = nullptr);

}  // namespace brimtal
