#include "converter/fortran/argument_uses.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "converter/fortran/arg_table.h"
#include "converter/fortran/intrinsic_procedures.h"
#include "converter/fortran/name_starts.h"
#include "converter/fortran/statement_forms.h"
#include "converter/fortran/statement_reader.h"
#include "converter/fortran/statement_walk.h"
#include "support/text_utils.h"

namespace brimtal {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

inline std::string_view SkipBlanks(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  return text.substr(at);
}

// The text inside the bracket that opens it ("(A, B)" gives "A, B"); to the end when it is not
// closed.
std::string_view Inside(std::string_view bracket) {
  const size_t past = PastBracket(bracket);
  return past == std::string_view::npos ? bracket.substr(1) : bracket.substr(1, past - 2);
}

// What follows the bracket at the front of the text, or nothing when it is not closed.
std::string_view AfterBracketAtFront(std::string_view bracket) {
  const size_t past = PastBracket(bracket);
  return past == std::string_view::npos ? std::string_view() : SkipBlanks(bracket.substr(past));
}

bool HasTopLevelColon(std::string_view text) {
  int depth = 0;
  for (char c : text) {
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ':' && depth == 0) return true;
  }
  return false;
}

// The statement without its label ("10 CONTINUE").
inline std::string_view WithoutLeadingLabel(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && IsWhite(text[at])) ++at;
  size_t digits = at;
  while (digits < text.size() && IsDigit(text[digits])) ++digits;
  if (digits > at && digits < text.size() && IsWhite(text[digits])) {
    at = digits;
    while (at < text.size() && IsWhite(text[at])) ++at;
  }
  size_t end = text.size();
  while (end > at && IsWhite(text[end - 1])) --end;
  return text.substr(at, end - at);
}

// The statement without its construct name ("OUTER: DO I = 1, N").
std::string_view WithoutConstructName(std::string_view text) {
  if (text.find(':') == std::string_view::npos) return text;
  const std::string_view name = LeadingName(text);
  const std::string_view rest = SkipBlanks(text.substr(name.size()));
  if (!name.empty() && rest.size() > 1 && rest[0] == ':' && rest[1] != ':') return SkipBlanks(rest.substr(1));
  return text;
}

// The statement keywords written before a bracket that holds no actual arguments: a condition,
// an input/output control list, the objects of ALLOCATE; "ELSE IF", "DO WHILE", "GO TO" and
// "SELECT CASE" may be written with or without their blank.
struct BracketKeyword {
  std::string_view word;
  bool statementFollows;  // a logical IF's statement may follow the bracket
};
constexpr BracketKeyword kBracketKeywords[] = {
    {"IF", true},           {"ELSEIF", false},  {"ELSE IF", false},  {"WHERE", true},       {"ELSEWHERE", false},
    {"FORALL", true},       {"DOWHILE", false}, {"DO WHILE", false}, {"WHILE", false},      {"SELECTCASE", false},
    {"SELECT CASE", false}, {"CASE", false},    {"READ", false},     {"WRITE", false},      {"OPEN", false},
    {"CLOSE", false},       {"INQUIRE", false}, {"REWIND", false},   {"BACKSPACE", false},  {"ENDFILE", false},
    {"FLUSH", false},       {"WAIT", false},    {"ALLOCATE", false}, {"DEALLOCATE", false}, {"NULLIFY", false},
    {"GOTO", false},        {"GO TO", false},
};

// The first letters of those keywords, a bit for each.
constexpr uint32_t BracketKeywordLetters() {
  uint32_t letters = 0;
  for (const BracketKeyword& keyword : kBracketKeywords) letters |= 1u << (keyword.word[0] - 'A');
  return letters;
}
constexpr uint32_t kBracketKeywordLetters = BracketKeywordLetters();

// The statements that may stand among the declarations, by their first word.
constexpr std::string_view kDeclarationStatementWords[] = {
    "INTEGER",    "REAL",      "DOUBLE",      "COMPLEX",   "LOGICAL",   "CHARACTER",   "BYTE",      "TYPE",
    "CLASS",      "DIMENSION", "COMMON",      "EXTERNAL",  "INTRINSIC", "INTENT",      "PARAMETER", "DATA",
    "SAVE",       "IMPLICIT",  "EQUIVALENCE", "INCLUDE",   "USE",       "FORMAT",      "ENTRY",     "NAMELIST",
    "POINTER",    "TARGET",    "ALLOCATABLE", "OPTIONAL",  "VALUE",     "VOLATILE",    "PROTECTED", "ASYNCHRONOUS",
    "CONTIGUOUS", "BIND",      "IMPORT",      "PROCEDURE", "STATIC",    "AUTOMATIC",   "SEQUENCE",  "PRIVATE",
    "PUBLIC",     "RECORD",    "STRUCTURE",   "MAP",       "UNION",     "CODIMENSION",
};

// Attribute statements whose items may carry dimensions.
constexpr std::string_view kDimensioningWords[] = {"DIMENSION",  "ALLOCATABLE",  "POINTER",  "TARGET",
                                                   "CONTIGUOUS", "ASYNCHRONOUS", "VOLATILE", "CODIMENSION"};

// The type a type declaration begins with, taken off the front with its length or kind
// ("DOUBLE PRECISION", "CHARACTER*(*)", "REAL(WP)", "TYPE(T)"); false when it begins with none.
bool TakeTypeSpec(std::string_view& text) {
  std::string_view rest = text;
  if (BeginsWith(rest, "DOUBLE")) {
    rest = SkipBlanks(rest.substr(6));
    if (!BeginsWith(rest, "PRECISION") && !BeginsWith(rest, "COMPLEX")) return false;
    rest = rest.substr(rest[0] == 'P' ? 9 : 7);
  } else {
    // INTEGER, REAL, COMPLEX, LOGICAL, CHARACTER, BYTE, TYPE or CLASS: told by the first letter
    // (and the second for the three of C).
    std::string_view word;
    switch (rest.empty() ? ' ' : rest[0]) {
      case 'I': word = "INTEGER"; break;
      case 'R': word = "REAL"; break;
      case 'L': word = "LOGICAL"; break;
      case 'B': word = "BYTE"; break;
      case 'T': word = "TYPE"; break;
      case 'C':
        word = rest.size() < 2 ? "" : rest[1] == 'O' ? "COMPLEX" : rest[1] == 'H' ? "CHARACTER" : "CLASS";
        break;
      default: return false;
    }
    if (word.empty() || !BeginsWith(rest, word)) return false;
    rest = rest.substr(word.size());
  }
  rest = SkipBlanks(rest);
  if (!rest.empty() && rest[0] == '*') {
    rest = SkipBlanks(rest.substr(1));
    if (!rest.empty() && rest[0] == '(') {
      rest = AfterBracketAtFront(rest);
    } else {
      while (!rest.empty() && IsDigit(rest[0])) rest.remove_prefix(1);
    }
  } else if (!rest.empty() && rest[0] == '(') {
    rest = AfterBracketAtFront(rest);
  }
  text = SkipBlanks(rest);
  return true;
}

