// The dummy arguments of the routine being converted, in header order (for a FUNCTION the
// result RESULT_ first), each with its Fortran type, suffix and Pascal type once typed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brimtal {

constexpr size_t kTargFieldLength = 64;
// The entry of a FUNCTION's result, first in the table.
inline constexpr std::string_view kResultKey = "RESULT_";

struct Targ {
  std::string Name;         // the Pascal side's name: the key, with "_" after a reserved word
  std::string Spec;         // dimension or length suffix, no blanks, e.g. "(LDA,*)", "*1"
  std::string FortranType;  // e.g. "DOUBLE PRECISION", "COMPLEX*16"
  std::string PascalType;   // e.g. "ary2double"; empty when untyped
  bool IsCharacter = false;
  // A CHARACTER array: FortranType holds "CHARACTER" and the element length ("CHARACTER*8"),
  // Spec the dimensions.
  bool IsCharacterArray = false;
  // A dummy procedure: the address of a routine, passed by value as a Pascal pointer.
  bool IsProcedure = false;
};

// How the writing side names and types an argument: the table asks it when an argument is
// entered (its Pascal name) and each time one is typed (its Pascal type).
class ArgTyping {
 public:
  virtual ~ArgTyping() = default;
  // Whether the argument of that key is written with "_" after its name (a reserved word).
  virtual bool TakesNameSuffix(std::string_view key) const = 0;
  // The Pascal type name for the argument's FortranType and Spec.
  virtual const std::string& MapType(const Targ& arg) = 0;
};

// The length text of a CHARACTER argument's elements: "*8", "(1)", "*(*)" or empty.
std::string_view ElementLengthText(const Targ& arg);

class ArgTable {
 public:
  struct Entry {
    std::string key;  // upper case, trimmed, as written in Fortran
    Targ arg;
  };

  // The entry number of the name (upper-cased, trimmed), or -1; an empty name gives -1.
  int FindArg(std::string_view name) const;
  // Adds the name when new (untyped); with a type, also types it: FortranType and Spec
  // upper-cased, PascalType from the mapper. An empty name does nothing; an empty type
  // leaves an existing entry as it was.
  // A CHARACTER array is typed with its length in the type and its dimensions as the suffix.
  void SetArg(std::string_view name, std::string_view type, std::string_view suffix, ArgTyping& typing,
              bool characterArray = false);
  // The same for the entry of that number (FindArg's), which must exist.
  void SetArgAt(size_t index, std::string_view type, std::string_view suffix, ArgTyping& typing,
                bool characterArray = false);
  // The argument is a dummy procedure from now on; its Pascal type is "pointer".
  void SetProcedure(std::string_view name);
  bool HasCharacterArg() const;
  void ClearArgs();

  size_t Count() const { return entries_.size(); }
  const Entry& operator[](size_t index) const { return entries_[index]; }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  int IndexOfKey(std::string_view key) const;

  std::vector<Entry> entries_;
  // By entry: its key's length and first seven characters in one word (see KeyTag).
  std::vector<uint64_t> tags_;
  // By a key's first character (its low six bits): a bit for each length a key has (63 for
  // every longer one). Most names looked up are no argument: they are ruled out here.
  std::array<uint64_t, 64> lengthsByFirst_{};
  // Only for long argument lists; a short one is searched in order, which is faster.
  std::unordered_map<std::string, int> index_;
};

}  // namespace brimtal
