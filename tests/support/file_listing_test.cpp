#include "support/file_listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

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