// A type declaration of scalars only ("INTEGER I, J", "CHARACTER*8 NAME", "DOUBLE PRECISION X"):
// no bracket, no "=", no colon. It declares nothing that tells an element or a call.
bool DeclaresScalarsOnly(std::string_view text) {
  std::string_view rest = text;
  if (!TakeTypeSpec(rest)) return false;
  for (const char c : {'(', '=', ':'})
    if (std::memchr(text.data(), c, text.size()) != nullptr) return false;
  return true;
}

// Whether "INTENT" stands anywhere in the text: where "IN" stands, sixteen bytes at a time where
// the processor allows it.
bool HoldsIntent(std::string_view text) {
  size_t at = 0;
#if defined(__SSE2__)
  // Each block and the byte after it: a pair that begins at the block's last byte is looked at too.
  for (; at + 17 <= text.size(); at += 16) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at + 1));
    unsigned pairs = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpeq_epi8(first, _mm_set1_epi8('I')), _mm_cmpeq_epi8(second, _mm_set1_epi8('N')))));
    for (; pairs != 0; pairs &= pairs - 1)
      if (text.substr(at + static_cast<size_t>(__builtin_ctz(pairs))).starts_with("INTENT")) return true;
  }
#endif
  return text.find("INTENT", at) != std::string_view::npos;
}

// "::" standing outside brackets, or npos.
size_t TopLevelColons(std::string_view text) {
  // Most statements hold no colon at all.
  if (text.find(':') == std::string_view::npos) return std::string_view::npos;
  int depth = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')') --depth;
    if (depth == 0 && text[i] == ':' && text[i + 1] == ':') return i;
  }
  return std::string_view::npos;
}

// Whether the attribute list (", DIMENSION(N), INTENT(IN)") holds the attribute.
bool HoldsAttribute(std::string_view attributes, std::string_view attribute) {
  bool found = false;
  ForEachTopLevelPiece(attributes, [&](std::string_view piece, size_t) {
    found = BeginsWithWord(TrimView(piece), attribute);
    return !found;
  });
  return found;
}

// The names of a list whose items are followed by a bracket ("A( N ), X, B( 2 )" gives A and B).
template <typename Visitor>
void ForEachDimensionedItem(std::string_view list, Visitor&& visit) {
  ForEachTopLevelPiece(list, [&](std::string_view piece, size_t) {
    // Trimmed at the front: the name's end and a bracket after it stand where they stood.
    size_t from = 0;
    while (from < piece.size() && IsWhite(piece[from])) ++from;
    piece.remove_prefix(from);
    const std::string_view name = LeadingName(piece);
    if (!name.empty() && SkipBlanks(piece.substr(name.size())).starts_with("(")) visit(name);
    return true;
  });
}

// Whether the name that begins at the position may be a DO or an ASSIGN with the name it gives a
// value written against it (see NameWrittenAgainstKeyword).
bool MayHideName(std::string_view text, size_t at) {
  if (at + 1 >= text.size()) return false;
  return (text[at] == 'D' && text[at + 1] == 'O') || (text[at] == 'A' && text[at + 1] == 'S');
}

// The bytes of names (as IsNameChar tells), by byte.
constexpr std::array<bool, 256> MakeNameBytes() {
  std::array<bool, 256> bytes{};
  for (size_t c = 0; c < 256; ++c) bytes[c] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_';
  return bytes;
}
constexpr std::array<bool, 256> kNameBytes = MakeNameBytes();

// A name's length and its first seven characters in one word.
inline uint64_t NameTag(std::string_view name) {
  const size_t size = name.size();
  const char* const data = name.data();
  uint64_t bytes = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // The first bytes loaded at once: from a name of four to seven, two loads that overlap.
  if (size >= 8) {
    std::memcpy(&bytes, data, 8);
    bytes &= 0x00FFFFFFFFFFFFFFull;
  } else if (size >= 4) {
    uint32_t first = 0, last = 0;
    std::memcpy(&first, data, 4);
    std::memcpy(&last, data + size - 4, 4);
    bytes = first | (uint64_t{last} << (8 * (size - 4)));
  } else if (size > 0) {
    // One to three bytes: the first, the middle and the last (some of them the same).
    const auto byte = [data](size_t i) { return uint64_t{static_cast<unsigned char>(data[i])} << (8 * i); };
    bytes = byte(0) | byte(size / 2) | byte(size - 1);
  }
#else
  for (size_t i = 0; i < size && i < 7; ++i) bytes |= uint64_t{static_cast<unsigned char>(data[i])} << (8 * i);
#endif
  return bytes | (uint64_t{std::min<size_t>(size, 255)} << 56);
}

constexpr uint64_t kHashFactor = 1099511628211ull;

// The start of the hash of a procedure's passings: its name and "=", after which a keyword
// follows.
uint64_t CalleeHash(std::string_view procedure) {
  uint64_t hash = 1469598103934665603ull;
  for (const char c : procedure) hash = (hash ^ static_cast<unsigned char>(c)) * kHashFactor;
  return (hash ^ static_cast<unsigned char>('=')) * kHashFactor;
}

// The slot of a tag in a table of 2 to the power (64 - shift) slots.
size_t SlotOf(uint64_t tag, unsigned shift) { return static_cast<size_t>((tag * 0x9E3779B97F4A7C15ull) >> shift); }

// The shift of a table with room for the count of names: at least sixteen slots, at least twice
// as many as names.
unsigned SlotShift(size_t names) {
  unsigned shift = 60;
  while ((size_t{1} << (64 - shift)) < 2 * names) --shift;
  return shift;
}

// Puts the name in the first empty slot of the run its tag begins (a tag of 0 marks one empty).
template <typename Entry>
void Place(std::vector<Entry>& slots, unsigned shift, const Entry& entry) {
  size_t slot = SlotOf(entry.tag, shift);
  while (slots[slot].tag != 0) slot = (slot + 1) & (slots.size() - 1);
  slots[slot] = entry;
}

}  // namespace

ArgumentUseReader::ArgumentUseReader(const ArgTable& args, const std::vector<ArgIntent>& documented,
                                     bool everyStatement) {
  Restart(args, documented, everyStatement);
}

