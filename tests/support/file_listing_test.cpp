#include "support/file_listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "helpers/faulty_file_system.h"
#include "helpers/listed_files.h"
#include "helpers/temp_folder.h"
#include "support/cursor_stack.h"
#include "support/ui_services.h"

namespace brimtal {
namespace {

using testing::Listed;
using testing::TempFolder;

TEST(FileTimes, ConvertToTheWindowsForm) {
  EXPECT_EQ(ToWindowsFileTime(0, 0), 116444736000000000ULL);
  EXPECT_EQ(ToWindowsFileTime(1, 500), 116444736010000005ULL);
}

TEST(ListFiles, MissingFolderGivesNothing) {
  EXPECT_EQ(Listed("/nonexistent-folder-for-brimtal/*.f"), "");
}

TEST(ListFiles, PatternWithoutFolderListsTheCurrentFolder) {
  TempFolder folder;
  folder.Write("here.f", "x");
  auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  std::string text = Listed("*.f");
  std::filesystem::current_path(previous);
  EXPECT_EQ(text, "here.f");
}

TEST(ListFiles, ShowsABusyCursorWhileListing) {
  struct Recorder : UiServices {
    std::vector<int> shown;
    void ShowCursor(int cursor) override {
      shown.push_back(cursor);
      UiServices::ShowCursor(cursor);
    }
  } recorder;
  SetUiServices(&recorder);
  Listed("/nonexistent-folder-for-brimtal/*.f");
  SetUiServices(nullptr);
  EXPECT_EQ(recorder.shown, (std::vector<int>{kHourglassCursor, kDefaultCursor}));
  EXPECT_EQ(CursorStack(), "");
}

// A shell turns "SRC/*.f" into a long list of plain names: each gives what it gives alone, and
// the folder is read three times (two names listed alone, then the whole folder), the patterns
// with wildcards after them included; a folder listed again after a clearing is read anew.
TEST(ListFiles, KeptListingsGiveWhatEachListingGives) {
  TempFolder folder;
  for (const char* name : {"a.f", "A.F", "b.f", "B.f90", "c.F", ".hidden.f", "readme.txt"}) folder.Write(name, "x");
  folder.MakeFolder("d.f");
  const std::string root = folder.Path() + "/";
  const std::vector<std::string> patterns = {"a.f", "c.f", "C.F",  "missing.f", "b.F90", ".hidden.f", "d.f",
                                             "*.f", "?.F", "a.f", "", "*",         "*.txt"};
  testing::FaultyFileSystem fs;
  FolderListings listings;
  for (const std::string& mask : patterns) {
    std::string alone, kept;
    ListFilesText(fs, root + mask, 0, false, alone);
    ListFilesText(fs, root + mask, 0, false, kept, &listings);
    EXPECT_EQ(kept, alone) << mask;
  }
  EXPECT_EQ(fs.Calls(testing::FileOperation::ListFolder), static_cast<int>(patterns.size()) + 3);
  std::string kept;
  ListFilesText(fs, root + "a.f", 0, false, kept, &listings);
#if !defined(_WIN32)
  // Both names, which only a file system that tells letter cases apart can hold.
  EXPECT_EQ(kept, "A.F\r\na.f");
#endif
  folder.Write("e.f", "x");
  listings.Clear();
  for (int round = 0; round < 2; ++round) {
    ListFilesText(fs, root + "E.F", 0, false, kept, &listings);
    EXPECT_EQ(kept, "e.f");
  }
  // Attribute filters apply to the kept entries as to a new listing.
  FileList list;
  ListFiles(fs, root + "d.f", kAttrDirectory, kAttrDirectory, true, list, &listings);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "d.f");
  ASSERT_NE(list[0].data, nullptr);
  EXPECT_NE(list[0].data->Attr & kAttrDirectory, 0);
}

TEST(MatchesWildcard, FollowsDesktopRules) {
  struct Case {
    std::string name, mask;
    bool matches;
  };
  const std::vector<Case> cases = {
      {"dgemm.f", "*.f", true},   {"DGEMM.F", "*.f", true},  {"dgemm.for", "*.f", false},
      {"a", "?", true},           {"", "?", false},          {"ab", "a*b*", true},
      {"aXbYb", "a*b", true},     {"abc", "a?c", true},      {"ac", "a?c", false},
      {"x.f", "", false},         {"\xE9.f", "\xC9.f", false}, {"abc", "***", true},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesWildcard(c.name, c.mask), c.matches) << c.name << " " << c.mask;
}

}  // namespace
}  // namespace brimtal
