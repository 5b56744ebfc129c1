#include "converter/export_block.h"

#include "converter/arg_table.h"
#include "support/text_utils.h"

namespace brimtal {

namespace {

constexpr size_t kContinuationWidth = kFixedFormLastColumn - 6;

// gfortran exports every global symbol by itself and rejects its own directive in front of
// a routine, so both targets write the directive that the Windows compilers read and
// gfortran takes as a comment.
std::string_view ExportDirective(OutputTarget) { return "cDEC$ ATTRIBUTES  DLLEXPORT :: "; }

}  // namespace

void AppendFixedFormLine(std::string& block, std::string_view line) {
  block.append(line.substr(0, kFixedFormLastColumn));
  block += '\n';
  for (size_t at = kFixedFormLastColumn; at < line.size(); at += kContinuationWidth) {
    block += "     &";
    block.append(line.substr(at, kContinuationWidth));
    block += '\n';
  }
}

std::string FortranExportBlock(std::string_view routineName, bool isFunction, const ArgTable& args,
                               OutputTarget target) {
  const std::string name = UpperCase(routineName);
  std::string block(ExportDirective(target));
  if (isFunction) block += "FUNC_";
  block += name;
  block += '\n';
  if (!isFunction) return block;

  std::string argumentList;
  for (const auto& entry : args) {
    argumentList += ',';
    argumentList += entry.key;
  }
  if (!argumentList.empty()) argumentList.erase(0, 1);

  AppendFixedFormLine(block, "      SUBROUTINE FUNC_" + name + "(" + argumentList + ")");
  for (const auto& entry : args) {
    // An entry without a type gets no line rather than a line of blanks and a name.
    if (!entry.arg.FortranType.empty())
      AppendFixedFormLine(block, "      " + entry.arg.FortranType + " " + entry.key + entry.arg.Spec);
    if (entry.arg.IsProcedure) AppendFixedFormLine(block, "      EXTERNAL " + entry.key);
  }
  // Declares the called function's type, which would otherwise be implicit in the wrapper,
  // and makes it the library's function even when an intrinsic bears its name (RAND, ZABS).
  int result = args.FindArg("RESULT_");
  if (result >= 0 && !args[static_cast<size_t>(result)].arg.FortranType.empty())
    AppendFixedFormLine(block, "      " + args[static_cast<size_t>(result)].arg.FortranType + " " + name);
  AppendFixedFormLine(block, "      EXTERNAL " + name);
  const std::string callList = argumentList.size() > 8 ? argumentList.substr(8) : std::string();
  AppendFixedFormLine(block, "      RESULT_ = " + name + "(" + callList + ")");
  block += "      END\n";
  return block;
}

bool FindExportBlock(std::string_view text, size_t& start, size_t& end) {
  size_t p1 = text.find(kBlockStart);
  if (p1 == std::string_view::npos) return false;
  size_t p2 = text.find(kBlockEnd, p1);
  if (p2 == std::string_view::npos) return false;
  start = p1;
  end = p2 + kBlockEnd.size();  // one past the LF that ends the end marker
  return true;
}

}  // namespace brimtal
