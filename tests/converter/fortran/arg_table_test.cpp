/*
 * Checks how a table of routine arguments stores what SetArg gives it: a trimmed, upper-case key,
 * the Fortran type and spec, the Pascal type derived from them, and a name fit for the Pascal
 * side. The fixture builds a new ArgTable and TypeMapper for each test, so every test starts from
 * an empty table, fills it through SetArg and reads entries back by name or index. The list of
 * Pascal reserved words is tested directly as well, since it bears on when a stored Name differs
 * from its key.
 */
#include "converter/fortran/arg_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "converter/pascal/pascal_names.h"
#include "converter/pascal/type_mapping.h"

namespace brimtal {
namespace {

class ArgTableTest : public ::testing::Test {
 protected:
  // A missing name gives -1, which is reported as a failure and then replaced by index 0, so the
  // table must hold at least one entry. EXPECT is used because ASSERT cannot appear in a function
  // that returns a value.
  const Targ& Arg(const std::string& name) {
    int index = args.FindArg(name);
    EXPECT_GE(index, 0) << name;
    return args[static_cast<size_t>(index < 0 ? 0 : index)].arg;
  }
  ArgTable args;
  TypeMapper mapper;
};

TEST_F(ArgTableTest, SetArgAddsTrimmedUpperCaseNames) {
  args.SetArg(" n ", "INTEGER", "", mapper);
  ASSERT_EQ(args.Count(), 1u);
  EXPECT_EQ(args[0].key, "N");
  EXPECT_EQ(args.FindArg("n"), 0);
  const Targ& n = Arg("N");
  EXPECT_EQ(n.Name, "N");
  EXPECT_EQ(n.FortranType, "INTEGER");
  EXPECT_EQ(n.Spec, "");
  EXPECT_EQ(n.PascalType, "integer");
  EXPECT_FALSE(n.IsCharacter);
}

TEST_F(ArgTableTest, UntypedAddThenTypeThenNoRetype) {
  args.SetArg("A", "", "", mapper);
  EXPECT_EQ(Arg("A").FortranType, "");
  EXPECT_EQ(Arg("A").PascalType, "");
  // The entry added without a type is typed in place. The two dimensions of "(LDA,*)" give
  // ary2double, where a single one gives arydouble.
  args.SetArg("A", "DOUBLE PRECISION", "(LDA,*)", mapper);
  EXPECT_EQ(Arg("A").PascalType, "ary2double");
  // An empty type leaves a typed entry alone, so "(X)" is dropped.
  args.SetArg("A", "", "(X)", mapper);
  EXPECT_EQ(Arg("A").Spec, "(LDA,*)");
  args.SetArg("A", "INTEGER", "", mapper);  // a second type replaces every typing field
  EXPECT_EQ(Arg("A").PascalType, "integer");
  EXPECT_EQ(Arg("A").Spec, "");
  EXPECT_EQ(args.Count(), 1u);
}

TEST_F(ArgTableTest, EmptyNamesAreIgnored) {
  // A name of blanks trims to nothing and must add no entry, just like the empty one.
  args.SetArg("  ", "INTEGER", "", mapper);
  args.SetArg("", "INTEGER", "", mapper);
  EXPECT_EQ(args.Count(), 0u);
  EXPECT_EQ(args.FindArg(""), -1);
  EXPECT_EQ(args.FindArg(" \t"), -1);
  EXPECT_EQ(args.FindArg("X"), -1);
  EXPECT_FALSE(args.HasCharacterArg());
}

TEST_F(ArgTableTest, CharacterArguments) {
  args.SetArg("N", "INTEGER", "", mapper);
  EXPECT_FALSE(args.HasCharacterArg());
  // Here "*(*)" is a character length and not array bounds, so the Pascal type is char256.
  args.SetArg("X", "CHARACTER", "*(*)", mapper);
  EXPECT_TRUE(Arg("X").IsCharacter);
  EXPECT_EQ(Arg("X").Spec, "*(*)");
  EXPECT_EQ(Arg("X").PascalType, "char256");
  EXPECT_TRUE(args.HasCharacterArg());
}

TEST_F(ArgTableTest, ReservedWordsGetAnUnderscoreOnThePascalSide) {
  // LENGTH too: a wrapper passes CHARACTER lengths with length(...), which it would hide.
  for (const char* name : {"ARRAY", "type", "IN", "End", "string", "OUT", "Length"}) args.SetArg(name, "", "", mapper);
  // Only whole words match, and RESULT_ gains no second underscore.
  for (const char* name : {"TYPES", "ARR", "INFO", "RESULT_", "LENGTHS", "LEN"}) args.SetArg(name, "", "", mapper);
  std::vector<std::string> keys, names;
  for (const auto& entry : args) {
    keys.push_back(entry.key);
    names.push_back(entry.arg.Name);
  }
  // Keys keep the Fortran name without the underscore, in the order of insertion.
  EXPECT_EQ(keys, (std::vector<std::string>{"ARRAY", "TYPE", "IN", "END", "STRING", "OUT", "LENGTH", "TYPES", "ARR",
                                            "INFO", "RESULT_", "LENGTHS", "LEN"}));
  EXPECT_EQ(names, (std::vector<std::string>{"ARRAY_", "TYPE_", "IN_", "END_", "STRING_", "OUT_", "LENGTH_", "TYPES",
                                             "ARR", "INFO", "RESULT_", "LENGTHS", "LEN"}));
}

TEST(PascalNames, ReservedWordsIgnoreCase) {
  for (const char* word : {"and", "XOR", "ResourceString", "threadvar", "dispinterface", "asm"})
    EXPECT_TRUE(IsPascalReservedWord(word)) << word;
  for (const char* word : {"", "ANDS", "INTEGER", "RESULT", "N", "SELF"}) EXPECT_FALSE(IsPascalReservedWord(word)) << word;
  // Every length and first letter the list holds, and names one letter off them.
  for (const char* word : {"AS", "DO", "IF", "IN", "IS", "OF", "ON", "OR", "TO", "INITIALIZATION", "IMPLEMENTATION",
                           "DISPINTERFACE", "CONSTRUCTOR", "WITH", "USES", "NIL", "GOTO"})
    EXPECT_TRUE(IsPascalReservedWord(word)) << word;
  for (const char* word : {"AT", "DU", "IG", "XO", "WITHS", "_AND", "1AND", "ZOO"}) EXPECT_FALSE(IsPascalReservedWord(word)) << word;
}

TEST_F(ArgTableTest, LongValuesAreCutToSixtyFourCharacters) {
  const std::string longName(70, 'A');
  // With its brackets the spec has 72 characters, so the cut to 64 drops the closing one.
  args.SetArg(longName, "DOUBLE PRECISION", "(" + std::string(70, 'N') + ")", mapper);
  ASSERT_EQ(args.Count(), 1u);
  // The key is not cut.
  EXPECT_EQ(args[0].key, longName);
  EXPECT_EQ(args[0].arg.Name, std::string(64, 'A'));
  EXPECT_EQ(args[0].arg.Spec.size(), 64u);
  EXPECT_EQ(args[0].arg.PascalType, "arydouble");
  args.ClearArgs();
  EXPECT_EQ(args.Count(), 0u);
  EXPECT_EQ(args.FindArg(longName), -1);
}

}  // namespace
}  // namespace brimtal