void ArgumentUseReader::Restart(const ArgTable& args, const std::vector<ArgIntent>& documented, bool everyStatement) {
  args_ = &args;
  everyStatement_ = everyStatement;
  // The lists keep their room from one routine to the next.
  uses_.declared.assign(args.Count(), ArgIntent::Unknown);
  uses_.assigned.assign(args.Count(), false);
  uses_.toDummyProcedure.assign(args.Count(), false);
  uses_.passings.clear();
  followed_.assign(args.Count(), 0);
  size_t named = 0;
  for (size_t i = 0; i < args.Count(); ++i) named += args[i].key != kResultKey;
  shapesCounted_ = named > kArgumentsGatheredAnew;
  argumentSlotShift_ = SlotShift(named);
  argumentSlots_.assign(size_t{1} << (64 - argumentSlotShift_), NameSlot{0, 0});
  for (size_t i = 0; i < args.Count(); ++i)
    if (args[i].key != kResultKey && !args[i].key.empty()) Place(argumentSlots_, argumentSlotShift_, {NameTag(args[i].key), i});
  // The routine's own names and its passings so far: none (the tables keep their room).
  locals_.clear();
  localNames_.clear();
  localSlots_.clear();
  ++localsChanged_;
  passingSlots_.clear();
  passingHashes_.clear();
  for (size_t i = 0; i < args.Count(); ++i) {
    const ArgIntent intent = i < documented.size() ? documented[i] : ArgIntent::Unknown;
    const std::string& key = args[i].key;
    if (args[i].arg.IsProcedure || key == kResultKey || (intent != ArgIntent::Unknown && intent != ArgIntent::In) ||
        key.empty() || key[0] < 'A' || key[0] > 'Z')
      continue;
    followed_[i] = 1;
  }
  FollowedNamesChanged();
  ignored_ = executable_ = contains_ = false;
  interfaceDepth_ = containedDepth_ = 0;
}

namespace {

size_t NameShape(const std::string& key) { return static_cast<size_t>(key[0] - 'A') * 64 + std::min<size_t>(key.size(), 63); }

}  // namespace

void ArgumentUseReader::FollowedNamesChanged() {
  std::fill(std::begin(lengthsByFirst_), std::end(lengthsByFirst_), uint64_t{0});
  // Counted only where names are dropped one by one (see StopFollowing).
  if (shapesCounted_) followedByShape_.assign(26 * 64, 0);
  followedCount_ = 0;
  firstLetterBits_ = 0;
  for (size_t i = 0; i < args_->Count(); ++i) {
    if (!followed_[i]) continue;
    const std::string& key = (*args_)[i].key;
    lengthsByFirst_[key[0] - 'A'] |= uint64_t{1} << std::min<size_t>(key.size(), 63);
    if (shapesCounted_) ++followedByShape_[NameShape(key)];
    ++followedCount_;
    firstLetterBits_ |= 1u << (key[0] - 'A');
  }
  SetLetters(firstLetterBits_, lengthsByFirst_);
}

void ArgumentUseReader::AddLocal(std::string_view name, LocalKind kind) {
  if (name.empty()) return;
  // An argument is told by the argument table: only the routine's own names are kept.
  const uint64_t tag = NameTag(name);
  if (Argument(name, tag) >= 0) return;
  ++localsChanged_;
  if (2 * (locals_.size() + 1) > localSlots_.size()) {
    localSlotShift_ = SlotShift(locals_.size() + 1);
    localSlots_.assign(size_t{1} << (64 - localSlotShift_), NameSlot{0, 0});
    for (size_t i = 0; i < locals_.size(); ++i) Place(localSlots_, localSlotShift_, {locals_[i].tag, i});
  }
  const size_t mask = localSlots_.size() - 1;
  size_t slot = SlotOf(tag, localSlotShift_);
  for (; localSlots_[slot].tag != 0; slot = (slot + 1) & mask) {
    LocalName& local = locals_[localSlots_[slot].index];
    if (localSlots_[slot].tag != tag || (name.size() > 7 && localNames_.compare(local.start, local.size, name) != 0))
      continue;
    local.kinds |= kind;
    return;
  }
  localSlots_[slot] = {tag, locals_.size()};
  if (locals_.empty()) {
    locals_.reserve(16);
    localNames_.reserve(128);
  }
  locals_.push_back({tag, localNames_.size(), name.size(), kind});
  localNames_.append(name);
}

unsigned char ArgumentUseReader::LocalKinds(std::string_view name, uint64_t tag) const {
  if (locals_.empty()) return 0;
  const size_t mask = localSlots_.size() - 1;
  for (size_t slot = SlotOf(tag, localSlotShift_); localSlots_[slot].tag != 0; slot = (slot + 1) & mask) {
    const LocalName& local = locals_[localSlots_[slot].index];
    if (localSlots_[slot].tag == tag && (name.size() <= 7 || localNames_.compare(local.start, local.size, name) == 0))
      return local.kinds;
  }
  return 0;
}

// As RoleOf tells a bracket after a name that no statement's head claims: an argument's bracket
// is an element's or a substring's unless the argument is a dummy procedure.
bool ArgumentUseReader::HandsNothingOn(std::string_view name) const {
  const uint64_t tag = NameTag(name);
  InertName& known = inertNames_[SlotOf(tag, 58)];
  if (name.size() <= 7 && known.tag == tag && known.localsChanged == localsChanged_) return known.inert;
  bool inert = false;
  if (const int index = Argument(name, tag); index >= 0) {
    inert = !(*args_)[static_cast<size_t>(index)].arg.IsProcedure;
  } else {
    const unsigned char kinds = LocalKinds(name, tag);
    inert = (kinds & (kArray | kStatementFunction)) != 0 ||
            ((kinds & kExternal) == 0 && ((kinds & kIntrinsic) != 0 || IsIntrinsicProcedure(name)) &&
             !IntrinsicFunctionSetsArguments(name));
  }
  if (name.size() <= 7) known = {tag, localsChanged_, inert};
  return inert;
}

const NameSieve* ArgumentUseReader::Sieve() const {
  return executable_ && !everyStatement_ && interfaceDepth_ == 0 && !contains_ ? this : nullptr;
}

void ArgumentUseReader::StopFollowing(size_t index) {
  if (!followed_[index]) return;
  followed_[index] = 0;
  // Few arguments: their shapes are gathered anew. Many: the name's shape goes when it was the
  // last of that first letter and length.
  if (!shapesCounted_) {
    FollowedNamesChanged();
    return;
  }
  --followedCount_;
  const std::string& key = (*args_)[index].key;
  if (--followedByShape_[NameShape(key)] == 0) {
    const size_t letter = static_cast<size_t>(key[0] - 'A');
    lengthsByFirst_[letter] &= ~(uint64_t{1} << std::min<size_t>(key.size(), 63));
    if (lengthsByFirst_[letter] == 0) firstLetterBits_ &= ~(1u << letter);
    SetLetters(firstLetterBits_, lengthsByFirst_);
  }
}

// The entry of the argument of that name (upper case), not a FUNCTION's result; -1 for none.
int ArgumentUseReader::Argument(std::string_view name) const { return name.empty() ? -1 : Argument(name, NameTag(name)); }

