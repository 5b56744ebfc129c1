// File failures in the middle of a run, caused through the file-system seam. Every file is
// converted before any is replaced: a failure until then leaves the tree as it was, and one
// while the files are replaced leaves each of them either as it was or wholly converted.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <memory>

#include "converter/conversion_run.h"
#include "converter/source_store.h"
#include "helpers/fake_clock.h"
#include "helpers/faulty_file_system.h"
#include "helpers/memory_source_store.h"
#include "helpers/program.h"
#include "helpers/temp_folder.h"
#include "support/file_error.h"

namespace brimtal {
namespace {

using testing::FakeClock;
using testing::FaultyFileSystem;
using testing::FileOperation;
using testing::TempFolder;

// The files a run over the examples rewrites, in the order it converts them (rcount.f, between
// the first two, is an error line).
const std::vector<std::string> kRewritten = {"chkopt.f", "vscale.f", "vsum.f"};
const char* const kNoTemporaryFile = "src\nsrc/chkopt.f\nsrc/rcount.f\nsrc/vscale.f\nsrc/vsum.f\n";

class RunFaults : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  // A fresh copy of the examples.
  void Reset() {
    owned = std::make_unique<TempFolder>();
    testing::CopyTree(std::string(BRIMTAL_SOURCE_DIR) + "/examples/fortran", folder() / "src");
    for (const char* name : {"chkopt.f", "rcount.f", "vscale.f", "vsum.f"})
      before[name] = folder().Read("src/" + std::string(name));
  }
  const TempFolder& folder() const { return *owned; }
  std::string PathOf(const std::string& name) const { return folder() / "src/" + name; }
  // Converts in name order: chkopt, rcount (rejected), vscale, vsum; the store reaches the
  // disk through fs alone.
  std::string RunExpectingError(FileSystem& fs) {
    DiskSourceStore store(fs);
    ConversionRun run(store, host);
    try {
      run.RunToText(folder() / "src/*.f");
    } catch (const FileError& error) {
      return error.what();
    }
    return "no error";
  }
  // The rewritten files that hold their conversion now, the others being as they were.
  std::string Converted() const {
    std::string converted;
    for (const std::string& name : kRewritten) {
      const std::string now = folder().Read("src/" + name);
      if (now == before.at(name)) continue;
      EXPECT_EQ(now.rfind("c<ajout VORK>\n", 0), 0u) << name;
      EXPECT_EQ(now.substr(now.size() - before.at(name).size()), before.at(name)) << name;
      converted += name + " ";
    }
    EXPECT_EQ(folder().Read("src/rcount.f"), before.at("rcount.f"));
    return converted;
  }
  std::unique_ptr<TempFolder> owned;
  std::map<std::string, std::string> before;
  testing::RecordingHost host;
};

TEST_F(RunFaults, AFailureBeforeTheReplacementLeavesEveryFileAsItWas) {
  struct Case {
    FileOperation operation;
    int errorNumber;
  };
  // Reading, writing the temporary file, and flushing it (where the whole file system cannot
  // be flushed at once, each file is).
  const std::vector<Case> cases = {
      {FileOperation::Open, EAGAIN},      {FileOperation::Read, EIO},   {FileOperation::MakeTemp, EACCES},
      {FileOperation::Write, ENOSPC},     {FileOperation::Close, ENOSPC}, {FileOperation::ChangeMode, EPERM},
      {FileOperation::Sync, EIO},
  };
  for (const Case& c : cases) {
    for (const std::string& name : kRewritten) {
      SCOPED_TRACE(testing::OperationName(c.operation) + (" of " + name));
      Reset();
      FaultyFileSystem fs;
      fs.Fail(c.operation, name, c.errorNumber);
      if (c.operation == FileOperation::Sync) fs.Fail(FileOperation::SyncFileSystem, "", EIO);
      FakeClock clock;
      ScopedClock useClock(clock);
      EXPECT_EQ(RunExpectingError(fs), PathOf(name) + ": " + SystemReason(c.errorNumber));
      EXPECT_EQ(Converted(), "");
      EXPECT_EQ(folder().Listing(), kNoTemporaryFile);
      EXPECT_EQ(fs.Calls(FileOperation::Rename), 0);
    }
  }
}

TEST_F(RunFaults, AFailedReplacementLeavesThatFileWholeAndEndsTheRun) {
  for (const std::string& name : kRewritten) {
    SCOPED_TRACE(name);
    Reset();
    host.errorLines.clear();
    FaultyFileSystem fs;
    fs.Fail(FileOperation::Rename, name, EACCES);
    EXPECT_EQ(RunExpectingError(fs), PathOf(name) + ": " + SystemReason(EACCES));
    std::string others;
    for (const std::string& other : kRewritten)
      if (other != name) others += other + " ";
    EXPECT_EQ(Converted(), others);  // the files before it and after it
    EXPECT_EQ(folder().Listing(), kNoTemporaryFile);
    EXPECT_EQ(host.errorLines, (std::vector<std::string>{PathOf("rcount.f") + " : RECURSIVE SUBROUTINE RCOUNT( N, TOTAL )",
                                                         "non remplac\xE9 : " + PathOf(name) + " (" +
                                                             SystemReason(EACCES) + ")"}));
  }
}

TEST_F(RunFaults, AFolderThatCannotBeFlushedEndsTheRunWithEveryFileReplaced) {
  FaultyFileSystem fs;
  fs.Fail(FileOperation::SyncFolder, "", EIO);
  const std::string error = RunExpectingError(fs);
  EXPECT_EQ(error.rfind(folder() / "src", 0), 0u) << error;
  const std::string reason = ": " + SystemReason(EIO);
  EXPECT_EQ(error.substr(error.size() - reason.size()), reason);
  EXPECT_EQ(Converted(), "chkopt.f vscale.f vsum.f ");
  EXPECT_EQ(folder().Listing(), kNoTemporaryFile);
}

TEST_F(RunFaults, AReadThatKeepsFailingIsRetriedThenEndsTheRun) {
  FaultyFileSystem fs;
  fs.Fail(FileOperation::Open, "vscale", EAGAIN);
  FakeClock clock;
  ScopedClock useClock(clock);
  EXPECT_EQ(RunExpectingError(fs), folder() / "src/vscale.f" + ": " + SystemReason(EAGAIN));
  EXPECT_EQ(clock.Elapsed(), 900);
  EXPECT_EQ(folder().Read("src/vscale.f"), before["vscale.f"]);
  EXPECT_EQ(folder().Read("src/vsum.f"), before["vsum.f"]);
}

TEST_F(RunFaults, AReadThatFailsOnceIsRetriedAndTheRunGoesOn) {
  struct FailsOnce : FaultyFileSystem {
    int Open(const std::string& path, OpenAccess access, OpenSharing sharing, FileHandle& file) override {
      if (path.find("vscale") != std::string::npos && !failed) {
        failed = true;
        return -EBUSY;
      }
      return FaultyFileSystem::Open(path, access, sharing, file);
    }
    bool failed = false;
  } fs;
  FakeClock clock;
  ScopedClock useClock(clock);
  EXPECT_EQ(RunExpectingError(fs), "no error");
  EXPECT_EQ(clock.Elapsed(), 100);
  EXPECT_EQ(folder().Read("src/vsum.f").rfind("c<ajout VORK>\n", 0), 0u);
}

}  // namespace
}  // namespace brimtal
