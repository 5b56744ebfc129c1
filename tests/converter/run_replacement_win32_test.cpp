// A replacement that fails half-way on Windows: a source that another program holds open
// without letting others delete it cannot be replaced, and the run cannot undo the others.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "converter/conversion_run.h"
#include "converter/source_store.h"
#include "helpers/memory_source_store.h"
#include "helpers/program.h"
#include "helpers/temp_folder.h"
#include "support/file_error.h"
#include "support/file_system.h"

namespace brimtal {
namespace {

using testing::TempFolder;

TEST(RunReplacementOnWindows, ASourceHeldWithoutDeleteSharingIsLeftAndTheOthersAreReplaced) {
  TempFolder folder;
  testing::CopyTree(std::string(BRIMTAL_SOURCE_DIR) + "/examples/fortran", folder / "src");
  const std::string vsumBefore = folder.Read("src/vsum.f");
  // As an editor may hold a file: others may read it, not delete or rename over it.
  HANDLE held = ::CreateFileW(std::filesystem::path(folder / "src/vsum.f").wstring().c_str(), GENERIC_READ,
                              FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  DiskSourceStore store(CurrentFileSystem());
  testing::RecordingHost host;
  ConversionRun run(store, host);
  std::string error;
  try {
    run.RunToText(folder / "src/*.f");
  } catch (const FileError& raised) {
    EXPECT_EQ(raised.Path(), folder / "src/vsum.f");
    error = raised.Reason();
  }
  ::CloseHandle(held);
  ASSERT_FALSE(error.empty()) << "the run did not end with an error";
  EXPECT_EQ(host.errorLines.back(), "non remplac\xE9 : " + folder / "src/vsum.f" + " (" + error + ")");
  EXPECT_EQ(folder.Read("src/vsum.f"), vsumBefore);
  for (const char* name : {"src/chkopt.f", "src/vscale.f"})
    EXPECT_EQ(folder.Read(name).rfind("c<ajout VORK>\n", 0), 0u) << name;
  EXPECT_EQ(folder.Listing(), "src\nsrc/chkopt.f\nsrc/rcount.f\nsrc/vscale.f\nsrc/vsum.f\n");  // no temporary file
}

}  // namespace
}  // namespace brimtal
