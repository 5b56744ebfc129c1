// The listing rules of Windows: hidden and system entries are what the system marks so, the
// attributes are the system's, and one folder cannot hold two names that differ only in case.
// (No name here begins with ".": Windows lists it as any other, Wine marks it hidden.)
#include <windows.h>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "helpers/listed_files.h"
#include "helpers/temp_folder.h"
#include "support/file_listing.h"

namespace brimtal {
namespace {

using testing::Listed;
using testing::TempFolder;

void SetAttributes(const std::string& path, DWORD attributes) {
  ASSERT_TRUE(::SetFileAttributesW(std::filesystem::path(path).wstring().c_str(), attributes)) << path;
}

class ListFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"a.f", "b.F", "c.for", "d.f90", "noext", "Z.f", "y.f", "h.f", "s.f"})
      folder.Write(name, "x");
    folder.MakeFolder("g.f");
    SetAttributes(folder / "h.f", FILE_ATTRIBUTE_HIDDEN);
    SetAttributes(folder / "s.f", FILE_ATTRIBUTE_SYSTEM);
  }
  TempFolder folder;
};

TEST_F(ListFilesTest, KeepsPlainFilesOfTheExactExtension) {
  EXPECT_EQ(Listed(folder / "*.f"), "a.f\r\nb.F\r\ny.f\r\nZ.f");
}

TEST_F(ListFilesTest, FiltersByPatternExtension) {
  struct Case {
    std::string mask, expected;
  };
  const std::vector<Case> cases = {
      {"*.F", "a.f\r\nb.F\r\ny.f\r\nZ.f"},
      {"*.f?", ""},
      {"*.f??", "c.for\r\nd.f90"},
      {"*.*", "a.f\r\nb.F\r\nc.for\r\nd.f90\r\ny.f\r\nZ.f"},
      {"*", "noext"},
      {"A.F", "a.f"},
      {"B.f", "b.F"},
  };
  for (const Case& c : cases) EXPECT_EQ(Listed(folder / c.mask), c.expected) << c.mask;
}

TEST_F(ListFilesTest, AttributeSetLetsHiddenSystemAndFoldersIn) {
  EXPECT_EQ(Listed(folder / "*.f", kAttrHidden), "a.f\r\nb.F\r\nh.f\r\ny.f\r\nZ.f");
  EXPECT_EQ(Listed(folder / "*.f", kAttrSystem, true), "s.f");
  EXPECT_EQ(Listed(folder / "*.f", kAttrDirectory, true), "g.f");
  EXPECT_EQ(Listed(folder / "*", kAttrDirectory | kAttrHidden, true), "");  // "." and ".." never listed
}

TEST_F(ListFilesTest, TheAttributesAreTheSystems) {
  std::filesystem::permissions(folder / "a.f", std::filesystem::perms(0444));
  EXPECT_EQ(Listed(folder / "*.f", kAttrReadOnly, true), "a.f");
  FileList list;
  ListFiles(folder / "*.f", kAttrHidden, kAttrHidden, true, list);
  ASSERT_EQ(list.size(), 1u);
  ASSERT_TRUE(list[0].data);
  EXPECT_EQ(list[0].name, "h.f");
  EXPECT_EQ(list[0].data->Attr, ::GetFileAttributesW(std::filesystem::path(folder / "h.f").wstring().c_str()));
  EXPECT_EQ(list[0].data->FullSize, 1u);
}

TEST_F(ListFilesTest, PatternsAsWindowsUsersWriteThem) {
  folder.MakeFolder("sub");
  folder.Write("sub/k.f", "x");
  std::string windowsForm = folder.Path();
  for (char& c : windowsForm)
    if (c == '/') c = '\\';
  ASSERT_EQ(windowsForm[1], ':');  // a drive letter
  EXPECT_EQ(Listed(windowsForm + "\\sub\\*.f"), "k.f");
  EXPECT_EQ(Listed(windowsForm + "/sub/*.f"), "k.f");
}

TEST(FileTimes, DosFormInLocalTime) {
  // 2024-03-05 14:07:09 UTC, in the system's time zone as the C library gives it.
  const std::time_t when = 1709647629;
  const std::tm local = *std::localtime(&when);
  const int64_t dos = ToDosDateTime(when);
  EXPECT_EQ(dos >> 16, ((local.tm_year + 1900 - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  EXPECT_EQ(dos & 0xFFFF, (local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  EXPECT_EQ(ToDosDateTime(0), 0);  // 1970 cannot be packed
}

}  // namespace
}  // namespace brimtal
