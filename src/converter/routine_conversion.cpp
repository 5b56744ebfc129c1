#include "converter/routine_conversion.h"

#include <algorithm>
#include <utility>

#include "converter/export_block.h"
#include "converter/fortran/decl_item_scanner.h"
#include "converter/fortran/routine_body_scan.h"
#include "converter/fortran/statement_forms.h"
#include "converter/fortran/statement_reader.h"
#include "support/text_utils.h"

namespace brimtal {

namespace {

constexpr std::string_view kCharacter = "CHARACTER";

// The length written after a CHARACTER item's dimensions ("*8", "*(LEN)"), taken off the
// front of the rest; empty when the item has no dimensions or no such length.
std::string_view TakeLengthAfterBracket(std::string_view itemSuffix, std::string_view& rest) {
  if (itemSuffix.empty() || itemSuffix[0] != '(' || rest.empty() || rest[0] != '*') return std::string_view();
  size_t end = 1;
  if (end < rest.size() && rest[end] == '(') {
    int depth = 0;
    for (; end < rest.size(); ++end) {
      if (rest[end] == '(') ++depth;
      if (rest[end] == ')' && --depth == 0) {
        ++end;
        break;
      }
    }
  } else {
    while (end < rest.size() && rest[end] >= '0' && rest[end] <= '9') ++end;
  }
  const std::string_view length = rest.substr(0, end);
  rest.remove_prefix(end);
  return length;
}

// Single blanks between the words and no TAB, so that a keyword written with several blanks
// matches its table form "DOUBLE PRECISION".
std::string NormalizedDeclaration(std::string_view statement) {
  std::string normalized = NormalizeBlanks(statement);
  for (char& c : normalized)
    if (c == '\t') c = ' ';
  return normalized;
}

// The bracket of a DIMENSION attribute ("(N,*)"), or empty.
std::string DimensionBracket(std::string_view attributes) {
  std::string compact(1, ',');
  compact += RemoveSpaces(attributes);
  size_t at = compact.find(",DIMENSION(");
  if (at == std::string::npos) return std::string();
  size_t open = at + 10;
  int depth = 0;
  for (size_t i = open; i < compact.size(); ++i) {
    if (compact[i] == '(') ++depth;
    if (compact[i] == ')' && --depth == 0) return compact.substr(open, i - open + 1);
  }
  return compact.substr(open) + ")";
}

}  // namespace

RoutineConversion::RoutineConversion(RoutineContext context, std::string expectedName, SourceForm form)
    : context_(context),
      BareName(std::move(expectedName)),
      nameFromHeader_(BareName.empty()),
      form_(form),
      kinds_(context.modules) {}

bool RoutineConversion::ReadRoutine(std::string_view text) {
  StatementReader reader(text, form_);
  std::string yielded;  // one buffer for every statement
  for (;;) {
    reader.NextStatement(yielded);
    if (yielded.empty()) {
      if (HeaderPos != 0) return true;
      // Only comments: no routine to export, nothing to write.
      errorStatement_.clear();
      return false;
    }
    statementEcho_ += "\r\n";
    statementEcho_ += yielded;
    // The reader's statements are upper case already.
    const std::string_view statement = TrimView(yielded);
    Step step;
    if (HeaderPos == 0) {
      HeaderPos = reader.ReadPos();
      header_ = yielded;
      step = HeaderBranch(statement);
    } else {
      step = DeclarationBranch(statement);
    }
    if (step == Step::Error) {
      errorStatement_ = yielded;
      return false;
    }
    if (step == Step::Finish) break;
  }
  if (!reader.AtEnd() && context_.args.Count() > 0) ReadOn(reader, text);
  // A function typed in its header with a named kind ("REAL(WP) FUNCTION"): the constant
  // is defined after the header.
  if (form_ == SourceForm::Free && !ResolveResultKind()) {
    errorStatement_ = header_;
    return false;
  }
  return true;
}

void RoutineConversion::TypeUndeclared() {
  for (size_t i = 0; i < context_.args.Count(); ++i) {
    const ArgTable::Entry& entry = context_.args[i];
    if (i < calledWithBracket_.size() && calledWithBracket_[i] && entry.key != kResultKey && !entry.arg.IsCharacter &&
        !IsDimensioned(i))
      context_.args.SetProcedure(entry.key);
  }
  for (size_t i = 0; i < context_.args.Count(); ++i) {
    const ArgTable::Entry& entry = context_.args[i];
    if (!entry.arg.FortranType.empty() || entry.arg.IsProcedure) continue;
    const std::string key = entry.key;
    const ImplicitType& type = implicitTypes_.For((context_.isFunction && key == kResultKey) ? ResultName() : key);
    if (type.keyword.empty()) continue;  // IMPLICIT NONE
    TypeArgument(key, type.keyword, type.suffix, "", "", "");
  }
}

RoutineConversion::Step RoutineConversion::HeaderBranch(std::string_view header) {
  std::string statement(header);
  if (context_.acceptPrefixes) statement = WithoutPrefixes(statement);
  if (statement.compare(0, 10, "SUBROUTINE") == 0) {
    context_.isFunction = false;
    statement.erase(0, 10);
  } else {
    context_.isFunction = true;
    const std::string type = RemoveSpaces(TrimView(SplitAt(statement, "FUNCTION")));
    context_.args.SetArg(kResultKey, type, "", context_.typing);
    if (context_.acceptPrefixes) TakeResultClause(statement);
  }
  std::string_view rest = TrimLeftView(statement);
  if (nameFromHeader_) {
    size_t length = 0;
    while (length < rest.size() && IsNameChar(rest[length])) ++length;
    BareName.assign(rest.substr(0, length));
  }
  if (BareName.empty() || rest.substr(0, BareName.size()) != BareName) return Step::Error;
  rest = TrimLeftView(rest.substr(BareName.size()));
  if (rest.empty()) return Step::Finish;
  if (rest[0] != '(') return Step::Error;
  rest.remove_prefix(1);
  if (!rest.empty()) rest.remove_suffix(1);

  const std::string list = RemoveSpaces(rest);
  Countdown = CountChar(list, ',') + 1;
  // A function typed by a later statement: read on to that statement too.
  if (context_.isFunction && ResultUntyped()) ++Countdown;
  std::string_view names = list;
  while (!names.empty()) context_.args.SetArg(SplitAt(names, ","), "", "", context_.typing);
  dimensions_.assign(context_.args.Count(), std::string());
  calledWithBracket_.assign(context_.args.Count(), false);
  return Step::Continue;
}

RoutineConversion::Step RoutineConversion::DeclarationBranch(std::string_view statement) {
  if (form_ == SourceForm::Free) kinds_.Note(statement);
  NoteUses(statement);
  if (const std::string called = CalledRoutine(statement); !called.empty()) MarkProcedure(called);

  // "REALNS = NS" assigns REALNS: only a statement that assigns nothing may declare.
  if (IsAssignmentStatement(statement)) return Step::Continue;
  const std::string normalized = NormalizedDeclaration(statement);
  std::string_view text = normalized;
  ScanDeclItem(text, keyword_, keywordSuffix_, ScanMode::Keyword);
  // Only type declarations count an argument as met; other statements may still say
  // something about the arguments.
  if (keyword_.empty()) {
    implicitTypes_.Apply(text);
    ApplyExternalAndDimension(text);
    return Step::Continue;
  }

  dimension_.clear();
  TakeDoubleColonForm(text);

  const std::string items = RemoveSpaces(text);
  std::string_view rest = items;
  std::string item, itemSuffix;
  while (!rest.empty()) {
    ScanDeclItem(rest, item, itemSuffix, ScanMode::Name);
    // "CHARACTER NAMES(N)*8": a length may follow the dimensions.
    const std::string_view lengthAfter = keyword_ == kCharacter ? TakeLengthAfterBracket(itemSuffix, rest) : "";
    if (!rest.empty()) rest.remove_prefix(1);  // the "," between items
    std::string_view name = item;
    if (context_.isFunction && item == ResultName() && ResultUntyped()) {
      name = kResultKey;
    } else if (context_.args.FindArg(item) < 0) {
      continue;
    }
    TypeArgument(name, keyword_, keywordSuffix_, itemSuffix, lengthAfter, dimension_);
    if (kindUnresolved_) return Step::Error;
    if (--Countdown == 0) return Step::Finish;
  }
  return Step::Continue;
}

// After the statements that finished the routine: the declarations that may still follow
// (EXTERNAL and DIMENSION statements count there), then the rest of the routine, looked at
// only for dummy procedures.
void RoutineConversion::ReadOn(StatementReader& reader, std::string_view routineText) {
  std::string statement, normalized;
  for (;;) {
    reader.NextStatement(statement);
    if (statement.empty()) return;
    // Blanks count only inside "DOUBLE PRECISION" here, and the lists drop them: only a
    // TAB needs the statement normalised.
    std::string_view text = TrimView(statement);
    if (text.find('\t') != std::string_view::npos) {
      normalized = NormalizedDeclaration(text);
      text = normalized;
    }
    if (!MayStandAmongDeclarations(text)) break;
    NoteUses(statement);
    ApplyExternalAndDimension(text);
  }
  if (!NeedsRestOfRoutine()) return;
  // A CALL makes an argument a dummy procedure here only while one is still without a type.
  bool callsCount = false;
  for (const ArgTable::Entry& entry : context_.args)
    callsCount |= entry.key != kResultKey && !entry.arg.IsProcedure && entry.arg.FortranType.empty();
  if (!LookAtBodyStatement(statement, callsCount)) return;

  if (form_ == SourceForm::Free) {
    // Few files are free form: the reader's statements do.
    for (reader.NextStatement(statement); !statement.empty(); reader.NextStatement(statement))
      if (!LookAtBodyStatement(statement, callsCount)) return;
    return;
  }

  // The rest of the body: only the arguments that can still turn out to be procedures.
  RoutineBodyUses uses;
  std::vector<size_t> indexes;
  for (size_t i = 0; i < context_.args.Count(); ++i) {
    const ArgTable::Entry& entry = context_.args[i];
    if (entry.key == kResultKey || entry.arg.IsProcedure || entry.arg.IsCharacter || IsDimensioned(i)) continue;
    uses.names.push_back(entry.key);
    indexes.push_back(i);
  }
  if (callsCount) uses.onCall = [this](std::string_view called) { MarkProcedure(called); };
  ScanRoutineBody(routineText, reader.UnreadPosition(), uses);
  for (size_t i = 0; i < indexes.size(); ++i)
    if (uses.found[i]) calledWithBracket_[indexes[i]] = true;
}

// A statement of the body, up to the routine's END (false from there on): the arguments
// before a bracket, and the routine a CALL names when calls still count.
bool RoutineConversion::LookAtBodyStatement(std::string_view statement, bool callsCount) {
  NoteUses(statement);
  if (routineEnded_) return false;
  if (callsCount)
    if (const std::string called = CalledRoutine(TrimView(statement)); !called.empty()) MarkProcedure(called);
  return true;
}

// The rest of the routine can still make an argument a dummy procedure: one without a
// declared type through a CALL, a scalar one by standing before a bracket.
bool RoutineConversion::NeedsRestOfRoutine() const {
  for (size_t i = 0; i < context_.args.Count(); ++i) {
    const ArgTable::Entry& entry = context_.args[i];
    if (entry.key == kResultKey || entry.arg.IsProcedure) continue;
    if (entry.arg.FortranType.empty() || (!entry.arg.IsCharacter && !IsDimensioned(i))) return true;
  }
  return false;
}

// EXTERNAL names dummy procedures; DIMENSION gives arguments their dimensions.
void RoutineConversion::ApplyExternalAndDimension(std::string_view statement) {
  for (const std::string& name : ExternalNames(statement)) MarkProcedure(name);
  for (const DimensionedName& item : DimensionItems(statement)) {
    const int index = context_.args.FindArg(item.name);
    if (index < 0 || item.name == kResultKey) continue;
    dimensions_[static_cast<size_t>(index)] = item.bracket;
    const Targ& arg = context_.args[static_cast<size_t>(index)].arg;
    if (arg.FortranType.empty()) continue;  // its type declaration, or the implicit type, comes later
    if (!arg.IsCharacter)
      context_.args.SetArg(item.name, arg.FortranType, item.bracket, context_.typing);
    else if (arg.IsCharacterArray)
      context_.args.SetArg(item.name, arg.FortranType, item.bracket, context_.typing, true);
    else
      context_.args.SetArg(item.name, std::string(kCharacter) + arg.Spec, item.bracket, context_.typing, true);
  }
}

// Until the routine's END: remembers the arguments that stand before a bracket.
void RoutineConversion::NoteUses(std::string_view statement) {
  if (routineEnded_) return;
  if (IsEndStatement(statement)) {
    routineEnded_ = true;
    return;
  }
  ForEachNameBeforeBracket(statement, [this](std::string_view name) {
    const int index = context_.args.FindArg(name);
    if (index >= 0 && static_cast<size_t>(index) < calledWithBracket_.size())
      calledWithBracket_[static_cast<size_t>(index)] = true;
  });
}

void RoutineConversion::MarkProcedure(std::string_view name) {
  if (name != kResultKey && context_.args.FindArg(name) >= 0) context_.args.SetProcedure(name);
}

bool RoutineConversion::IsDimensioned(size_t index) const {
  const Targ& arg = context_.args[index].arg;
  if (arg.IsCharacterArray || (!arg.IsCharacter && !arg.Spec.empty() && arg.Spec[0] == '(')) return true;
  return index < dimensions_.size() && !dimensions_[index].empty();
}

// "KEYWORD[*len], attributes :: items": the items follow the first "::", the keyword's
// suffix ends before its first ":", and a DIMENSION attribute gives the items without a
// bracket of their own their dimensions.
void RoutineConversion::TakeDoubleColonForm(std::string_view& text) {
  const size_t inSuffix = keywordSuffix_.find("::");
  const size_t inText = text.find("::");
  if (inSuffix == std::string::npos && inText == std::string_view::npos) return;
  const size_t colon = keywordSuffix_.find(':');
  if (colon != std::string::npos) keywordSuffix_.resize(colon);
  std::string_view attributes;
  if (inSuffix == std::string::npos) {
    attributes = text.substr(0, inText);
    text.remove_prefix(inText + 2);
  }
  if (keyword_ != kCharacter) dimension_ = DimensionBracket(attributes);
}

// "RECURSIVE SUBROUTINE", "PURE REAL(8) FUNCTION", "REAL(8) ELEMENTAL FUNCTION": the
// prefixes go, wherever they stand before SUBROUTINE or FUNCTION.
std::string WithoutPrefixes(const std::string& header) {
  const size_t subroutine = header.find("SUBROUTINE");
  const size_t function = header.find("FUNCTION");
  const size_t keyword = std::min(subroutine, function);
  if (keyword == std::string::npos) return header;
  std::string kept;
  std::string_view words = std::string_view(header).substr(0, keyword);
  while (!(words = TrimLeftView(words)).empty()) {
    const std::string_view word = SplitAt(words, " ");
    if (word == "RECURSIVE" || word == "PURE" || word == "IMPURE" || word == "ELEMENTAL") continue;
    kept.append(word).append(1, ' ');
  }
  return kept + header.substr(keyword);
}

// "F(X) RESULT(R)": R is typed by the declarations instead of F, and the clause goes.
void RoutineConversion::TakeResultClause(std::string& rest) {
  const size_t close = rest.find(')');
  if (close == std::string::npos) return;
  std::string_view clause = TrimLeftView(std::string_view(rest).substr(close + 1));
  if (clause.substr(0, 6) != "RESULT") return;
  clause = TrimLeftView(clause.substr(6));
  if (clause.empty() || clause[0] != '(' || clause.find(')') == std::string_view::npos) return;
  resultName_ = RemoveSpaces(clause.substr(1, clause.find(')') - 1));
  rest.resize(close + 1);
}

// The result's kind when its header typed it with a named constant; false when the
// constant is unknown.
bool RoutineConversion::ResolveResultKind() {
  const int result = context_.args.FindArg(kResultKey);
  if (!context_.isFunction || result < 0) return true;
  const Targ& arg = context_.args[static_cast<size_t>(result)].arg;
  const size_t open = arg.FortranType.find('(');
  if (arg.IsCharacter || open == std::string::npos) return true;
  std::string kind = arg.FortranType.substr(open);
  if (!kinds_.Resolve(kind)) return false;
  context_.args.SetArg(kResultKey, arg.FortranType.substr(0, open) + kind, arg.Spec, context_.typing);
  return true;
}

bool RoutineConversion::ResultUntyped() const {
  int result = context_.args.FindArg(kResultKey);
  return result >= 0 && context_.args[static_cast<size_t>(result)].arg.FortranType.empty();
}

// Types an argument (or RESULT_) from a declaration. CHARACTER keeps its length in the
// Spec unless it is an array, whose length joins the type ("CHARACTER*8", Spec "(N)"); for
// the other keywords a length or kind belongs to the type and the Spec holds only the
// dimensions, so that "INTEGER(8) N" never reads as an array. Dimensions come from the
// item's own bracket, else a DIMENSION attribute, else a DIMENSION statement.
void RoutineConversion::TypeArgument(std::string_view name, std::string_view keyword, std::string_view keywordSuffix,
                                     std::string_view itemSuffix, std::string_view lengthAfter, std::string_view dimensionAttribute) {
  const int index = context_.args.FindArg(name);
  // The entry is known already: typed by its number, without looking its name up again.
  const auto set = [&](std::string_view type, std::string_view suffix, bool characterArray) {
    if (index >= 0)
      context_.args.SetArgAt(static_cast<size_t>(index), type, suffix, context_.typing, characterArray);
    else
      context_.args.SetArg(name, type, suffix, context_.typing, characterArray);
  };
  const std::string_view dimensionStatement =
      (index >= 0 && static_cast<size_t>(index) < dimensions_.size()) ? std::string_view(dimensions_[static_cast<size_t>(index)])
                                                                       : std::string_view();
  if (keyword == kCharacter) {
    const bool ownBracket = !itemSuffix.empty() && itemSuffix[0] == '(';
    if (ownBracket) {
      const std::string_view length = lengthAfter.empty() ? keywordSuffix : lengthAfter;
      set(std::string(keyword) + std::string(length), itemSuffix, true);
      return;
    }
    const std::string_view length = itemSuffix.empty() ? keywordSuffix : itemSuffix;
    if (dimensionStatement.empty())
      set(keyword, length, false);
    else
      set(std::string(keyword) + std::string(length), dimensionStatement, true);
    return;
  }
  const size_t paren = itemSuffix.find('(');
  const std::string_view ownPart = itemSuffix.substr(0, paren);
  const std::string_view bracket = paren == std::string_view::npos ? std::string_view() : itemSuffix.substr(paren);
  std::string length((!ownPart.empty() && ownPart[0] == '*') ? ownPart : keywordSuffix);
  // A kind written as a named constant is written with its number: REAL(WP) is REAL(8).
  if (form_ == SourceForm::Free && !kinds_.Resolve(length)) {
    kindUnresolved_ = true;
    return;
  }
  std::string_view spec = bracket;
  if (spec.empty()) spec = dimensionAttribute;
  if (spec.empty()) spec = dimensionStatement;
  set(std::string(keyword) + length, spec, false);
}

std::string RoutineConversion::EntryName() const { return context_.isFunction ? "FUNC_" + BareName : BareName; }

std::string RoutineConversion::Block() const {
  std::string block(BlockStart(form_));
  block += FortranExportBlock(BareName, context_.isFunction, context_.args, form_);
  block += BlockEnd(form_);
  return block;
}

}  // namespace brimtal