int ArgumentUseReader::Argument(std::string_view name, uint64_t tag) const {
  const size_t mask = argumentSlots_.size() - 1;
  // A short name's tag is all of it.
  const bool whole = name.size() <= 7;
  for (size_t slot = SlotOf(tag, argumentSlotShift_); argumentSlots_[slot].tag != 0; slot = (slot + 1) & mask) {
    const NameSlot& argument = argumentSlots_[slot];
    if (argument.tag == tag && (whole || IsKey(argument.index, name))) return static_cast<int>(argument.index);
  }
  return -1;
}

// Whether the name is the key of the argument table's entry.
bool ArgumentUseReader::IsKey(size_t index, std::string_view name) const { return (*args_)[index].key == name; }

// The entry of the followed argument of that name (upper case, beginning with a letter), or -1.
int ArgumentUseReader::Followed(std::string_view name) const {
  if ((lengthsByFirst_[name[0] - 'A'] & (uint64_t{1} << std::min<size_t>(name.size(), 63))) == 0) return -1;
  return Followed(name, NameTag(name));
}

// Most names are short: their tag is all of them, and nothing else need be compared.
inline int ArgumentUseReader::Followed(std::string_view name, uint64_t tag) const {
  if (name.size() > 7) return FollowedLong(name, tag);
  const size_t mask = argumentSlots_.size() - 1;
  for (size_t slot = SlotOf(tag, argumentSlotShift_); argumentSlots_[slot].tag != 0; slot = (slot + 1) & mask) {
    const NameSlot& argument = argumentSlots_[slot];
    if (argument.tag == tag && followed_[argument.index]) return static_cast<int>(argument.index);
  }
  return -1;
}

int ArgumentUseReader::FollowedLong(std::string_view name, uint64_t tag) const {
  const size_t mask = argumentSlots_.size() - 1;
  for (size_t slot = SlotOf(tag, argumentSlotShift_); argumentSlots_[slot].tag != 0; slot = (slot + 1) & mask) {
    const NameSlot& argument = argumentSlots_[slot];
    if (argument.tag == tag && followed_[argument.index] && (*args_)[argument.index].key == name)
      return static_cast<int>(argument.index);
  }
  return -1;
}

// The walk asks after its own look at the name's first letter and length (NameSieve::MayAccept).
bool ArgumentUseReader::Accepts(std::string_view name) const { return Followed(name, NameTag(name)) >= 0; }

// The name that begins at the position: a followed argument (true) notes whether it may be
// given a value (first in the statement or after a logical IF's condition, before "=", as a
// piece of a bracket, after "=" inside brackets), and is an occurrence when it stands inside a
// bracket after "(", "," or "=".
bool ArgumentUseReader::NameAt(std::string_view text, size_t start, bool& mayAssign) {
  const char* const data = text.data();
  const size_t size = text.size();
  size_t end = start + 1;
  while (end < size && kNameBytes[static_cast<unsigned char>(data[end])]) ++end;
  const bool inside = !openBrackets_.empty();
  // The byte before it: any byte up to code 32 counts as a blank, as ForEachAssignedName trims.
  const auto previousByte = [data, start] {
    size_t before = start;
    while (before > 0 && IsWhite(data[before - 1])) --before;
    return before > 0 ? data[before - 1] : '\0';
  };
  // "DOX = 1, N", "IF( L ) ASSIGN 10 TOX": first in the statement or after a logical IF's
  // condition, a DO or ASSIGN may have the name it gives a value written against it.
  if (!inside && MayHideName(text, start)) {
    const char previous = previousByte();
    if (previous == 0 || previous == ')' || IsDigit(previous)) {
      bool cut = false;
      const std::string_view hidden = NameWrittenAgainstKeyword(text.substr(start), cut);
      if (!hidden.empty() && Followed(hidden) >= 0) {
        mayAssign = true;
        return true;
      }
    }
  }
  const std::string_view name(data + start, end - start);
  if (((lengthsByFirst_[name[0] - 'A'] >> std::min<size_t>(name.size(), 63)) & 1) == 0) return false;
  const int index = Followed(name, NameTag(name));
  if (index < 0) return false;
  const char previous = previousByte();
  size_t after = end;
  while (after < size && IsWhite(data[after])) ++after;
  const char next = after < size ? data[after] : 0;
  const bool beforeEquals = next == '=' && (after + 1 >= size || data[after + 1] != '=');
  const bool piece =
      (previous == '(' || previous == ',') && inside && (next == ',' || next == ')' || next == '(' || next == '%');
  // A digit before it: after a label (a second one is read as a label too), a DO's.
  mayAssign |= piece || beforeEquals || previous == 0 || IsDigit(previous) || (previous == ')' && !inside) ||
               (previous == '=' && inside);
  // Only a name that its bracket's piece may hand on: followed by what may end the piece, an
  // element's or a substring's bracket, a component, or the "=" of an implied DO loop's control.
  const bool mayEndPiece = next == ',' || next == ')' || next == '(' || next == '%' || next == '=' || next == 0;
  if (inside && (previous == '=' || ((previous == '(' || previous == ',') && mayEndPiece))) {
    const size_t bracket = openBrackets_.back();
    occurrences_.push_back({start, end, static_cast<size_t>(index), bracket, brackets_[bracket].pieces - 1,
                            brackets_[bracket].pieceStart});
  }
  return true;
}

namespace {

// The byte classes the statement's look stops at.
enum Stop : unsigned char { kNoStop, kOpen, kClose, kComma, kColon, kEquals };
constexpr std::array<unsigned char, 256> MakeStops() {
  std::array<unsigned char, 256> stops{};
  stops['('] = kOpen;
  stops[')'] = kClose;
  stops[','] = kComma;
  stops[':'] = kColon;
  stops['='] = kEquals;
  return stops;
}
constexpr std::array<unsigned char, 256> kStops = MakeStops();

}  // namespace

