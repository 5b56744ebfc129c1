#include "converter/fortran/routine_documentation.h"

#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "converter/fortran/statement_reader.h"
#include "support/text_utils.h"

namespace brimtal {

namespace {

// The small helpers run on every line that may say something: they are inline, so that no call
// is made for them.
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The bytes of a name in any case, looked up at once: the readers below walk over names on
// every line that may say something.
struct NameBytes {
  bool is[256] = {};
  constexpr NameBytes() {
    for (int c = 0; c < 256; ++c)
      is[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  }
};
constexpr NameBytes kNameBytes;
inline bool IsNameCharAnyCase(char c) { return kNameBytes.is[static_cast<unsigned char>(c)]; }

// The text past the white space at its front, as TrimLeftView gives it, without a call.
inline std::string_view SkipWhite(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && IsWhite(text[start])) ++start;
  return text.substr(start);
}

// The text without the white space at both its ends, as TrimView gives it, without a call.
inline std::string_view Trimmed(std::string_view text) {
  text = SkipWhite(text);
  size_t end = text.size();
  while (end > 0 && IsWhite(text[end - 1])) --end;
  return text.substr(0, end);
}

// Whether the text begins with the word, letters in any case and other bytes exactly, as
// SameTextAscii compares; the word is short, so no call is made for it.
inline bool BeginsWithAnyCase(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (UpperChar(text[i]) != UpperChar(word[i])) return false;
  return true;
}

// Where the first byte that is no blank or TAB stands (the size when none does); documentation
// lines are indented, so sixteen bytes are looked at a time where the processor allows it.
inline size_t Indentation(std::string_view text) {
  size_t at = 0;
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t');
  for (; at + 16 <= text.size(); at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const unsigned blanks = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, space), _mm_cmpeq_epi8(block, tab))));
    if (blanks != 0xFFFF) return at + static_cast<size_t>(__builtin_ctz(~blanks));
  }
#endif
  while (at < text.size() && IsBlank(text[at])) ++at;
  return at;
}

bool IsUnderline(std::string_view text) { return !text.empty() && text.find_first_not_of('=') == std::string_view::npos; }

// The name at the front of the text, any case (documentation writes names as it likes).
inline std::string_view LeadingName(std::string_view text) {
  if (text.empty() || !IsLetter(text[0])) return std::string_view();
  size_t length = 1;
  while (length < text.size() && IsNameCharAnyCase(text[length])) ++length;
  return text.substr(0, length);
}

// The name in upper case, in the buffer when it fits (documented names are short).
inline std::string_view UpperName(std::string_view name, char (&buffer)[32], std::string& longer) {
  if (name.size() > sizeof buffer) {
    longer = UpperCase(name);
    return longer;
  }
  for (size_t i = 0; i < name.size(); ++i) buffer[i] = UpperChar(name[i]);
  return std::string_view(buffer, name.size());
}

template <typename Fact>
void Record(NamedFacts<std::decay_t<Fact>>& facts, std::string_view name, Fact&& fact) {
  char buffer[32];
  std::string longer;
  facts.Record(UpperName(name, buffer, longer), std::forward<Fact>(fact));  // the first mention counts
}

// What the bracket of "\param[in,out]" holds, its blanks left out and in any case: "IN",
// "OUT", "IN,OUT" or "INOUT". The longest of them has six bytes, so a longer text is none of
// them and is not copied on.
ArgIntent IntentOfParam(std::string_view bracket) {
  char compact[7];
  size_t length = 0;
  for (char c : bracket) {
    if (c == ' ') continue;
    if (length == sizeof compact) return ArgIntent::Unknown;
    compact[length++] = UpperChar(c);
  }
  const std::string_view text(compact, length);
  if (text == "IN") return ArgIntent::In;
  if (text == "OUT") return ArgIntent::Out;
  if (text == "IN,OUT" || text == "INOUT") return ArgIntent::InOut;
  return ArgIntent::Unknown;
}

