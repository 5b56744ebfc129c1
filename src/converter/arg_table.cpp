/*
 * Keeps arguments in the order they were first named, with an index from name to position. SetArg
 * and FindArg both go through KeyOf, so case does not matter. entries_ and index_ must grow and be
 * cleared together.
 */
#include "converter/arg_table.h"

#include "converter/pascal_names.h"
#include "converter/type_mapping.h"
#include "support/text_utils.h"

namespace brimtal {

namespace {

std::string KeyOf(std::string_view name) { return Trim(UpperCase(name)); }

std::string Field(std::string value) {
  if (value.size() > kTargFieldLength) value.resize(kTargFieldLength);
  return value;
}

}  // namespace

int ArgTable::FindArg(std::string_view name) const {
  const std::string key = KeyOf(name);
  if (key.empty()) return -1;
  auto found = index_.find(key);
  return found == index_.end() ? -1 : found->second;
}

void ArgTable::SetArg(std::string_view name, std::string_view type, std::string_view suffix, TypeMapper& mapper) {
  const std::string key = KeyOf(name);
  if (key.empty()) return;
  // The size before the push is the new entry's position; a repeated name keeps its old one.
  auto [found, added] = index_.try_emplace(key, static_cast<int>(entries_.size()));
  if (added) {
    Entry entry{key, Targ{}};
    // Only Name gets the underscore; the key stays plain for lookups.
    entry.arg.Name = Field(IsPascalReservedWord(key) ? key + "_" : key);
    entries_.push_back(std::move(entry));
  }
  // Without a type the call only reserves the position; a later call can fill it in.
  if (type.empty()) return;

  Targ& arg = entries_[static_cast<size_t>(found->second)].arg;
  arg.IsCharacter = type.substr(0, 9) == "CHARACTER";
  arg.FortranType = Field(UpperCase(type));
  arg.Spec = Field(UpperCase(suffix));
  // MapType receives arg, so the other fields are set first.
  arg.PascalType = Field(mapper.MapType(arg));
}

bool ArgTable::HasCharacterArg() const {
  for (const Entry& entry : entries_)
    if (entry.arg.IsCharacter) return true;
  return false;
}

void ArgTable::ClearArgs() {
  entries_.clear();
  index_.clear();
}

}  // namespace brimtal
