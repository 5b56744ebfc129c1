#include "converter/export_block.h"

#include <algorithm>
#include <cstring>

#include "converter/fortran/arg_table.h"
#include "support/text_utils.h"

namespace brimtal {

namespace {

constexpr size_t kContinuationWidth = kFixedFormLastColumn - 6;

constexpr size_t kFreeFormContinuationWidth = kFreeFormLastColumn - 7;

// gfortran exports every global symbol by itself and rejects its own directive in front of
// a routine, so both targets write the directive that the Windows compilers read and
// gfortran takes as a comment.
std::string_view ExportDirective(SourceForm form) {
  return form == SourceForm::Free ? "!DEC$ ATTRIBUTES  DLLEXPORT :: " : "cDEC$ ATTRIBUTES  DLLEXPORT :: ";
}

}  // namespace

std::string_view BlockStart(SourceForm form) { return form == SourceForm::Free ? kFreeFormBlockStart : kBlockStart; }
std::string_view BlockEnd(SourceForm form) { return form == SourceForm::Free ? kFreeFormBlockEnd : kBlockEnd; }

void AppendFreeFormLine(std::string& block, std::string_view line) {
  if (line.size() <= kFreeFormLastColumn) {
    block.append(line);
    block += '\n';
    return;
  }
  block.append(line.substr(0, kFreeFormLastColumn - 1));
  block += "&\n";
  for (size_t at = kFreeFormLastColumn - 1; at < line.size(); at += kFreeFormContinuationWidth) {
    block += "     &";
    block.append(line.substr(at, kFreeFormContinuationWidth));
    if (at + kFreeFormContinuationWidth < line.size()) block += '&';
    block += '\n';
  }
}

void AppendFixedFormLine(std::string& block, std::string_view line) {
  block.append(line.substr(0, kFixedFormLastColumn));
  block += '\n';
  for (size_t at = kFixedFormLastColumn; at < line.size(); at += kContinuationWidth) {
    block += "     &";
    block.append(line.substr(at, kContinuationWidth));
    block += '\n';
  }
}

std::string FortranExportBlock(std::string_view routineName, bool isFunction, const ArgTable& args, SourceForm form) {
  const auto AppendLine = form == SourceForm::Free ? AppendFreeFormLine : AppendFixedFormLine;
  const std::string name = UpperCase(routineName);
  std::string block(ExportDirective(form));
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

  AppendLine(block, "      SUBROUTINE FUNC_" + name + "(" + argumentList + ")");
  for (const auto& entry : args) {
    // An entry without a type gets no line rather than a line of blanks and a name.
    if (!entry.arg.FortranType.empty())
      AppendLine(block, "      " + entry.arg.FortranType + " " + entry.key + entry.arg.Spec);
    if (entry.arg.IsProcedure) AppendLine(block, "      EXTERNAL " + entry.key);
  }
  // Declares the called function's type, which would otherwise be implicit in the wrapper,
  // and makes it the library's function even when an intrinsic bears its name (RAND, ZABS).
  int result = args.FindArg(kResultKey);
  if (result >= 0 && !args[static_cast<size_t>(result)].arg.FortranType.empty())
    AppendLine(block, "      " + args[static_cast<size_t>(result)].arg.FortranType + " " + name);
  AppendLine(block, "      EXTERNAL " + name);
  // The call passes the arguments without "RESULT_,".
  const size_t resultAndComma = kResultKey.size() + 1;
  const std::string callList = argumentList.size() > resultAndComma ? argumentList.substr(resultAndComma) : std::string();
  AppendLine(block, "      RESULT_ = " + name + "(" + callList + ")");
  block += "      END\n";
  return block;
}

namespace {

// The first occurrence of the marker at or after from. The search looks for the marker's
// "<", which Fortran text hardly holds, rather than stopping at every "c" of the text.
size_t FindMarker(std::string_view text, std::string_view marker, size_t from) {
  const char* const data = text.data();
  const char* const stop = data + text.size();
  for (const char* at = data + from + 1; at < stop;) {
    const char* angle = static_cast<const char*>(std::memchr(at, marker[1], static_cast<size_t>(stop - at)));
    if (angle == nullptr) return std::string_view::npos;
    const size_t position = static_cast<size_t>(angle - data) - 1;
    if (text.substr(position, marker.size()) == marker) return position;
    at = angle + 1;
  }
  return std::string_view::npos;
}

}  // namespace

bool FindExportBlock(std::string_view text, size_t& start, size_t& end, std::string_view startMarker,
                     std::string_view endMarker) {
  size_t p1 = FindMarker(text, startMarker, 0);
  if (p1 == std::string_view::npos) return false;
  size_t p2 = FindMarker(text, endMarker, p1);
  if (p2 == std::string_view::npos) return false;
  start = p1;
  end = p2 + endMarker.size();  // one past the LF that ends the end marker
  return true;
}

std::vector<std::string_view> WithoutExportBlocks(std::string_view text, SourceForm form, bool everyBlock) {
  std::vector<std::string_view> pieces{text};
  const auto remove = [&pieces](std::string_view startMarker, std::string_view endMarker, bool onlyAtStart) {
    if (pieces.empty()) return false;  // a block was all the text held
    // The markers are sought in the text as it stands after the removals before; a block
    // cannot span the place where an earlier one was cut out, as the first one is the first.
    std::string joined;
    if (pieces.size() > 1)
      for (std::string_view piece : pieces) joined.append(piece);
    size_t start = 0, end = 0;
    if (!FindExportBlock(pieces.size() > 1 ? std::string_view(joined) : pieces[0], start, end, startMarker, endMarker))
      return false;
    if (onlyAtStart && start != 0) return false;
    std::vector<std::string_view> kept;
    size_t at = 0;
    for (std::string_view piece : pieces) {
      const size_t pieceStart = at, pieceEnd = at + piece.size();
      at = pieceEnd;
      if (pieceEnd <= start || pieceStart >= end) {
        kept.push_back(piece);
        continue;
      }
      if (pieceStart < start) kept.push_back(piece.substr(0, start - pieceStart));
      if (pieceEnd > end) kept.push_back(piece.substr(end - pieceStart));
    }
    pieces.swap(kept);
    return true;
  };
  // Every block of the form's own markers, one after the other: each is found in the text
  // that follows the one before. A start marker left alone (its block cut by hand) is the
  // text's own: a block begins at the last start marker before its end marker, so that
  // nothing between the two goes with it.
  const auto removeEvery = [&pieces, text](std::string_view startMarker, std::string_view endMarker) {
    pieces.clear();
    size_t at = 0, start = 0, end = 0;
    while (FindExportBlock(text.substr(at), start, end, startMarker, endMarker)) {
      const std::string_view block = text.substr(at + start, end - start);
      const size_t last = block.rfind(startMarker);
      start += last;
      pieces.push_back(text.substr(at, start));
      at += end;
    }
    if (at < text.size()) pieces.push_back(text.substr(at));
    // No empty piece: an empty file stands for no text at all.
    pieces.erase(std::remove_if(pieces.begin(), pieces.end(), [](std::string_view piece) { return piece.empty(); }),
                 pieces.end());
  };
  const std::string_view ownStart = form == SourceForm::Free ? kFreeFormBlockStart : kBlockStart;
  const std::string_view ownEnd = form == SourceForm::Free ? kFreeFormBlockEnd : kBlockEnd;
  if (everyBlock)
    removeEvery(ownStart, ownEnd);
  else
    remove(ownStart, ownEnd, false);
  if (form == SourceForm::Free) {
    while (remove(kBlockStart, kBlockEnd, true)) {
    }
  }
  return pieces;
}

}  // namespace brimtal