// One walk over the statement that stops only at brackets, commas, colons, "=" and the names
// that begin with a letter a followed name begins with: sixteen bytes at a time where the
// processor allows it. On the way it notes the brackets and their pieces, the occurrences of
// followed names, and the "=" of an assignment as AssignmentEquals finds it.
bool ArgumentUseReader::LookAt(std::string_view text) {
  occurrences_.clear();
  brackets_.clear();
  openBrackets_.clear();
  equals_ = std::string_view::npos;
  lookedAtSize_ = text.size();
  bool mayAssign = false, found = false, equalsDecided = false;
  int depth = 0;  // as AssignmentEquals counts it, below 0 after an unpaired ")"
  const char* const data = text.data();
  const size_t size = text.size();
  const auto stop = [&](size_t at) {
    switch (kStops[static_cast<unsigned char>(data[at])]) {
      case kOpen:
        ++depth;
        brackets_.push_back({at, size, 1, at + 1, false, Role::Unknown, {}});
        openBrackets_.push_back(brackets_.size() - 1);
        break;
      case kClose:
        --depth;
        if (!openBrackets_.empty()) {
          brackets_[openBrackets_.back()].close = at;
          openBrackets_.pop_back();
        }
        break;
      case kComma:
        if (!openBrackets_.empty()) {
          Bracket& bracket = brackets_[openBrackets_.back()];
          ++bracket.pieces;
          bracket.pieceStart = at + 1;
        }
        break;
      case kColon:
        if (!openBrackets_.empty()) brackets_[openBrackets_.back()].colon = true;
        break;
      case kEquals:
        if (depth == 0 && !equalsDecided) {
          // The first "=" outside brackets: an assignment's, unless an operator's.
          equalsDecided = true;
          const char before = at > 0 ? data[at - 1] : ' ';
          const char after = at + 1 < size ? data[at + 1] : ' ';
          if (!(before == '=' || before == '/' || before == '<' || before == '>' || after == '=' || after == '>'))
            equals_ = at;
        }
        break;
      default: found |= NameAt(text, at, mayAssign); break;
    }
  };
#if defined(__SSE2__)
  const __m128i open = _mm_set1_epi8('('), close = _mm_set1_epi8(')'), comma = _mm_set1_epi8(','),
                colon = _mm_set1_epi8(':'), equals = _mm_set1_epi8('=');
  unsigned nameBefore = 0;  // the byte before the block is a name's
  char last[16] = {};
  for (size_t at = 0; at < size; at += 16) {
    const char* bytes = data + at;
    unsigned valid = 0xFFFF;
    if (at + 16 > size) {
      // The bytes past the text's end are never looked at: their bits are cleared.
      std::memcpy(last, bytes, size - at);
      bytes = last;
      valid = (1u << (size - at)) - 1;
    }
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i marks =
        _mm_or_si128(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, open), _mm_cmpeq_epi8(block, close)),
                                  _mm_or_si128(_mm_cmpeq_epi8(block, comma), _mm_cmpeq_epi8(block, colon))),
                     _mm_cmpeq_epi8(block, equals));
    // The names that begin in the block, then the ones whose first letter a followed name has,
    // and its length too when the name ends in the block (NameAt would rule the others out).
    unsigned nameMask = 0;
    unsigned starts = NameStartsInBlock<LetterCase::Upper>(block, valid, nameBefore, nameMask);
    for (unsigned candidates = starts; candidates != 0; candidates &= candidates - 1) {
      const unsigned bit = static_cast<unsigned>(__builtin_ctz(candidates));
      const unsigned letter = static_cast<unsigned>(bytes[bit] - 'A');
      if (((firstLetterBits_ >> letter) & 1) != 0) {
        const unsigned length = static_cast<unsigned>(__builtin_ctz(~(nameMask >> bit)));
        if (bit + length == 16 || ((lengthsByFirst_[letter] >> length) & 1) != 0) continue;
      }
      if ((letter != 'D' - 'A' && letter != 'A' - 'A') || !MayHideName(text, at + bit)) starts &= ~(1u << bit);
    }
    for (unsigned stops = (starts | static_cast<unsigned>(_mm_movemask_epi8(marks))) & valid; stops != 0;
         stops &= stops - 1)
      stop(at + static_cast<size_t>(__builtin_ctz(stops)));
  }
#else
  for (size_t at = 0; at < size; ++at) {
    const char c = data[at];
    if (kStops[static_cast<unsigned char>(c)] != kNoStop) {
      stop(at);
    } else if (c >= 'A' && c <= 'Z' && (at == 0 || !IsNameChar(data[at - 1])) &&
               (((firstLetterBits_ >> (c - 'A')) & 1) || MayHideName(text, at))) {
      stop(at);
    }
  }
#endif
  // A statement that reads (READ, INQUIRE, ASSIGN, maybe after a logical IF) may give any
  // followed name a value.
  if (found && !mayAssign && !text.empty()) {
    // After bytes up to code 32 and a second label too, as ForEachAssignedName reads it.
    std::string_view head = TrimLeftView(text);
    if (!head.empty() && IsDigit(head[0])) head = WithoutLabel(head);
    const ReadingWord what = ReadingWordOf(head);
    mayAssign = what == ReadingWord::Reads || (what == ReadingWord::Condition && HoldsReadingWord(head));
  }
  return mayAssign;
}

// Just past the ")" that closes the bracket LookAt found opening at the position, or npos when
// it is not closed: what PastBracket tells of the text from there on.
size_t ArgumentUseReader::PastBracketAt(size_t open) const {
  const auto found = std::lower_bound(brackets_.begin(), brackets_.end(), open,
                                      [](const Bracket& bracket, size_t at) { return bracket.open < at; });
  return found->close == lookedAtSize_ ? std::string_view::npos : found->close + 1;
}

