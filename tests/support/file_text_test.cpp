/*
 * Pins down how whole files are read and written: a read keeps every byte and is retried for a
 * limited time, a write replaces the content completely or leaves the original. Faults, short
 * writes and call counts come from a FaultyFileSystem and waiting time from a FakeClock.
 * ScopedFileSystem and ScopedClock put them in force for a scope, so the calls under test need no
 * extra argument. The files lie in a temporary folder, whose content and listing are checked
 * afterwards.
 */
#include "support/file_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "helpers/fake_clock.h"
#include "helpers/faulty_file_system.h"
#include "helpers/temp_folder.h"
#include "support/file_error.h"

namespace brimtal {
namespace {

using testing::FakeClock;
using testing::FaultyFileSystem;
using testing::FileOperation;
using testing::TempFolder;

// The text starts as "stale" so that a read yielding nothing passes only if it clears what the
// caller had.
std::string Read(const std::string& path, int mode = kShareDenyNone) {
  std::string text = "stale";
  ReadFileText(path, mode, text);
  return text;
}

TEST(ReadFileText, KeepsEveryByte) {
  TempFolder folder;
  // The length is given because the bytes include a zero, at which the plain constructor would
  // stop.
  const std::string bytes("a\r\n\0b\rc\n\xE9\xFF", 10);
  folder.Write("x.f", bytes);
  EXPECT_EQ(Read(folder / "x.f"), bytes);
  folder.Write("crlf.f", "a\r\n");
  // Three bytes mean that CR LF was not folded into one newline, as a text mode read on Windows
  // would do.
  EXPECT_EQ(Read(folder / "crlf.f").size(), 3u);
}

// A missing file, a folder and an empty file all give "" without an error. The clock still at 0
// shows that none of them went through the retry waits.
TEST(ReadFileText, MissingFolderAndEmptyGiveEmptyAtOnce) {
  TempFolder folder;
  folder.Write("empty.f", "");
  folder.MakeFolder("sub.f");
  FakeClock clock;
  ScopedClock useClock(clock);
  EXPECT_EQ(Read(folder / "missing.f"), "");
  EXPECT_EQ(Read(folder / "sub.f"), "");
  EXPECT_EQ(Read(folder / "empty.f"), "");
  EXPECT_EQ(Read(folder / "missing-folder/x.f"), "");
  EXPECT_EQ(clock.Elapsed(), 0);
}

TEST(ReadFileText, RetriesTenTimesOverNineTenthsOfASecondThenRaises) {
  TempFolder folder;
  folder.Write("locked.f", "data");
  FaultyFileSystem fs;
  // The fault holds for every attempt, so the read runs through all its tries.
  fs.Fail(FileOperation::Open, "locked.f", EACCES);
  ScopedFileSystem useFs(fs);
  FakeClock clock;
  ScopedClock useClock(clock);
  std::string text = "stale";
  try {
    ReadFileText(folder / "locked.f", kShareDenyNone, text);
    FAIL() << "no error raised";
  } catch (const FileError& error) {
    EXPECT_EQ(error.Path(), folder / "locked.f");
    EXPECT_EQ(error.Reason(), "Permission denied");
    EXPECT_NE(std::string(error.what()).find("locked.f: Permission denied"), std::string::npos);
  }
  // The caller's old text is gone even though the read raised an error.
  EXPECT_EQ(text, "");
  EXPECT_EQ(fs.Calls(FileOperation::Open), kReadAttempts);
  EXPECT_EQ(clock.Elapsed(), 900);  // nine waits of 100 ms, in 10 ms sleeps
}

TEST(ReadFileText, ReadFailureIsRetriedToo) {
  TempFolder folder;
  folder.Write("bad.f", "data");
  FaultyFileSystem fs;
  fs.Fail(FileOperation::Read, "bad.f", EIO);
  ScopedFileSystem useFs(fs);
  FakeClock clock;
  ScopedClock useClock(clock);
  EXPECT_THROW(Read(folder / "bad.f"), FileError);
  EXPECT_EQ(fs.Calls(FileOperation::Read), kReadAttempts);
  EXPECT_EQ(fs.Calls(FileOperation::Close), kReadAttempts);  // every attempt closes its file
}

// A mode is the sum of an access part and a sharing part. An unknown value in either, here access
// 3 and sharing 80, ends in an error only after the full retries: 900 ms each, 1800 for the two.
// The two valid modes add nothing to the clock.
TEST(ReadFileText, OpenModesAreChecked) {
  TempFolder folder;
  folder.Write("x.f", "data");
  FakeClock clock;
  ScopedClock useClock(clock);
  EXPECT_EQ(Read(folder / "x.f", kOpenRead + kShareExclusive), "data");
  EXPECT_EQ(Read(folder / "x.f", kOpenReadWrite + kShareDenyWrite), "data");
  EXPECT_THROW(Read(folder / "x.f", 3 + kShareDenyNone), FileError);
  EXPECT_THROW(Read(folder / "x.f", kOpenRead + 80), FileError);
  EXPECT_EQ(clock.Elapsed(), 1800);
}

TEST(WriteFileText, ReplacesTheWholeContent) {
  TempFolder folder;
  // Longer than its replacement, so that bytes left over from the old content would show.
  folder.Write("x.f", "a much longer former content");
  WriteFileText("abc", folder / "x.f");
  EXPECT_EQ(folder.Read("x.f"), "abc");
  WriteFileText("", folder / "x.f");
  EXPECT_EQ(folder.Read("x.f"), "");
  WriteFileText("new", folder / "new.f");
  EXPECT_EQ(folder.Read("new.f"), "new");
  EXPECT_EQ(folder.Listing(), "new.f\nx.f\n");  // no temporary file stays behind
}

// On POSIX systems a rename over a read-only file needs only rights on the folder, so the refusal
// has to come from a look at the target itself.
TEST(WriteFileText, RefusesReadOnlyTargetsAndFolders) {
  TempFolder folder;
  folder.Write("ro.f", "keep");
  std::filesystem::permissions(folder / "ro.f", std::filesystem::perms(0444));
  try {
    WriteFileText("new", folder / "ro.f");
    FAIL() << "no error raised";
  } catch (const FileError& error) {
    EXPECT_EQ(error.Reason(), "Permission denied");
  }
  EXPECT_EQ(folder.Read("ro.f"), "keep");
  folder.MakeFolder("dir.f");
  EXPECT_THROW(WriteFileText("new", folder / "dir.f"), FileError);
}

TEST(WriteFileText, AnyFailureLeavesTheOriginalAndNoTemporaryFile) {
  const std::vector<std::pair<FileOperation, int>> faults = {
      {FileOperation::MakeTemp, EACCES}, {FileOperation::Write, ENOSPC}, {FileOperation::Sync, EIO},
      {FileOperation::ChangeMode, EPERM}, {FileOperation::Close, EIO},   {FileOperation::Rename, EXDEV},
  };
  for (const auto& [operation, errorNumber] : faults) {
    // A new folder and file system for each fault keep leftovers and call counts of one round out
    // of the next.
    TempFolder folder;
    folder.Write("x.f", "original bytes\r\n");
    FaultyFileSystem fs;
    fs.Fail(operation, "", errorNumber);
    ScopedFileSystem useFs(fs);
    try {
      WriteFileText("replacement", folder / "x.f");
      // ADD_FAILURE lets the loop go on to the remaining faults, where FAIL would leave the test.
      ADD_FAILURE() << "no error for operation " << operation;
    } catch (const FileError& error) {
      // The error names the file the caller asked for, not the temporary one on which the step
      // failed.
      EXPECT_EQ(error.Path(), folder / "x.f");
      EXPECT_EQ(error.Reason(), SystemReason(errorNumber));
    }
    EXPECT_EQ(folder.Read("x.f"), "original bytes\r\n");
    EXPECT_EQ(folder.Listing(), "x.f\n") << operation;
  }
}

// With three bytes taken at a time, "block\n" needs at least two writes, each going on where the
// last stopped. The empty piece in the middle must neither end the output nor count as a failure.
TEST(WriteFileText, PiecesGoOutWholeThroughShortWrites) {
  TempFolder folder;
  FaultyFileSystem fs;
  fs.LimitWrites(3);
  ScopedFileSystem useFs(fs);
  WriteFileText({"block\n", "", "the rest of the text"}, folder / "x.f");
  EXPECT_EQ(folder.Read("x.f"), "block\nthe rest of the text");
}

TEST(WriteFileText, FlushesToTheDiskUnlessToldNotTo) {
  TempFolder folder;
  FaultyFileSystem fs;
  ScopedFileSystem useFs(fs);
  EXPECT_TRUE(DurableWrites());
  WriteFileText("a", folder / "x.f");
  EXPECT_EQ(fs.Calls(FileOperation::Sync), 1);
  SetDurableWrites(false);
  WriteFileText("b", folder / "x.f");
  // The setting belongs to no object in this test and would outlast it, so it is put back for the
  // tests that follow.
  SetDurableWrites(true);
  // The count stays at 1 because the second write did not flush; its content must arrive all the
  // same.
  EXPECT_EQ(fs.Calls(FileOperation::Sync), 1);
  EXPECT_EQ(folder.Read("x.f"), "b");
}

}  // namespace
}  // namespace brimtal
