/*
 * Cuts the export blocks out of a source text and puts new ones in by offset. The constructor
 * settles the remaining text, in which the offsets of CrLfBlocks and AddBlock count, and NewText
 * interleaves it with the added blocks. The read text is only viewed, so its buffer must outlive
 * the object.
 */
#include "converter/source_file.h"

#include "converter/export_block.h"

namespace brimtal {

namespace {

// The markers as an editor that turned LF into CR LF leaves them.
constexpr std::string_view kCrLfBlockStart = "c<ajout VORK>\r\n";
constexpr std::string_view kCrLfBlockEnd = "c<fin ajout VORK>\r\n";
constexpr std::string_view kFreeFormCrLfBlockStart = "!<ajout VORK>\r\n";
constexpr std::string_view kFreeFormCrLfBlockEnd = "!<fin ajout VORK>\r\n";

}  // namespace

SourceFile::SourceFile(std::string_view readText, SourceForm form, bool everyBlock)
    : readText_(readText), form_(form), pieces_(WithoutExportBlocks(readText, form, everyBlock)) {
  if (pieces_.size() == 1) {
    text_ = pieces_[0];
  } else if (pieces_.size() > 1) {
    // Several pieces need one continuous text; text_ then points into spliced_, which must not
    // change afterwards.
    for (std::string_view piece : pieces_) spliced_.append(piece);
    text_ = spliced_;
  }
}

std::vector<std::pair<size_t, size_t>> SourceFile::CrLfBlocks() const {
  const std::string_view startMarker = form_ == SourceForm::Free ? kFreeFormCrLfBlockStart : kCrLfBlockStart;
  const std::string_view endMarker = form_ == SourceForm::Free ? kFreeFormCrLfBlockEnd : kCrLfBlockEnd;
  std::vector<std::pair<size_t, size_t>> blocks;
  size_t at = 0, start = 0, end = 0;
  while (FindExportBlock(text_.substr(at), start, end, startMarker, endMarker)) {
    // Both offsets count from at: a block found at 20 to 60 while at is 100 is recorded as 120 to
    // 160, and the search resumes at 160.
    blocks.emplace_back(at + start, at + end);
    at += end;
  }
  return blocks;
}

void SourceFile::AddBlock(size_t at, std::string block) { blocks_.emplace_back(at, std::move(block)); }

TextPieces SourceFile::NewText() const {
  TextPieces pieces;
  pieces.reserve(2 * blocks_.size() + 1);
  size_t at = 0;
  for (const auto& [offset, block] : blocks_) {
    if (offset > at) pieces.push_back(text_.substr(at, offset - at));
    pieces.push_back(block);
    at = offset;
  }
  if (at < text_.size()) pieces.push_back(text_.substr(at));
  return pieces;
}

bool SourceFile::Unchanged() const {
  size_t at = 0;
  for (std::string_view piece : NewText()) {
    // Past the end substr comes back shorter and differs, so at never exceeds the size read.
    if (readText_.substr(at, piece.size()) != piece) return false;
    at += piece.size();
  }
  return at == readText_.size();
}

}  // namespace brimtal
