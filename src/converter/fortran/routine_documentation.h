// What a routine's comment lines say about it, in the forms LAPACK and BLAS write: which
// arguments are inputs or outputs, and what the routine does. Read only for the API unit.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "converter/fortran/argument_intents.h"
#include "converter/fortran/source_form.h"
#include "converter/fortran/statement_reader.h"

namespace brimtal {

// The dimension an argument's documentation gives it, in the forms LAPACK and BLAS write:
// "A  (input/output) DOUBLE PRECISION array, dimension (LDA,N)", "A is DOUBLE PRECISION
// array, dimension (LDA,N)", "A  - DOUBLE PRECISION array of DIMENSION ( LDA, n ).", "X  -
// ... array of dimension at least" with the bracket on the next line, "array, dimension 5",
// "array, dimension min(M,N).".
struct DocumentedDimension {
  std::string extents;  // what the bracket holds ("LDA,N"), or the lone word after "dimension"
  // More than a ".", "," or ";" follows it on its line: "(M) if SIDE = 'L'", "( LDA, ka ),
  // where ka is", "... ) when TRANS = 'N' or 'n'".
  bool conditional = false;
};

// Facts by upper-case argument name, the first one recorded for a name kept. A routine
// documents a few dozen names at most: they are kept in order and looked for one by one.
template <typename Fact>
class NamedFacts {
 public:
  using Entry = std::pair<std::string, Fact>;
  // False when the name has a fact already (which stays). Room for a routine's arguments is
  // made at the first one, rather than the list growing by copies.
  template <typename Given>
  bool Record(std::string_view upperName, Given&& fact) {
    if (Find(upperName) != nullptr) return false;
    if (entries_.empty()) entries_.reserve(kUsualCount);
    entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(upperName),
                          std::forward_as_tuple(std::forward<Given>(fact)));
    return true;
  }
  // Names are short: they are compared byte by byte in place, the first bytes first (which rules
  // out most names at once), rather than by a call for each.
  const Fact* Find(std::string_view upperName) const {
    for (const Entry& entry : entries_) {
      if (entry.first.size() != upperName.size()) continue;
      size_t same = 0;
      while (same < upperName.size() && entry.first[same] == upperName[same]) ++same;
      if (same == upperName.size()) return &entry.second;
    }
    return nullptr;
  }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  typename std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  typename std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  static constexpr size_t kUsualCount = 16;
  std::vector<Entry> entries_;
};

struct RoutineDocumentation {
  // By upper-case argument name, from the first form that documents it: LAPACK 3.12's
  // "\param[in] N" lines, then LAPACK 3.1's "N  (input) INTEGER" lines, then the BLAS
  // sections "N  - INTEGER." whose text ends with "Unchanged on exit." (an input).
  NamedFacts<ArgIntent> intents;
  // By upper-case argument name, the first dimension documented for it.
  NamedFacts<DocumentedDimension> dimensions;
  // The routine's purpose in one sentence, as plain text (blanks collapsed, markup
  // removed, the source's bytes otherwise): the "\brief" text, or else the first sentence
  // of the Purpose paragraph. Empty when there is neither, or when the brief only names
  // the routine and no Purpose follows.
  std::string summary;
};

enum class LineKind { Blank, Comment, Statement };

// What a line (without its LF) is; for a comment line, the text after its comment character,
// less the ">" of a documentation comment ("*>", "!>"), which doxygen tells.
inline LineKind KindOfLine(std::string_view line, SourceForm form, std::string_view& body, bool& doxygen) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.empty()) return LineKind::Blank;
  size_t marker = 0;
  if (form == SourceForm::Free || !IsCommentStart(line[0])) {
    // Statements are indented: the blanks eight at a time first.
    while (marker + 8 <= line.size() && std::memcmp(line.data() + marker, "        ", 8) == 0) marker += 8;
    while (marker < line.size() && (line[marker] == ' ' || line[marker] == '\t')) ++marker;
    if (marker == line.size()) return LineKind::Blank;
    if (line[marker] != '!') return LineKind::Statement;
  }
  body = line.substr(marker + 1);
  doxygen = !body.empty() && body[0] == '>';
  if (doxygen) body.remove_prefix(1);
  return LineKind::Comment;
}

// Takes a file's lines one by one, in order; it keeps views of them, so the text must outlive
// the reader.
class DocumentationReader {
 public:
  explicit DocumentationReader(std::string_view routineName) : routineName_(routineName) {}

