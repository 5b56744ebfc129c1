// brimtal: the conversion run from a terminal, a script or a build.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "app/brimtal/console.h"
#include "app/brimtal/terminal_host.h"
#include "converter/conversion_run.h"
#include "converter/pascal/pascal_api_unit.h"
#include "converter/pascal/pascal_unit.h"
#include "converter/returning_xerbla.h"
#include "converter/source_store.h"
#include "support/file_error.h"
#include "support/file_system.h"
#include "support/file_text.h"
#include "support/support_session.h"
#include "support/text_utils.h"

namespace {

// Turns a command line into one conversion run and an exit status. ParseCommandLine either settles
// the status at once or lets main go on, and PatternText brings arguments and patterns file to the
// same CR LF joined text. Convert copies the parsed options into RunOptions, runs the conversion
// over that text, and only then lets WriteOutputs fetch the unit parts and the result from the
// finished run. Errors thrown on the way end in Convert, which turns them into a message and a
// status.
constexpr int kExitComplete = 0;
// The run went to its end, but its result holds error lines. The benchmark driver takes a status
// above 1 as a failed run, so 0 and 1 must stay the statuses of completed runs.
constexpr int kExitErrorLines = 1;
constexpr int kExitUsage = 2;
constexpr int kExitFileError = 3;

// The lines of a patterns file (CR LF or LF), joined as the window's memo joins them.
bool ReadPatternsFile(const std::string& path, std::string& patternText, std::string& reason) {
  // Binary, so that the bytes arrive alike on each platform and the CR is taken off below.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    reason = "cannot read the patterns file " + path;
    return false;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string text = bytes.str();
  patternText.clear();
  size_t start = 0;
  // Blank lines are kept, because the first blank pattern ends the list; a final line end adds no
  // line. So "a\n\nb\n" becomes "a\r\n\r\nb": at the last LF start reaches the size and the loop
  // stops.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Tests the position, not whether patternText is empty: a blank first line must still be
    // followed by its separator.
    if (start > 0) patternText += "\r\n";
    patternText += line;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

// What the command line asks for.
struct Options {
  // An empty path or name means that the option was not given; the code below tests for just that.
  // The target starts as one of the two values its check accepts.
  std::string stopName, outputPath, unitPath, apiUnitPath, xerblaPath, patternsFile, target = "default", libraryName;
  std::vector<std::string> patterns;
  bool dryRun = false, quiet = false, noSync = false, acceptPrefixes = false, allRoutines = false;
};

// CLI11 takes an empty string from a validator as acceptance and other text as the error message.
CLI::Validator UnitName() {
  return CLI::Validator(
      [](const std::string& path) {
        return brimtal::UnitNameOfPath(path).empty() ? "the base name of " + path + " is no Pascal unit name"
                                                      : std::string();
      },
      "", "UNIT NAME");
}

// Binds each option to a field of options by reference, so options must outlive the parse.
void DeclareOptions(CLI::App& app, Options& options) {
  app.add_option("--stop", options.stopName,
                 "Say \"trouvé\" before converting the file whose name (without extension) is NAME")
      ->option_text("NAME");
  app.add_option("--output", options.outputPath, "Write the result text to FILE instead of standard output")
      ->option_text("FILE");
  app.add_option("--unit", options.unitPath,
                 "Also write a whole Pascal unit named after FILE (lapack.pas: unit lapack) that a Pascal "
                 "compiler takes as it stands")
      ->option_text("FILE")
      ->check(UnitName());
  app.add_option("--api-unit", options.apiUnitPath,
                 "With --unit, also write a unit named after FILE that uses it and declares each routine under its "
                 "Fortran name with Pascal's conventions: const inputs, out outputs, open arrays, functions")
      ->option_text("FILE")
      ->check(UnitName());
  app.add_option("--xerbla", options.xerblaPath,
                 "Write to FILE a Fortran XERBLA that records the refused argument and returns, to build into the "
                 "library in place of LAPACK's; the API unit then raises ELapackError for it")
      ->option_text("FILE");
  app.add_flag("--dry-run", options.dryRun, "Do everything but rewrite the source files");
  app.add_flag("--quiet", options.quiet, "No progress line and no final count");
  app.add_flag("--no-sync", options.noSync,
               "Do not flush the rewritten files to the disk before they replace the originals (a power cut may "
               "then leave a rewritten file empty)");
  auto* fileOption =
      app.add_option("--patterns-file", options.patternsFile, "Take the patterns from the lines of FILE")
          ->option_text("FILE");
  app.add_option("--target", options.target,
                 "default: Windows compilers and lapacklib.dll; gnu: gfortran and lapacklib")
      ->check(CLI::IsMember({"default", "gnu"}))
      ->option_text("default|gnu");
  app.add_option("--library", options.libraryName, "The library name the Pascal declarations import from")
      ->option_text("NAME");
  app.add_flag("--accept-prefixes", options.acceptPrefixes,
               "Accept headers that begin with RECURSIVE, PURE, IMPURE or ELEMENTAL, and FUNCTION headers that end "
               "with RESULT(name)");
  app.add_flag("--all-routines", options.allRoutines,
               "Export every SUBROUTINE and FUNCTION of every file, whatever the file is called, each with a block "
               "of its own (without it a file holds one routine, named as the file)");
  auto* patternOption = app.add_option("PATTERN", options.patterns, "File patterns, in order");
  // Patterns come from one source only: CLI11 refuses a command line that gives both.
  fileOption->excludes(patternOption);
  app.set_version_flag("--version", std::string("brimtal ") + BRIMTAL_VERSION);
}

// The exit status when the command line ends the program here (help, version, bad usage).
std::optional<int> ParseCommandLine(CLI::App& app, const Options& options, int argc, char** argv) {
  try {
    app.parse(argc, argv);
    // Thrown inside the try, so that these checks end like CLI11's own errors, with the message,
    // the help and the usage status.
    if (options.patterns.empty() && options.patternsFile.empty()) throw CLI::ValidationError("no pattern given");
    if (!options.apiUnitPath.empty() && options.unitPath.empty())
      throw CLI::ValidationError("--api-unit needs --unit: the API unit uses the unit that --unit writes");
    // Compares unit names rather than paths, without regard to case as Pascal does: a/lapack.pas
    // and b/LAPACK.pas are refused too.
    if (!options.apiUnitPath.empty() &&
        brimtal::SameTextAscii(brimtal::UnitNameOfPath(options.apiUnitPath), brimtal::UnitNameOfPath(options.unitPath)))
      throw CLI::ValidationError("--api-unit and --unit name the same unit: " +
                                 brimtal::UnitNameOfPath(options.apiUnitPath));
  } catch (const CLI::CallForHelp&) {
    // Help and version requests also derive from ParseError, so their handlers must stand before
    // the general one, which would report them as bad usage.
    std::cout << app.help();
    return kExitComplete;
  } catch (const CLI::CallForVersion&) {
    std::cout << app.version() << "\n";
    return kExitComplete;
  } catch (const CLI::ParseError& error) {
    std::cerr << "brimtal: " << error.what() << "\n" << app.help();
    return kExitUsage;
  }
  return std::nullopt;
}

// The patterns as the window's memo holds them: the patterns file's lines, or the arguments.
bool PatternText(const Options& options, std::string& patternText, std::string& reason) {
  if (!options.patternsFile.empty()) return ReadPatternsFile(options.patternsFile, patternText, reason);
  for (size_t i = 0; i < options.patterns.size(); ++i) {
    if (i > 0) patternText += "\r\n";
    patternText += options.patterns[i];
  }
  return true;
}

// The unit first, when asked for: a run that ends on a file error writes no result text.
void WriteOutputs(const brimtal::ConversionRun& run, brimtal::TerminalHost& host, const Options& options) {
  if (!options.unitPath.empty()) {
    const brimtal::UnitParts parts = run.PartsForUnit();
    const bool wantsApi = !options.apiUnitPath.empty();
    brimtal::TextRooms rooms;
    // The text rooms are collected only when an API unit will follow to reuse them.
    brimtal::PascalUnit unit = brimtal::BuildPascalUnit(parts, wantsApi ? &rooms : nullptr);
    for (const std::string& line : unit.leftOut) host.PrintLine(line);
    brimtal::WritePascalUnit(unit, options.unitPath);
    if (wantsApi) {
      // The raw unit's texts are written or no longer needed: their memory serves the API unit's.
      rooms.push_back(std::move(unit.body));
      const brimtal::PascalApiUnit api = brimtal::BuildPascalApiUnit(
          parts, unit, brimtal::UnitNameOfPath(options.unitPath), !options.xerblaPath.empty(), std::move(rooms));
      // Each line names an argument documented as input that is passed as var, because the routine
      // assigns it or hands it to one that may change it. The literal is split before "e mais"
      // since a hex escape takes in every hex digit that follows, and "e" is one.
      for (const brimtal::PascalApiUnit::AssignedInput& input : api.assignedInputs)
        host.PrintLine(input.routine + " : " + input.argument + " document\xC3\xA9 en entr\xC3\xA9" "e mais " +
                       (input.passedTo.empty() ? std::string("affect\xC3\xA9 par la routine")
                                               : "transmis \xC3\xA0 " + input.passedTo + " qui peut le modifier") +
                       ", pass\xC3\xA9 en var (" + input.fullPath + ")");
      brimtal::WritePascalUnit(api.unit, options.apiUnitPath);
    }
  }
  // Independent of --unit: the XERBLA source can be asked for alone.
  if (!options.xerblaPath.empty()) brimtal::WriteFileText(brimtal::ReturningXerblaSource(), options.xerblaPath);
  const std::vector<std::string_view> result = run.ResultPieces();
  if (!options.outputPath.empty()) {
    brimtal::WriteFileText(result, options.outputPath);
    return;
  }
  for (std::string_view piece : result)
    if (std::fwrite(piece.data(), 1, piece.size(), stdout) != piece.size())
      throw brimtal::FileError("standard output", brimtal::SystemReason(errno));
  // Buffered output may fail only here, on a full disk for example; unchecked, the run would end
  // with a status of success.
  if (std::fflush(stdout) != 0) throw brimtal::FileError("standard output", brimtal::SystemReason(errno));
}

// The run and its outputs; returns the exit status.
int Convert(const Options& options, const std::string& patternText) {
  brimtal::SupportSession session;
  brimtal::SetDurableWrites(!options.noSync);
  // The progress line needs a terminal: with stderr sent to a file or a pipe it stays off even
  // without --quiet.
  brimtal::TerminalHost host(stderr, !options.quiet && isatty(STDERR_FILENO));
  brimtal::DiskSourceStore store(brimtal::CurrentFileSystem(), options.dryRun);
  brimtal::RunOptions runOptions;
  runOptions.stopName = options.stopName;
  runOptions.target = options.target == "gnu" ? brimtal::OutputTarget::Gnu : brimtal::OutputTarget::Default;
  runOptions.libraryName = options.libraryName;
  runOptions.acceptPrefixes = options.acceptPrefixes;
  runOptions.allRoutines = options.allRoutines;
  // Told to the run beforehand, since WriteOutputs asks for the results only after the run has
  // ended.
  runOptions.recordUnit = !options.unitPath.empty();
  runOptions.recordApi = !options.apiUnitPath.empty();
  runOptions.recordCalls = !options.xerblaPath.empty();
  brimtal::ConversionRun run(store, host, runOptions);

  try {
    run.RunToPieces(patternText);
    // Inside the try as well: an output that cannot be written gives the file error status, even
    // though sources may have been rewritten by then.
    WriteOutputs(run, host, options);
  } catch (const std::exception& error) {
    // A FileError names the file; nothing else is expected (memory running out, say), and
    // the run has ended all the same.
    host.PrintLine("brimtal: " + std::string(error.what()));
    return kExitFileError;
  }

  // --quiet drops this count, but not the messages about left out routines, assigned inputs or
  // errors.
  if (!options.quiet) host.PrintLine("Fin - " + std::to_string(run.FileCount) + " fichiers trait\xC3\xA9s");
  host.ClearProgress();
  return run.ErrorLineCount() > 0 ? kExitErrorLines : kExitComplete;
}

}  // namespace

int main(int argc, char** argv) {
  // Before the parse, which may already print the help or an error.
  brimtal::PrepareStandardStreams();
  CLI::App app{"Marks Fortran 77 sources of LAPACK and BLAS for export from a shared library and writes the "
               "Pascal declarations that import them.\nEach PATTERN is a file pattern such as lapack/SRC/*.f; the "
               "first blank one ends the list.",
               "brimtal"};
  Options options;
  DeclareOptions(app, options);
  // Tests whether a status is present, not its value: after --help it holds 0 and must still end
  // the program.
  if (const std::optional<int> status = ParseCommandLine(app, options, argc, argv)) return *status;

  std::string patternText, reason;
  // A patterns file that cannot be read counts as bad usage, status 2, not as a file error of the
  // run.
  if (!PatternText(options, patternText, reason)) {
    std::cerr << "brimtal: " << reason << "\n" << app.help();
    return kExitUsage;
  }
  return Convert(options, patternText);
}
