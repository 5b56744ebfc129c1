/*
 * Checks how a Fortran type and the text after the argument's name become a Pascal type name, and
 * how the mapper gathers the array types it hands out. Most tests fill a Targ, pass it to MapType
 * and compare the name returned. The mapper keeps state between calls: remembered answers, and
 * ArrayTypeList, which grows as new array names appear and can be cut back to an earlier size.
 * Tests of names alone therefore take a new mapper for each case, while tests of the list share
 * one. CharLength, which reads a character length from a suffix, is tested by itself at the end.
 */
#include "converter/pascal/type_mapping.h"

#include <gtest/gtest.h>

#include <vector>

#include "converter/fortran/arg_table.h"

namespace brimtal {
namespace {

// Sets the type and Spec only. The character array flags stay as Targ leaves them, so a CHARACTER
// Spec is read here as a length and not as dimensions.
std::string Mapped(TypeMapper& mapper, const std::string& fortranType, const std::string& spec) {
  Targ arg;
  arg.FortranType = fortranType;
  arg.Spec = spec;
  return mapper.MapType(arg);
}

TEST(MapType, FindsThePascalTypeName) {
  struct Case {
    std::string type, spec, pascal;
  };
  const std::vector<Case> cases = {
      {"INTEGER", "", "integer"},
      {"INTEGER", "*4", "integer"},
      // A bracket after a name is its dimensions, never a kind.
      {"INTEGER", "(8)", "aryinteger"},
      {"INTEGER", "(1)", "aryinteger"},
      {"REAL", "(8)", "arysingle"},
      {"COMPLEX", "(16)", "aryTComplex"},
      {"INTEGER(8)", "", "int64"},
      {"REAL", "((N-1)*M)", "arysingle"},
      {"REAL", "(MAX(1,N),K)", "ary2single"},
      {"INTEGER*8", "", "int64"},
      {"INTEGER(1)", "", "shortint"},
      {"INTEGER", "(N)", "aryinteger"},
      {"DOUBLE PRECISION", "(LDA,*)", "ary2double"},
      {"DOUBLE PRECISION", "(*)", "arydouble"},
      {"DOUBLE PRECISION", "(2,3,4)", "ary3double"},
      {"DOUBLEPRECISION", "", "double"},
      {"REAL", "", "single"},
      {"REAL", "*4", "single"},
      {"REAL(4)", "", "single"},
      {"REAL*8", "", "double"},
      {"REAL*8", "(N)", "arydouble"},
      {"REAL", "(*)", "arysingle"},
      {"REAL", "*16", "xxx"},
      {"COMPLEX", "*16", "TDoubleComplex"},
      {"COMPLEX", "(LDA,*)", "ary2TComplex"},
      {"COMPLEX*16", "", "TDoubleComplex"},
      {"COMPLEX*16", "(*)", "aryTDoubleComplex"},
      {"DOUBLE COMPLEX", "", "TDoubleComplex"},
      {"LOGICAL", "", "longbool"},
      {"LOGICAL", "*8", "xxx"},
      {"LOGICAL", "(N)", "arylongbool"},
      {"REAL", "*10", "single*10???"},
      {"REAL*10", "", "single???"},
      {"CHARACTER", "", "char"},
      {"CHARACTER", "*(*)", "char256"},
      {"CHARACTER", "*1", "char"},
      {"CHARACTER", "*6", "char6"},
      {"CHARACTER", "(10)", "char10"},
      {"CHARACTER", "*(6)", "char"},
      {"CHARACTER", "(N)", "char"},
      {"CHARACTER*1", "", "char"},
      {"BYTE", "", ""},
      {"", "", ""},
      {"integer", "", ""},  // letter case counts
  };
  for (const Case& c : cases) {
    TypeMapper mapper;
    EXPECT_EQ(Mapped(mapper, c.type, c.spec), c.pascal) << c.type << " " << c.spec;
  }
}

TEST(MapType, CharacterArraysAreArraysOfTheirElementLength) {
  struct Case {
    std::string type, spec, pascal;
  };
  const std::vector<Case> cases = {
      {"CHARACTER*8", "(N)", "arychar8"},   {"CHARACTER", "(N)", "arychar"},
      {"CHARACTER(1)", "(SRNAME_LEN)", "arychar"}, {"CHARACTER*(*)", "(*)", "arychar256"},
      {"CHARACTER*2", "(LDA,*)", "ary2char2"},
  };
  // One mapper serves all the cases, so the list checked afterwards shows the order of first use.
  // arychar is returned twice but listed once.
  TypeMapper mapper;
  for (const Case& c : cases) {
    Targ arg;
    arg.FortranType = c.type;
    arg.Spec = c.spec;
    // With these flags the length comes from the type alone and the whole Spec is dimensions:
    // CHARACTER*2 with (LDA,*) is a two-dimensional array of char2.
    arg.IsCharacter = arg.IsCharacterArray = true;
    EXPECT_EQ(mapper.MapType(arg), c.pascal) << c.type << " " << c.spec;
  }
  EXPECT_EQ(mapper.ArrayTypeList, ";arychar8;arychar;arychar256;ary2char2;");
  // The same type and Spec for a scalar keeps the length reading: the cached answer differs.
  EXPECT_EQ(Mapped(mapper, "CHARACTER", "(N)"), "char");
}

TEST(MapType, GnuTargetUsesOneValuedBooleans) {
  struct Case {
    std::string type, spec, pascal;
  };
  // Only the names of the logical types depend on the target: LOGICAL is longbool by default and
  // Boolean32 here. A size of 8 still gives xxx, and double is unchanged.
  const std::vector<Case> cases = {
      {"LOGICAL", "", "Boolean32"},   {"LOGICAL", "*4", "Boolean32"}, {"LOGICAL(4)", "", "Boolean32"},
      {"LOGICAL*2", "", "Boolean16"}, {"LOGICAL(2)", "", "Boolean16"}, {"LOGICAL*1", "", "boolean"},
      {"LOGICAL", "(N)", "aryBoolean32"}, {"LOGICAL*8", "", "xxx"},   {"DOUBLE PRECISION", "", "double"},
  };
  for (const Case& c : cases) {
    TypeMapper mapper(OutputTarget::Gnu);
    EXPECT_EQ(Mapped(mapper, c.type, c.spec), c.pascal) << c.type << " " << c.spec;
  }
}

TEST(MapType, CollectsEachArrayTypeOnce) {
  TypeMapper mapper;
  // The list starts as a lone ";" so that every name has one on each side, and a search for
  // ";arychar;" cannot match inside ";arychar8;".
  EXPECT_EQ(mapper.ArrayTypeList, ";");
  Mapped(mapper, "DOUBLE PRECISION", "(LDA,*)");
  // Other bounds but the same name, so nothing is added. The scalar character and REAL results
  // further down add nothing either.
  Mapped(mapper, "DOUBLE PRECISION", "(LDB,N)");
  Mapped(mapper, "INTEGER", "(N)");
  Mapped(mapper, "DOUBLE PRECISION", "(*)");
  Mapped(mapper, "DOUBLE PRECISION", "(LDA,*)");
  Mapped(mapper, "CHARACTER", "(10)");
  Mapped(mapper, "REAL", "*10");
  EXPECT_EQ(mapper.ArrayTypeList, ";ary2double;aryinteger;arydouble;");
}

TEST(MapType, ForgetsTheArrayTypesOfARoutineLeftOut) {
  TypeMapper mapper;
  Mapped(mapper, "DOUBLE PRECISION", "(LDA,*)");
  // The mark is the list's size before the routine, 12 for ";ary2double;". It has to be taken
  // before the routine's first argument is mapped.
  const size_t mark = mapper.ArrayTypeList.size();
  // The routine left out: a name already handed out, and two new ones.
  Mapped(mapper, "DOUBLE PRECISION", "(LDB,N)");
  Mapped(mapper, "INTEGER", "(N)");
  Mapped(mapper, "REAL*16", "(N)");
  EXPECT_EQ(mapper.ArrayTypeList, ";ary2double;aryinteger;aryxxx;");
  // Cuts the list back to the mark: ary2double, listed before it, stays although the dropped
  // routine used it too. INTEGER (N) has been mapped once by now, so a remembered answer must
  // still put its name back in the list.
  mapper.ForgetArrayTypesSince(mark);
  EXPECT_EQ(mapper.ArrayTypeList, ";ary2double;");
  // A later routine that needs one of them gets it into the list again, once.
  EXPECT_EQ(Mapped(mapper, "INTEGER", "(N)"), "aryinteger");
  EXPECT_EQ(Mapped(mapper, "INTEGER", "(M)"), "aryinteger");
  EXPECT_EQ(Mapped(mapper, "DOUBLE PRECISION", "(LDA,*)"), "ary2double");
  EXPECT_EQ(mapper.ArrayTypeList, ";ary2double;aryinteger;");
}

TEST(CharLength, ReadsDigitsAtTheSecondCharacter) {
  struct Case {
    std::string suffix, length;
  };
  // The first character is skipped whatever it is, so *6 and (6) agree while *(6) finds a bracket
  // and gives nothing. Digits are read up to the first other character and returned as text, which
  // is why 01 stays 01 whereas a plain 1 gives an empty length, the single character case. The
  // assumed length *(*) stands apart and gives 256.
  const std::vector<Case> cases = {
      {"*(*)", "256"}, {"*6", "6"},   {"(6)", "6"},  {"*1", ""},      {"(1)", ""}, {"*(6)", ""},
      {"*(LEN)", ""},  {"(N)", ""},   {"", ""},      {"*12X", "12"},  {"*01", "01"}, {"6", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CharLength(c.suffix), c.length) << c.suffix;
}

}  // namespace
}  // namespace brimtal