// "\param[in] N", "\param[in,out] A", "\param[inout] B", "\param[out] X, Y".
void ReadParamLine(std::string_view text, NamedFacts<ArgIntent>& intents) {
  std::string_view rest = SkipWhite(text.substr(6));
  if (rest.empty() || rest[0] != '[') return;
  // The bracket is short: looked through in place rather than by a call.
  size_t close = 1;
  while (close < rest.size() && rest[close] != ']') ++close;
  if (close == rest.size()) return;
  const ArgIntent intent = IntentOfParam(rest.substr(1, close - 1));
  rest = SkipWhite(rest.substr(close + 1));
  for (;;) {
    const std::string_view name = LeadingName(rest);
    if (name.empty()) return;
    Record(intents, name, intent);
    rest = SkipWhite(rest.substr(name.size()));
    if (rest.empty() || rest[0] != ',') return;
    rest = SkipWhite(rest.substr(1));
  }
}

// An argument line's names ("N", "CLGAPL, CLGAPR"), at most kMostNames of them, each handed
// to the visitor; the text is left past the blanks after them. False when the line begins
// with no name, names more, or no blank follows the names.
constexpr size_t kMostNames = 8;

template <typename Visit>
bool TakeArgumentNames(std::string_view& rest, Visit&& visit) {
  for (size_t count = 0;; ++count) {
    const std::string_view name = LeadingName(rest);
    if (name.empty() || count == kMostNames) return false;
    visit(name);
    rest = rest.substr(name.size());
    const std::string_view after = SkipWhite(rest);
    if (after.empty() || after[0] != ',') break;
    rest = SkipWhite(after.substr(1));
  }
  if (rest.empty() || !IsBlank(rest[0])) return false;
  rest = SkipWhite(rest);
  return true;
}

// "N       (input) INTEGER", "CLGAPL, CLGAPR (input) ...": names, blanks, a marker.
void ReadMarkerLine(std::string_view text, NamedFacts<ArgIntent>& intents) {
  std::string_view names[kMostNames];
  size_t count = 0;
  std::string_view rest = text;
  if (!TakeArgumentNames(rest, [&](std::string_view name) { names[count++] = name; })) return;
  if (rest.empty() || rest[0] != '(') return;
  const size_t close = rest.find(')');
  ArgIntent intent;
  if (close == std::string_view::npos || !IntentOfMarker(rest.substr(1, close - 1), intent)) return;
  for (size_t i = 0; i < count; ++i) Record(intents, names[i], intent);
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Whether the "." at the position ends a sentence: a blank or the end follows it, and it
// ends no abbreviation ("i.e.", "etc.") nor a Fortran constant or operator (".TRUE.").
bool EndsSentence(std::string_view text, size_t dot) {
  if (dot + 1 < text.size() && text[dot + 1] != ' ') return false;
  size_t start = dot;
  while (start > 0 && text[start - 1] != ' ') --start;
  const std::string_view word = text.substr(start, dot - start);
  if (word.empty() || word.back() == ')' || word.back() == '\'') return true;
  if (word.find('.') != std::string_view::npos) return false;  // "i.e", ".TRUE", "e.g"
  static constexpr std::string_view kAbbreviations[] = {"etc", "resp", "cf", "vs",  "approx", "Ref",
                                                        "ref", "Eq",   "eq", "Fig", "Dr",     "Mr"};
  for (std::string_view abbreviation : kAbbreviations)
    if (word == abbreviation) return false;
  return true;
}

// Whether the byte stays as it is in a cleaned text wherever it stands: no white space, and
// neither "<" nor "\", which may begin markup.
inline bool StaysAsItIs(char c) { return static_cast<unsigned char>(c) > 32 && c != '<' && c != '\\'; }

// Where the run of bytes that stay as they are, from the position on, ends: a single blank
// between two of them stays as well, as it would be put back. Sixteen bytes are looked at a
// time where the processor allows it.
size_t EndOfPlainRun(std::string_view text, size_t at) {
#if defined(__SSE2__)
  const __m128i white = _mm_set1_epi8(32), less = _mm_set1_epi8('<'), backslash = _mm_set1_epi8('\\'),
                blank = _mm_set1_epi8(' ');
  const auto staying = [&](const __m128i block) {
    const __m128i whiteBytes = _mm_cmpeq_epi8(_mm_min_epu8(block, white), block);  // at most 32
    const __m128i markup = _mm_or_si128(_mm_cmpeq_epi8(block, less), _mm_cmpeq_epi8(block, backslash));
    return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(whiteBytes, markup))) & 0xFFFFu;
  };
  // The byte after each of the sixteen is looked at too.
  for (; at + 17 <= text.size(); at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const unsigned next = staying(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at + 1)));
    const unsigned blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, blank)));
    const unsigned kept = staying(block) | (blanks & next);
    if (kept != 0xFFFFu) return at + static_cast<size_t>(__builtin_ctz(~kept));
  }
