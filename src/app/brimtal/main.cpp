// brimtal: the conversion run from a terminal, a script or a build.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/brimtal/console.h"
#include "app/brimtal/terminal_host.h"
#include "converter/conversion_run.h"
#include "converter/source_store.h"
#include "support/file_error.h"
#include "support/file_text.h"
#include "support/support_session.h"

namespace {

constexpr int kExitComplete = 0;
constexpr int kExitErrorLines = 1;
constexpr int kExitUsage = 2;
constexpr int kExitFileError = 3;

// The lines of a patterns file (CR LF or LF), joined as the window's memo joins them.
bool ReadPatternsFile(const std::string& path, std::string& patternText, std::string& reason) {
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
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (start > 0) patternText += "\r\n";
    patternText += line;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  brimtal::PrepareStandardStreams();
  CLI::App app{"Marks Fortran 77 sources of LAPACK and BLAS for export from a shared library and writes the "
               "Pascal declarations that import them.\nEach PATTERN is a file pattern such as lapack/SRC/*.f; the "
               "first blank one ends the list.",
               "brimtal"};
  std::string stopName, outputPath, patternsFile, target = "default", libraryName;
  std::vector<std::string> patterns;
  bool dryRun = false, quiet = false, noSync = false;
  app.add_option("--stop", stopName, "Say \"trouvé\" before converting the file whose name (without extension) is NAME")
      ->option_text("NAME");
  app.add_option("--output", outputPath, "Write the result text to FILE instead of standard output")
      ->option_text("FILE");
  app.add_flag("--dry-run", dryRun, "Do everything but rewrite the source files");
  app.add_flag("--quiet", quiet, "No progress line and no final count");
  app.add_flag("--no-sync", noSync,
               "Do not flush each rewritten file to the disk before it replaces the original (faster; a power "
               "cut may then lose a rewrite)");
  auto* fileOption = app.add_option("--patterns-file", patternsFile, "Take the patterns from the lines of FILE")
                         ->option_text("FILE");
  app.add_option("--target", target, "default: Windows compilers and lapacklib.dll; gnu: gfortran and lapacklib")
      ->check(CLI::IsMember({"default", "gnu"}))
      ->option_text("default|gnu");
  app.add_option("--library", libraryName, "The library name the Pascal declarations import from")
      ->option_text("NAME");
  auto* patternOption = app.add_option("PATTERN", patterns, "File patterns, in order");
  fileOption->excludes(patternOption);
  app.set_version_flag("--version", std::string("brimtal ") + BRIMTAL_VERSION);

  try {
    app.parse(argc, argv);
    if (patterns.empty() && patternsFile.empty()) throw CLI::ValidationError("no pattern given");
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return kExitComplete;
  } catch (const CLI::CallForVersion&) {
    std::cout << app.version() << "\n";
    return kExitComplete;
  } catch (const CLI::ParseError& error) {
    std::cerr << "brimtal: " << error.what() << "\n" << app.help();
    return kExitUsage;
  }

  std::string patternText;
  if (!patternsFile.empty()) {
    std::string reason;
    if (!ReadPatternsFile(patternsFile, patternText, reason)) {
      std::cerr << "brimtal: " << reason << "\n" << app.help();
      return kExitUsage;
    }
  } else {
    for (size_t i = 0; i < patterns.size(); ++i) {
      if (i > 0) patternText += "\r\n";
      patternText += patterns[i];
    }
  }

  brimtal::SupportSession session;
  brimtal::SetDurableWrites(!noSync);
  brimtal::TerminalHost host(stderr, !quiet && isatty(STDERR_FILENO));
  brimtal::DiskSourceStore store(dryRun);
  brimtal::RunOptions options;
  options.stopName = stopName;
  options.target = target == "gnu" ? brimtal::OutputTarget::Gnu : brimtal::OutputTarget::Default;
  options.libraryName = libraryName;
  brimtal::ConversionRun run(store, host, options);

  try {
    run.Execute(patternText);
    const std::vector<std::string_view> result = run.ResultPieces();
    if (!outputPath.empty()) {
      brimtal::WriteFileText(result, outputPath);
    } else {
      for (std::string_view piece : result)
        if (std::fwrite(piece.data(), 1, piece.size(), stdout) != piece.size())
          throw brimtal::FileError("standard output", brimtal::SystemReason(errno));
      if (std::fflush(stdout) != 0) throw brimtal::FileError("standard output", brimtal::SystemReason(errno));
    }
  } catch (const brimtal::FileError& error) {
    host.PrintLine("brimtal: " + std::string(error.what()));
    return kExitFileError;
  } catch (const std::exception& error) {
    // Nothing else is expected (memory running out, say); the run has ended all the same.
    host.PrintLine("brimtal: " + std::string(error.what()));
    return kExitFileError;
  }

  if (!quiet) host.PrintLine("Fin - " + std::to_string(run.FileCount) + " fichiers trait\xC3\xA9s");
  host.ClearProgress();
  return run.ErrorLineCount() > 0 ? kExitErrorLines : kExitComplete;
}