  // Reads the comment lines and blank lines of the text (in the form given) from the line that
  // begins at the position on, up to the first line that holds a statement, and returns where
  // that line begins; the text's size when no such line follows. A routine's documentation is
  // hundreds of lines, most of which say nothing: they are passed over here one after another,
  // rather than each handed over by a call.
  size_t CommentLines(std::string_view text, size_t position, SourceForm form);
  // The facts the reading is asked for: the intents of these names (upper case), and the
  // dimensions of these. Once a "\param" line has given each of those intents, each of those
  // dimensions is known, and so is the summary, no line left can change them: Complete
  // tells (see SummaryKnown), and CommentLines reads no more lines (it tells where the next
  // statement's line begins). Without asking, the reader reads every line. The lists must
  // outlive the reading.
  void AskFor(const std::vector<std::string_view>& intents, const std::vector<std::string_view>& dimensions);
  bool Complete() const { return complete_; }
  // Any line that holds a statement: it ends the comment lines before it. A routine's
  // declarations are read line by line, so this is inline.
  void StatementLine() {
    if (briefOpen_) CloseBrief();
    dimensionStep_ = DimensionStep::Idle;
    if (purpose_ == Purpose::Gathering) FinishPurpose();
    if (!blasName_.empty()) CloseBlasSection();
    quiet_ = Quiet();
    complete_ = Completed();
  }
  // What the lines said; the reader hands its facts over, and reads no more lines.
  RoutineDocumentation Finish();

 private:
  enum class Purpose { Before, Starting, Gathering, Done };
  // A comment line's body (see KindOfLine); CommentLine passes over most lines at once, and
  // hands the others, with where their text begins, to ReadCommentLine. Only CommentLines
  // calls it, for every comment line: it is inline there.
  inline void CommentLine(std::string_view body, bool doxygen);
  void ReadCommentLine(std::string_view body, size_t indentation, bool doxygen);
  // Whether no brief, Purpose paragraph, BLAS section or dimension is being read, when only a
  // few lines may say something. Kept in quiet_ for every line, and set again wherever those
  // may change: after ReadCommentLine and StatementLine.
  bool Quiet() const {
    return !briefOpen_ && blasName_.empty() && dimensionStep_ == DimensionStep::Idle &&
           (purpose_ == Purpose::Before || purpose_ == Purpose::Done);
  }
  // The brief is complete: whether it gives the summary is known.
  void CloseBrief();
  // No line left can change the summary: a brief complete, that gives it or that only names the
  // routine once the Purpose's first sentence is read (a later "\brief" would not count).
  bool SummaryKnown() const {
    return !briefOpen_ && !brief_.empty() && (briefGivesSummary_ || purpose_ == Purpose::Done);
  }
  // Names asked for (see AskFor), how many of them have no answer yet, and where the look for the
  // next answer begins: the documentation mostly follows the names' order.
  struct Asked {
    const std::vector<std::string_view>* names = nullptr;
    size_t left = 0, next = 0;
    // Counts off the names among the facts recorded from the index on.
    template <typename Fact>
    void Count(const NamedFacts<Fact>& facts, size_t from);
  };
  // What Complete tells, worked out again wherever a line may have changed it (kept in complete_).
  bool Completed() const {
    return askedIntents_.names != nullptr && askedIntents_.left == 0 && askedDimensions_.left == 0 && SummaryKnown();
  }
  bool PurposeLine(std::string_view text);
  void FinishPurpose();
  void BlasLine(size_t column, std::string_view text, bool sectionStart);
  void CloseBlasSection();
  bool DimensionLine(std::string_view text);
  void StartDimension(std::string_view text);
  void DimensionAfterWord(std::string_view text);
  void DimensionBracket(std::string_view text);
  void FinishDimension(std::string_view extents, std::string_view tail);

  std::string_view routineName_;
  bool quiet_ = true;
  NamedFacts<ArgIntent> paramIntents_, markerIntents_, blasIntents_;
  std::string brief_;
  bool briefOpen_ = false;
  bool briefGivesSummary_ = false;
  std::string cleanedBrief_;  // once the brief is complete
  bool complete_ = false;
  Asked askedIntents_, askedDimensions_;
  Purpose purpose_ = Purpose::Before;
  std::string purposeText_;  // cleaned, up to the end of its first sentence once Done
  size_t lastLineStart_ = 0;
  int emptyLines_ = 0;
  std::string_view blasName_, blasLast_;
  size_t blasColumn_ = 0;
  // An argument's documented dimension, which may go on over the next lines.
  enum class DimensionStep { Idle, AfterArray, AfterWord, InBracket };
  DimensionStep dimensionStep_ = DimensionStep::Idle;
  std::vector<std::string_view> dimensionNames_;  // as the line writes them
  std::string dimensionText_;
  int dimensionDepth_ = 0, dimensionLines_ = 0;
  NamedFacts<DocumentedDimension> dimensions_;
};

// Reads every comment line of the text.
RoutineDocumentation ReadRoutineDocumentation(std::string_view text, SourceForm form, std::string_view routineName);

// What a LAPACK 3.1 argument line's bracket says: "input", "output", "input/output",
// "workspace", "workspace/output", "input or output", "external procedure"; false for
// any other text, which is no marker.
bool IntentOfMarker(std::string_view marker, ArgIntent& intent);

}  // namespace brimtal