// The brackets that the statement's head makes something of: CALL's, a keyword's (an IF's
// statement in turn), an assigned element's; none for FORMAT, ENTRY and DATA, whose brackets
// hand nothing on (ignored_). The "=" of an assignment is LookAt's: an IF's statement has the
// same first "=" outside brackets as the whole statement.
void ArgumentUseReader::FindHeads(std::string_view text) {
  heads_.clear();
  ignored_ = false;
  const char* const base = text.data();
  const auto position = [base](std::string_view piece) { return static_cast<size_t>(piece.data() - base); };
  for (std::string_view rest = text; !rest.empty();) {
    const char first = rest[0];
    if ((first == 'F' && BeginsWithWord(rest, "FORMAT")) || (first == 'E' && BeginsWithWord(rest, "ENTRY")) ||
        (first == 'D' && BeginsWithWord(rest, "DATA"))) {
      ignored_ = true;
      return;
    }
    const size_t equals = equals_ == std::string_view::npos || equals_ < position(rest) ? std::string_view::npos
                                                                                        : equals_ - position(rest);
    if (first == 'D' && equals == std::string_view::npos && rest.size() > 2) {
      // "DO 10 WHILE( ... )", "DO 10, WHILE( ... )": the condition.
      std::string_view loop = SkipBlanks(rest.substr(2));
      while (!loop.empty() && IsDigit(loop[0])) loop.remove_prefix(1);
      loop = SkipBlanks(loop);
      if (!loop.empty() && loop[0] == ',') loop = SkipBlanks(loop.substr(1));
      if (BeginsWith(loop, "WHILE")) rest = loop;
    }
    if (first == 'C' && BeginsWith(rest, "CALL") && equals == std::string_view::npos) {
      const std::string_view after = SkipBlanks(rest.substr(4));
      const std::string_view procedure = LeadingName(after);
      const std::string_view bracket = SkipBlanks(after.substr(procedure.size()));
      if (!procedure.empty() && !bracket.empty() && bracket[0] == '(')
        heads_.push_back({position(bracket), Head::Call, procedure});
      return;
    }
    bool keyword = false;
    const bool mayBeKeyword = first >= 'A' && first <= 'Z' && ((kBracketKeywordLetters >> (first - 'A')) & 1) != 0;
    for (const BracketKeyword& word : kBracketKeywords) {
      if (!mayBeKeyword) break;
      if (word.word[0] != rest[0] || !BeginsWith(rest, word.word)) continue;
      const std::string_view bracket = SkipBlanks(rest.substr(word.word.size()));
      if (bracket.empty() || bracket[0] != '(') continue;
      // What follows the bracket (LookAt found where it closes), or nothing when it is not closed.
      const size_t past = PastBracketAt(position(bracket));
      const std::string_view after = past == std::string_view::npos || past > position(rest) + rest.size()
                                         ? std::string_view()
                                         : SkipBlanks(rest.substr(past - position(rest)));
      // "IF( N.GT.0 ) = 1" would assign an array named IF.
      if (equals != std::string_view::npos && (after.empty() || after[0] == '=')) break;
      keyword = true;
      const Head kind = word.word == "WRITE"                            ? Head::Write
                        : (word.word == "GOTO" || word.word == "GO TO") ? Head::GoTo
                                                                        : Head::Keyword;
      heads_.push_back({position(bracket), kind, {}});
      if (word.statementFollows && !after.empty() && !IsDigit(after[0]) && after != "THEN") {
        rest = WithoutConstructName(WithoutLeadingLabel(after));
      } else {
        rest = std::string_view();
      }
      break;
    }
    if (keyword) continue;
    if (equals != std::string_view::npos) {
      const std::string_view target = TrimView(rest.substr(0, equals));
      const std::string_view bracket = SkipBlanks(target.substr(LeadingName(target).size()));
      if (!bracket.empty() && bracket[0] == '(') heads_.push_back({position(bracket), Head::Target, {}});
      return;
    }
    // "STOP( ... )", "RETURN( ... )": a value, handed to nothing.
    const std::string_view word = LeadingName(rest);
    const std::string_view bracket = SkipBlanks(rest.substr(word.size()));
    if (!word.empty() && !bracket.empty() && bracket[0] == '(' &&
        (word == "STOP" || word == "PAUSE" || word == "RETURN" || word == "ERRORSTOP"))
      heads_.push_back({position(bracket), Head::Keyword, {}});
    return;
  }
}

// What a bracket is, worked out once for all its occurrences: a head's; else, by the name
// before it, a call (of a dummy procedure too), an element, a substring, an intrinsic's or a
// statement function's bracket, or a bracket of no name (an implied DO loop's, maybe).
ArgumentUseReader::Role ArgumentUseReader::RoleOf(std::string_view text, Bracket& bracket) {
  if (bracket.role != Role::Unknown) return bracket.role;
  const size_t open = bracket.open;
  for (const HeadBracket& head : heads_) {
    if (head.open != open) continue;
    bracket.role = Role::None;
    if (head.kind == Head::Call) {
      const int index = Argument(head.callee);
      if (index < 0) {
        bracket.role = Role::Call;
        bracket.callee = head.callee;
        bracket.calleeHash = CalleeHash(head.callee);
      } else if ((*args_)[static_cast<size_t>(index)].arg.IsProcedure) {
        bracket.role = Role::DummyCall;
      }
    } else if (head.kind == Head::Write) {
      bracket.role = Role::Write;
    }
    return bracket.role;
  }
  size_t end = open;
  while (end > 0 && IsBlank(text[end - 1])) --end;
  size_t start = end;
  while (start > 0 && IsNameChar(text[start - 1])) --start;
  const std::string_view name = text.substr(start, end - start);
  if (start == end || IsDigit(text[start])) {
    bracket.role = Role::Unnamed;
  } else if (start > 0 && text[start - 1] == '%') {
    bracket.role = Role::None;  // a component
  } else if (const int index = Argument(name); index >= 0) {
    // A dummy procedure's call; otherwise an element or a substring of the argument.
    bracket.role = (*args_)[static_cast<size_t>(index)].arg.IsProcedure ? Role::DummyCall : Role::None;
  } else if (HandsNothingOn(name) || bracket.colon) {  // a colon: a substring or a section
    bracket.role = Role::None;
  } else {
    bracket.role = Role::Call;
    bracket.callee = name;
    bracket.calleeHash = CalleeHash(name);
  }
  return bracket.role;
}

// The occurrences that LookAt found, each in the bracket that holds it: an actual argument of a
// call (itself, an element, a substring; after "KEYWORD =" too), the variable of an implied DO
// loop, an internal file. The names of a statement function's own arguments are not the
// routine's.
void ArgumentUseReader::HandOn(std::string_view text, std::string_view ownDummies) {
  for (const Occurrence& occurrence : occurrences_) {
    const std::string_view name = text.substr(occurrence.start, occurrence.end - occurrence.start);
    if (!followed_[occurrence.argument]) continue;
    Bracket& bracket = brackets_[occurrence.bracket];
    bool skipped = false;
    for (const HeadBracket& head : heads_)
      if (head.kind == Head::GoTo)
        for (size_t b = 0; b < brackets_.size(); ++b)
          skipped |=
              brackets_[b].open == head.open && occurrence.start > head.open && occurrence.start < brackets_[b].close;
    if (skipped) continue;
    const Role role = bracket.role != Role::Unknown ? bracket.role : RoleOf(text, bracket);
    if (role == Role::None) continue;
    // Mostly blanks alone stand before the name.
    size_t pieceFrom = occurrence.pieceStart;
    while (pieceFrom < occurrence.start && IsWhite(text[pieceFrom])) ++pieceFrom;
    const std::string_view piece =
        pieceFrom == occurrence.start ? std::string_view() : TrimView(text.substr(pieceFrom, occurrence.start - pieceFrom));
    size_t unit = std::string_view::npos;
    if (role == Role::Unnamed || role == Role::Write) {
      // Pieces of the whole bracket: the control of an implied DO loop ("( A( I ), N = 1, 3 )"),
      // sets its variable when bounds follow it; the internal file WRITE writes into.
      const std::string_view inside = text.substr(bracket.open + 1, bracket.close - bracket.open - 1);
      size_t control = std::string_view::npos, count = 0;
      ForEachTopLevelPiece(inside, [&](std::string_view whole, size_t number) {
        const size_t equals =
            whole.find('=') == std::string_view::npos ? std::string_view::npos : AssignmentEquals(whole);
        if (number > 0 && equals != std::string_view::npos && control == std::string_view::npos) control = number;
        if (unit == std::string_view::npos &&
            (equals == std::string_view::npos || TrimView(whole.substr(0, equals)) == "UNIT"))
          unit = number;
        ++count;
        return true;
      });
      if (role == Role::Unnamed) {
        // The control's variable is a name with its "=" after it: "( A( I ), I = 1, 3 )".
        if (piece.empty() && occurrence.piece == control && occurrence.piece + 1 < count &&
            SkipBlanks(text.substr(occurrence.end)).starts_with('='))
          Assigned(name);
        continue;
      }
    }
    // The piece before the name: nothing, or "KEYWORD =".
    std::string_view keyword;
    if (!piece.empty()) {
      if (piece.back() != '=' ||
          (piece.size() > 1 && std::string_view("=/<>").find(piece[piece.size() - 2]) != std::string_view::npos))
        continue;
      keyword = TrimView(piece.substr(0, piece.size() - 1));
      if (keyword.empty() || LeadingName(keyword) != keyword) continue;
    }
    // The name, its brackets and components: the whole piece.
    size_t after = occurrence.end;
    for (;;) {
      while (after < bracket.close && IsBlank(text[after])) ++after;
      if (after < bracket.close && text[after] == '(') {
        const size_t past = PastBracketAt(after);
        if (past == std::string_view::npos) break;
        after = past;
      } else if (after < bracket.close && text[after] == '%') {
        ++after;
        while (after < bracket.close && IsBlank(text[after])) ++after;
        const std::string_view component = LeadingName(text.substr(after));
        if (component.empty()) break;
        after += component.size();
      } else {
        break;
      }
    }
    if (after < bracket.close && text[after] != ',') continue;
    if (role == Role::Write) {
      if (occurrence.piece == unit && (keyword.empty() || keyword == "UNIT") &&
          (*args_)[occurrence.argument].arg.IsCharacter)
        Assigned(name);
      continue;
    }
    if (!ownDummies.empty()) {
      bool own = false;
      ForEachTopLevelPiece(ownDummies, [&](std::string_view dummy, size_t) {
        own = TrimView(dummy) == name;
        return !own;
      });
      if (own) continue;
    }
    if (role == Role::DummyCall)
      uses_.toDummyProcedure[occurrence.argument] = true;
    else
      Hand(occurrence.argument, bracket.callee, bracket.calleeHash, occurrence.piece, keyword);
  }
}

