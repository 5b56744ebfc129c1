#include "converter/fortran/array_extents.h"

#include "converter/fortran/routine_documentation.h"
#include "support/text_utils.h"

namespace brimtal {

namespace {

// Brackets nested deeper than this are no extent anyone writes.
constexpr int kDeepest = 32;
// A literal of more digits could overflow the count.
constexpr size_t kLongestNumber = 9;
// The nodes a list's first gets room for.
constexpr size_t kFewNodes = 8;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class ExtentParser {
 public:
  // The nodes go after those the list holds already.
  ExtentParser(std::string_view text, const ExtentArgument& argumentOf, std::vector<ExtentNode>& nodes)
      : text_(text), argumentOf_(argumentOf), nodes_(nodes) {}

  // The list's nodes, or none (the list emptied) and why.
  ExtentFailure ReadList() {
    if (ReadNamesAndLiterals()) return failure_;
    for (;;) {
      const uint32_t extent = Bounds();
      if (failure_ != ExtentFailure::None) break;
      nodes_[extent].endsExtent = true;
      if (!Take(',')) break;
    }
    if (failure_ == ExtentFailure::None && Peek() != 0) Fail(ExtentFailure::OtherText);
    if (failure_ != ExtentFailure::None) nodes_.clear();
    return failure_;
  }

  const std::string& FailedName() const { return failedName_; }

 private:
  // Most lists are names and literals between commas, "LDA, N", and are read straight into
  // the nodes the descent through sums and products would make of them. They are found out
  // before any name is looked up, so that any other list goes to the descent whole; false then.
  bool ReadNamesAndLiterals() {
    std::string_view items[kFewNodes];
    size_t count = 0;
    for (size_t at = 0;;) {
      while (at < text_.size() && IsWhite(text_[at])) ++at;
      const size_t start = at;
      if (at < text_.size() && IsLetter(text_[at])) {
        while (at < text_.size() && (IsLetter(text_[at]) || IsDigit(text_[at]) || text_[at] == '_')) ++at;
      } else if (at < text_.size() && IsDigit(text_[at])) {
        while (at < text_.size() && IsDigit(text_[at])) ++at;
        if (at - start > kLongestNumber || (at < text_.size() && (IsLetter(text_[at]) || text_[at] == '.'))) return false;
      } else {
        return false;  // an empty extent, an operator, a bracket
      }
      if (count == kFewNodes) return false;
      items[count++] = text_.substr(start, at - start);
      while (at < text_.size() && IsWhite(text_[at])) ++at;
      if (at == text_.size()) break;
      if (text_[at] != ',') return false;
      ++at;
    }
    for (size_t i = 0; i < count; ++i) {
      uint32_t node;
      if (IsDigit(items[i][0])) {
        long long number = 0;
        for (const char c : items[i]) number = number * 10 + (c - '0');
        node = Add(ExtentNode::Kind::Number);
        nodes_[node].number = number;
      } else {
        node = Name(items[i]);
        if (failure_ != ExtentFailure::None) {
          nodes_.clear();
          return true;
        }
      }
      nodes_[node].endsExtent = true;
    }
    return true;
  }

  // "upper" or "lower:upper".
  uint32_t Bounds() {
    uint32_t upper = Sum();
    if (!Take(':')) return upper;
    const uint32_t lower = upper;
    upper = Sum();
    const uint32_t span = Binary(ExtentNode::Kind::Subtract, upper, lower);
    const uint32_t one = Add(ExtentNode::Kind::Number);
    nodes_[one].number = 1;
    return Binary(ExtentNode::Kind::Add, span, one);
  }

  uint32_t Sum() {
    uint32_t left = Product();
    for (;;) {
      if (Take('+'))
        left = Binary(ExtentNode::Kind::Add, left, Product());
      else if (Take('-'))
        left = Binary(ExtentNode::Kind::Subtract, left, Product());
      else
        return left;
    }
  }

  uint32_t Product() {
    uint32_t left = Signed();
    for (;;) {
      const char c = Peek();
      if (c == '*' && Next() == '*') {  // a power
        Fail(ExtentFailure::OtherText);
        return left;
      }
      if (Take('*'))
        left = Binary(ExtentNode::Kind::Multiply, left, Signed());
      else if (Take('/'))
        left = Binary(ExtentNode::Kind::Divide, left, Signed());
      else
        return left;
    }
  }

  uint32_t Signed() {
    if (Peek() != '+' && Peek() != '-') return Primary();
    uint32_t node = 0;
    if (++depth_ > kDeepest) {
      Fail(ExtentFailure::OtherText);
    } else if (Take('+')) {
      node = Signed();
    } else if (Take('-')) {
      const uint32_t operand = Signed();
      node = Add(ExtentNode::Kind::Negate);
      nodes_[node].left = operand;
    }
    --depth_;
    return node;
  }

  // The node's place; past a failure, 0 and no node.
  uint32_t Primary() {
    uint32_t node = 0;
    if (failure_ != ExtentFailure::None) return node;
    if (++depth_ > kDeepest) {
      Fail(ExtentFailure::OtherText);
      return node;
    }
    const char c = Peek();
    if (c == '*') {
      Fail(ExtentFailure::AssumedSize);
    } else if (c == '(') {
      ++at_;
      node = Sum();
      if (!Take(')')) Fail(ExtentFailure::OtherText);
    } else if (IsDigit(c)) {
      const size_t start = at_;
      long long number = 0;
      for (; at_ < text_.size() && IsDigit(text_[at_]); ++at_)
        if (at_ - start < kLongestNumber) number = number * 10 + (text_[at_] - '0');
      // "1.5", "2D0", "1E3" are no integer literals.
      if (at_ - start > kLongestNumber || (at_ < text_.size() && (IsLetter(text_[at_]) || text_[at_] == '.'))) {
        Fail(ExtentFailure::OtherText);
      } else {
        node = Add(ExtentNode::Kind::Number);
        nodes_[node].number = number;
      }
    } else if (IsLetter(c)) {
      const size_t start = at_;
      while (at_ < text_.size() && (IsLetter(text_[at_]) || IsDigit(text_[at_]) || text_[at_] == '_')) ++at_;
      const std::string_view name = text_.substr(start, at_ - start);
      if (Peek() == '(')
        node = Call(name);
      else
        node = Name(name);
    } else {
      Fail(ExtentFailure::OtherText);
    }
    --depth_;
    return node;
  }

  // MAX, MIN (two or more operands) and ABS (one), as Fortran's intrinsics.
  uint32_t Call(std::string_view name) {
    ExtentNode::Kind kind;
    if (SameTextAscii(name, "MAX"))
      kind = ExtentNode::Kind::Max;
    else if (SameTextAscii(name, "MIN"))
      kind = ExtentNode::Kind::Min;
    else if (SameTextAscii(name, "ABS"))
      kind = ExtentNode::Kind::Abs;
    else {
      Fail(ExtentFailure::OtherText);
      return 0;
    }
    Take('(');
    // The operands wait on a stack that calls inside them use above them.
    const size_t first = operands_.size();
    do operands_.push_back(Sum());
    while (failure_ == ExtentFailure::None && Take(','));
    if (!Take(')')) Fail(ExtentFailure::OtherText);
    const size_t count = operands_.size() - first;
    if (kind == ExtentNode::Kind::Abs ? count != 1 : count < 2) Fail(ExtentFailure::OtherText);
    uint32_t node = 0;
    if (failure_ == ExtentFailure::None) {
      // From the right: MAX(a, MAX(b, c)).
      node = operands_.back();
      if (kind == ExtentNode::Kind::Abs) {
        node = Add(kind);
        nodes_[node].left = operands_.back();
      }
      for (size_t i = operands_.size() - 1; i-- > first;) node = Binary(kind, operands_[i], node);
    }
    operands_.resize(first);
    return node;
  }

  uint32_t Name(std::string_view name) {
    const size_t argument = argumentOf_(name);
    if (argument == std::string::npos) {
      if (failure_ == ExtentFailure::None) failedName_ = UpperCase(name);
      Fail(ExtentFailure::OtherName);
      return 0;
    }
    const uint32_t node = Add(ExtentNode::Kind::Argument);
    nodes_[node].argument = static_cast<uint32_t>(argument);
    return node;
  }

  uint32_t Add(ExtentNode::Kind kind) {
    // Room for a few extents at once: most lists take no more.
    if (nodes_.capacity() == 0) nodes_.reserve(kFewNodes);
    nodes_.emplace_back().kind = kind;
    return static_cast<uint32_t>(nodes_.size() - 1);
  }

  uint32_t Binary(ExtentNode::Kind kind, uint32_t left, uint32_t right) {
    if (failure_ != ExtentFailure::None) return 0;
    const uint32_t node = Add(kind);
    nodes_[node].left = left;
    nodes_[node].right = right;
    return node;
  }

  void SkipBlanks() {
    while (at_ < text_.size() && IsWhite(text_[at_])) ++at_;
  }
  char Peek() {
    SkipBlanks();
    return at_ < text_.size() ? text_[at_] : 0;
  }
  // The character after the next one, blanks between them skipped.
  char Next() {
    SkipBlanks();
    size_t after = at_ + 1;
    while (after < text_.size() && IsWhite(text_[after])) ++after;
    return after < text_.size() ? text_[after] : 0;
  }
  bool Take(char c) {
    if (failure_ != ExtentFailure::None || Peek() != c) return false;
    ++at_;
    return true;
  }
  void Fail(ExtentFailure failure) {
    if (failure_ == ExtentFailure::None) failure_ = failure;
  }

  std::string_view text_;
  const ExtentArgument& argumentOf_;
  std::vector<ExtentNode>& nodes_;
  std::vector<uint32_t> operands_;  // of the MAX, MIN and ABS being read
  size_t at_ = 0;
  int depth_ = 0;
  ExtentFailure failure_ = ExtentFailure::None;
  std::string failedName_;
};

// The length from the documented dimension, read into the length's list (empty, with the
// room a reading of the declaration that gave nothing left).
void ReadDocumentedLength(const DocumentedDimension& documented, const ExtentArgument& argumentOf,
                          ArrayLength& length) {
  ExtentParser reading(documented.extents, argumentOf, length.extents);
  switch (reading.ReadList()) {
    case ExtentFailure::None:
      if (documented.conditional) {
        length.extents.clear();
        length.missing = ArrayLength::Missing::Conditional;
        return;
      }
      length.source = ArrayLength::Source::Documentation;
      return;
    case ExtentFailure::AssumedSize: length.missing = ArrayLength::Missing::AssumedSize; return;
    case ExtentFailure::OtherName:
      length.missing = ArrayLength::Missing::OtherName;
      length.otherName = reading.FailedName();
      return;
    case ExtentFailure::OtherText: length.missing = ArrayLength::Missing::OtherText; return;
  }
}

}  // namespace

ExtentReading ReadExtents(std::string_view text, const ExtentArgument& argumentOf) {
  ExtentReading reading;
  ExtentParser parser(text, argumentOf, reading.extents);
  reading.failure = parser.ReadList();
  if (reading.failure != ExtentFailure::None) reading.failedName = parser.FailedName();
  return reading;
}

namespace {

// The length as it is kept, with the unit's routines, until the unit is written: its list
// holds no more room than its nodes (a reading takes room for a few; thousands of lengths are
// kept, most with one or two nodes or none).
ArrayLength Kept(ArrayLength&& length) {
  if (length.extents.empty())
    std::vector<ExtentNode>().swap(length.extents);
  else if (length.extents.size() < length.extents.capacity())
    length.extents.shrink_to_fit();
  return std::move(length);
}

ArrayLength ReadArrayLength(std::string_view declaredBracket, const DocumentedDimension* documented,
                            const ExtentArgument& argumentOf) {
  ArrayLength length;
  std::string_view inside = TrimView(declaredBracket);
  if (inside.size() >= 2 && inside.front() == '(' && inside.back() == ')') inside = inside.substr(1, inside.size() - 2);
  // A bracket whose last extent is assumed, "(LDA,*)" as most are, gives no extents whatever
  // stands before it (an extent ends in a name, a literal or a bracket): with a documented
  // dimension to go on to, why it gives none does not count, and it is not read.
  size_t last = inside.size();
  while (last > 0 && IsWhite(inside[last - 1])) --last;
  if (documented == nullptr || last == 0 || inside[last - 1] != '*') {
    // Both readings go into the length's own list, the second into the room the first left.
    ExtentParser declared(inside, argumentOf, length.extents);
    const ExtentFailure declaredFailure = declared.ReadList();
    if (declaredFailure == ExtentFailure::None) {
      length.source = ArrayLength::Source::Declaration;
      return length;
    }
    if (documented == nullptr) {
      length.missing = declaredFailure == ExtentFailure::AssumedSize ? ArrayLength::Missing::Undocumented
                       : declaredFailure == ExtentFailure::OtherName ? ArrayLength::Missing::OtherName
                                                                     : ArrayLength::Missing::OtherText;
      length.otherName = declared.FailedName();
      return length;
    }
  }
  ReadDocumentedLength(*documented, argumentOf, length);
  return length;
}

}  // namespace

ArrayLength WorkOutArrayLength(std::string_view declaredBracket, const DocumentedDimension* documented,
                               const ExtentArgument& argumentOf) {
  return Kept(ReadArrayLength(declaredBracket, documented, argumentOf));
}

}  // namespace brimtal
