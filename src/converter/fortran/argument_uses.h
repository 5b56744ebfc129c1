// What a routine's statements do with its dummy arguments: the ones they give a value to,
// whole or in part, and the procedures they hand them to as actual arguments. Whether a
// procedure of the library may change what it is handed is known only once every routine
// of the run is read (see run_inputs.h). Read only for the API unit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "converter/fortran/argument_intents.h"
#include "converter/fortran/source_form.h"
#include "converter/fortran/statement_walk.h"

namespace brimtal {

class ArgTable;

// An argument handed as an actual argument (itself, an element, a substring) to a procedure
// that the routine names: a routine of the run, or one outside it.
struct ArgumentPassing {
  ArgumentPassing() = default;
  ArgumentPassing(size_t entry, std::string_view called, size_t at, std::string_view word)
      : argument(entry), procedure(called), position(at), keyword(word) {}

  size_t argument = 0;    // the entry of the routine's argument table
  std::string procedure;  // upper case
  size_t position = 0;    // among the actual arguments, from 0
  std::string keyword;    // "N" of "CALL P( N = K )"; position then counts nothing
};

// An argument that can be an input no more (a dummy procedure, one that an INTENT or its
// documentation says is an output, one the routine has given a value to) is followed no
// further: what is given to it or what it is handed to after that is left out.
struct ArgumentUses {
  // By entry of the argument table.
  std::vector<ArgIntent> declared;  // an INTENT attribute or statement; Unknown without one
  // The statements give it a value, whole or in part: an assignment, a DO variable (of an
  // implied DO loop too), a READ, a specifier that returns a value, an internal WRITE.
  std::vector<bool> assigned;
  // Handed to a dummy procedure, which the caller's code supplies and may write it.
  std::vector<bool> toDummyProcedure;
  std::vector<ArgumentPassing> passings;  // each once, in the order first read
};

// Takes a routine's statements one by one, upper case as the reader yields them, from the
// one after its header on. The argument table must be typed: its arrays, CHARACTER arguments
// and dummy procedures tell an element or a call from a call of a routine.
class ArgumentUseReader : public NameSieve {
 public:
  // documented: by entry, what the documentation says (an output or an input and output is
  // not followed); empty for none. everyStatement: each executable statement is looked into
  // for what it gives a value to, even one where no followed argument stands where it could
  // be given one (for tests: both ways must agree).
  ArgumentUseReader(const ArgTable& args, const std::vector<ArgIntent>& documented, bool everyStatement = false);
  // Reads another routine's statements from the start (the same as a reader made anew), with
  // the room the reading has grown so far.
  void Restart(const ArgTable& args, const std::vector<ArgIntent>& documented, bool everyStatement = false);

  // False for the routine's END statement, after which nothing is read.
  bool Statement(std::string_view statement);
  // Whether the statements left can change nothing: the executable part has begun and no
  // argument is followed any more.
  bool Done() const { return executable_ && followedCount_ == 0; }
  ArgumentUses Finish();
  // What the statements read so far do, without taking it from the reader.
  const ArgumentUses& Uses() const { return uses_; }
  // What a walk may pass over: in the executable part of a routine that holds no other, a
  // statement in which no followed name stands changes nothing. Null where every statement counts.
  const NameSieve* Sieve() const;
  bool Accepts(std::string_view name) const override;
  bool HandsNothingOn(std::string_view name) const override;

 private:
  // A bracket of the statement being read, and what it is once an occurrence asks.
  enum class Role { Unknown, None, Unnamed, Call, DummyCall, Write };
  struct Bracket {
    size_t open = 0, close = 0;  // close: the text's end when the bracket is not closed
    size_t pieces = 1;           // pieces between its commas, so far
    size_t pieceStart = 0;       // where its last piece so far begins
    bool colon = false;          // a colon outside inner brackets: a substring or a section
    Role role = Role::Unknown;
    std::string_view callee;
    uint64_t calleeHash = 0;  // of the callee, worked out once for all the bracket hands on
  };
  // A followed argument's name in a statement where it may be handed on: inside a bracket,
  // after "(", "," or "=", as the given piece of that bracket.
  struct Occurrence {
    size_t start, end, argument;
    size_t bracket, piece, pieceStart;
  };
  // What a statement's head makes of a bracket: the call of a CALL statement, a keyword's
  // bracket (WRITE's, whose first item may be an internal file, apart; GO TO's, looked into no
  // further), an assigned element's subscripts.
  enum class Head { Call, Keyword, Write, GoTo, Target };
  struct HeadBracket {
    size_t open;
    Head kind;
    std::string_view callee;
  };
  // The routine's own names that tell an element or an intrinsic from a call.
  enum LocalKind : unsigned char { kArray = 1, kExternal = 2, kIntrinsic = 4, kStatementFunction = 8 };
  struct LocalName {
    uint64_t tag;
    size_t start, size;  // the name in localNames_
    unsigned char kinds;
  };
  // Up to this many arguments, the followed names' shapes are gathered anew when one is dropped;
  // past it they are counted (see StopFollowing).
  static constexpr size_t kArgumentsGatheredAnew = 32;
  // A name's tag and entry, in a table of slots.
  struct NameSlot {
    uint64_t tag;
    size_t index;
  };

