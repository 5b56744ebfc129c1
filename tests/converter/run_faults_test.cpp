// File failures in the middle of a run, caused through the file-system seam: the run ends with
// the error and nothing is lost.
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
  // Converts in name order: chkopt, rcount (rejected), vscale, vsum; the store reaches the
  // disk through fs alone.
  std::string RunExpectingError(FileSystem& fs) {
    DiskSourceStore store(fs);
    testing::RecordingHost host;
    ConversionRun run(store, host);
    try {
      run.RunToText(folder() / "src/*.f");
    } catch (const FileError& error) {
      return error.what();
    }
    return "no error";
  }
  std::unique_ptr<TempFolder> owned;
  std::map<std::string, std::string> before;
};

TEST_F(RunFaults, AFailedRewriteEndsTheRunAndLosesNothing) {
  const std::vector<std::pair<FileOperation, int>> faults = {
      {FileOperation::Write, ENOSPC}, {FileOperation::MakeTemp, EACCES}, {FileOperation::Rename, EIO},
      {FileOperation::Sync, EIO},     {FileOperation::Close, ENOSPC},
  };
  for (const auto& [operation, errorNumber] : faults) {
    Reset();
    FaultyFileSystem fs;
    fs.Fail(operation, "vscale", errorNumber);
    SCOPED_TRACE(operation);
    EXPECT_EQ(RunExpectingError(fs), folder() / "src/vscale.f" + ": " + SystemReason(errorNumber));
    EXPECT_EQ(folder().Read("src/vscale.f"), before["vscale.f"]);
    EXPECT_EQ(folder().Read("src/vsum.f"), before["vsum.f"]);  // after it: untouched
    const std::string chkopt = folder().Read("src/chkopt.f");  // before it: complete
    EXPECT_EQ(chkopt.substr(chkopt.size() - before["chkopt.f"].size()), before["chkopt.f"]);
    EXPECT_EQ(chkopt.rfind("c<ajout VORK>\n", 0), 0u);
    EXPECT_EQ(folder().Listing(), "src\nsrc/chkopt.f\nsrc/rcount.f\nsrc/vscale.f\nsrc/vsum.f\n");  // no temporary file
  }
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
