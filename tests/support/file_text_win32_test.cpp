// Reading and writing where sharing modes, attributes and path forms are Windows's.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "helpers/fake_clock.h"
#include "helpers/temp_folder.h"
#include "support/file_error.h"
#include "support/file_text.h"

namespace brimtal {
namespace {

using testing::FakeClock;
using testing::TempFolder;

// The wide Windows calls take UTF-16, and std::filesystem::path does the conversion.
std::wstring Wide(const std::string& path) { return std::filesystem::path(path).wstring(); }

// Inserts are ignored because no arguments are passed for placeholders in the message. The buffer
// starts zeroed, so a failed call gives an empty string.
std::string SystemText(DWORD code) {
  char text[512] = {};
  ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, sizeof text, nullptr);
  return text;
}

// Another program's hold on a file, with the sharing it allows.
class HeldOpen {
 public:
  // Sharing 0 refuses other opens for reading, writing or deleting; FILE_SHARE_READ lets others
  // read only.
  HeldOpen(const std::string& path, DWORD sharing)
      : handle_(::CreateFileW(Wide(path).c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  // Windows does not delete a file held without FILE_SHARE_DELETE. A holder declared after its
  // TempFolder is destroyed first and so lets go before the folder does.
  ~HeldOpen() { ::CloseHandle(handle_); }
  // Tests assert this first: without a real hold, what follows would prove nothing about sharing.
  bool Holds() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

TEST(ReadFileText, AFileHeldExclusivelyIsRetriedThenNamedWithTheSystemsReason) {
  TempFolder folder;
  folder.Write("held.f", "data");
  HeldOpen other(folder / "held.f", 0);
  ASSERT_TRUE(other.Holds());
  FakeClock clock;
  ScopedClock useClock(clock);
  std::string text = "stale";
  try {
    ReadFileText(folder / "held.f", kOpenRead + kShareDenyNone, text);
    FAIL() << "no error raised";
  } catch (const FileError& error) {
    EXPECT_EQ(error.Path(), folder / "held.f");
    // The system's own words (less the final period), not a C library text such as "Permission denied".
    EXPECT_FALSE(error.Reason().empty());
    // rfind from position 0 tests for a prefix, which allows for the period and line break that
    // end the system's text. An empty reason would pass too, hence the check before.
    EXPECT_EQ(SystemText(ERROR_SHARING_VIOLATION).rfind(error.Reason(), 0), 0u) << error.Reason();
  }
  EXPECT_EQ(text, "");
  EXPECT_EQ(clock.Elapsed(), 900);
}

// Windows compares both ways: the access of the new open with the sharing of the holder, and the
// reverse. Denying writes suits a holder that only reads, but asking for write access fails as the
// holder shares reading alone.
TEST(ReadFileText, SharingAsksOthersForWhatItDeniesThem) {
  TempFolder folder;
  folder.Write("read.f", "data");
  HeldOpen reader(folder / "read.f", FILE_SHARE_READ);
  ASSERT_TRUE(reader.Holds());
  FakeClock clock;
  ScopedClock useClock(clock);
  std::string text;
  ReadFileText(folder / "read.f", kOpenRead + kShareDenyWrite, text);  // both only read
  EXPECT_EQ(text, "data");
  EXPECT_THROW(ReadFileText(folder / "read.f", kOpenReadWrite + kShareDenyNone, text), FileError);
}

// A file put in place of the old one would not have its attributes by itself, so they must be
// carried over.
TEST(WriteFileText, KeepsHiddenAndSystemAttributes) {
  TempFolder folder;
  folder.Write("x.f", "old");
  ASSERT_TRUE(::SetFileAttributesW(Wide(folder / "x.f").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  WriteFileText("new", folder / "x.f");
  EXPECT_EQ(folder.Read("x.f"), "new");
  const DWORD attributes = ::GetFileAttributesW(Wide(folder / "x.f").c_str());
  EXPECT_EQ(attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM});
  WriteFileText("fresh", folder / "new.f");
  // A new file must not come out hidden. A missing file fails here as well, since
  // GetFileAttributesW then returns a value with all bits set.
  EXPECT_EQ(::GetFileAttributesW(Wide(folder / "new.f").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

// The inner block ends the hold, so that the content is read back after the other program has let
// go.
TEST(WriteFileText, AFileAnotherProgramHoldsIsLeftWhole) {
  TempFolder folder;
  folder.Write("x.f", "original");
  {
    HeldOpen reader(folder / "x.f", FILE_SHARE_READ);  // no one may delete or rename it meanwhile
    ASSERT_TRUE(reader.Holds());
    EXPECT_THROW(WriteFileText("replacement", folder / "x.f"), FileError);
  }
  EXPECT_EQ(folder.Read("x.f"), "original");
  EXPECT_EQ(folder.Listing(), "x.f\n");  // no temporary file stays behind
}

TEST(WriteFileText, WritesDevicesInPlace) {
  TempFolder folder;
  const auto previous = std::filesystem::current_path();
  // "NUL" is a relative name, so the working folder is moved to where a stray file would show in
  // the listing.
  std::filesystem::current_path(folder.Path());
  EXPECT_NO_THROW(WriteFileText("discarded", "NUL"));
  // Windows does not remove a folder that is a process's working folder, so this comes before the
  // TempFolder ends. EXPECT, unlike ASSERT, makes sure this line is reached after a failure.
  std::filesystem::current_path(previous);
  EXPECT_EQ(folder.Listing(), "");  // no temporary file beside it, nothing renamed over it
}

TEST(WriteFileText, PathsWithBackslashesAndLongPaths) {
  TempFolder folder;
  std::string windowsForm = folder.Path();
  for (char& c : windowsForm)
    if (c == '/') c = '\\';
  WriteFileText("a", windowsForm + "\\x.f");
  EXPECT_EQ(folder.Read("x.f"), "a");
  // Past the 260 characters of a classic path.
  std::string deep = folder.Path();
  while (deep.size() < 300) deep += "\\" + std::string(40, 'd');
  // The prefix lifts the path limit for this call only. The write and read below get the path
  // without it and must cope with the length themselves.
  std::filesystem::create_directories(std::filesystem::path(L"\\\\?\\" + Wide(deep)));
  WriteFileText("deep", deep + "\\y.f");
  std::string text;
  ReadFileText(deep + "\\y.f", kOpenRead + kShareDenyNone, text);
  EXPECT_EQ(text, "deep");
}

}  // namespace
}  // namespace brimtal
