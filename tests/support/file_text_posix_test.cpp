// Reading and writing where links, permission bits and devices are the POSIX system's.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "helpers/temp_folder.h"
#include "support/file_text.h"

namespace brimtal {
namespace {

using testing::TempFolder;

// The text must come from the file the link names.
TEST(ReadFileText, FollowsSymbolicLinks) {
  TempFolder folder;
  folder.Write("real.f", "body");
  ASSERT_EQ(symlink((folder / "real.f").c_str(), (folder / "link.f").c_str()), 0);
  std::string text;
  ReadFileText(folder / "link.f", kShareDenyNone, text);
  EXPECT_EQ(text, "body");
}

TEST(WriteFileText, KeepsPermissionsAndFollowsLinks) {
  TempFolder folder;
  folder.MakeFolder("real");
  folder.Write("real/x.f", "old");
  // A mode unlike the usual default for new files, so that bits not carried over would show below.
  chmod((folder / "real/x.f").c_str(), 0754);
  // A relative target is looked up from the link's own folder, hence no full path here.
  ASSERT_EQ(symlink("real/x.f", (folder / "link.f").c_str()), 0);
  WriteFileText("new", folder / "link.f");
  EXPECT_EQ(folder.Read("real/x.f"), "new");
  struct stat status {};
  // lstat looks at the link itself; stat would follow it and never report a link.
  ASSERT_EQ(lstat((folder / "link.f").c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  ASSERT_EQ(stat((folder / "real/x.f").c_str(), &status), 0);
  // The mask drops the file type bits, which st_mode holds beside the permissions.
  EXPECT_EQ(status.st_mode & 07777, 0754u);
}

TEST(WriteFileText, WritesDevicesInPlace) {
  EXPECT_NO_THROW(WriteFileText("discarded", "/dev/null"));
  struct stat status {};
  ASSERT_EQ(stat("/dev/null", &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));  // still the device, not a file renamed over it
}

}  // namespace
}  // namespace brimtal
