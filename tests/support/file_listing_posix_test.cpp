// The listing rules of POSIX systems: names that differ only in case side by side, hidden
// names that begin with ".", links and sockets as system entries, the user's write bit.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>

#include "helpers/listed_files.h"
#include "helpers/temp_folder.h"
#include "support/file_listing.h"

namespace brimtal {
namespace {

using testing::Listed;
using testing::TempFolder;

// Each test gets a new folder with these names. The folder "g.f" is there to look like a source
// file by its name.
class ListFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"a.f", "b.F", "c.for", "d.f90", ".e.f", "noext", "Z.f", "y.f", "B.f"})
      folder.Write(name, "x");
    folder.MakeFolder("g.f");
  }
  TempFolder folder;
};

TEST_F(ListFilesTest, KeepsPlainFilesOfTheExactExtension) {
  // Order ignores case, where plain byte order would put "B.f" and "Z.f" first; between "B.f" and
  // "b.F" the capital leads. The extension must match whole, so "c.for" is left out.
  EXPECT_EQ(Listed(folder / "*.f"), "a.f\r\nB.f\r\nb.F\r\ny.f\r\nZ.f");
}

TEST_F(ListFilesTest, FiltersByPatternExtension) {
  struct Case {
    std::string mask, expected;
  };
  // "*" finds only the name without an extension, while "*.*" finds only names that have one.
  const std::vector<Case> cases = {
      {"*.F", "a.f\r\nB.f\r\nb.F\r\ny.f\r\nZ.f"},
      {"*.f?", ""},  // "?" wants exactly one character
      {"*.f??", "c.for\r\nd.f90"},
      {"*.f*", "a.f\r\nB.f\r\nb.F\r\nc.for\r\nd.f90\r\ny.f\r\nZ.f"},
      {"*.*", "a.f\r\nB.f\r\nb.F\r\nc.for\r\nd.f90\r\ny.f\r\nZ.f"},
      {"*", "noext"},
      {"?.for", "c.for"},
      {"A.F", "a.f"},
      {"*.f90", "d.f90"},
      {"nothing*.f", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Listed(folder / c.mask), c.expected) << c.mask;
}

TEST_F(ListFilesTest, AttributeSetLetsHiddenFilesAndFoldersIn) {
  // Without the last argument the attributes add entries to the plain files.
  EXPECT_EQ(Listed(folder / "*.f", kAttrHidden), ".e.f\r\na.f\r\nB.f\r\nb.F\r\ny.f\r\nZ.f");
  EXPECT_EQ(Listed(folder / "*.f", kAttrDirectory), "a.f\r\nB.f\r\nb.F\r\ng.f\r\ny.f\r\nZ.f");
  // With it, only entries that carry the attribute remain.
  EXPECT_EQ(Listed(folder / "*.f", kAttrDirectory, true), "g.f");
  EXPECT_EQ(Listed(folder / "*", kAttrDirectory | kAttrHidden, true), "");  // "." and ".." never listed
}

TEST_F(ListFilesTest, ReadOnlyFilesAreListedAndMarked) {
  // Mode 0444 clears the write bit, and that marks the file as read-only.
  chmod((folder / "a.f").c_str(), 0444);
  EXPECT_EQ(Listed(folder / "*.f", kAttrReadOnly, true), "a.f");
  FileList list;
  ListFiles(folder / "a.f", 0, 0, true, list);
  ASSERT_EQ(list.size(), 1u);
  ASSERT_TRUE(list[0].data);
  // A plain file carries the archive bit as well. Its size is the single byte SetUp wrote.
  EXPECT_EQ(list[0].data->Attr, kAttrReadOnly | kAttrArchive);
  EXPECT_EQ(list[0].data->FullSize, 1u);
  EXPECT_EQ(list[0].data->Size, 1);
}

TEST_F(ListFilesTest, BackslashesInTheFolderReadAsSlashes) {
  folder.MakeFolder("sub");
  folder.Write("sub/k.f", "x");
  EXPECT_EQ(Listed(folder.Path() + "\\sub\\*.f"), "k.f");
}

TEST_F(ListFilesTest, DanglingLinksAndSocketsAreSystemEntries) {
  // A link whose target is missing counts as a system entry, and the plain listing leaves it out.
  // The link to "a.f" is listed like the file it leads to.
  ASSERT_EQ(symlink("/nonexistent/target.f", (folder / "dangling.f").c_str()), 0);
  ASSERT_EQ(symlink((folder / "a.f").c_str(), (folder / "linked.f").c_str()), 0);
  EXPECT_EQ(Listed(folder / "*.f"), "a.f\r\nB.f\r\nb.F\r\nlinked.f\r\ny.f\r\nZ.f");
  EXPECT_EQ(Listed(folder / "*.f", kAttrSystem, true), "dangling.f");
}

TEST(FileTimes, DosFormInLocalTime) {
  // The conversion uses local time, so the zone is fixed; tzset makes the change take effect.
  setenv("TZ", "UTC", 1);
  tzset();
  // 2024-03-05 14:07:09 UTC
  const int64_t dos = ToDosDateTime(1709647629);
  // The high half holds the date, with years counted from 1980: 44, 3 and 5 pack to 22629.
  EXPECT_EQ(dos >> 16, ((2024 - 1980) << 9) | (3 << 5) | 5);
  // The low half holds the time in steps of two seconds, so 9 seconds are stored as 4 and the odd
  // second is lost.
  EXPECT_EQ(dos & 0xFFFF, (14 << 11) | (7 << 5) | (9 / 2));
  EXPECT_EQ(ToDosDateTime(0), 0);  // 1970 cannot be packed
}

}  // namespace
}  // namespace brimtal
