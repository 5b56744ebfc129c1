/*
 * Keeps the arguments of a routine in order of first entry and finds them by normalized name.
 * SetArg adds an unknown name at the end and hands over to SetArgAt, which stores the type and
 * asks the ArgTyping for the Pascal one. Lookups go through IndexOfKey, which relies on the
 * entries, tags, length bits and, for long lists, the hash index being updated together. Entries
 * are never removed singly, so an entry number holds until ClearArgs.
 */
#include "converter/fortran/arg_table.h"

#include <algorithm>

#include "support/text_utils.h"

namespace brimtal {

namespace {

constexpr size_t kIndexedFrom = 32;
constexpr std::string_view kCharacterKeyword = "CHARACTER";
constexpr std::string_view kProcedurePascalType = "pointer";

bool IsKeyForm(std::string_view name) {
  if (name.empty() || IsWhite(name.front()) || IsWhite(name.back())) return false;
  for (char c : name)
    if (c >= 'a' && c <= 'z') return false;
  return true;
}

// The name upper-cased and trimmed; names that are so already (the usual case) are not copied.
std::string_view KeyOf(std::string_view name, std::string& buffer) {
  // The result views either the caller's name or the buffer, so both must outlive it.
  if (IsKeyForm(name)) return name;
  buffer.assign(TrimView(name));
  UpperCaseInPlace(buffer);
  return buffer;
}

// Stores at most the first 64 characters.
void SetField(std::string& field, std::string_view value) {
  field.assign(value.substr(0, kTargFieldLength));
}

// A key's length and its first seven characters in one word: equal words mean equal keys up
// to seven characters, and tell nearly every other pair of keys apart at once.
constexpr size_t kTagCharacters = 7;
// The length takes the top byte and the characters fill up from the lowest: "N" gives
// 0x010000000000004E.
uint64_t KeyTag(std::string_view key) {
  uint64_t tag = uint64_t{std::min<size_t>(key.size(), 255)} << 56;
  const size_t count = std::min(key.size(), kTagCharacters);
  for (size_t i = 0; i < count; ++i) tag |= uint64_t{static_cast<unsigned char>(key[i])} << (8 * i);
  return tag;
}

// The key must not be empty, as its first character is read; "A" (65) falls in slot 1.
size_t FirstSlot(std::string_view key) { return static_cast<unsigned char>(key[0]) & 63; }
uint64_t LengthBit(std::string_view key) { return uint64_t{1} << std::min<size_t>(key.size(), 63); }

}  // namespace

int ArgTable::IndexOfKey(std::string_view key) const {
  // A clear bit proves the key absent, while a set one only means that a search is worthwhile.
  if (key.empty() || (lengthsByFirst_[FirstSlot(key)] & LengthBit(key)) == 0) return -1;
  if (!index_.empty()) {
    auto found = index_.find(std::string(key));
    return found == index_.end() ? -1 : found->second;
  }
  const uint64_t tag = KeyTag(key);
  // "WORKSPACE1" and "WORKSPACE2" have the same tag (length 10, "WORKSPA"), so keys past seven
  // characters are compared in full.
  for (size_t i = 0; i < tags_.size(); ++i)
    if (tags_[i] == tag && (key.size() <= kTagCharacters || entries_[i].key == key)) return static_cast<int>(i);
  return -1;
}

int ArgTable::FindArg(std::string_view name) const {
  std::string buffer;
  const std::string_view key = KeyOf(name, buffer);
  return key.empty() ? -1 : IndexOfKey(key);
}

std::string_view ElementLengthText(const Targ& arg) {
  // "CHARACTER*8" gives "*8", a view into the argument that lasts only until it is typed again.
  if (arg.IsCharacterArray) return std::string_view(arg.FortranType).substr(kCharacterKeyword.size());
  return arg.Spec;
}

void ArgTable::SetArg(std::string_view name, std::string_view type, std::string_view suffix, ArgTyping& typing,
                      bool characterArray) {
  std::string buffer;
  const std::string_view key = KeyOf(name, buffer);
  if (key.empty()) return;
  int index = IndexOfKey(key);
  if (index < 0) {
    index = static_cast<int>(entries_.size());
    // The key is copied before the table grows: the name may be a view of a field of it.
    std::string newKey(key);
    Entry& entry = entries_.emplace_back();
    entry.key = std::move(newKey);
    const std::string_view stored = entry.key;
    SetField(entry.arg.Name, stored);
    if (typing.TakesNameSuffix(stored)) SetField(entry.arg.Name, entry.key + "_");
    tags_.push_back(KeyTag(stored));
    lengthsByFirst_[FirstSlot(stored)] |= LengthBit(stored);
    // The 32nd entry brings all 32 into the index, itself included; later ones join singly.
    if (entries_.size() == kIndexedFrom) {
      for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].key, static_cast<int>(i));
    } else if (entries_.size() > kIndexedFrom) {
      index_.emplace(entries_.back().key, index);
    }
  }
  SetArgAt(static_cast<size_t>(index), type, suffix, typing, characterArray);
}

void ArgTable::SetArgAt(size_t index, std::string_view type, std::string_view suffix, ArgTyping& typing,
                        bool characterArray) {
  if (type.empty()) return;
  Targ& arg = entries_[index].arg;
  arg.IsCharacter = type.substr(0, kCharacterKeyword.size()) == kCharacterKeyword;
  arg.IsCharacterArray = arg.IsCharacter && characterArray;
  SetField(arg.FortranType, type);
  UpperCaseInPlace(arg.FortranType);
  SetField(arg.Spec, suffix);
  UpperCaseInPlace(arg.Spec);
  // A procedure stays "pointer" whether its type is declared before or after SetProcedure.
  if (arg.IsProcedure) return;
  // Comes last because the mapper reads the fields set above.
  SetField(arg.PascalType, typing.MapType(arg));
}

void ArgTable::SetProcedure(std::string_view name) {
  std::string buffer;
  const int index = IndexOfKey(KeyOf(name, buffer));
  // An unknown name is ignored, not added.
  if (index < 0) return;
  Targ& arg = entries_[static_cast<size_t>(index)].arg;
  arg.IsProcedure = true;
  arg.PascalType = kProcedurePascalType;
}

bool ArgTable::HasCharacterArg() const {
  for (const Entry& entry : entries_)
    if (entry.arg.IsCharacter) return true;
  return false;
}

void ArgTable::ClearArgs() {
  // All four go together: a leftover tag would yield the number of an entry that is gone.
  entries_.clear();
  tags_.clear();
  lengthsByFirst_.fill(0);
  index_.clear();
}

}  // namespace brimtal
