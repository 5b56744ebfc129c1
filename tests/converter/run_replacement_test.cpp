// How a run puts its rewritten files in place: an edit saved during the run survives, the
// files are made durable with few waits for the disk, and what a run stopped short left
// behind is removed by the next one.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "converter/conversion_run.h"
#include "converter/source_store.h"
#include "helpers/faulty_file_system.h"
#include "helpers/memory_source_store.h"
#include "helpers/program.h"
#include "helpers/temp_folder.h"
#include "support/file_error.h"
#include "support/file_text.h"

namespace brimtal {
namespace {

using testing::FaultyFileSystem;
using testing::FileOperation;
using testing::TempFolder;

constexpr std::string_view kBlockStart = "c<ajout VORK>\n";

class RunReplacement : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  // A fresh copy of the examples.
  void Reset() {
    owned = std::make_unique<TempFolder>();
    testing::CopyTree(std::string(BRIMTAL_SOURCE_DIR) + "/examples/fortran", folder() / "src");
    for (const char* name : {"chkopt.f", "rcount.f", "vscale.f", "vsum.f"}) before[name] = folder().Read("src/" + std::string(name));
    host.errorLines.clear();
  }
  const TempFolder& folder() const { return *owned; }
  // A run over src/*.f (or the patterns given) through fs; the error that ended it, or "".
  std::string Run(FileSystem& fs, bool dryRun = false, const std::string& patterns = "") {
    DiskSourceStore store(fs, dryRun);
    ConversionRun run(store, host);
    try {
      result = run.RunToText(patterns.empty() ? folder() / "src/*.f" : patterns);
    } catch (const FileError& error) {
      return error.what();
    }
    errorLineCount = run.ErrorLineCount();
    return "";
  }
  bool IsConverted(const std::string& name) const {
    const std::string now = folder().Read("src/" + name);
    return now.rfind(kBlockStart, 0) == 0 && now.substr(now.size() - before.at(name).size()) == before.at(name);
  }
  std::unique_ptr<TempFolder> owned;
  std::map<std::string, std::string> before;
  testing::RecordingHost host;
  std::string result;
  int errorLineCount = 0;
};

// Runs an edit of vsum.f when the run replaces its first file (chkopt.f), as a person's save
// or an editor's would land between the conversion and the replacement.
struct EditingFileSystem : FaultyFileSystem {
  std::function<void()> edit;
  int Rename(const std::string& from, const std::string& to) override {
    if (edit) std::exchange(edit, nullptr)();
    return FaultyFileSystem::Rename(from, to);
  }
};

TEST_F(RunReplacement, AnEditSavedDuringTheRunIsKeptAndListed) {
  namespace fs = std::filesystem;
  const auto vsum = [this] { return folder() / "src/vsum.f"; };
  // The same bytes but for the letter case of the first one.
  const auto sameSize = [this] {
    std::string edited = before["vsum.f"];
    edited[0] = edited[0] == 'C' ? 'c' : 'C';
    return edited;
  };
  struct Case {
    const char* what;
    std::function<void()> edit;
    bool removed;
  };
  const std::vector<Case> cases = {
      {"saved in place", [&] { testing::WriteBytes(vsum(), before["vsum.f"] + "C     saved\n"); }, false},
      {"saved in place, same size",
       [&] {
         const auto was = fs::last_write_time(vsum());
         testing::WriteBytes(vsum(), sameSize());
         fs::last_write_time(vsum(), was + std::chrono::seconds(2));
       },
       false},
      {"replaced by a file of the same size and time",
       [&] {
         const std::string saved = folder() / "src/saved.tmp";
         testing::WriteBytes(saved, sameSize());
         fs::last_write_time(saved, fs::last_write_time(vsum()));
         fs::rename(saved, vsum());
       },
       false},
      {"made read-only", [&] { fs::permissions(vsum(), fs::perms::owner_write, fs::perm_options::remove); }, false},
      {"removed", [&] { fs::remove(vsum()); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    // A whole second, which every system sets exactly.
    const auto time = fs::last_write_time(vsum()).time_since_epoch();
    fs::last_write_time(vsum(), fs::file_time_type(std::chrono::floor<std::chrono::seconds>(time)));
    EditingFileSystem fileSystem;
    std::string saved;
    fileSystem.edit = [&] {
      c.edit();
      if (!c.removed) saved = testing::ReadBytes(vsum());
    };
    EXPECT_EQ(Run(fileSystem), "");
    ASSERT_FALSE(fileSystem.edit) << "no file was replaced";
    if (c.removed)
      EXPECT_FALSE(fs::exists(vsum()));
    else
      EXPECT_EQ(testing::ReadBytes(vsum()), saved);
    EXPECT_TRUE(IsConverted("chkopt.f"));
    EXPECT_TRUE(IsConverted("vscale.f"));
    EXPECT_EQ(host.errorLines.back(), "modifi\xE9 pendant le traitement : " + vsum());
    EXPECT_EQ(errorLineCount, 2);  // with rcount.f's
    EXPECT_EQ(folder().Listing(), std::string("src\nsrc/chkopt.f\nsrc/rcount.f\nsrc/vscale.f\n") +
                                      (c.removed ? "" : "src/vsum.f\n"));
    if (!c.removed) fs::permissions(vsum(), fs::perms::owner_write, fs::perm_options::add);
  }
}

TEST_F(RunReplacement, TheResultIsTheSameAsWithoutTheBatch) {
  // The engine alone over the same files in memory, each rewritten as soon as it is converted.
  testing::MemorySourceStore memory;
  for (const auto& [name, text] : before) memory.files[folder() / "src/" + name] = text;
  testing::RecordingHost memoryHost;
  ConversionRun memoryRun(memory, memoryHost);
  const std::string expected = memoryRun.RunToText(folder() / "src/*.f");

  FaultyFileSystem fs;
  EXPECT_EQ(Run(fs), "");
  EXPECT_EQ(result, expected);
  EXPECT_EQ(host.errorLines, memoryHost.errorLines);
  for (const auto& [name, text] : before) EXPECT_EQ(folder().Read("src/" + name), memory.files[folder() / "src/" + name]) << name;
}

// Whether this system flushes a whole file system in one call (Linux) or files one by one (Windows).
bool FlushesWholeFileSystems() {
  TempFolder folder;
  SystemFileSystem system;
  FileHandle handle = kNoFile;
  if (system.OpenFolder(folder.Path(), handle) != 0) return false;
  const bool whole = system.SyncFileSystem(handle) == 0;
  system.Close(handle);
  return whole;
}

TEST_F(RunReplacement, FilesAreFlushedTogetherAndOnlyChangedOnesAreWritten) {
  const bool whole = FlushesWholeFileSystems();
  FaultyFileSystem first;
  EXPECT_EQ(Run(first), "");
  EXPECT_EQ(first.Calls(FileOperation::MakeTemp), 3);
  EXPECT_EQ(first.Calls(FileOperation::SyncFileSystem), 1);     // one file system written to
  EXPECT_EQ(first.Calls(FileOperation::Sync), whole ? 0 : 3);   // or each file, several at a time
  EXPECT_EQ(first.Calls(FileOperation::Rename), 3);
  EXPECT_EQ(first.Calls(FileOperation::SyncFolder), 1);         // one folder changed

  // Files that already read as they would be written: nothing is written, flushed or renamed.
  const std::string converted = testing::TreeSnapshot(folder() / "src");
  FaultyFileSystem repeated;
  EXPECT_EQ(Run(repeated), "");
  for (FileOperation operation : {FileOperation::MakeTemp, FileOperation::Sync, FileOperation::SyncFileSystem,
                                  FileOperation::Rename, FileOperation::SyncFolder})
    EXPECT_EQ(repeated.Calls(operation), 0) << operation;
  EXPECT_EQ(testing::TreeSnapshot(folder() / "src"), converted);
}

TEST_F(RunReplacement, WhenTheFileSystemCannotBeFlushedAtOnceEachFileIs) {
  FaultyFileSystem fs;
  fs.Fail(FileOperation::SyncFileSystem, "", EIO);
  EXPECT_EQ(Run(fs), "");
  EXPECT_EQ(fs.Calls(FileOperation::Sync), 3);
  EXPECT_TRUE(IsConverted("chkopt.f") && IsConverted("vscale.f") && IsConverted("vsum.f"));
}

TEST_F(RunReplacement, WithoutDurableWritesNothingIsFlushed) {
  FaultyFileSystem fs;
  SetDurableWrites(false);
  const std::string error = Run(fs);
  SetDurableWrites(true);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(IsConverted("chkopt.f") && IsConverted("vscale.f") && IsConverted("vsum.f"));
  for (FileOperation operation : {FileOperation::Sync, FileOperation::SyncFileSystem, FileOperation::SyncFolder})
    EXPECT_EQ(fs.Calls(operation), 0) << operation;
}

TEST_F(RunReplacement, AFileListedTwiceIsReplacedOnce) {
  FaultyFileSystem fs;
  EXPECT_EQ(Run(fs, false, folder() / "src/*.f\r\n" + folder() / "src/v*.f"), "");
  EXPECT_EQ(fs.Calls(FileOperation::Rename), 3);
  EXPECT_EQ(host.errorLines.size(), 1u);  // rcount.f's only: no edit seen in the second listing
  EXPECT_TRUE(IsConverted("vscale.f") && IsConverted("vsum.f"));
}

TEST_F(RunReplacement, LeftoversOfARunStoppedShortAreRemovedByTheNextOne) {
  // What a killed run leaves: a temporary file made as a rewrite makes it, never renamed.
  SystemFileSystem system;
  std::string killed;
  FileHandle file = kNoFile;
  ASSERT_EQ(system.MakeTempBeside(folder() / "src/vsum.f", killed, file), 0);
  system.Close(file);
  const std::string killedName = std::filesystem::path(killed).filename().string();
  folder().Write("src/.vscale.f.brimtal-a1B2c3", "half a file");
  const std::vector<std::string> kept = {
      ".gone.f.brimtal-a1B2c3",      // its original is not there
      ".vsum.f.brimtal-a1B2c",       // not six letters or digits
      ".vsum.f.brimtal-a1_2c3",
      ".vsum.f.brimtal-a1B2c3.bak",  // more after them
      "vsum.f.brimtal-a1B2c3",       // no "." in front
      ".vsum.f.BRIMTAL-a1B2c3",
  };
  for (const std::string& name : kept) folder().Write("src/" + name, "someone's");
  folder().MakeFolder("src/.chkopt.f.brimtal-abcdef");
  folder().MakeFolder("other");
  folder().Write("other/.x.f.brimtal-a1B2c3", "in a folder the run does not list");
  folder().Write("other/x.f", "");
  const std::string others = folder().Listing();

  FaultyFileSystem dry;
  EXPECT_EQ(Run(dry, true), "");
  EXPECT_EQ(folder().Listing(), others);  // a dry run writes and removes nothing

  FaultyFileSystem fs;
  EXPECT_EQ(Run(fs), "");
  std::string expected = others;
  for (const std::string& gone : {std::string("src/.vscale.f.brimtal-a1B2c3\n"), "src/" + killedName + "\n"}) {
    ASSERT_NE(expected.find(gone), std::string::npos) << gone;
    expected.erase(expected.find(gone), gone.size());
  }
  EXPECT_EQ(folder().Listing(), expected);
  for (const std::string& name : kept) EXPECT_EQ(folder().Read("src/" + name), "someone's") << name;
  EXPECT_TRUE(IsConverted("vsum.f"));
}

}  // namespace
}  // namespace brimtal