#endif
  while (at < text.size()) {
    if (StaysAsItIs(text[at]))
      ++at;
    else if (text[at] == ' ' && at + 1 < text.size() && StaysAsItIs(text[at + 1]))
      at += 2;
    else
      break;
  }
  return at;
}

// Blanks collapsed, markup removed: "<b>", "</b>", and "\b" and its like before a word; the
// text so cleaned is appended. It is never longer than the text (a blank put in stands for at
// least one byte left out), so room for the text is made first and the bytes written in.
void AppendCleaned(std::string& out, std::string_view text) {
  const size_t start = out.size();
  out.resize(start + text.size());
  char* const first = out.data() + start;
  char* to = first;
  bool blank = false;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '<' && (text.substr(i, 3) == "<b>" || text.substr(i, 4) == "</b>")) {
      i += text[i + 1] == '/' ? size_t{4} : size_t{3};
      blank = true;
      continue;
    }
    if (text[i] == '\\' && i + 1 < text.size() && IsLetter(text[i + 1])) {
      size_t end = i + 1;
      while (end < text.size() && IsLetter(text[end])) ++end;
      const std::string_view command = text.substr(i + 1, end - i - 1);
      if (command == "b" || command == "e" || command == "em" || command == "p" || command == "c" || command == "a") {
        i = end;
        blank = true;
        continue;
      }
    }
    if (static_cast<unsigned char>(text[i]) <= 32) {
      blank = true;
      ++i;
      continue;
    }
    // A run of bytes that stay as they are.
    const size_t end = EndOfPlainRun(text, i + 1);
    if (blank && to != first) *to++ = ' ';
    blank = false;
    std::memcpy(to, text.data() + i, end - i);
    to += end - i;
    i = end;
  }
  out.resize(start + static_cast<size_t>(to - first));
}

std::string CleanedText(std::string_view text) {
  std::string cleaned;
  AppendCleaned(cleaned, text);
  return cleaned;
}

// The word at the front of the text in any case, as a word: nothing but a blank, "(" or the
// end may follow it.
inline bool TakeWord(std::string_view& text, std::string_view word) {
  if (!BeginsWithAnyCase(text, word)) return false;
  if (text.size() > word.size() && IsNameCharAnyCase(text[word.size()])) return false;
  text = SkipWhite(text.substr(word.size()));
  return true;
}

}  // namespace

bool IntentOfMarker(std::string_view marker, ArgIntent& intent) {
  // Upper-cased in a buffer as long as the longest marker: a longer text is none.
  const std::string_view trimmed = TrimView(marker);
  char buffer[18];
  if (trimmed.size() > sizeof buffer) return false;
  for (size_t i = 0; i < trimmed.size(); ++i) buffer[i] = UpperChar(trimmed[i]);
  const std::string_view text(buffer, trimmed.size());
  if (text == "INPUT") {
    intent = ArgIntent::In;
  } else if (text == "OUTPUT" || text == "WORKSPACE" || text == "WORKSPACE/OUTPUT") {
    intent = ArgIntent::Out;
  } else if (text == "INPUT/OUTPUT" || text == "INPUT OR OUTPUT" || text == "EXTERNAL PROCEDURE") {
    intent = ArgIntent::InOut;
  } else {
    return false;
  }
  return true;
}