// A routine hands the same argument to the same procedure many times (LDA to each DGEMM):
// each handing is kept once, the first, found again through a table of their hashes.
// The procedure's hash (CalleeHash) is its bracket's, worked out once.
void ArgumentUseReader::Hand(size_t argument, std::string_view procedure, uint64_t procedureHash, size_t position,
                             std::string_view keyword) {
  uint64_t hash = procedureHash;
  for (const char c : keyword) hash = (hash ^ static_cast<unsigned char>(c)) * kHashFactor;
  hash = (hash ^ (argument * 31 + position)) * kHashFactor;
  hash ^= hash >> 29;
  std::vector<ArgumentPassing>& passings = uses_.passings;
  if (passings.empty()) {
    // Most routines hand on a few dozen: room for them at once.
    passings.reserve(32);
    passingHashes_.reserve(32);
  }
  if (2 * (passings.size() + 1) > passingSlots_.size()) {
    size_t slots = 64;
    while (slots < 4 * (passings.size() + 1)) slots *= 2;
    passingSlots_.assign(slots, 0);
    for (uint32_t i = 0; i < passings.size(); ++i) {
      size_t slot = passingHashes_[i] & (passingSlots_.size() - 1);
      while (passingSlots_[slot] != 0) slot = (slot + 1) & (passingSlots_.size() - 1);
      passingSlots_[slot] = i + 1;
    }
  }
  size_t slot = hash & (passingSlots_.size() - 1);
  for (; passingSlots_[slot] != 0; slot = (slot + 1) & (passingSlots_.size() - 1)) {
    const size_t i = passingSlots_[slot] - 1;
    const ArgumentPassing& kept = passings[i];
    if (passingHashes_[i] == hash && kept.argument == argument && kept.position == position &&
        kept.procedure == procedure && kept.keyword == keyword)
      return;
  }
  passingSlots_[slot] = static_cast<uint32_t>(passings.size() + 1);
  passingHashes_.push_back(hash);
  passings.emplace_back(argument, procedure, position, keyword);
}

// An executable statement (label and construct name taken off): the procedures it hands the
// followed arguments to, the ones it gives a value to.
void ArgumentUseReader::Executable(std::string_view text) {
  const bool mayAssign = LookAt(text);
  if (!occurrences_.empty()) {
    FindHeads(text);
    if (!ignored_) HandOn(text);
  }
  // A CALL statement with no "=" of an assignment gives nothing a value of its own: what it hands
  // on is HandOn's.
  if (equals_ == std::string_view::npos && BeginsWith(text, "CALL")) return;
  if (mayAssign || everyStatement_) ForEachAssignedName(text, [this](std::string_view name) { Assigned(name); });
}

void ArgumentUseReader::Assigned(std::string_view name) {
  const int index = Argument(name);
  if (index < 0 || !followed_[static_cast<size_t>(index)]) return;
  uses_.assigned[static_cast<size_t>(index)] = true;
  StopFollowing(static_cast<size_t>(index));
}

bool ArgumentUseReader::Statement(std::string_view statement) {
  const std::string_view text = WithoutLeadingLabel(statement);
  if (text.empty()) return true;
  if (!executable_ || interfaceDepth_ > 0 || contains_) return OtherStatement(text);
  // Most statements: executable ones of a routine that holds no other.
  switch (text[0]) {
    case 'E':
      if (IsEndStatement(text)) return false;
      break;
    case 'C':
      if (text == "CONTAINS") return OtherStatement(text);
      break;
    case 'I':
    case 'A':
      if (BeginsWithWord(text, "INTERFACE") || BeginsWithWord(text, "ABSTRACT")) return OtherStatement(text);
      break;
    default: break;
  }
  // Once no argument is followed, what the statements do matters no more.
  if (followedCount_ > 0) Executable(WithoutConstructName(text));
  return true;
}

