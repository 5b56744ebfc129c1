// The extents of an array as a declaration ("A( LDA, N )", "PSI( 12 )", "Q( 0:N )") or a
// documentation line ("dimension (MAX(1,LWORK))", "( ( n*( n + 1 ) )/2 )") writes them, read
// as integer expressions of literals and the routine's own integer arguments, so that the
// number of elements an array argument needs can be worked out before a call. Read only for
// the API unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace brimtal {

// The extents are held as one list of nodes, each after its operands, which it names by
// their places in the list: one allocation for them all, not one per node.
struct ExtentNode {
  enum class Kind : unsigned char { Number, Argument, Add, Subtract, Multiply, Divide, Negate, Max, Min, Abs };
  Kind kind = Kind::Number;
  bool endsExtent = false;  // the root of an extent: its last node
  // The operands' places: left and right of a sum, difference, product, quotient, MAX or MIN
  // (MAX(a, b, c) is held as MAX(a, MAX(b, c))), left alone of Negate and ABS.
  uint32_t left = 0, right = 0;
  uint32_t argument = 0;  // of an Argument: its entry in the routine's argument table
  long long number = 0;   // of a Number
};

// Why a text gives no extents.
enum class ExtentFailure {
  None,
  AssumedSize,  // "*" as an extent
  OtherName,    // a name that is no integer argument of the routine (failedName tells it)
  OtherText,    // anything else: "**", a real literal, another function, a bracket left open
};

struct ExtentReading {
  std::vector<ExtentNode> extents;  // the nodes of every dimension in turn; empty when failure is not None
  ExtentFailure failure = ExtentFailure::None;
  std::string failedName;  // upper case
};

// Returns the entry of the argument a name stands for (the name as written, any case), or
// npos when the name is no argument whose value may size an array. It refers to the caller's
// function, which must outlive it (a lambda handed straight to ReadExtents does), and calls it
// without the copy and allocation of a std::function.
class ExtentArgument {
 public:
  template <typename Lookup, typename = std::enable_if_t<!std::is_same_v<std::decay_t<Lookup>, ExtentArgument>>>
  ExtentArgument(const Lookup& lookup)  // not explicit: a lambda converts as to a std::function
      : lookup_(&lookup), call_([](const void* function, std::string_view name) -> size_t {
          return (*static_cast<const Lookup*>(function))(name);
        }) {}
  size_t operator()(std::string_view name) const { return call_(lookup_, name); }

 private:
  const void* lookup_;
  size_t (*call_)(const void* function, std::string_view name);
};

// Reads a list of extents, "LDA,N" or "0:N" (lower and upper bound: upper - lower + 1),
// written with integer literals, names, + - * /, brackets, MAX, MIN and ABS (any case) and
// blanks.
ExtentReading ReadExtents(std::string_view text, const ExtentArgument& argumentOf);

struct DocumentedDimension;

// The number of elements an array argument needs: the product of its extents, from the first
// that gives them: its declaration's explicit shape ("PHI(NEQN,16)"), then its documented
// dimension, when that is not conditional.
struct ArrayLength {
  enum class Source { None, Declaration, Documentation };
  Source source = Source::None;
  std::vector<ExtentNode> extents;  // as ExtentReading holds them; empty when the source is None
  // Why there are none, from what the documentation (else the declaration) says.
  enum class Missing {
    None,
    Undocumented,  // an assumed size and no documented dimension
    AssumedSize,   // documented as "(LDA,*)" too
    OtherName,     // a name other than an integer argument: "( LDA, ka )", M that is an output
    Conditional,   // "(M) if SIDE = 'L'"
    OtherText,     // anything else ExtentReading refuses
  };
  Missing missing = Missing::None;
  std::string otherName;  // of OtherName
};

// The declaration's bracket ("(LDA,*)", "(12)"; empty for a scalar) and the documented
// dimension, or nullptr.
ArrayLength WorkOutArrayLength(std::string_view declaredBracket, const DocumentedDimension* documented,
                               const ExtentArgument& argumentOf);

}  // namespace brimtal
