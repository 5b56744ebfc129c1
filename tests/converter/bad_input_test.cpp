// Hostile sources: each one has a defined outcome (converted, an error line, or skipped),
// with no crash, no hang and nothing lost. docs/robustness.md lists the same table.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "converter/conversion_run.h"
#include "converter/export_block.h"
#include "converter/source_store.h"
#include "helpers/memory_source_store.h"
#include "helpers/temp_folder.h"
#include "support/file_error.h"
#include "support/file_system.h"

namespace brimtal {
namespace {

using testing::TempFolder;

// Convert tells these apart in a fixed order: a FileError out of the run is RunEnds, a line sent
// to the host is ErrorLine, a file with the same bytes as before is Skipped, and what remains is
// Converted.
enum class Outcome { Converted, ErrorLine, Skipped, RunEnds };

// The text is a function rather than a string, so the 10 MB source is in memory only while its own
// case runs. Texts that hold NULs give their length to std::string, because a plain literal would
// end at the first NUL.
struct Hostile {
  const char* what;
  std::string fileName;
  std::function<std::string()> text;
  Outcome outcome;
};

std::string Repeat(const std::string& piece, size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// A statement laid out as fixed form: past column 72 it goes on in continuation lines,
// since what stands beyond that column is not read.
std::string FixedForm(const std::string& statement) {
  // Six blanks and 66 characters fill columns 1 to 72. A statement of 178 characters becomes three
  // lines with 66, 66 and 46 of its characters; one of exactly 66 gets no continuation line.
  std::string lines = "      " + statement.substr(0, 66) + "\n";
  for (size_t at = 66; at < statement.size(); at += 66) lines += "     $" + statement.substr(at, 66) + "\n";
  return lines;
}

// ManyArguments(3) gives SUBROUTINE MANY(A0,A1,A2) and INTEGER A0,A1,A2. Names count from 0, so
// the number in a name is also its position in the list, which ManyArgumentsAllBecomeParameters
// relies on.
std::string ManyArguments(size_t count) {
  std::string header = "SUBROUTINE MANY(", declaration = "INTEGER ";
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) {
      header += ',';
      declaration += ',';
    }
    const std::string number = std::to_string(i);
    header.append(1, 'A').append(number);
    declaration.append(1, 'A').append(number);
  }
  return FixedForm(header + ")") + FixedForm(declaration) + "      END\n";
}

// Must stay above the table, since objects of one source file are initialized in the order of
// their definitions and the table copies this name.
const std::string kLongName(70, 'L');

// LongNamesAreCutOnThePascalSideOnly takes entry 10, the long names, by its index, so new entries
// belong at the end or that index must follow. All file names end in .f, which fits the pattern
// Convert runs over and the fixed form EveryRoutineOfAHostileSource asks for.
const std::vector<Hostile> kHostileSources = {
    {"binary bytes and NULs", "bin.f", [] { return std::string("\x7F" "ELF\0\x01\xFF\xFE\n\0\0garbage\x80\n", 20); },
     Outcome::ErrorLine},
    {"only NULs and blanks", "nul.f", [] { return std::string("\0\0 \n\0\t\r\n", 8); }, Outcome::Skipped},
    {"one 10 MB line", "big.f",
     [] { return "      SUBROUTINE BIG(N)\n      X = 1" + Repeat(" + 1", 2500000) + "\n      INTEGER N\n      END\n"; },
     Outcome::Converted},
    {"CR-only line ends: one line", "cronly.f", [] { return std::string("      SUBROUTINE CRONLY(N)\r      INTEGER N\r      END\r"); },
     Outcome::Converted},
    {"mixed line ends", "mixed.f", [] { return std::string("      SUBROUTINE MIXED(N)\r\n      INTEGER N\n      END\r"); },
     Outcome::Converted},
    {"unterminated quote", "quote.f",
     [] { return std::string("      SUBROUTINE QUOTE(N, C)\n      CHARACTER*4 C, 'ABC\n      INTEGER N\n      END\n"); },
     Outcome::Converted},
    {"unterminated bracket in a declaration", "brack.f",
     [] { return std::string("      SUBROUTINE BRACK(N, X)\n      DOUBLE PRECISION X(N,\n      INTEGER N\n"); },
     Outcome::Converted},
    {"unterminated bracket in the header", "brack2.f", [] { return std::string("      SUBROUTINE BRACK2(N, X\n      END\n"); },
     Outcome::Converted},
    {"10,000 continuation lines", "cont.f",
     [] { return "      SUBROUTINE CONT(N)\n      X = 1\n" + Repeat("     $ + 1\n", 10000) + "      INTEGER N\n      END\n"; },
     Outcome::Converted},
    {"a header with 1,000 arguments", "many.f", [] { return ManyArguments(1000); }, Outcome::Converted},
    {"names of 65 characters and more", kLongName + ".f",
     [] {
       return FixedForm("DOUBLE PRECISION FUNCTION " + kLongName + "(" + std::string(80, 'X') + ")") +
              FixedForm("INTEGER " + std::string(80, 'X')) + "      END\n";
     },
     Outcome::Converted},
    {"non-ASCII bytes in names and comments", "caf\xE9.f",
     [] { return std::string("* Donn\xE9" "es \xE0 la fran\xE7" "aise\n      SUBROUTINE CAF\xE9(N\xC9, M)\n      INTEGER N\xC9, M\n      END\n"); },
     Outcome::Converted},
    {"a READ of brackets nested 100,000 deep, read for the API unit", "deep.f",
     [] {
       // The statement is 200,011 characters long, ten before the brackets and one N between them,
       // and takes 3,031 lines. Code that called itself once per bracket would go 100,000 calls
       // deep here.
       return "      SUBROUTINE DEEP(N)\n*  N  (input) INTEGER\n      INTEGER N\n" +
              FixedForm("READ(5,*) " + Repeat("(", 100000) + "N" + Repeat(")", 100000)) + "      END\n";
     },
     Outcome::Converted},
    {"a header the tool does not take", "rec.f", [] { return std::string("      RECURSIVE SUBROUTINE REC(N)\n      END\n"); },
     Outcome::ErrorLine},
};

// Runs one conversion over the folder and judges it by the file's bytes before and after. The
// folder must hold a single .f file, since the count is expected to be 1, and that file must not
// have a current block yet, because an unchanged file counts as Skipped. errorLines is left as it
// was when the run ends early.
Outcome Convert(const TempFolder& folder, const std::string& name, std::vector<std::string>& errorLines) {
  DiskSourceStore store(CurrentFileSystem());
  testing::RecordingHost host;
  ConversionRun run(store, host);
  const std::string before = folder.Read(name);
  try {
    run.RunToText(folder / "*.f");
  } catch (const FileError&) {
    EXPECT_EQ(folder.Read(name), before);
    return Outcome::RunEnds;
  }
  errorLines = host.errorLines;
  const std::string after = folder.Read(name);
  if (!errorLines.empty()) {
    EXPECT_EQ(after, before);
    return Outcome::ErrorLine;
  }
  if (after == before) return Outcome::Skipped;
  // Converted: the former text is all there, after the block.
  EXPECT_EQ(after.rfind("c<ajout VORK>\n", 0), 0u);
  EXPECT_EQ(after.substr(after.size() - before.size()), before);
  EXPECT_EQ(run.FileCount, 1);
  return Outcome::Converted;
}

TEST(BadInput, EveryHostileSourceHasADefinedOutcome) {
  for (const Hostile& hostile : kHostileSources) {
    TempFolder folder;
    folder.Write(hostile.fileName, hostile.text());
    std::vector<std::string> errorLines;
    EXPECT_EQ(Convert(folder, hostile.fileName, errorLines), hostile.outcome) << hostile.what;
  }
}

// The same sources, every routine of each file converted: each file is left as it was or
// gives its text back whole once its blocks are taken out; a second run changes nothing.
TEST(BadInput, EveryRoutineOfAHostileSource) {
  RunOptions options;
  options.allRoutines = true;
  for (const Hostile& hostile : kHostileSources) {
    testing::MemorySourceStore store;
    testing::RecordingHost host;
    const std::string text = hostile.text();
    store.files["src/" + hostile.fileName] = text;
    // Each pass has a run of its own but the same store, so the second pass knows the first only
    // by the text it wrote.
    ConversionRun(store, host, options).RunToText("src/*");
    const std::string after = store.files["src/" + hostile.fileName];
    std::string back;
    for (std::string_view piece : WithoutExportBlocks(after, SourceForm::Fixed, true)) back.append(piece);
    EXPECT_EQ(back, text) << hostile.what;
    ConversionRun(store, host, options).RunToText("src/*");
    EXPECT_EQ(store.files["src/" + hostile.fileName], after) << hostile.what;
    // The count covers both passes: 0 for a file left alone, 1 for a converted one. A 2 would mean
    // that the second pass wrote again.
    EXPECT_LE(store.rewrites, 1) << hostile.what;
  }
}

TEST(BadInput, TwentyThousandRoutinesInOneFile) {
  // Every other routine has a type Pascal cannot declare, each with an array of its own.
  std::string text;
  // Even numbers get REAL*8 and are exported, odd ones get REAL*16 and an error line, which makes
  // 10,000 of each. The number is also the second dimension, as in X(N, 7) for R7.
  for (int i = 0; i < 20000; ++i) {
    const std::string n = std::to_string(i);
    text += "      SUBROUTINE R" + n + "(X, N)\n      INTEGER N\n      " + (i % 2 ? "REAL*16" : "REAL*8") + " X(N, " + n +
            ")\n      END\n";
  }
  testing::MemorySourceStore store;
  testing::RecordingHost host;
  store.files["src/many.f"] = text;
  RunOptions options;
  options.allRoutines = true;
  ConversionRun run(store, host, options);
  const std::string result = run.RunToText("src/*");
  EXPECT_EQ(host.errorLines.size(), 10000u);
  EXPECT_NE(result.find("procedure R19998(var X:ary2double;var N:integer);"), std::string::npos);
  // The error lines give xxx as the type Pascal lacks; it must not get into a declaration.
  EXPECT_EQ(result.find("xxx"), std::string::npos);
  size_t blocks = 0;
  for (size_t at = store.files["src/many.f"].find("c<ajout VORK>\n"); at != std::string::npos;
       at = store.files["src/many.f"].find("c<ajout VORK>\n", at + 1))
    ++blocks;
  EXPECT_EQ(blocks, 10000u);
}

TEST(BadInput, ManyArgumentsAllBecomeParameters) {
  testing::MemorySourceStore store;
  testing::RecordingHost host;
  store.files["src/many.f"] = ManyArguments(1000);
  ConversionRun run(store, host);
  const std::string result = run.RunToText("src/*.f");
  EXPECT_EQ(run.ArgList.Count(), 1000u);
  EXPECT_EQ(run.ArgList.FindArg("A999"), 999);
  EXPECT_EQ(run.ArgList.FindArg("a500"), 500);
  EXPECT_NE(result.find("var A0:integer;var A1:integer;"), std::string::npos);
  EXPECT_NE(result.find("var A999:integer);cdecl;"), std::string::npos);
}

TEST(BadInput, LongNamesAreCutOnThePascalSideOnly) {
  testing::MemorySourceStore store;
  testing::RecordingHost host;
  store.files["src/" + kLongName + ".f"] = kHostileSources[10].text();
  ConversionRun run(store, host);
  const std::string result = run.RunToText("src/*.f");
  EXPECT_NE(result.find("var " + std::string(64, 'X') + ":integer"), std::string::npos);
  const std::string& file = store.files["src/" + kLongName + ".f"];
  // The & tells the wrapper's folded line from the source's own, which goes on with $. INTEGER,
  // its blank and 58 X fill the 66 characters after the margin; the other 22 of the 80 X follow.
  EXPECT_NE(file.find("      INTEGER " + std::string(58, 'X') + "\n     &" + std::string(22, 'X') + "\n"), std::string::npos);
}

TEST(BadInput, SymbolicLinkToAFileElsewhereRewritesThatFile) {
  TempFolder folder, elsewhere;
  elsewhere.Write("real.f", "      SUBROUTINE LINKED(N)\n      INTEGER N\n      END\n");
  try {
    std::filesystem::create_symlink(elsewhere / "real.f", folder / "linked.f");
  } catch (const std::filesystem::filesystem_error& error) {
    GTEST_SKIP() << "this system does not let the tests make a symbolic link: " << error.what();
  }
  std::vector<std::string> errorLines;
  EXPECT_EQ(Convert(folder, "linked.f", errorLines), Outcome::Converted);
  // Reads through the path look the same for a link and for a plain file, so this shows that the
  // run wrote through the link instead of putting a new file in its place.
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "linked.f"));
  EXPECT_EQ(elsewhere.Read("real.f").rfind("c<ajout VORK>\n", 0), 0u);
}