// A statement among the declarations, of an interface block, or of a routine that holds
// others.
bool ArgumentUseReader::OtherStatement(std::string_view text) {
  if (interfaceDepth_ > 0) {
    if (BeginsWith(text, "END") && BeginsWithWord(SkipBlanks(text.substr(3)), "INTERFACE")) --interfaceDepth_;
    if (BeginsWithWord(text, "INTERFACE")) ++interfaceDepth_;
    return true;
  }
  // Most statements among the declarations.
  if (!executable_ && !contains_ && DeclaresScalarsOnly(text)) return true;
  if (BeginsWithWord(text, "INTERFACE") ||
      (BeginsWithWord(text, "ABSTRACT") && SkipBlanks(text.substr(8)).starts_with("INTERFACE"))) {
    ++interfaceDepth_;
    return true;
  }
  // An END statement begins with END, maybe after a second label.
  if ((text[0] == 'E' || IsDigit(text[0])) && IsEndStatement(text)) {
    if (containedDepth_ == 0) return false;
    --containedDepth_;
    return true;
  }
  if (text == "CONTAINS") {
    // The routines it contains may give the arguments values too: their statements are read
    // as the routine's own.
    contains_ = true;
    return true;
  }
  if (contains_) {
    std::string_view header = text;
    for (std::string_view prefix : {"RECURSIVE", "PURE", "IMPURE", "ELEMENTAL"})
      if (BeginsWithWord(header, prefix)) header = SkipBlanks(header.substr(prefix.size()));
    TakeTypeSpec(header);
    if (BeginsWithWord(header, "SUBROUTINE") || BeginsWithWord(header, "FUNCTION")) {
      ++containedDepth_;
      return true;
    }
  }
  const std::string_view unnamed = WithoutConstructName(text);
  if (!executable_ && HoldsIntent(unnamed)) {
    const IntentDeclaration declaration = ReadIntentDeclaration(unnamed);
    for (std::string_view name : declaration.names) {
      const int index = Argument(name);
      if (index < 0 || uses_.declared[static_cast<size_t>(index)] != ArgIntent::Unknown) continue;
      uses_.declared[static_cast<size_t>(index)] = declaration.intent;
      if (declaration.intent != ArgIntent::Unknown) StopFollowing(static_cast<size_t>(index));
    }
  }
  if (executable_)
    Executable(unnamed);
  else
    BeforeExecutables(unnamed);
  return true;
}

ArgumentUses ArgumentUseReader::Finish() {
  return std::move(uses_);
}

// A statement before the executable ones, as far as the reading knows: what it declares, a statement function, or the first
// executable statement.
void ArgumentUseReader::BeforeExecutables(std::string_view text) {
  const size_t equals = text.find('=') == std::string_view::npos ? std::string_view::npos : AssignmentEquals(text);
  if (equals != std::string_view::npos && TopLevelColons(text) == std::string_view::npos) {
    // "F( X, Y ) = X*Y" defines a statement function unless F is an array; "A( 1:2 ) = ..."
    // assigns a substring.
    const std::string_view target = TrimView(text.substr(0, equals));
    const std::string_view name = LeadingName(target);
    const std::string_view bracket = SkipBlanks(target.substr(name.size()));
    if (!name.empty() && !bracket.empty() && bracket[0] == '(' && PastBracket(bracket) == bracket.size() &&
        Argument(name) < 0 && (LocalKinds(name, NameTag(name)) & kArray) == 0 &&
        !HasTopLevelColon(Inside(bracket))) {
      AddLocal(name, kStatementFunction);
      const std::string_view value = text.substr(equals + 1);
      LookAt(value);
      heads_.clear();
      ignored_ = false;
      HandOn(value, Inside(bracket));
      return;
    }
  } else if (Declaration(text)) {
    // A declaration gives no argument a value.
    return;
  }
  executable_ = true;
  Executable(text);
}

// The arrays, EXTERNAL and INTRINSIC names a statement declares; false when it is no
// declaration.
bool ArgumentUseReader::Declaration(std::string_view text) {
  const auto array = [this](std::string_view name) { AddLocal(name, kArray); };
  std::string_view rest = text;
  if (TakeTypeSpec(rest)) {
    std::string_view items = rest;
    bool dimensioned = false;
    const size_t colons = TopLevelColons(rest);
    if (colons != std::string_view::npos) {
      const std::string_view attributes = rest.substr(0, colons);
      items = rest.substr(colons + 2);
      dimensioned = HoldsAttribute(attributes, "DIMENSION");
      const bool external = HoldsAttribute(attributes, "EXTERNAL"), intrinsic = HoldsAttribute(attributes, "INTRINSIC");
      if (external || intrinsic || dimensioned) {
        const LocalKind kind = external ? kExternal : intrinsic ? kIntrinsic : kArray;
        ForEachTopLevelPiece(items, [&](std::string_view piece, size_t) {
          AddLocal(LeadingName(TrimView(piece)), kind);
          return true;
        });
      }
    }
    ForEachDimensionedItem(items, array);
    return true;
  }
  const std::string_view word = LeadingName(text);
  if (word == "EXTERNAL" || word == "INTRINSIC") {
    std::string_view list = SkipBlanks(text.substr(word.size()));
    if (list.starts_with("::")) list.remove_prefix(2);
    const LocalKind kind = word == "EXTERNAL" ? kExternal : kIntrinsic;
    ForEachTopLevelPiece(list, [&](std::string_view piece, size_t) {
      AddLocal(LeadingName(TrimLeftView(piece)), kind);
      return true;
    });
    return true;
  }
  if (word == "COMMON") {
    // "COMMON /B/ A( 10 ), X, /C/ Y": the items between commas and slashes (a block's name too,
    // which has no bracket).
    const std::string_view list = text.substr(6);
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i <= list.size(); ++i) {
      const char c = i < list.size() ? list[i] : ',';
      if (c == '(') ++depth;
      if (c == ')') --depth;
      if (depth != 0 || (c != ',' && c != '/')) continue;
      ForEachDimensionedItem(list.substr(start, i - start), array);
      start = i + 1;
    }
    return true;
  }
  for (std::string_view dimensioning : kDimensioningWords) {
    if (!BeginsWith(text, dimensioning)) continue;
    std::string_view list = SkipBlanks(text.substr(dimensioning.size()));
    if (list.starts_with("::")) list.remove_prefix(2);
    ForEachDimensionedItem(list, array);
    return true;
  }
  for (std::string_view known : kDeclarationStatementWords)
    if (BeginsWith(text, known)) return true;
  return false;
}

const ArgumentUses& ReadArgumentUses(std::string_view text, SourceForm form, const ArgTable& args,
                                     const std::vector<ArgIntent>& documented, bool everyStatement) {
  // One reader for every routine read, as one walk: their room is grown once.
  static const ArgTable kNoArguments;
  thread_local ArgumentUseReader reader(kNoArguments, {});
  reader.Restart(args, documented, everyStatement);
  if (form == SourceForm::Fixed && !everyStatement) {
    thread_local StatementWalk walk{std::string_view()};
    walk.Restart(text);
    walk.Next();  // the header
    for (std::string_view statement = walk.Next(); !statement.empty() && reader.Statement(statement) && !reader.Done();
         statement = walk.Next(reader.Sieve())) {
    }
    return reader.Uses();
  }
  StatementReader statements(text, form);
  std::string statement;
  for (bool header = true;; header = false) {
    statements.NextStatement(statement);
    if (statement.empty()) break;
    if (header) continue;
    if (!reader.Statement(statement) || reader.Done()) break;
  }
  return reader.Uses();
}

}  // namespace brimtal