namespace {

// Whether a line, from its first byte that is no blank, says nothing while no brief, Purpose
// paragraph, BLAS section or dimension is being read: only a command, a heading, or a name
// followed by "-", ",", "(" or the word "is" can.
bool SaysNothingAlone(std::string_view text, bool beforePurpose) {
  if (text.empty()) return true;
  const char first = text[0];
  // Of the commands, only these say something here ("\\param" begins with "\\par"); the
  // commonest ("\\verbatim", "\\param") are told by their first bytes.
  if (first == '\\')
    return !BeginsWith(text, "\\par") && !(text.size() > 1 && text[1] == 'b' && BeginsWith(text, "\\brief"));
  if (!IsLetter(first)) return true;
  if (beforePurpose && (BeginsWith(text, "Purpose") || BeginsWith(text, "PURPOSE"))) return false;
  size_t end = 1;
  while (end < text.size() && IsNameCharAnyCase(text[end])) ++end;
  while (end < text.size() && IsBlank(text[end])) ++end;
  const char next = end < text.size() ? text[end] : 0;
  if (next == ',' || next == '(' || next == '-') return false;
  std::string_view is = text.substr(end);
  return !((next | 32) == 'i' && IsBlank(text[end - 1]) && TakeWord(is, "is"));
}

}  // namespace

inline void DocumentationReader::CommentLine(std::string_view body, bool doxygen) {
  // Most lines of a routine's documentation say nothing that the reading keeps: they are passed
  // over at once, with no more work than this.
  const size_t indentation = Indentation(body);
  if (quiet_ && SaysNothingAlone(body.substr(indentation), purpose_ == Purpose::Before)) return;
  ReadCommentLine(body, indentation, doxygen);
  quiet_ = Quiet();
  complete_ = Completed();
}

size_t DocumentationReader::CommentLines(std::string_view text, size_t position, SourceForm form) {
  while (position < text.size()) {
    const size_t length = LineLength(text.data() + position, text.size() - position);
    std::string_view body;
    bool doxygen = false;
    const LineKind kind = KindOfLine(text.substr(position, length), form, body, doxygen);
    if (kind == LineKind::Statement) return position;
    if (kind == LineKind::Comment && !Complete()) CommentLine(body, doxygen);
    position += length + 1;
  }
  return text.size();
}

void DocumentationReader::AskFor(const std::vector<std::string_view>& intents,
                                 const std::vector<std::string_view>& dimensions) {
  askedIntents_ = {&intents, intents.size(), 0};
  askedDimensions_ = {&dimensions, dimensions.size(), 0};
  askedIntents_.Count(paramIntents_, 0);
  askedDimensions_.Count(dimensions_, 0);
  complete_ = Completed();
}

template <typename Fact>
void DocumentationReader::Asked::Count(const NamedFacts<Fact>& facts, size_t from) {
  if (names == nullptr) return;
  const std::vector<std::string_view>& asked = *names;
  for (auto entry = facts.begin() + static_cast<std::ptrdiff_t>(from); entry != facts.end(); ++entry) {
    for (size_t k = 0; k < asked.size(); ++k) {
      const size_t i = next + k < asked.size() ? next + k : next + k - asked.size();
      if (asked[i] != entry->first) continue;
      --left;
      next = i + 1 < asked.size() ? i + 1 : 0;
      break;
    }
  }
}

void DocumentationReader::CloseBrief() {
  briefOpen_ = false;
  cleanedBrief_ = CleanedText(brief_);
  // "\brief \b SPTCON": a brief that only names the routine says less than the Purpose.
  briefGivesSummary_ = !cleanedBrief_.empty() && !SameTextAscii(cleanedBrief_, routineName_);
}