TEST(BadInput, ReadOnlyFileEndsTheRunUntouched) {
  TempFolder folder;
  folder.Write("ro.f", "      SUBROUTINE RO(N)\n      END\n");
  // Mode 0444 leaves the file readable, so the run gets as far as writing the block and fails
  // there with a FileError. Convert then checks that the text is intact.
  std::filesystem::permissions(folder / "ro.f", std::filesystem::perms(0444));
  std::vector<std::string> errorLines;
  EXPECT_EQ(Convert(folder, "ro.f", errorLines), Outcome::RunEnds);
}

TEST(BadInput, FileRemovedBetweenListingAndReadingIsSkipped) {
  TempFolder folder;
  folder.Write("gone.f", "      SUBROUTINE GONE\n      END\n");
  folder.Write("kept.f", "      SUBROUTINE KEPT\n      END\n");
  struct RemovingStore : DiskSourceStore {
    RemovingStore() : DiskSourceStore(CurrentFileSystem()) {}
    std::string removed;
    std::string ListSources(const std::string& pattern) override {
      std::string names = DiskSourceStore::ListSources(pattern);
      // The file has to go after the listing is made and before the names are returned. Removed
      // earlier, it would not be listed at all, and the count below would be 1.
      std::filesystem::remove(removed);
      return names;
    }
  } store;
  store.removed = folder / "gone.f";
  testing::RecordingHost host;
  ConversionRun run(store, host);
  const std::string result = run.RunToText(folder / "*.f");
  // The vanished file still counts, but gives neither an error line nor a declaration.
  EXPECT_EQ(run.FileCount, 2);
  EXPECT_TRUE(host.errorLines.empty());
  EXPECT_EQ(result.find("GONE"), std::string::npos);
  EXPECT_NE(result.find("procedure KEPT();"), std::string::npos);
  EXPECT_EQ(folder.Listing(), "kept.f\n");
}

TEST(BadInput, FolderWhoseNameMatchesIsNotListed) {
  TempFolder folder;
  folder.MakeFolder("sub.f");
  DiskSourceStore store(CurrentFileSystem());
  testing::RecordingHost host;
  ConversionRun run(store, host);
  run.RunToText(folder / "*.f");
  EXPECT_EQ(run.FileCount, 0);
  EXPECT_TRUE(std::filesystem::is_directory(folder / "sub.f"));
}

}  // namespace
}  // namespace brimtal
