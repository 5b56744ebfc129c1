#include "converter/fortran/array_extents.h"

#include "converter/fortran/routine_documentation.h"
#include "support/text_utils.h"

namespace brimtal {

namespace {

// Brackets nested deeper than this are no extent anyone writes.
constexpr int kDeepest = 32;
// A literal of more digits could overflow the count.
constexpr size_t kLongestNumber = 9;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class ExtentParser {
 public:
  ExtentParser(std::string_view text, const ExtentArgument& argumentOf) : text_(text), argumentOf_(argumentOf) {}

  ExtentReading ReadList() {
    ExtentReading reading;
    for (;;) {
      ExtentNode extent = Bounds();
      if (failure_ != ExtentFailure::None) break;
      reading.extents.push_back(std::move(extent));
      if (!Take(',')) break;
    }
    if (failure_ == ExtentFailure::None && Peek() != 0) Fail(ExtentFailure::OtherText);
    if (failure_ != ExtentFailure::None) {
      reading.extents.clear();
      reading.failure = failure_;
      reading.failedName = failedName_;
    }
    return reading;
  }

 private:
  // "upper" or "lower:upper".
  ExtentNode Bounds() {
    ExtentNode upper = Sum();
    if (!Take(':')) return upper;
    ExtentNode lower = std::move(upper);
    upper = Sum();
    ExtentNode span = Binary(ExtentNode::Kind::Subtract, std::move(upper), std::move(lower));
    ExtentNode one;
    one.number = 1;
    return Binary(ExtentNode::Kind::Add, std::move(span), std::move(one));
  }

  ExtentNode Sum() {
    ExtentNode left = Product();
    for (;;) {
      if (Take('+'))
        left = Binary(ExtentNode::Kind::Add, std::move(left), Product());
      else if (Take('-'))
        left = Binary(ExtentNode::Kind::Subtract, std::move(left), Product());
      else
        return left;
    }
  }

  ExtentNode Product() {
    ExtentNode left = Signed();
    for (;;) {
      const char c = Peek();
      if (c == '*' && Next() == '*') {  // a power
        Fail(ExtentFailure::OtherText);
        return left;
      }
      if (Take('*'))
        left = Binary(ExtentNode::Kind::Multiply, std::move(left), Signed());
      else if (Take('/'))
        left = Binary(ExtentNode::Kind::Divide, std::move(left), Signed());
      else
        return left;
    }
  }

  ExtentNode Signed() {
    if (Peek() != '+' && Peek() != '-') return Primary();
    ExtentNode node;
    if (++depth_ > kDeepest) {
      Fail(ExtentFailure::OtherText);
    } else if (Take('+')) {
      node = Signed();
    } else if (Take('-')) {
      node.kind = ExtentNode::Kind::Negate;
      node.operands.push_back(Signed());
    }
    --depth_;
    return node;
  }

  ExtentNode Primary() {
    ExtentNode node;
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
      while (at_ < text_.size() && IsDigit(text_[at_])) ++at_;
      const std::string_view digits = text_.substr(start, at_ - start);
      // "1.5", "2D0", "1E3" are no integer literals.
      if (digits.size() > kLongestNumber || (at_ < text_.size() && (IsLetter(text_[at_]) || text_[at_] == '.')))
        Fail(ExtentFailure::OtherText);
      else
        node.number = std::stoll(std::string(digits));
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
  ExtentNode Call(std::string_view name) {
    ExtentNode node;
    if (SameTextAscii(name, "MAX"))
      node.kind = ExtentNode::Kind::Max;
    else if (SameTextAscii(name, "MIN"))
      node.kind = ExtentNode::Kind::Min;
    else if (SameTextAscii(name, "ABS"))
      node.kind = ExtentNode::Kind::Abs;
    else {
      Fail(ExtentFailure::OtherText);
      return node;
    }
    Take('(');
    do node.operands.push_back(Sum());
    while (failure_ == ExtentFailure::None && Take(','));
    if (!Take(')')) Fail(ExtentFailure::OtherText);
    const size_t count = node.operands.size();
    if (node.kind == ExtentNode::Kind::Abs ? count != 1 : count < 2) Fail(ExtentFailure::OtherText);
    return node;
  }

  ExtentNode Name(std::string_view name) {
    ExtentNode node;
    const size_t argument = argumentOf_(name);
    if (argument == std::string::npos) {
      if (failure_ == ExtentFailure::None) failedName_ = UpperCase(name);
      Fail(ExtentFailure::OtherName);
      return node;
    }
    node.kind = ExtentNode::Kind::Argument;
    node.argument = argument;
    return node;
  }

  static ExtentNode Binary(ExtentNode::Kind kind, ExtentNode left, ExtentNode right) {
    ExtentNode node;
    node.kind = kind;
    node.operands.push_back(std::move(left));
    node.operands.push_back(std::move(right));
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
  size_t at_ = 0;
  int depth_ = 0;
  ExtentFailure failure_ = ExtentFailure::None;
  std::string failedName_;
};

}  // namespace

ExtentReading ReadExtents(std::string_view text, const ExtentArgument& argumentOf) {
  return ExtentParser(text, argumentOf).ReadList();
}

ArrayLength WorkOutArrayLength(std::string_view declaredBracket, const DocumentedDimension* documented,
                               const ExtentArgument& argumentOf) {
  ArrayLength length;
  std::string_view inside = TrimView(declaredBracket);
  if (inside.size() >= 2 && inside.front() == '(' && inside.back() == ')') inside = inside.substr(1, inside.size() - 2);
  ExtentReading declared = ReadExtents(inside, argumentOf);
  if (declared.failure == ExtentFailure::None) {
    length.source = ArrayLength::Source::Declaration;
    length.extents = std::move(declared.extents);
    return length;
  }
  if (documented == nullptr) {
    length.missing = declared.failure == ExtentFailure::AssumedSize ? ArrayLength::Missing::Undocumented
                     : declared.failure == ExtentFailure::OtherName ? ArrayLength::Missing::OtherName
                                                                    : ArrayLength::Missing::OtherText;
    length.otherName = declared.failedName;
    return length;
  }
  ExtentReading reading = ReadExtents(documented->extents, argumentOf);
  switch (reading.failure) {
    case ExtentFailure::None:
      if (documented->conditional) {
        length.missing = ArrayLength::Missing::Conditional;
        return length;
      }
      length.source = ArrayLength::Source::Documentation;
      length.extents = std::move(reading.extents);
      return length;
    case ExtentFailure::AssumedSize: length.missing = ArrayLength::Missing::AssumedSize; return length;
    case ExtentFailure::OtherName:
      length.missing = ArrayLength::Missing::OtherName;
      length.otherName = reading.failedName;
      return length;
    case ExtentFailure::OtherText: length.missing = ArrayLength::Missing::OtherText; return length;
  }
  return length;
}

}  // namespace brimtal
