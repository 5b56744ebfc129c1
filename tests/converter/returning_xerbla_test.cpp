// The XERBLA that returns: a Fortran 77 source with the block a run writes, that a run over it
// leaves as it is, and where the window puts it.
#include "converter/returning_xerbla.h"

#include <gtest/gtest.h>

#include "converter/conversion_run.h"
#include "helpers/memory_source_store.h"

namespace brimtal {
namespace {

using testing::MemorySourceStore;
using testing::RecordingHost;

TEST(ReturningXerbla, FixedFormSourceWithItsExportBlock) {
  const std::string source = ReturningXerblaSource();
  EXPECT_EQ(source.rfind("c<ajout VORK>\ncDEC$ ATTRIBUTES  DLLEXPORT :: XERBLA\nc<fin ajout VORK>\n"
                         "      SUBROUTINE XERBLA( SRNAME, INFO )\n",
                         0),
            0u);
  EXPECT_NE(source.find("\n      END\ncDEC$ ATTRIBUTES  DLLEXPORT :: XERBLA_TAKE\n"
                        "      SUBROUTINE XERBLA_TAKE( SRNAME, INFO )\n"),
            std::string::npos);
  EXPECT_EQ(source.find('\r'), std::string::npos);
  EXPECT_EQ(source.back(), '\n');
  size_t lineStart = 0;
  for (size_t end = source.find('\n'); end != std::string::npos; end = source.find('\n', lineStart)) {
    const std::string line = source.substr(lineStart, end - lineStart);
    EXPECT_LE(line.size(), 72u) << line;
    // A statement starts in column 7; a comment with "*" or "c" in column 1.
    EXPECT_TRUE(line.rfind("      ", 0) == 0 || line[0] == '*' || line[0] == 'c') << line;
    lineStart = end + 1;
  }
}

TEST(ReturningXerbla, ARunOverItLeavesItAsItIs) {
  // Saved as BLAS/SRC/xerbla.f in place of LAPACK's, a later run over the folder finds its block
  // up to date; the raw unit declares XERBLA as LAPACK's, with an assumed length.
  MemorySourceStore store;
  store.files["src/xerbla.f"] = ReturningXerblaSource();
  RecordingHost host;
  ConversionRun run(store, host);
  const std::string result = run.RunToText("src/*.f");
  EXPECT_EQ(store.files["src/xerbla.f"], ReturningXerblaSource());
  EXPECT_EQ(run.ErrorLineCount(), 0);
  EXPECT_NE(result.find("procedure XERBLA(var SRNAME:char256;var INFO:integer);"), std::string::npos) << result;
}

TEST(ReturningXerbla, PathBesideTheUnit) {
  EXPECT_EQ(XerblaPathBeside("lapack.pas"), "lapack_xerbla.f");
  EXPECT_EQ(XerblaPathBeside("/home/me/out/Lapack.pp"), "/home/me/out/Lapack_xerbla.f");
  EXPECT_EQ(XerblaPathBeside("C:\\out.d\\lapack"), "C:\\out.d\\lapack_xerbla.f");
}

}  // namespace
}  // namespace brimtal
