// The batch program on a terminal (a pseudo-terminal that script(1) opens): POSIX only.
#include "app/brimtal_cli_fixture.h"

namespace brimtal {
namespace {

using testing::BrimtalCli;
using testing::ProgramResult;
using testing::RunProgram;

TEST_F(BrimtalCli, ProgressLineOnTerminalsOfEveryWidth) {
  // A terminal of 1 to 3 columns once ended the run with a file-error status.
  for (int columns : {0, 1, 2, 3, 4, 80}) {
    const std::string command = "stty cols " + std::to_string(columns) + " && '" + testing::kProgram +
                                "' --dry-run --output result.txt 'fortran/*.f'";
    ProgramResult onTerminal = RunProgram("/usr/bin/script", {"-qec", command, "/dev/null"}, folder.Path());
    EXPECT_EQ(onTerminal.exitStatus, 1) << columns << " columns: " << onTerminal.out;
    EXPECT_NE(onTerminal.out.find("Fin - 4 fichiers"), std::string::npos) << columns << " columns";
  }
}

}  // namespace
}  // namespace brimtal
