// What the statements of a routine say of its dummy arguments: INTENT attributes and
// statements, and the statements that give an argument a value (an assignment, a DO loop, a
// READ). Read only for the API unit.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "converter/fortran/source_form.h"

namespace brimtal {

enum class ArgIntent : unsigned char { Unknown, In, Out, InOut };

// "IN", "OUT", "INOUT" or "IN OUT" (blanks anywhere, any case); Unknown for anything else.
ArgIntent IntentOfSpec(std::string_view spec);

// Whether the text (upper case) begins with a word a type declaration or an INTENT statement
// begins with.
bool BeginsDeclaration(std::string_view text);

// The intent and the names of "INTEGER, INTENT(IN) :: N, M" or "INTENT(OUT) X"; no names
// when the statement carries no INTENT, or is no declaration.
struct IntentDeclaration {
  ArgIntent intent = ArgIntent::Unknown;
  std::vector<std::string_view> names;
};
IntentDeclaration ReadIntentDeclaration(std::string_view statement);

// A visitor of names handed to a call without a copy: it refers to the caller's callable, which
// outlives the call.
class NameVisitor {
 public:
  template <typename Callable>
    requires(!std::is_same_v<std::remove_cvref_t<Callable>, NameVisitor>)
  NameVisitor(Callable&& callable)
      : callable_(const_cast<void*>(static_cast<const void*>(&callable))),
        call_([](void* held, std::string_view name) {
          (*static_cast<std::remove_reference_t<Callable>*>(held))(name);
        }) {}
  void operator()(std::string_view name) const { call_(callable_, name); }

 private:
  void* callable_;
  void (*call_)(void*, std::string_view);
};

// Calls the visitor with each name a statement (upper case, as the reader yields it) gives a
// value to: the target of an assignment ("N = 0", "A(I,J) = 0", also after a logical IF or
// a WHERE), the variable of a DO loop, the items of a READ and the variables of its
// implied DO loops, ASSIGN's variable, and the variables of IOSTAT=, IOMSG= and SIZE=
// (every specifier of INQUIRE but UNIT=, FILE= and ID=).
void ForEachAssignedName(std::string_view statement, NameVisitor visit);

// A name that ForEachAssignedName finds written against the word before it, where a search for
// where names begin does not see it: a DO statement's variable against DO or its label ("DOX =
// 1, N", "DO 10X = 1, N"), the name against ASSIGN's TO ("ASSIGN 10 TOX"). The text begins with
// the keyword (any case) and may stop short of the statement's end: cut tells that it ended
// before the name did, or before it was known whether one is there. Empty for none.
std::string_view NameWrittenAgainstKeyword(std::string_view text, bool& cut);

// What the first word of a statement (letter case ignored) says of the names after it: READ,
// INQUIRE and ASSIGN may give any of them a value; after the condition of IF, WHERE and FORALL
// may stand a statement that does.
enum class ReadingWord { None, Reads, Condition };
ReadingWord ReadingWordOf(std::string_view word);
// Whether READ, INQUIRE or ASSIGN (letter case ignored) begins anywhere in the text: what a
// condition's statement may begin with.
bool HoldsReadingWord(std::string_view text);

// Where a routine's executable statements begin, from its statement lines as the file holds
// them (either case, continuations as they stand): the documentation stands before them.
class DeclarationPartLook {
 public:
  // A line that is no comment line, without its LF.
  void StatementLine(std::string_view line, SourceForm form);

  // Whether a statement after the header has begun with a word that no declaration
  // statement begins with: the routine's executable part has begun.
  bool PastDeclarations() const { return pastDeclarations_; }

 private:
  bool continues_ = false;  // free form: the line before ended with "&", or may have
  int statements_ = 0;
  bool pastDeclarations_ = false;
};

}  // namespace brimtal