  // Finds the followed names of an executable statement (label and construct name taken off)
  // and the occurrences among them; true when the statement may give one a value.
  bool LookAt(std::string_view text);
  bool NameAt(std::string_view text, size_t start, bool& mayAssign);
  void FindHeads(std::string_view text);
  Role RoleOf(std::string_view text, Bracket& bracket);
  size_t PastBracketAt(size_t open) const;
  void HandOn(std::string_view text, std::string_view ownDummies = {});
  bool OtherStatement(std::string_view text);
  void BeforeExecutables(std::string_view text);
  bool Declaration(std::string_view text);
  void Executable(std::string_view text);
  void Assigned(std::string_view name);
  void Hand(size_t argument, std::string_view procedure, uint64_t procedureHash, size_t position,
            std::string_view keyword);
  int Argument(std::string_view name) const;
  int Argument(std::string_view name, uint64_t tag) const;
  int Followed(std::string_view name) const;
  int Followed(std::string_view name, uint64_t tag) const;
  int FollowedLong(std::string_view name, uint64_t tag) const;
  bool IsKey(size_t index, std::string_view name) const;
  void StopFollowing(size_t index);
  void FollowedNamesChanged();
  void AddLocal(std::string_view name, LocalKind kind);
  unsigned char LocalKinds(std::string_view name, uint64_t tag) const;

  const ArgTable* args_ = nullptr;
  bool everyStatement_ = false;
  ArgumentUses uses_;
  std::vector<unsigned char> followed_;  // by entry of the argument table
  // The lengths of the followed arguments' names (up to 63) by their first letter: most names
  // of a statement are ruled out at once; then each followed name's length and first seven
  // characters in one word, and its entry.
  uint64_t lengthsByFirst_[26] = {};
  // With many arguments, how many followed names have each first letter and length (26 by 64):
  // a bit of lengthsByFirst_ goes when its count does.
  std::vector<uint32_t> followedByShape_;
  size_t followedCount_ = 0;
  // Every argument's tag and entry (not a FUNCTION's result, nor an empty name) by a hash of
  // the tag; a tag of 0 marks an empty slot. The arguments of one tag stand along the run of
  // slots in their order: the first is found first.
  std::vector<NameSlot> argumentSlots_;
  unsigned argumentSlotShift_ = 0;
  bool shapesCounted_ = false;    // more than kArgumentsGatheredAnew arguments
  uint32_t firstLetterBits_ = 0;  // of the followed names, a bit for each letter
  // The routine's own names, their text one after the other in localNames_, found by a hash of
  // their tags as the arguments are (the index is an entry of locals_).
  std::vector<LocalName> locals_;
  std::string localNames_;
  std::vector<NameSlot> localSlots_;
  unsigned localSlotShift_ = 0;
  // What HandsNothingOn told of short names (of up to seven characters), by a hash of their tags:
  // the walk asks of the same few again and again (MAX, LSAME, an array). An answer holds while
  // the routine's own names stay as they were (the count of their changes tells).
  struct InertName {
    uint64_t tag = 0;
    uint64_t localsChanged = 0;
    bool inert = false;
  };
  mutable std::array<InertName, 64> inertNames_{};
  uint64_t localsChanged_ = 0;
  // The passings by a hash of what they say: each slot holds an entry of uses_.passings + 1, or 0.
  std::vector<uint32_t> passingSlots_;
  std::vector<uint64_t> passingHashes_;  // by entry of uses_.passings
  // What LookAt found in the statement: its brackets, the ones open at the position reached
  // (innermost last), the occurrences, and where the "=" of an assignment stands (npos).
  std::vector<Bracket> brackets_;
  std::vector<size_t> openBrackets_;
  std::vector<Occurrence> occurrences_;
  size_t equals_ = 0;
  size_t lookedAtSize_ = 0;  // the length of the text LookAt looked at: a bracket not closed closes there
  std::vector<HeadBracket> heads_;
  bool ignored_ = false;  // FORMAT, ENTRY, DATA: nothing is handed on
  bool executable_ = false;
  int interfaceDepth_ = 0;  // inside INTERFACE blocks, whose END statements are not the routine's
  int containedDepth_ = 0;  // inside routines after CONTAINS
  bool contains_ = false;
};

// Reads the routine whose header is the text's first statement, up to its END statement: a
// fixed-form text with a StatementWalk; everyStatement reads with the StatementReader and looks
// into every statement for what it gives a value to (for tests: both ways must agree). What it
// returns is the thread's reader's, valid until its next call on the same thread: one reader
// serves every routine of a run, and its lists keep their room.
const ArgumentUses& ReadArgumentUses(std::string_view text, SourceForm form, const ArgTable& args,
                                     const std::vector<ArgIntent>& documented = {}, bool everyStatement = false);

}  // namespace brimtal
