// A source file as a run reads and rewrites it: its text less the export blocks an earlier
// run wrote, and the new text made of that text with a new block before each routine.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "converter/fortran/source_form.h"
#include "support/file_text.h"

namespace brimtal {

class SourceFile {
 public:
  // everyBlock: every block a run wrote goes (a file of several routines holds one before
  // each); otherwise only the first one, as a file of one routine holds.
  SourceFile(std::string_view readText, SourceForm form, bool everyBlock);

  // The text less the blocks.
  std::string_view Text() const { return text_; }
  SourceForm Form() const { return form_; }

  // Where in Text() the old blocks stand whose markers an editor turned into CR LF lines: a
  // run no longer finds them, and their wrapper reads as a routine of its own.
  std::vector<std::pair<size_t, size_t>> CrLfBlocks() const;

  // Puts a block before the text at that offset of Text(); offsets come in increasing order.
  void AddBlock(size_t at, std::string block);
  // Text() with the blocks at their places.
  TextPieces NewText() const;
  // Whether the new text is, byte for byte, the text as read.
  bool Unchanged() const;

 private:
  std::string_view readText_;
  SourceForm form_;
  std::vector<std::string_view> pieces_;  // of the read text, the blocks left out
  std::string spliced_;                   // the pieces joined, when there are several
  std::string_view text_;
  std::vector<std::pair<size_t, std::string>> blocks_;
};

}  // namespace brimtal
