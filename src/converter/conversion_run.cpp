#include "converter/conversion_run.h"

#include "converter/pascal/pascal_api_unit.h"
#include "converter/run_host.h"
#include "converter/fortran/source_form.h"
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
