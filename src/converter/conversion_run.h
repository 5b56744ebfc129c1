// One run over the source patterns: every listed file is converted, and the array types,
// the interface text and the implementation text are joined into the result text.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <string_view>
#include <vector>

#include "converter/fortran/arg_table.h"
#include "converter/fortran/kind_constants.h"
#include "converter/fortran/source_form.h"
#include "converter/pascal/output_target.h"
#include "converter/pascal/pascal_declarations.h"
#include "converter/pascal/pascal_unit.h"
#include "converter/pascal/type_mapping.h"

namespace brimtal {

class RoutineConversion;
class RunHost;
class SourceFile;
class SourceStore;
struct RoutineContext;

struct RunOptions {
  std::string stopName;                 // compared upper-cased, not trimmed, with each bare name
  OutputTarget target = OutputTarget::Default;
  std::string libraryName;              // empty: the target's own
  // Headers may begin with RECURSIVE, PURE, IMPURE or ELEMENTAL, and a FUNCTION header end
  // with RESULT(name); without it such a header is an error line.
  bool acceptPrefixes = false;
  // Every SUBROUTINE and FUNCTION of every file is converted, whatever the file is called,
  // each with its own block; without it a file holds one routine, named as the file is.
  bool allRoutines = false;
  // Keep what a whole Pascal unit needs (PartsForUnit); a run that writes no unit skips it.
  bool recordUnit = true;
  // With recordUnit, also read what the API unit needs: each routine's comment lines and
  // statements, for its arguments' intents and its purpose. A run that writes no API unit
  // skips that reading.
  bool recordApi = true;
  // With recordApi, also note the routines each may call: the API unit of --xerbla checks
  // after a call only where it may reach XERBLA. A run that leaves that out skips the look.
  bool recordCalls = true;
  // Reads every routine's statements for the API unit with the StatementReader and looks into
  // each, where a walk passes over those that can change no argument, and reads its
  // documentation to the end, where the reading stops once it knows all the unit asks of it
  // (for tests: both ways must give the same unit).
  bool readEveryStatement = false;
};

class ConversionRun {
 public:
  ConversionRun(SourceStore& store, RunHost& host, RunOptions options = {});

  // The run: patterns one per CR LF line, trimmed, up to the first blank one. Returns the
  // result text. Every file is converted before any is rewritten: a file that cannot be read
  // or written ends the run with a FileError and no file changed. A file changed by someone
  // else during the run is left as they saved it, with an error line; one that then cannot
  // be replaced gets an error line too, and ends the run with a FileError.
  std::string RunToText(std::string_view patternText);
  // The same run, leaving the result text in its pieces (see ResultPieces), for a caller
  // that writes it out without joining it first.
  void RunToPieces(std::string_view patternText);
  // The result text of the last run, in order: its title line, ArrayTypeList, an empty
  // line, InterfaceText, CR LF and ImplementationText.
  std::vector<std::string_view> ResultPieces() const;

  // Converts one file: rewrites it with a new export block and appends its Pascal
  // declarations, or adds an error line when its header cannot be read; with allRoutines,
  // the same for each routine of the file. nativePath is FullPath as this system opens it.
  void ConvertFile(const std::string& FullPath, std::string BareName, const std::string& nativePath);

  int ErrorLineCount() const { return errorLineCount_; }
  // The last run's texts and its routines, as a whole Pascal unit is made of them; valid
  // while this run lives and runs no more.
  UnitParts PartsForUnit() const;

  // State of the run, reset by each run.
  int FileCount = 0;
  ArgTable ArgList;
  bool IsFunction = false;
  std::string InterfaceText;
  std::string ImplementationText;
  TypeMapper Types;  // holds ArrayTypeList
  const std::string& ArrayTypeList() const { return Types.ArrayTypeList; }

 private:
  // A pattern's folder and the names it lists.
  struct Listed {
    std::string folder, listing;
  };
  void ConvertListed(const std::vector<Listed>& listed);
  void AddErrorLine(const std::string& line);
  RoutineContext ContextForRoutine();
  // The file holds one routine, which its header must name as the file is named.
  void ConvertNamedRoutine(SourceFile& file, const std::string& FullPath, const std::string& BareName,
                           const std::string& nativePath);
  // Every routine of the file, each with its block at the head of its part of the file.
  void ConvertEveryRoutine(SourceFile& file, const std::string& FullPath, const std::string& nativePath);
  // Why a routine read whole is not exported after all (a type Pascal cannot declare, a name
  // an earlier routine exports), or empty.
  std::string WhyNotExported(const RoutineConversion& routine);
  // Appends the routine's Pascal declarations, and what the units need of it.
  void DeclareRoutine(const RoutineConversion& routine, const std::string& FullPath, std::string_view routineText,
                      SourceForm form);
  // Notes the routine whose Pascal text was appended from these positions on.
  void RecordUnitRoutine(const std::string& entryName, const std::string& FullPath, size_t interfaceBegin,
                         size_t implementationBegin);

  SourceStore& store_;
  RunHost& host_;
  RunOptions options_;
  PascalLibrary library_;
  std::string stopName_;
  std::unordered_set<std::string> declaredEntries_;
  // With allRoutines: each Fortran name a routine of the run exports (its own, and FUNC_ +
  // its own for a FUNCTION), with the file it stands in.
  std::unordered_map<std::string, std::string> exportedNames_;
  ModuleConstants modules_;  // of the run's free-form files
  std::vector<UnitRoutine> unitRoutines_;
  int errorLineCount_ = 0;
};

// "Fin - N fichiers traités" (CP1252).
std::string FinalMessage(int fileCount);

}  // namespace brimtal
