// Converting one source file: its header and the declarations of its arguments are read,
// then the file gets its export block and the run its Pascal declarations.
#include <utility>

#include "converter/conversion_run.h"
#include "converter/decl_item_scanner.h"
#include "converter/export_block.h"
#include "converter/run_host.h"
#include "converter/source_store.h"
#include "converter/statement_reader.h"
#include "support/text_utils.h"

namespace brimtal {

namespace {

constexpr std::string_view kResultKey = "RESULT_";

enum class Step { Continue, Finish, Error };

// The bracket of a DIMENSION attribute ("(N,*)"), or empty.
std::string DimensionBracket(std::string_view attributes) {
  std::string compact(1, ',');
  compact += RemoveSpaces(attributes);
  size_t at = compact.find(",DIMENSION(");
  if (at == std::string::npos) return std::string();
  size_t open = at + 10;
  int depth = 0;
  for (size_t i = open; i < compact.size(); ++i) {
    if (compact[i] == '(') ++depth;
    if (compact[i] == ')' && --depth == 0) return compact.substr(open, i - open + 1);
  }
  return compact.substr(open) + ")";
}

}  // namespace

// The state of one file's conversion, from its header to its last declaration read.
class ConversionRun::FileConversion {
 public:
  FileConversion(ConversionRun& run, const std::string& bareName) : run_(run), BareName(bareName) {}

  // Reads statements until the routine can be finished; false when its header is rejected.
  bool ReadRoutine(std::string_view text, const std::string& FullPath) {
    StatementReader reader(text);
    for (;;) {
      const std::string yielded = reader.NextStatement();
      if (yielded.empty()) {
        if (HeaderPos != 0) return true;
        // Only comments: no routine to export, nothing to write.
        run_.AddErrorLine(FullPath + " : ");
        return false;
      }
      StatementEcho += "\r\n";
      StatementEcho += yielded;
      // The reader's statements are upper case already.
      const std::string_view statement = TrimView(yielded);
      Step step;
      if (HeaderPos == 0) {
        HeaderPos = reader.ReadPos();
        step = HeaderBranch(statement);
      } else {
        step = DeclarationBranch(statement);
      }
      if (step == Step::Error) {
        run_.AddErrorLine(FullPath + " : " + yielded);
        return false;
      }
      if (step == Step::Finish) return true;
    }
  }

  // Fortran's implicit types for what no declaration typed: INTEGER for I to N, else REAL.
  void TypeImplicitly() {
    for (size_t i = 0; i < run_.ArgList.Count(); ++i) {
      const ArgTable::Entry& entry = run_.ArgList[i];
      if (!entry.arg.FortranType.empty()) continue;
      const std::string key = entry.key;
      const char letter = (run_.IsFunction && key == kResultKey) ? BareName[0] : key[0];
      run_.ArgList.SetArg(key, (letter >= 'I' && letter <= 'N') ? "INTEGER" : "REAL", "", run_.Types);
    }
  }

  std::string StatementEcho;

 private:
  Step HeaderBranch(std::string_view header) {
    std::string statement(header);
    if (statement.compare(0, 10, "SUBROUTINE") == 0) {
      run_.IsFunction = false;
      statement.erase(0, 10);
    } else {
      run_.IsFunction = true;
      const std::string type = RemoveSpaces(TrimView(SplitAt(statement, "FUNCTION")));
      run_.ArgList.SetArg(kResultKey, type, "", run_.Types);
    }
    std::string_view rest = TrimLeftView(statement);
    if (BareName.empty() || rest.substr(0, BareName.size()) != BareName) return Step::Error;
    rest = TrimLeftView(rest.substr(BareName.size()));
    if (rest.empty()) return Step::Finish;
    if (rest[0] != '(') return Step::Error;
    rest.remove_prefix(1);
    if (!rest.empty()) rest.remove_suffix(1);

    const std::string list = RemoveSpaces(rest);
    Countdown = CountChar(list, ',') + 1;
    // A function typed by a later statement: read on to that statement too.
    if (run_.IsFunction && ResultUntyped()) ++Countdown;
    std::string_view names = list;
    while (!names.empty()) run_.ArgList.SetArg(SplitAt(names, ","), "", "", run_.Types);
    return Step::Continue;
  }

  Step DeclarationBranch(std::string_view statement) {
    std::string normalized = NormalizeBlanks(statement);
    for (char& c : normalized)
      if (c == '\t') c = ' ';
    std::string_view text = normalized;
    ScanDeclItem(text, keyword_, keywordSuffix_, true);
    if (keyword_.empty() && text.substr(0, 8) == "INCLUDE ") return Step::Continue;

    dimension_.clear();
    if (!keyword_.empty()) TakeDoubleColonForm(text);

    const std::string items = RemoveSpaces(text);
    std::string_view rest = items;
    std::string item, itemSuffix;
    while (!rest.empty()) {
      ScanDeclItem(rest, item, itemSuffix, false);
      if (!rest.empty()) rest.remove_prefix(1);  // the "," between items
      std::string_view name = item;
      if (run_.IsFunction && item == BareName && ResultUntyped()) {
        name = kResultKey;
      } else if (run_.ArgList.FindArg(item) < 0) {
        continue;
      }
      auto [type, spec] = DeclaredType(itemSuffix);
      run_.ArgList.SetArg(name, type, spec, run_.Types);
      if (--Countdown == 0) return Step::Finish;
    }
    return Step::Continue;
  }