void DocumentationReader::ReadCommentLine(std::string_view body, size_t indentation, bool doxygen) {
  size_t end = body.size();
  while (end > indentation && IsWhite(body[end - 1])) --end;
  const std::string_view text = body.substr(indentation, end - indentation);
  if (briefOpen_) {
    if (doxygen && !text.empty() && text[0] != '\\') {
      brief_ += ' ';
      brief_ += text;
      return;
    }
    CloseBrief();
  }
  // No dimension is being read in most lines: DimensionLine would only say so. A line that
  // begins with no name starts none (and the names StartDimension keeps are only read for the
  // dimension that the line that kept them starts).
  if ((dimensionStep_ == DimensionStep::Idle || !DimensionLine(text)) && !text.empty() && IsLetter(text[0]))
    StartDimension(text);
  if (!text.empty() && text[0] == '\\') {
    if (BeginsWith(text, "\\brief")) {
      if (brief_.empty()) {
        brief_ = text.substr(6);
        briefOpen_ = true;
      }
      return;
    }
    if (BeginsWith(text, "\\param")) {
      const size_t known = paramIntents_.size();
      ReadParamLine(text, paramIntents_);
      askedIntents_.Count(paramIntents_, known);
      return;
    }
  }
  // Once its first sentence is read, the Purpose takes no line: PurposeLine would only say so.
  if ((purpose_ != Purpose::Done && PurposeLine(text)) || text.empty()) return;
  // A name and what follows it tell the argument lines: "N  - INTEGER." (BLAS), "N  (input)"
  // and "CLGAPL, CLGAPR (input)" (LAPACK 3.1).
  char next = 0;
  bool blanks = false;
  size_t at = 0;
  if (IsLetter(text[0])) {
    at = LeadingName(text).size();
    const size_t name = at;
    while (at < text.size() && IsBlank(text[at])) ++at;
    blanks = at > name;
    next = at < text.size() ? text[at] : 0;
  }
  // Outside a BLAS section, only a line that begins one says something to BlasLine.
  const bool sectionStart = blanks && next == '-' && at + 2 < text.size() && IsBlank(text[at + 1]);
  if (!blasName_.empty() || sectionStart) BlasLine(indentation, text, sectionStart);
  if (next == ',' || (blanks && next == '(')) ReadMarkerLine(text, markerIntents_);
}

RoutineDocumentation DocumentationReader::Finish() {
  StatementLine();
  RoutineDocumentation documentation;
  documentation.intents = std::move(paramIntents_);
  for (const auto& [name, intent] : markerIntents_) documentation.intents.Record(name, intent);
  for (const auto& [name, intent] : blasIntents_) documentation.intents.Record(name, intent);
  documentation.dimensions = std::move(dimensions_);
  documentation.summary = briefGivesSummary_ ? std::move(cleanedBrief_) : std::move(purposeText_);
  return documentation;
}

// The Purpose section: its heading, the underline, "\verbatim" and empty lines, then text up
// to the end of its first sentence or of the section (two empty lines, a command, the
// authors' "--", the next heading's underline, a statement).
bool DocumentationReader::PurposeLine(std::string_view text) {
  if (purpose_ == Purpose::Before) {
    std::string_view heading = text;
    if (BeginsWith(heading, "\\par")) heading = SkipWhite(heading.substr(4));
    if (heading == "Purpose" || heading == "Purpose:" || heading == "PURPOSE") {
      purpose_ = Purpose::Starting;
      return true;
    }
    return false;
  }
  if (purpose_ == Purpose::Done) return false;
  if (purpose_ == Purpose::Starting) {
    if (text.empty() || IsUnderline(text) || text == "\\verbatim") return true;
    purpose_ = Purpose::Gathering;
  }
  if (text.empty()) {
    if (++emptyLines_ == 2) FinishPurpose();
    return true;
  }
  emptyLines_ = 0;
  if (text[0] == '\\' || BeginsWith(text, "--")) {
    FinishPurpose();
    return false;
  }
  if (IsUnderline(text)) {
    // The line gathered last was the next section's heading.
    purposeText_.resize(lastLineStart_);
    while (!purposeText_.empty() && purposeText_.back() == ' ') purposeText_.pop_back();
    FinishPurpose();
    return true;
  }
  // Gathered cleaned, a line at a time; a sentence may end only in the line just added.
  lastLineStart_ = purposeText_.size();
  if (!purposeText_.empty()) purposeText_ += ' ';
  AppendCleaned(purposeText_, text);
  for (size_t dot = purposeText_.find('.', lastLineStart_); dot != std::string::npos; dot = purposeText_.find('.', dot + 1)) {
    if (EndsSentence(purposeText_, dot)) {
      purposeText_.resize(dot + 1);
      purpose_ = Purpose::Done;
      break;
    }
  }
  return false;
}

