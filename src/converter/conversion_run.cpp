#include "converter/conversion_run.h"

#include "converter/export_block.h"
#include "converter/fortran/program_units.h"
#include "converter/fortran/source_form.h"
#include "converter/pascal/pascal_api_unit.h"
#include "converter/routine_conversion.h"
#include "converter/run_host.h"
#include "converter/source_file.h"
#include "converter/source_store.h"
#include "support/file_part.h"
#include "support/text_utils.h"

namespace brimtal {

ConversionRun::ConversionRun(SourceStore& store, RunHost& host, RunOptions options)
    : Types(options.target), store_(store), host_(host), options_(std::move(options)) {
  library_.target = options_.target;
  library_.name = options_.libraryName.empty() ? DefaultLibraryName(options_.target) : options_.libraryName;
  stopName_ = UpperCase(options_.stopName);
}

void ConversionRun::AddErrorLine(const std::string& line) {
  ++errorLineCount_;
  host_.AddErrorLine(line);
}

namespace {

constexpr std::string_view kResultTitle = "Liste des types tableaux \xE0 cr\xE9" "er :\r\n";
// About what one file adds to the interface and implementation texts, to grow them once per
// listing rather than copy them again and again.
constexpr size_t kInterfaceBytesPerFile = 2048;
constexpr size_t kImplementationBytesPerFile = 512;

}  // namespace

std::string ConversionRun::RunToText(std::string_view patternText) {
  RunToPieces(patternText);
  std::string result;
  for (std::string_view piece : ResultPieces()) result.append(piece);
  return result;
}

std::vector<std::string_view> ConversionRun::ResultPieces() const {
  return {kResultTitle, ArrayTypeList(), "\r\n\r\n", InterfaceText, "\r\n", ImplementationText};
}

void ConversionRun::RunToPieces(std::string_view patternText) {
  FileCount = 0;
  ImplementationText = "implementation\r\n";
  InterfaceText = "interface\r\n";
  Types = TypeMapper(options_.target);
  declaredEntries_.clear();
  exportedNames_.clear();
  unitRoutines_.clear();
  errorLineCount_ = 0;

  // The patterns, each with its listing: read once, before any file is converted, so that
  // the named constants of every module the free-form files define are known first.
  std::vector<Listed> listed;
  std::unordered_set<std::string> cleanedFolders;
  std::string_view patterns = patternText;
  for (;;) {
    const std::string pattern = Trim(SplitLine(patterns));
    if (pattern.empty()) break;
    const std::string folder = PatternFolder(pattern);
    if (cleanedFolders.insert(NativeFolder(folder)).second) store_.RemoveLeftovers(NativeFolder(folder));
    listed.push_back({folder, store_.ListSources(pattern)});
  }
  // Every file is converted before any is replaced: a file that cannot be read or written
  // ends the run with the tree as it was.
  try {
    ConvertListed(listed);
    if (options_.recordUnit && options_.recordApi) SettleApiIntents(unitRoutines_);
  } catch (...) {
    store_.DiscardRewrites();
    throw;
  }
  store_.ReplaceSources([this](const std::string& line) { AddErrorLine(line); });
}

void ConversionRun::ConvertListed(const std::vector<Listed>& listed) {
  modules_ = ModuleConstants();
  for (const Listed& pattern : listed) {
    const std::string nativeFolder = NativeFolder(pattern.folder);
    std::string_view files = pattern.listing;
    for (std::string name; !(name = Trim(SplitLine(files))).empty();)
      if (SourceFormOf(name) == SourceForm::Free) modules_.ReadModules(store_.ReadSource(nativeFolder + name));
  }
  modules_.Settle();

  for (const Listed& pattern : listed) {
    const std::string& folder = pattern.folder;
    const std::string nativeFolder = NativeFolder(folder);
    InterfaceText += "\r\n\r\n// FICHIERS DE : " + folder + "\r\n\r\n";
    const size_t count = static_cast<size_t>(CountChar(pattern.listing, '\n') + 1);
    InterfaceText.reserve(InterfaceText.size() + count * kInterfaceBytesPerFile);
    ImplementationText.reserve(ImplementationText.size() + count * kImplementationBytesPerFile);
    std::string_view files = pattern.listing;
    for (;;) {
      const std::string name = Trim(SplitLine(files));
      if (name.empty()) break;
      const std::string FullPath = folder + name;
      host_.ShowProcessing(FullPath);
      ConvertFile(FullPath, FilePart(name, kPartBareName), nativeFolder + name);
    }
  }
}

RoutineContext ConversionRun::ContextForRoutine() {
  return RoutineContext{ArgList, Types, IsFunction, &modules_, options_.acceptPrefixes};
}

void ConversionRun::ConvertFile(const std::string& FullPath, std::string BareName, const std::string& nativePath) {
  ArgList.ClearArgs();
  UpperCaseInPlace(BareName);
  if (stopName_ == BareName) host_.ShowFound();
  ++FileCount;

  const std::string readText = store_.ReadSource(nativePath);
  if (TrimView(readText).empty()) return;

  SourceFile file(readText, SourceFormOf(FullPath), options_.allRoutines);
  if (options_.allRoutines)
    ConvertEveryRoutine(file, FullPath, nativePath);
  else
    ConvertNamedRoutine(file, FullPath, BareName, nativePath);
}

void ConversionRun::ConvertNamedRoutine(SourceFile& file, const std::string& FullPath, const std::string& BareName,
                                        const std::string& nativePath) {
  RoutineConversion routine(ContextForRoutine(), BareName, file.Form());
  if (!routine.ReadRoutine(file.Text())) {
    AddErrorLine(FullPath + " : " + routine.ErrorStatement());
    return;
  }
  routine.TypeUndeclared();

  file.AddBlock(0, routine.Block());
  // A file that already reads as it would be written keeps its bytes and its time, so that
  // a build over the sources has nothing to redo after a repeated run.
  if (!file.Unchanged()) store_.RewriteSource(FullPath, nativePath, file.NewText());

  // One declaration per entry: a second file of the same routine would not compile in Pascal.
  const std::string entryName = routine.EntryName();
  if (!declaredEntries_.insert(entryName).second) {
    InterfaceText += "{" + entryName + " : d\xE9j\xE0 d\xE9" "clar\xE9 ; " + FullPath + " non repris}\r\n\r\n";
    return;
  }
  DeclareRoutine(routine, FullPath, file.Text(), file.Form());
}

namespace {

bool Within(size_t position, const std::vector<std::pair<size_t, size_t>>& regions) {
  for (const auto& [start, end] : regions)
    if (position >= start && position < end) return true;
  return false;
}

}  // namespace

void ConversionRun::ConvertEveryRoutine(SourceFile& file, const std::string& FullPath, const std::string& nativePath) {
  const std::string_view text = file.Text();
  // A start marker, then an end marker further on, left in the text once the blocks are out
  // (halves of blocks cut by hand): the next run would take what stands between them for a
  // block and remove it with the blocks written now. Such a file is left as it is.
  size_t strayStart = 0, strayEnd = 0;
  if (FindExportBlock(text, strayStart, strayEnd, BlockStart(file.Form()), BlockEnd(file.Form()))) {
    AddErrorLine(FullPath + " : marqueurs de bloc d\xE9pareill\xE9s, fichier non modifi\xE9");
    return;
  }
  const std::vector<ProgramUnit> units = CutProgramUnits(text, file.Form());
  if (units.empty()) {
    // Only comments: no routine to export, nothing to write.
    AddErrorLine(FullPath + " : ");
    return;
  }
  // A test driver's main program is no part of a library: the file stays as it is.
  for (const ProgramUnit& unit : units) {
    if (unit.kind != UnitKind::MainProgram) continue;
    AddErrorLine(FullPath + " : programme principal, fichier non modifi\xE9 : " + Trim(unit.firstStatement));
    return;
  }
  // An old block that an editor turned into CR LF lines: the wrapper in it is no routine of
  // the library's own, and its name stays taken, so that the function it wraps gets no second one.
  const std::vector<std::pair<size_t, size_t>> crLfBlocks = file.CrLfBlocks();
  for (size_t i = 0; i < crLfBlocks.size(); ++i)
    AddErrorLine(FullPath + " : ancien bloc aux fins de ligne CR LF, \xE0 retirer du fichier");

  for (const ProgramUnit& unit : units) {
    if (unit.kind == UnitKind::BlockData) continue;
    if (unit.kind == UnitKind::Module) {
      AddErrorLine(FullPath + " : " + unit.firstStatement);
      continue;
    }
    ArgList.ClearArgs();
    const size_t arrayTypesBefore = Types.ArrayTypeList.size();
    const std::string_view routineText = text.substr(unit.begin, unit.end - unit.begin);
    RoutineConversion routine(ContextForRoutine(), std::string(), file.Form());
    const bool oldWrapper = Within(unit.first, crLfBlocks);
    std::string whyNot;
    if (!routine.ReadRoutine(routineText)) {
      whyNot = routine.ErrorStatement();
    } else {
      routine.TypeUndeclared();
      if (oldWrapper)
        exportedNames_.emplace(routine.Name(), FullPath);
      else
        whyNot = WhyNotExported(routine);
    }
    if (!whyNot.empty() || oldWrapper) {
      // Its array types are not needed, unless a later routine needs them too.
      Types.ForgetArrayTypesSince(arrayTypesBefore);
      if (!whyNot.empty()) AddErrorLine(FullPath + " : " + whyNot);
      continue;
    }
    exportedNames_.emplace(routine.Name(), FullPath);
    if (IsFunction) exportedNames_.emplace(routine.EntryName(), FullPath);
    for (const std::string& entry : unit.entries)
      AddErrorLine(FullPath + " : ENTRY " + entry + " de " + routine.Name() + " non export\xE9" "e");
    file.AddBlock(unit.begin, routine.Block());
    DeclareRoutine(routine, FullPath, routineText, file.Form());
  }
  if (!file.Unchanged()) store_.RewriteSource(FullPath, nativePath, file.NewText());
}

std::string ConversionRun::WhyNotExported(const RoutineConversion& routine) {
  const std::string reason = WhyUndeclarable(ArgList, options_.target);
  if (!reason.empty()) return routine.Name() + " non export\xE9" "e : " + reason;
  // One routine of a name in a library: the first one met keeps it.
  for (const std::string& name : {routine.Name(), routine.EntryName()}) {
    const auto found = exportedNames_.find(name);
    if (found != exportedNames_.end())
      return routine.Name() + " non export\xE9" "e : " + name + " d\xE9j\xE0 export\xE9" "e par " + found->second;
  }
  return std::string();
}

void ConversionRun::DeclareRoutine(const RoutineConversion& routine, const std::string& FullPath,
                                   std::string_view routineText, SourceForm form) {
  const PascalDeclarations declarations =
      BuildPascalDeclarations(routine.Name(), IsFunction, ArgList, routine.StatementEcho(), library_);
  const size_t interfaceBegin = InterfaceText.size(), implementationBegin = ImplementationText.size();
  InterfaceText += declarations.interfacePart;
  ImplementationText += declarations.implementationPart;
  if (options_.recordUnit) {
    RecordUnitRoutine(routine.EntryName(), FullPath, interfaceBegin, implementationBegin);
    if (options_.recordApi) ReadApiFacts(routineText, form, ArgList, unitRoutines_.back(), options_.readEveryStatement,
                   options_.recordCalls);
  }
}

void ConversionRun::RecordUnitRoutine(const std::string& entryName, const std::string& FullPath,
                                      size_t interfaceBegin, size_t implementationBegin) {
  UnitRoutine& routine = unitRoutines_.emplace_back();
  routine.entryName = entryName;
  routine.isFunction = IsFunction;
  routine.routineName = IsFunction ? entryName.substr(5) : entryName;
  routine.fullPath = FullPath;
  routine.parameters.reserve(ArgList.Count());
  for (const auto& entry : ArgList) {
    const Targ& arg = entry.arg;
    UnitRoutine::Parameter& parameter = routine.parameters.emplace_back();
    parameter.name = arg.Name;
    parameter.pascalType = arg.PascalType;
    parameter.character = arg.IsCharacter;
    parameter.procedure = arg.IsProcedure;
    parameter.assumedLength = arg.IsCharacter && ElementLengthText(arg).substr(0, 4) == "*(*)";
    if (arg.IsCharacter) parameter.elementLength = CharLength(ElementLengthText(arg));
  }
  routine.interfaceBegin = interfaceBegin;
  routine.interfaceEnd = InterfaceText.size();
  routine.implementationBegin = implementationBegin;
  routine.implementationEnd = ImplementationText.size();
}

UnitParts ConversionRun::PartsForUnit() const {
  return {options_.target, ArrayTypeList(), InterfaceText, ImplementationText, &unitRoutines_, library_.name};
}

std::string FinalMessage(int fileCount) {
  return "Fin - " + std::to_string(fileCount) + " fichiers trait\xE9s";
}

}  // namespace brimtal