  // "KEYWORD[*len], attributes :: items": the items follow the first "::", the keyword's
  // suffix ends before its first ":", and a DIMENSION attribute gives the items without a
  // bracket of their own their dimensions.
  void TakeDoubleColonForm(std::string_view& text) {
    const size_t inSuffix = keywordSuffix_.find("::");
    const size_t inText = text.find("::");
    if (inSuffix == std::string::npos && inText == std::string_view::npos) return;
    const size_t colon = keywordSuffix_.find(':');
    if (colon != std::string::npos) keywordSuffix_.resize(colon);
    std::string_view attributes;
    if (inSuffix == std::string::npos) {
      attributes = text.substr(0, inText);
      text.remove_prefix(inText + 2);
    }
    if (keyword_ != "CHARACTER") dimension_ = DimensionBracket(attributes);
  }

  // The Fortran type and the Spec an item gets. CHARACTER keeps its length in the Spec;
  // for the other keywords a length or kind belongs to the type and the Spec holds only
  // the dimensions, so that "INTEGER(8) N" never reads as an array.
  std::pair<std::string, std::string> DeclaredType(const std::string& itemSuffix) const {
    if (keyword_ == "CHARACTER") return {keyword_, itemSuffix.empty() ? keywordSuffix_ : itemSuffix};
    const size_t paren = itemSuffix.find('(');
    const std::string ownPart = itemSuffix.substr(0, paren);
    const std::string bracket = paren == std::string::npos ? std::string() : itemSuffix.substr(paren);
    const std::string& length = (!ownPart.empty() && ownPart[0] == '*') ? ownPart : keywordSuffix_;
    return {keyword_ + length, bracket.empty() ? dimension_ : bracket};
  }

  bool ResultUntyped() const {
    int result = run_.ArgList.FindArg(kResultKey);
    return result >= 0 && run_.ArgList[static_cast<size_t>(result)].arg.FortranType.empty();
  }

  ConversionRun& run_;
  const std::string& BareName;
  int64_t HeaderPos = 0;
  int Countdown = 0;
  std::string keyword_, keywordSuffix_, dimension_;
};

void ConversionRun::ConvertFile(const std::string& FullPath, std::string BareName, const std::string& nativePath) {
  ArgList.ClearArgs();
  UpperCaseInPlace(BareName);
  if (stopName_ == BareName) host_.ShowFound();
  ++FileCount;

  const std::string readText = store_.ReadSource(nativePath);
  if (TrimView(readText).empty()) return;

  // The file's text less the block an earlier run put into it.
  std::string_view FileText = readText;
  std::string spliced;
  size_t blockStart = 0, blockEnd = 0;
  if (FindExportBlock(readText, blockStart, blockEnd)) {
    if (blockStart == 0) {
      FileText.remove_prefix(blockEnd);
    } else {
      spliced.reserve(readText.size() - (blockEnd - blockStart));
      spliced.append(readText, 0, blockStart).append(readText, blockEnd, std::string::npos);
      FileText = spliced;
    }
  }

  FileConversion conversion(*this, BareName);
  if (!conversion.ReadRoutine(FileText, FullPath)) return;
  conversion.TypeImplicitly();

  std::string block(kBlockStart);
  block += FortranExportBlock(BareName, IsFunction, ArgList, options_.target);
  block += kBlockEnd;
  // A file that already reads as it would be written keeps its bytes and its time, so that
  // a build over the sources has nothing to redo after a repeated run.
  const std::string_view current = readText;
  if (current.size() != block.size() + FileText.size() || !current.starts_with(block) || !current.ends_with(FileText))
    store_.RewriteSource(nativePath, block, FileText);

  // One declaration per entry: a second file of the same routine would not compile in Pascal.
  const std::string entryName = IsFunction ? "FUNC_" + BareName : BareName;
  if (!declaredEntries_.insert(entryName).second) {
    InterfaceText += "{" + entryName + " : d\xE9j\xE0 d\xE9" "clar\xE9 ; " + FullPath + " non repris}\r\n\r\n";
    return;
  }
  const PascalDeclarations declarations =
      BuildPascalDeclarations(BareName, IsFunction, ArgList, conversion.StatementEcho, library_);
  const size_t interfaceBegin = InterfaceText.size(), implementationBegin = ImplementationText.size();
  InterfaceText += declarations.interfacePart;
  ImplementationText += declarations.implementationPart;
  RecordUnitRoutine(entryName, FullPath, interfaceBegin, implementationBegin);
}

}  // namespace brimtal