void DocumentationReader::FinishPurpose() {
  if (purpose_ == Purpose::Gathering) purpose_ = Purpose::Done;
}

// BLAS sections: "NAME   - TYPE." then lines indented further; an input when the last of them
// ends with "Unchanged on exit.".
void DocumentationReader::BlasLine(size_t column, std::string_view text, bool sectionStart) {
  if (!blasName_.empty() && column > blasColumn_) {
    blasLast_ = text;
    return;
  }
  CloseBlasSection();
  if (!sectionStart) return;
  blasName_ = LeadingName(text);
  blasColumn_ = column;
  blasLast_ = text;
}

void DocumentationReader::CloseBlasSection() {
  if (!blasName_.empty() && EndsWith(blasLast_, "Unchanged on exit.")) Record(blasIntents_, blasName_, ArgIntent::In);
  blasName_ = std::string_view();
}

namespace {

// Where the word, all lower-case letters, stands in the text (any case), or npos: as a word of
// its own, or with inside set, anywhere, even within a longer word. A byte with its case bit set
// is one of the word's letters just when it is that letter in either case; the bytes that are
// its first letter are found sixteen at a time where the processor allows it.
size_t FindWord(std::string_view text, std::string_view word, bool inside = false) {
  if (text.size() < word.size()) return std::string_view::npos;
  const size_t last = text.size() - word.size();  // the last place the word may begin at
  const char first = word[0];
  const auto standsAt = [&](size_t at) {
    for (size_t i = 1; i < word.size(); ++i)
      if ((text[at + i] | 32) != word[i]) return false;
    if (inside) return true;
    if (at > 0 && IsNameCharAnyCase(text[at - 1])) return false;
    return !(at + word.size() < text.size() && IsNameCharAnyCase(text[at + word.size()]));
  };
  size_t at = 0;
#if defined(__SSE2__)
  const __m128i caseBit = _mm_set1_epi8(32), wanted = _mm_set1_epi8(first);
  for (; at + 16 <= text.size(); at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    unsigned places = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(block, caseBit), wanted)));
    for (; places != 0; places &= places - 1) {
      const size_t place = at + static_cast<size_t>(__builtin_ctz(places));
      if (place > last) return std::string_view::npos;
      if (standsAt(place)) return place;
    }
  }
#endif
  for (; at <= last; ++at)
    if ((text[at] | 32) == first && standsAt(at)) return at;
  return std::string_view::npos;
}

// A dimension bracket spans no more lines than this.
constexpr int kDimensionLines = 4;

}  // namespace

// The first line of an argument's documentation: names, then "(input)" and the like, "-" or
// "is", then its type; "array" and "dimension" on it, or "array" at its end.
void DocumentationReader::StartDimension(std::string_view text) {
  dimensionNames_.clear();
  // Most lines name no array: "array" standing nowhere, not even within a word, rules them out.
  if (FindWord(text, "array", true) == std::string_view::npos) return;
  std::string_view rest = text;
  if (!TakeArgumentNames(rest, [this](std::string_view name) { dimensionNames_.push_back(name); })) return;
  ArgIntent intent;
  if (!rest.empty() && rest[0] == '(') {
    const size_t close = rest.find(')');
    if (close == std::string_view::npos || !IntentOfMarker(rest.substr(1, close - 1), intent)) return;
    rest = rest.substr(close + 1);
  } else if (rest.size() > 1 && rest[0] == '-' && IsBlank(rest[1])) {
    rest = rest.substr(1);
  } else if (!TakeWord(rest, "is")) {
    return;
  }
  const size_t array = FindWord(rest, "array");
  if (array == std::string_view::npos) return;
  rest = rest.substr(array + 5);
  const size_t dimension = FindWord(rest, "dimension");
  if (dimension != std::string_view::npos) {
    DimensionAfterWord(rest.substr(dimension + 9));
    return;
  }
  rest = TrimView(rest);
  if (rest.empty() || rest == ",") dimensionStep_ = DimensionStep::AfterArray;
}

// A line while a dimension is being read; false when it is none of its lines.
bool DocumentationReader::DimensionLine(std::string_view text) {
  const DimensionStep step = dimensionStep_;
  dimensionStep_ = DimensionStep::Idle;
  switch (step) {
    case DimensionStep::Idle:
      return false;
    case DimensionStep::AfterArray: {
      std::string_view rest = text;
      if (!TakeWord(rest, "dimension")) return false;
      DimensionAfterWord(rest);
      return true;
    }
    case DimensionStep::AfterWord:
      if (text.empty() || text[0] != '(') return false;
      dimensionText_.clear();
      dimensionDepth_ = 0;
      dimensionLines_ = 0;
      DimensionBracket(text);
      return true;
    case DimensionStep::InBracket:
      if (text.empty() || ++dimensionLines_ == kDimensionLines) return false;
      dimensionText_ += ' ';
      DimensionBracket(text);
      return true;
  }
  return false;
}

// What follows the word "dimension": "at least", then a bracket, a lone word, or the end of
// the line (the bracket stands on the next one).
void DocumentationReader::DimensionAfterWord(std::string_view text) {
  text = SkipWhite(text);
  std::string_view atLeast = text;
  if (TakeWord(atLeast, "at") && TakeWord(atLeast, "least")) text = atLeast;
  if (text.empty()) {
    dimensionStep_ = DimensionStep::AfterWord;
    return;
  }
  if (text[0] == '(') {
    dimensionText_.clear();
    dimensionDepth_ = 0;
    dimensionLines_ = 0;
    DimensionBracket(text);
    return;
  }
  // "dimension 5", "dimension N", "dimension min(M,N).": a word, with a bracket after it when
  // it names a function; not the prose "The dimension of WORK is".
  size_t length = 0;
  while (length < text.size() && IsNameCharAnyCase(text[length])) ++length;
  const std::string_view word = text.substr(0, length);
  if (length == 0 || SameTextAscii(word, "of") || SameTextAscii(word, "is")) return;
  size_t end = length;
  while (end < text.size() && IsBlank(text[end])) ++end;
  if (end < text.size() && text[end] == '(') {
    const size_t close = text.find(')', end);
    if (close == std::string_view::npos || text.substr(end + 1, close - end - 1).find('(') != std::string_view::npos) return;
    length = close + 1;
  }
  FinishDimension(text.substr(0, length), text.substr(length));
}

// The bracket's text, up to the ")" that closes it; the bytes kept are appended a run at a time.
void DocumentationReader::DimensionBracket(std::string_view text) {
  size_t run = 0;  // where the bytes not appended yet begin
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(') {
      if (dimensionDepth_++ == 0) {
        dimensionText_.append(text.substr(run, i - run));
        run = i + 1;
      }
    } else if (c == ')' && --dimensionDepth_ == 0) {
      dimensionText_.append(text.substr(run, i - run));
      FinishDimension(dimensionText_, text.substr(i + 1));
      return;
    }
  }
  dimensionText_.append(text.substr(run));
  dimensionStep_ = DimensionStep::InBracket;
}

void DocumentationReader::FinishDimension(std::string_view extents, std::string_view tail) {
  tail = Trimmed(tail);
  if (!tail.empty() && (tail.back() == '.' || tail.back() == ',' || tail.back() == ';')) tail.remove_suffix(1);
  DocumentedDimension dimension{std::string(Trimmed(extents)), !Trimmed(tail).empty()};
  if (dimensionNames_.empty()) return;
  // The last name takes the dimension itself, the others a copy.
  const size_t known = dimensions_.size();
  for (size_t i = 0; i + 1 < dimensionNames_.size(); ++i) Record(dimensions_, dimensionNames_[i], dimension);
  Record(dimensions_, dimensionNames_.back(), std::move(dimension));
  askedDimensions_.Count(dimensions_, known);
}

RoutineDocumentation ReadRoutineDocumentation(std::string_view text, SourceForm form, std::string_view routineName) {
  DocumentationReader reader(routineName);
  for (size_t position = reader.CommentLines(text, 0, form); position < text.size();) {
    reader.StatementLine();
    position += LineLength(text.data() + position, text.size() - position) + 1;
    position = reader.CommentLines(text, position, form);
  }
  return reader.Finish();
}

}  // namespace brimtal
